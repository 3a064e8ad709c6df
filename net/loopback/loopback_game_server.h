#pragma once
// A game server on 127.0.0.1 (port 0), for the tests and the developer
// servers: Beast WebSocket over TLS (a run-time self-signed certificate) or
// plain, one envelope per binary frame. It answers heartbeats (10000), time
// syncs (10002), latency probes (33010), the logins (11010, 12001; scripted
// envelope status and body, by default an accepted login of user 10001), the
// player data pull (30002; scripted player data for the connection's logged-in
// user, refused before a login), the home block loads (37002 for the
// connection's user, 37014 for the request's targetId) from blocks held per
// user, home-data type and id (kept in a folder when the options name one, so
// that a second server on it holds what the first was given), and echoes any
// other request as command + 1. A connection's identity is its accepted login:
// an account removal (30109) naming any other user is refused. Every request
// is logged with its connection, command and sequence id, and so is how each
// connection ended. A request beyond the protocol's frame limit closes the
// connection with 1009. Scripted faults: drop after N frames, byte-at-a-time
// or fragmented answers, garbage, an oversized frame length, silence, a close
// code.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "net/loopback/home_block_store.h"
#include "protocol/core/core.pb.h"

namespace boost::asio {
class io_context;
}

namespace QuorNetwork {

struct ServerFaults {
    int dropAfterFrames = -1;    // abrupt TCP drop once this many requests arrived (per connection)
    bool byteAtATime = false;    // each answer as one-byte fragments
    size_t fragmentSize = 0;     // each answer as fragments of this many bytes
    int fragmentDelayMs = 0;     // pause between fragments
    bool garbageFirst = false;   // a frame that is no envelope before each answer
    bool oversizedAfterFirst = false;  // after the first answer, a frame header announcing 2^40 bytes
    size_t bigAnswerBytes = 0;   // pad echoed answers to this size (a real oversized message)
    bool silent = false;         // stop reading and answering: no pongs either
    uint16_t closeCode = 0;      // close with this code after the first answer
    int32_t closeOn = 0;         // with closeCode: close instead of answering this command
    std::string closeReason;     // the reason the close frames carry
    int answerDelayMs = 0;       // pause before each answer
};

// Faults of the home block loads alone.
struct HomeFaults {
    int32_t envelopeStatus = 0;  // the answer envelope's status
    int32_t answerStatus = 0;    // the HomeLoadDataResponse's own status
    int64_t omitId = 0;          // this block is left out of every answer
    bool garbage = false;        // the payload is no HomeLoadDataResponse
    bool silent = false;         // home loads get no answer (the rest do)
    bool drop = false;           // a home load drops the connection
    // An entry nobody asked for is added to every answer.
    int32_t extraTp = 0;
    int64_t extraId = 0;
    std::string extraData;
};

class LoopbackGameServer {
public:
    struct Options {
        bool tls = true;
        std::string certPem, keyPem;
        bool deflate = true;
        // Where the home blocks are kept (HomeBlockStore); empty: in memory.
        // A folder that cannot be made or read stops the constructor.
        std::string storeFolder;
    };
    struct Logged {
        int connection = 0;
        int32_t command = 0;
        uint32_t sequenceId = 0;
        std::string serialized;
        std::string frame;  // the whole frame as received
    };
    // How a connection ended, as this side saw it.
    struct Ended {
        int connection = 0;
        uint16_t receivedCode = 0;  // the peer's close code; 0 when none arrived
        uint16_t sentCode = 0;      // the code this side closed with first; 0 when it did not
        std::string error;          // empty for a closing handshake
    };
    // The answer to a login command: its envelope status and payload.
    struct LoginAnswer {
        int32_t envelopeStatus = 0;
        std::string body;
    };
    static constexpr int64_t kDefaultUserId = 10001;

    explicit LoopbackGameServer(Options options);
    ~LoopbackGameServer();

    uint16_t Port() const { return port_; }
    std::string Url(const std::string& host = "localhost") const;

    void SetFaults(const ServerFaults& f);
    void SetHeartbeatConfigs(std::vector<std::pair<std::string, std::string>> configs);
    void SetServerUnixMilli(int64_t ms);
    // Scripts the answer to login command 11010 or 12001.
    void SetLoginAnswer(int32_t command, LoginAnswer answer);
    // Scripts the player data 30002 answers with; the user id is always the
    // connection's logged-in user. Without a script: that user, status 0.
    void SetPlayerData(Com::Orvane::Tessily::Protocol::PullAllDataResponse data);
    // Holds a home block of a user; empty data removes it. False when the
    // store cannot keep it (logged; the block stays as it was).
    bool SetHomeBlock(int64_t userId, int32_t tp, int64_t id, std::string data);
    // Several blocks of a user as one change of the store; false, with the reason, when it cannot keep them.
    bool SetHomeBlocks(int64_t userId, const std::vector<HomeBlockStore::Block>& blocks, std::string& error);
    // A held block's bytes; none when the user has no such block.
    std::optional<std::string> HomeBlock(int64_t userId, int32_t tp, int64_t id) const;
    void SetHomeFaults(HomeFaults f);
    // Pushes sent right after the answer to every accepted login.
    void SetPushesAfterLogin(std::vector<Com::Orvane::Tessily::Protocol::OuterResponsePacket> pushes);
    // Sends a push to every open connection.
    void Push(const Com::Orvane::Tessily::Protocol::OuterResponsePacket& packet);
    // Closes every open connection with the close code (0: abrupt TCP drop).
    void DropAll(uint16_t closeCode = 0);

    std::vector<Logged> Log() const;
    std::vector<Ended> Ends() const;
    // Waits (real time) until `n` connections have ended.
    bool WaitForEnds(size_t n, int timeoutMs = 5000) const;
    int Connections() const { return connections_; }
    int Upgrades() const { return upgrades_; }
    // Waits (real time) until the log holds `n` entries.
    bool WaitForLog(size_t n, int timeoutMs = 5000) const;

private:
    struct Conn;
    void AcceptLoop();
    template <class Ws>
    void Serve(std::shared_ptr<Conn> conn, Ws& ws, boost::asio::io_context& io);
    std::string Answer(Conn& conn, const Com::Orvane::Tessily::Protocol::OuterRequestPacket& req,
                       const ServerFaults& f);
    std::string LoginBody(Conn& conn, int32_t command, int32_t& envelopeStatus);

    Options options_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> upgrades_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable logChanged_;
    std::vector<Logged> log_;
    std::vector<Ended> ends_;
    ServerFaults faults_;
    std::vector<std::pair<std::string, std::string>> configs_;
    int64_t serverUnixMilli_ = 0;
    std::vector<std::pair<int32_t, LoginAnswer>> loginAnswers_;
    std::optional<Com::Orvane::Tessily::Protocol::PullAllDataResponse> playerData_;
    std::vector<std::string> pushesAfterLogin_;
    HomeBlockStore homeBlocks_;
    HomeFaults homeFaults_;
    std::vector<std::shared_ptr<Conn>> conns_;
    std::vector<std::thread> threads_;
};

}  // namespace QuorNetwork
