/*
 * Runs a small TLS server on its own thread for the lifetime of the object. The constructor loads
 * the certificate and key, binds the socket and starts Loop, which takes one connection at a time,
 * reads a request head, sends the fixed answer and closes. The destructor waits for that thread
 * before it frees the context the thread uses.
 */
#pragma once
// Test support: a loopback HTTPS server on 127.0.0.1 (port 0) that answers
// every request with one body, under a certificate made for the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace flow_testing {

class TlsHttpServer {
public:
    TlsHttpServer(const std::string& certPem, const std::string& keyPem, std::string body) : body_(std::move(body)) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        BIO* cb = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
        X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
        BIO_free(cb);
        BIO* kb = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
        BIO_free(kb);
        if (!cert || !key || SSL_CTX_use_certificate(ctx_, cert) != 1 || SSL_CTX_use_PrivateKey(ctx_, key) != 1)
            throw std::runtime_error("test certificate refused");
        // The context holds its own references to both objects, so the local ones are released
        // here.
        X509_free(cert);
        EVP_PKEY_free(key);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // sin_port is zero from the initialiser, so the system picks a free port; getsockname then
        // writes the chosen one into a.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(a.sin_port);
        // Started last, because Loop uses ctx_ and fd_ at once.
        thread_ = std::thread([this] { Loop(); });
    }
    ~TlsHttpServer() {
        // Shutting down the listening socket makes a waiting accept fail, which ends Loop; stop_
        // ends it when it is busy with a connection instead.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        SSL_CTX_free(ctx_);
    }
    TlsHttpServer(const TlsHttpServer&) = delete;
    TlsHttpServer& operator=(const TlsHttpServer&) = delete;

    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // Counts answers written after a completed handshake; a connection whose handshake fails is
    // not included.
    int served() const { return served_.load(); }

private:
    void Loop() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1) {
                std::string request;
                char buf[4096];
                // A request head may arrive in several reads, so the blank line that ends it is
                // searched for in all the text received so far.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const int n = SSL_read(ssl, buf, sizeof buf);
                    if (n <= 0) break;
                    request.append(buf, static_cast<size_t>(n));
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body_;
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                ++served_;
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(c);
        }
    }

    std::string body_;
    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

}  // namespace flow_testing
