#pragma once
// A TLS client over a connected TCP socket: the handshake runs at once and
// the server is accepted only when the chain and the host name (or the
// address, for a numeric target) verify. Failures throw.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <memory>
#include <string>

namespace QuorNetwork {

class SslTcpClient {
public:
    using Stream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

    // Roots: the system's and, when given, a PEM file (the WebSocket CA setting by default).
    void AuthenticateAsClient(const std::string& targetHost, boost::asio::ip::tcp::socket socket);
    void AuthenticateAsClient(const std::string& targetHost, boost::asio::ip::tcp::socket socket,
                              const std::string& caFile, bool useSystemRoots);

    Stream* stream() { return stream_.get(); }
    const std::string& m_targetHost() const { return targetHost_; }

private:
    std::unique_ptr<boost::asio::ssl::context> ctx_;
    std::unique_ptr<Stream> stream_;
    std::string targetHost_;
};

}  // namespace QuorNetwork
