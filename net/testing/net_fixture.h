#pragma once
// Test support for the network layer: a fresh engine with the runtime loop
// installed, a run-time self-signed certificate trusted through the CA
// setting, short transport time-outs, loopback servers on 127.0.0.1 and a
// frame pump that waits in real time for the socket thread.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "net/bh_network_manager.h"
#include "net/event_dispatch.h"
#include "net/testing/fake_web_socket.h"
#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "net/transport/bh_web_socket.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"

namespace QuorNetwork::testing {

class NetTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::Singleton::ResetForTests();
        Global::EngineHook::Install();
        EventDispatch::Instance().ResetForTests();
        Sockets::NetworkPing::Configs().clear();
        previousRoot = engine::Application::dataRoot();
        dir = engine::testing::ScratchDir("tessily_net_");
        std::filesystem::create_directories(dir);
        cert = TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
        caFile = (dir / "ca.pem").string();
        std::ofstream(caFile) << cert.certPem;
        settings.caFile = caFile;
        settings.useSystemRoots = false;
        settings.allowInsecure = false;
        settings.connectTimeout = std::chrono::milliseconds(3000);
        settings.requestTimeout = std::chrono::milliseconds(3000);
        settings.closeTimeout = std::chrono::milliseconds(1000);
        settings.pingInterval = std::chrono::milliseconds(500);
        AOT::Network::BHWebSocket::BHWebSocket::SetDefaultSettings(settings);
        for (uint32_t id : {11u, 12u, 13u, 14u})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this](Core::Event::GameEvent& e) { gameEvents.emplace_back(e.ID(), e.Data().at(0)); }));
    }
    void TearDown() override {
        for (auto& f : fakes)
            if (f->state != WebSocketState::Closed) f->RaiseClose();
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        Core::Event::EventManager::Instance()->update();
        if (BH_NetworkManager::HasInstance()) {
            auto* m = BH_NetworkManager::Instance();
            if (m->CurrentSocket()) {
                m->Close();
                PumpUntil([&] { return !m->CurrentSocket(); });
            }
        }
        BH_NetworkManager::SetSocketFactory(nullptr);
        AOT::Network::BHWebSocket::BHWebSocket::SetDefaultSettings({});
        Global::EngineHook::Uninstall();
        Global::Singleton::ResetForTests();
        EngineTest::TearDown();
        // A test may move the data root into its folder: the folders go back
        // first, or the next test's first read makes them again in there.
        engine::Application::SetDataRoot(previousRoot);
        std::filesystem::remove_all(dir);
    }

    // The manager's sockets become fakes the test drives.
    void UseFakes() {
        BH_NetworkManager::SetSocketFactory([this](const std::string& url) {
            auto s = std::make_shared<FakeSocket>(url);
            fakes.push_back(s);
            return s;
        });
    }

    std::unique_ptr<LoopbackGameServer> Server(bool tls = true) {
        LoopbackGameServer::Options o;
        o.tls = tls;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        return std::make_unique<LoopbackGameServer>(o);
    }

    // Runs engine frames (16 ms of engine time each, with a short real
    // wait) until `done` holds. The time-out only stops a test that would
    // hang: a loaded machine holds the socket thread up for seconds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Frame(float seconds = 0.016f) {
        engine::FrameDriver::RunFrame(seconds);
        Core::Manager::TimeManager::Instance()->Update();
    }
    // Values of the application events with this id, in order.
    template <class T>
    std::vector<T> EventValues(uint32_t id) const {
        std::vector<T> out;
        for (const auto& [eid, v] : gameEvents)
            if (eid == id) out.push_back(std::any_cast<T>(v));
        return out;
    }

    std::filesystem::path dir;
    std::string previousRoot;
    TestCertificate cert;
    std::string caFile;
    AOT::Network::BHWebSocket::WebSocketSettings settings;
    std::vector<uint32_t> observers;
    std::vector<std::pair<uint32_t, std::any>> gameEvents;
    std::vector<std::shared_ptr<FakeSocket>> fakes;
};

}  // namespace QuorNetwork::testing
