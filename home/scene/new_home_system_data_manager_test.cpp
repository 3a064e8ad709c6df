/*
 * Runs the native manager against the sample Lua script, first by itself and then with a
 * RemoteBlockManager on a loopback server. ScriptedHome prepares a new Lua environment for each
 * test, while the manager itself is the process-wide singleton, so Init and the destructor reset
 * what tests share. The tests change script state with DoString, call the native side, and read
 * the outcome back through Eval as text.
 */
#include "home/scene/new_home_system_data_manager.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/file_reader.h"
#include "home/remote/remote_block_manager.h"
#include "net/testing/net_fixture.h"
#include "runtime/core/main_thread_task_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace new_home_system_data_manager_test {

std::string SampleScript() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    // The path starts at TESSILY_SOURCE_DIR, or at the working directory when that is unset. A
    // failed read marks the test as failed but does not stop it, as EXPECT_TRUE is not fatal.
    EXPECT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", text));
    return text;
}

// The sample script in a fresh machine, held by the native manager.
struct ScriptedHome {
    Lua::Env env;
    NewHomeSystemDataManager& m = NewHomeSystemDataManager::Instance();
    // The order matters: the classes are bound before the script runs, and Init looks for the
    // global after the script has published it.
    ScriptedHome() {
        NewHomeSystemDataManager::InstallBindings(env);
        env.DoString(SampleScript(), "new_home_data_manager.lua");
        EXPECT_TRUE(m.Init(env));
    }
    // The singleton outlives the fixture, so a test's block manager must not stay registered for
    // the next test.
    ~ScriptedHome() { m.SetRemoteBlockManager(nullptr); }
    // tostring turns numbers into text too, which is why counts are compared with "1" or "3".
    std::string Eval(const std::string& expr) { return env.DoString("return tostring(" + expr + ")").at(0).AsString(); }
};

TEST(NewHomeSystemDataManager, TheSlotsReachTheScriptTables) {
    ScriptedHome home;
    // The same tp and block get version 5 in one table and 9 in the other, so a read from the
    // wrong table shows up as the wrong number.
    home.env.DoString(R"(
        local M = NewHomeSystemDataManager
        M.worldBlockVersionDataManager:SetVersion(10001, 7010, 5)
        M.otherUserDataManager.worldBlockVersionDataManager:SetVersion(10001, 7010, 9)
        M.otherUserDataManager.friendUserId = 77)");
    EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, 7010), 5u);
    EXPECT_EQ(home.m.GetVersionByTpId(true, 10001, 7010), 9u);  // a friend's home reads the other user's
    // No version was set for this tp, and the script answers 0.
    EXPECT_EQ(home.m.GetVersionByTpId(false, 10002, 7010), 0u);
    EXPECT_EQ(home.m.GetCommonVersion(), "1.0.0");
    EXPECT_EQ(home.m.GetCurFriendUserId(), 77);
    home.m.AddTraceMsg("SetSyncBytes 3 :7000");
    EXPECT_EQ(home.Eval("NewHomeSystemDataManager.traces[1]"), "SetSyncBytes 3 :7000");

    // Records of no batch: one scene operation, even for none, then batch 0.
    home.m.AddModifySceneDataToMsgQueue({});
    HomeSaveDataStruct r;
    r.tp = 10001;
    r.id = 7010;
    // Version 6 differs from the 5 set above, so the last check can pass only if the save reached
    // the version table.
    r.version = 6;
    r.data = {1, 2, 3};
    home.m.AddModifySceneDataToMsgQueue({r});
    // Two calls leave two begin and end pairs, the first from the empty list.
    EXPECT_EQ(home.Eval("table.concat(NewHomeSystemDataManager.operations, ';')"),
              "begin 1000000 true;end 1000000;begin 1000000 true;end 1000000");
    EXPECT_EQ(home.Eval("NewHomeSystemDataManager.batches[0].count"), "1");
    // Lua counts from 1. The first saved record is the one with three bytes, so the empty call
    // saved nothing.
    EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved[1].data"), "3");
    EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, 7010), 6u);  // the script took the saved version
}

TEST(NewHomeSystemDataManager, AMissingFunctionOrTableIsAnErrorNamingIt) {
    ScriptedHome home;
    // Each case breaks one script entry, makes a call that needs it, and gives the text the error
    // must contain.
    struct Case {
        const char* removed;
        std::function<void(NewHomeSystemDataManager&)> call;
        const char* named;
    };
    // The removals add up, since all cases share one environment. A new case must not depend on an
    // entry that an earlier one took away. The last case uses a number instead of nil, to cover a
    // value that is present but not callable.
    const Case cases[] = {
        {"NewHomeSystemDataManager.OperationBegin = nil", [](auto& m) { m.AddModifySceneDataToMsgQueue({}); },
         "NewHomeSystemDataManager.OperationBegin"},
        {"NewHomeSystemDataManager.configManagerEntry.commonConfigManager = nil", [](auto& m) { m.GetCommonVersion(); },
         "NewHomeSystemDataManager.configManagerEntry.commonConfigManager missing"},
        {"NewHomeSystemDataManager.otherUserDataManager.worldBlockVersionDataManager.GetVersionByTpId = nil",
         [](auto& m) { m.GetVersionByTpId(true, 10001, 1); },
         "NewHomeSystemDataManager.otherUserDataManager.worldBlockVersionDataManager.GetVersionByTpId"},
        {"NewHomeSystemDataManager.AddTraceMsg = 5", [](auto& m) { m.AddTraceMsg("x"); }, "NewHomeSystemDataManager.AddTraceMsg"},
    };
    for (const auto& c : cases) {
        home.env.DoString(c.removed);
        try {
            c.call(home.m);
            ADD_FAILURE() << c.removed << ": no error";
        } catch (const std::runtime_error& e) {
            // A substring search, because a failed call adds Lua's own message after the name.
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // An environment where no script ran has no such global. This leaves the singleton without a
    // valid table, so it comes last; the next ScriptedHome runs Init again.
    Lua::Env bare;
    EXPECT_FALSE(NewHomeSystemDataManager::Instance().Init(bare));
}

// The block manager's uploads through the script: sent as records of no
// batch, acknowledged by the script, finished.
class ScriptedUploadTest : public QuorNetwork::testing::NetTest {
protected:
    // The base SetUp comes first, and the data root is then placed under the test's dir.
    void SetUp() override {
        NetTest::SetUp();
        engine::Application::SetDataRoot((dir / "root").string());
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    }
};

TEST_F(ScriptedUploadTest, TheScriptAcknowledgesEveryUpload) {
    auto server = Server();
    QuorNetwork::BH_NetworkManager::Instance()->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([] { return QuorNetwork::BH_NetworkManager::Instance()->LoginProcess().IsLoginSuccess(); }));
    ScriptedHome home;
    {
        // The inner scope destroys the block manager before home, whose native manager and Lua
        // environment it reports through.
        RemoteBlockManager manager;
        home.m.SetRemoteBlockManager(&manager);
        auto init = manager.Init(nullptr, 1, QuorNetwork::testing::LoopbackGameServer::kDefaultUserId, 0, &home.m);
        ASSERT_TRUE(PumpUntil([&] { return init.IsCompleted(); }));
        BatchSaveMap batches;
        auto* h = manager.RequestOrGetBlockData(7000);
        h->AddReferenceCount();
        // LateUpdate runs inside the condition because the block becomes valid over several rounds
        // of pumping, not at the request.
        ASSERT_TRUE(PumpUntil([&] {
            manager.LateUpdate(&batches);
            return h->Valid();
        }));
        auto record = std::make_unique<PersistentData>();
        // World id 1 corresponds to tp 10001 (world id + 10000), and the last argument is the
        // version 4 expected from the script below.
        record->Init(1, ObjectBlockType::Wall, 7000, 4);
        h->SetData(std::move(record));
        h->SetSyncBytes(ObjectBlockType::Wall, {9, 9}, 0);
        manager.LateUpdate(&batches);
        // Nothing is pumped in between, so sending the record, the script's acknowledgement and
        // the change to Finish all happen within that one LateUpdate.
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::Finish);
        EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, h->GetPersistentBlockId(ObjectBlockType::Wall)), 4u);

        // Unacknowledged, it waits and is sent again after the time-out.
        home.env.DoString("NewHomeSystemDataManager.acknowledge = false");
        h->SetSyncBytes(ObjectBlockType::Wall, {8}, 0);
        manager.LateUpdate(&batches);
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::UpLoading);
        // Moves one second past the time-out, so the next LateUpdate sends the waiting bytes
        // again.
        Frame(static_cast<float>(RemoteBlockManager::UploadTimeoutSeconds.load()) + 1);
        manager.LateUpdate(&batches);
        // Three records: the acknowledged upload, the unacknowledged one and its repeat.
        EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "3");
        manager.Dispose();
    }
}

}  // namespace new_home_system_data_manager_test
}  // namespace
}  // namespace home
