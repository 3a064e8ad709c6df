// Servers to run the headless client against on this machine: the sample
// content's loopback content server (publishing its newer version) and a
// loopback game server with a certificate made at start, both on 127.0.0.1.
// The game server holds the sample home's blocks (assets/home, world 1) for
// its player, so a server-backed tessily_home run asks for them and caches them.
// It keeps its home blocks in DIR/store: a later start on the same folder
// holds what the earlier one was given and adds only the sample blocks the
// store lacks.
// Usage: tessily_dev_servers [--assets DIR] [--dir DIR]
//   --assets: the folder holding streaming/ and home/ (default assets)
//   --dir: where the CA file and the game server's store go (default a fresh
//     temporary folder, removed at the end)
// Standard output carries one JSON line, {"content": URL, "gameServer": URL,
// "ca": FILE}, once both servers listen; they run until SIGINT or SIGTERM.
// Exit status 0 after a stop, 1 when a server cannot start, 2 for a usage error.

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/sample_content_server.h"
#include "tools/shared/program_switches.h"
#include "tools/tessily_dev_servers/sample_home_blocks.h"

namespace {

constexpr const char* kUsage = "usage: tessily_dev_servers [--assets DIR] [--dir DIR]\n";

int Usage(const std::string& why) {
    std::cerr << "tessily_dev_servers: " << why << "\n" << kUsage;
    return 2;
}

int Fail(const std::string& why) {
    std::cerr << "tessily_dev_servers: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    std::string assets = "assets", dir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        std::string* value = a == "--assets" ? &assets : a == "--dir" ? &dir : nullptr;
        if (value == nullptr) return Usage("unknown option " + std::string(a));
        if (i + 1 >= argc) return Usage("no value for " + std::string(a));
        *value = argv[++i];
    }

    // The stop signals are taken by sigwait below, so every server thread starts with them blocked.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) return Fail("cannot block the stop signals");

    bool ownDir = false;
    std::error_code ec;
    if (dir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tessily-dev-servers-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) return Fail("cannot make a temporary folder");
        dir = tmpl;
        ownDir = true;
    } else if (!std::filesystem::create_directories(dir, ec) && ec) {
        return Fail("cannot make " + dir + ": " + ec.message());
    }
    struct RemoveDir {
        std::string path;
        ~RemoveDir() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } removeDir{ownDir ? dir : std::string()};

    const std::string ca = std::filesystem::absolute(dir + "/ca.pem", ec).string();
    std::unique_ptr<tools::SampleContentServer> content;
    std::unique_ptr<QuorNetwork::LoopbackGameServer> game;
    try {
        content = std::make_unique<tools::SampleContentServer>(assets);
        auto cert = QuorNetwork::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
        std::ofstream(ca, std::ios::binary | std::ios::trunc) << cert.certPem;
        if (!std::filesystem::is_regular_file(ca, ec)) return Fail("cannot write " + ca);
        QuorNetwork::LoopbackGameServer::Options o;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        o.storeFolder = dir + "/store";
        std::vector<tools::SampleHomeBlock> blocks;
        std::string error;
        if (!tools::SampleHomeBlocks::Read(assets + "/home", blocks, error)) return Fail("the sample home: " + error);
        game = std::make_unique<QuorNetwork::LoopbackGameServer>(o);
        // What the store holds already stays: it may be newer than the sample.
        constexpr int64_t user = QuorNetwork::LoopbackGameServer::kDefaultUserId;
        std::vector<QuorNetwork::HomeBlockStore::Block> missing;
        for (tools::SampleHomeBlock& b : blocks)
            if (!game->HomeBlock(user, b.tp, b.id)) missing.push_back({b.tp, b.id, std::move(b.data)});
        if (!missing.empty() && !game->SetHomeBlocks(user, missing, error)) return Fail("the game server's store: " + error);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }

    const nlohmann::ordered_json line = {{"content", content->url()}, {"gameServer", game->Url("127.0.0.1")}, {"ca", ca}};
    tools::LineWriter::Write(stdout, line.dump());

    int signal = 0;
    while (sigwait(&stops, &signal) != 0) {
    }
    std::cerr << "tessily_dev_servers: stopped by signal " << signal << "\n";
    return 0;
}
