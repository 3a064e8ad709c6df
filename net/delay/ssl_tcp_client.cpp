#include "net/delay/ssl_tcp_client.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <stdexcept>

#include "net/transport/bh_web_socket.h"

namespace QuorNetwork {

namespace asio = boost::asio;
namespace ssl = asio::ssl;

void SslTcpClient::AuthenticateAsClient(const std::string& targetHost, asio::ip::tcp::socket socket) {
    auto s = AOT::Network::BHWebSocket::BHWebSocket::DefaultSettings();
    AuthenticateAsClient(targetHost, std::move(socket), s.caFile, s.useSystemRoots);
}

void SslTcpClient::AuthenticateAsClient(const std::string& targetHost, asio::ip::tcp::socket socket,
                                        const std::string& caFile, bool useSystemRoots) {
    ctx_ = std::make_unique<ssl::context>(ssl::context::tls_client);
    ctx_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3);
    if (useSystemRoots) ctx_->set_default_verify_paths();
    if (!caFile.empty()) ctx_->load_verify_file(caFile);
    ctx_->set_verify_mode(ssl::verify_peer);
    auto stream = std::make_unique<Stream>(std::move(socket), *ctx_);
    SSL* native = stream->native_handle();
    boost::system::error_code ec;
    asio::ip::make_address(targetHost, ec);
    if (!ec) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(native), targetHost.c_str());
    } else if (!targetHost.empty()) {
        SSL_set_tlsext_host_name(native, targetHost.c_str());
        SSL_set1_host(native, targetHost.c_str());
    }
    stream->handshake(ssl::stream_base::client, ec);
    if (ec) {
        long v = SSL_get_verify_result(native);
        std::string why = "TLS handshake failed: " + ec.message();
        if (v != X509_V_OK) why += " (certificate: " + std::string(X509_verify_cert_error_string(v)) + ")";
        throw std::runtime_error(why);
    }
    targetHost_ = targetHost;
    stream_ = std::move(stream);
}

}  // namespace QuorNetwork
