// The hosts' game-server session against the loopback game server: a
// connection that ends while the session waits ends the wait at once with
// what the server said.

#include "tools/shared/game_server_session.h"

#include <gtest/gtest.h>

#include <chrono>

#include "net/testing/net_fixture.h"

namespace {
namespace game_server_session_test {

using QuorNetwork::LoopbackGameServer;
using QuorNetwork::ServerFaults;

class SessionTest : public QuorNetwork::testing::NetTest {
protected:
    host::GameServerOptions Options(const LoopbackGameServer& server) const {
        host::GameServerOptions o;
        o.url = server.Url();
        o.caFile = caFile;
        o.timeoutMs = 10000;
        return o;
    }
};

TEST_F(SessionTest, APullAnsweredByACloseEndsAtOnceWithTheCodeAndReason) {
    auto server = Server();
    ServerFaults close;
    close.closeOn = 30002;
    close.closeCode = 4001;
    close.closeReason = "maintenance";
    server->SetFaults(close);
    const host::LoginOutcome login = host::LogIn(Options(*server));
    ASSERT_TRUE(login.ok) << login.error;

    const auto start = std::chrono::steady_clock::now();
    // A time-out far longer than any loaded machine needs for the close.
    const host::PlayerDataOutcome data = host::PullPlayerData(240000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(data.ok);
    EXPECT_NE(data.error.find("closed the connection"), std::string::npos) << data.error;
    EXPECT_NE(data.error.find("code 4001: maintenance"), std::string::npos) << data.error;
    EXPECT_LT(waited, std::chrono::seconds(120)) << "ended by the close, not by the request time-out";

    // Once it is gone, a pull says so without waiting.
    const host::PlayerDataOutcome again = host::PullPlayerData(10000);
    EXPECT_EQ(again.error, "not connected to the game server");
}

TEST_F(SessionTest, ALoginEndedByTheServerIsAClosedConnectionAndAnUnreachableOneAFailedConnect) {
    auto server = Server();
    ServerFaults close;
    close.closeOn = 11010;
    close.closeCode = 4002;
    close.closeReason = "full";
    server->SetFaults(close);
    const host::LoginOutcome closed = host::LogIn(Options(*server));
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.error, "the game server closed the connection before accepting the login (code 4002: full)");

    // Nothing listens on a port the server held before it stopped.
    host::GameServerOptions gone = Options(*server);
    server.reset();
    const host::LoginOutcome failed = host::LogIn(gone);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error.rfind("the connection to the game server failed (", 0), 0u) << failed.error;
}

}  // namespace game_server_session_test
}  // namespace
