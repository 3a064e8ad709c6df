#pragma once
// The hosts' session with the game server: the network manager connects, the
// login process logs in on the open connection, and the player data is
// pulled (30002 / 30003). Each step runs engine frames, with a short real
// wait for the socket thread, until it is done, the connection ends (the
// error then gives the close code and reason) or its time is up.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/core/core.pb.h"

namespace host {

struct GameServerOptions {
    std::string url;     // wss:// address of the game server
    std::string caFile;  // extra trusted roots (PEM) beside the system's; empty: the system's only
    int timeoutMs = 10000;
};

struct LoginOutcome {
    bool ok = false;
    int64_t userId = 0;
    std::string error;  // why it failed
};

struct PlayerDataOutcome {
    bool ok = false;
    Com::Orvane::Tessily::Protocol::PullAllDataResponse data;
    std::string error;
};

// Connects and waits for the accepted login.
LoginOutcome LogIn(const GameServerOptions& options);
// Asks the logged-in connection for the player's data.
PlayerDataOutcome PullPlayerData(int timeoutMs);
// Closes the connection and waits for its end.
void CloseGameServer(int timeoutMs);
// Connections ended so far. With a count taken while connected, EndedSince
// tells how the connection ended after it; nothing while it holds.
uint64_t GameServerEnds();
std::optional<std::string> GameServerEndedSince(uint64_t ends);

}  // namespace host
