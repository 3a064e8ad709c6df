#include "home/scene_world/new_home_system_data_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "content/requests/testing/requests_fixture.h"
#include "data/storage/data_access_manager.h"
#include "data/storage/testing/background_idle.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "home/remote/data_access_local_storage_io.h"
#include "home/remote/remote_block_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/world_data/dynamic_world_data.h"
#include "net/testing/net_fixture.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/thread_pool.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace new_home_system_data_manager_test {

std::string SampleScript() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    EXPECT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", text));
    return text;
}

// The sample script in a fresh machine, held by the native manager.
struct ScriptedHome {
    Lua::Env env;
    NewHomeSystemDataManager& m = NewHomeSystemDataManager::Instance();
    ScriptedHome() {
        NewHomeSystemDataManager::InstallBindings(env);
        env.DoString(SampleScript(), "new_home_data_manager.lua");
        EXPECT_TRUE(m.Init(env));
    }
    ~ScriptedHome() { m.SetRemoteBlockManager(nullptr); }
    std::string Eval(const std::string& expr) { return env.DoString("return tostring(" + expr + ")").at(0).AsString(); }
};

TEST(NewHomeSystemDataManager, TheSlotsReachTheScriptTables) {
    ScriptedHome home;
    // The scripts may hand their data manager over themselves.
    EXPECT_TRUE(home.env.DoString("return CS.NewHomeSystemDataManager.Instance:Init()").at(0).AsBool());
    home.env.DoString(R"(
        local M = NewHomeSystemDataManager
        M.worldBlockVersionDataManager:SetVersion(10001, 7010, 5)
        M.otherUserDataManager.worldBlockVersionDataManager:SetVersion(10001, 7010, 9)
        M.otherUserDataManager.friendUserId = 77)");
    EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, 7010), 5u);
    EXPECT_EQ(home.m.GetVersionByTpId(true, 10001, 7010), 9u);  // a friend's home reads the other user's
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
    r.version = 6;
    r.data = {1, 2, 3};
    home.m.AddModifySceneDataToMsgQueue({r});
    EXPECT_EQ(home.Eval("table.concat(NewHomeSystemDataManager.operations, ';')"),
              "begin 1000000 true;end 1000000;begin 1000000 true;end 1000000");
    EXPECT_EQ(home.Eval("NewHomeSystemDataManager.batches[0].count"), "1");
    EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved[1].data"), "3");
    EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, 7010), 6u);  // the script took the saved version
}

// The server's block bytes come from the world-1 manager for world 1 and
// from the world-2 manager for every other world.
TEST(NewHomeSystemDataManager, ServerBlockBytesComeFromEachWorldsManager) {
    ScriptedHome home;
    home.env.DoString(R"(
        local M = NewHomeSystemDataManager
        M.world1SceneBlockDataManager = { GetBlockBytesById = function(self, id) if id == 7010 then return "\1\2" end end }
        M.world2SceneBlockDataManager = { GetBlockBytesById = function(self, id) if id == 7010 then return "\3" end end })");
    struct Case {
        int32_t manager;
        uint64_t id;
        std::optional<std::vector<uint8_t>> bytes;
    };
    const Case cases[] = {{1, 7010, std::vector<uint8_t>{1, 2}}, {2, 7010, std::vector<uint8_t>{3}}, {1, 8010, std::nullopt},
                          {2, 8010, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(home.m.GetBlockBytes(c.manager, c.id), c.bytes) << c.manager << " " << c.id;
    home.env.DoString("NewHomeSystemDataManager.world2SceneBlockDataManager = nil");
    EXPECT_EQ(home.m.GetBlockBytes(2, 7010), std::nullopt);
    home.env.DoString("NewHomeSystemDataManager.world1SceneBlockDataManager.GetBlockBytesById = nil");
    EXPECT_THROW(home.m.GetBlockBytes(1, 7010), std::runtime_error);
}

// The sample's saved bytes are the server's: world 1's through the world-1
// manager, another world's only through the world-2 one; and the script sets
// the four hooks.
TEST(NewHomeSystemDataManager, TheSampleScriptServesSavedBytesAndSetsTheHooks) {
    ScriptedHome home;
    home.env.DoString(R"(
        local saved = NewHomeSystemDataManager.sceneBlockDataManager
        saved:SetBlockBytes(10001, 7010, "\1")
        saved:SetBlockBytes(10003, 9010, "\2"))");
    EXPECT_EQ(home.m.GetBlockBytes(1, 7010), (std::vector<uint8_t>{1}));
    EXPECT_EQ(home.m.GetBlockBytes(2, 7010), std::nullopt);
    EXPECT_EQ(home.m.GetBlockBytes(2, 9010), (std::vector<uint8_t>{2}));
    EXPECT_EQ(home.m.GetBlockBytes(1, 9010), std::nullopt);
    EXPECT_TRUE(home.m._isArchiveLoaded && home.m._isArchiveLoaded());
    EXPECT_TRUE(home.m._isVersionLow && !home.m._isVersionLow());
    EXPECT_EQ(home.m.CheckNewHomeValid(), 0);
    EXPECT_TRUE(home.m.NeedShowNewHomeTip());
    home.env.DoString("CS.NewHomeSystemDataManager.Instance._CheckNewHomeValid = function() return 4765 end");
    EXPECT_EQ(home.m.CheckNewHomeValid(), 4765);
    EXPECT_EQ(home.Eval("CS.NewHomeSystemDataManager.Instance._CheckNewHomeValid()"), "4765");
    for (auto* hook : {&home.m._isArchiveLoaded, &home.m._isVersionLow, &home.m._NeedShowNewHomeTip}) *hook = nullptr;
    home.m._CheckNewHomeValid = nullptr;
}

TEST(NewHomeSystemDataManager, AMissingFunctionOrTableIsAnErrorNamingIt) {
    ScriptedHome home;
    struct Case {
        const char* removed;
        std::function<void(NewHomeSystemDataManager&)> call;
        const char* named;
    };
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
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    Lua::Env bare;
    EXPECT_FALSE(NewHomeSystemDataManager::Instance().Init(bare));
}

// The block manager's uploads through the script: sent as records of no
// batch, acknowledged by the script, finished.
class ScriptedUploadTest : public QuorNetwork::testing::NetTest {
protected:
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
        RemoteBlockManager manager;
        home.m.SetRemoteBlockManager(&manager);
        auto init = manager.Init(nullptr, 1, QuorNetwork::LoopbackGameServer::kDefaultUserId, 0, &home.m);
        ASSERT_TRUE(PumpUntil([&] { return init.IsCompleted(); }));
        BatchSaveMap batches;
        auto* h = manager.RequestOrGetBlockData(7000);
        h->AddReferenceCount();
        ASSERT_TRUE(PumpUntil([&] {
            manager.LateUpdate(&batches);
            return h->Valid();
        }));
        auto record = std::make_unique<PersistentData>();
        record->Init(1, ObjectBlockType::Wall, 7000, 4);
        h->SetData(std::move(record));
        h->SetSyncBytes(ObjectBlockType::Wall, {9, 9}, 0);
        manager.LateUpdate(&batches);
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::Finish);
        EXPECT_EQ(home.m.GetVersionByTpId(false, 10001, h->GetPersistentBlockId(ObjectBlockType::Wall)), 4u);

        // Unacknowledged, it waits and is sent again after the time-out.
        home.env.DoString("NewHomeSystemDataManager.acknowledge = false");
        h->SetSyncBytes(ObjectBlockType::Wall, {8}, 0);
        manager.LateUpdate(&batches);
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::UpLoading);
        Frame(static_cast<float>(RemoteBlockManager::UploadTimeoutSeconds.load()) + 1);
        manager.LateUpdate(&batches);
        EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "3");

        // A hand-over the script fails is no crash: it goes again after the time-out.
        home.env.DoString(R"(
            NewHomeSystemDataManager.acknowledge = true
            local M = NewHomeSystemDataManager
            local keep = M.ModifySceneDataCallback
            M.ModifySceneDataCallback = function(self, ...)
                M.ModifySceneDataCallback = keep
                error("the send queue is full")
            end)");
        Frame(static_cast<float>(RemoteBlockManager::UploadTimeoutSeconds.load()) + 1);
        manager.LateUpdate(&batches);
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::UpLoading);
        EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "3");
        Frame(static_cast<float>(RemoteBlockManager::UploadTimeoutSeconds.load()) + 1);
        manager.LateUpdate(&batches);
        EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "4");
        EXPECT_EQ(h->GetSyncDataState(ObjectBlockType::Wall), SyncDataState::Finish);
        manager.Dispose();
        // The cache closes in the background and finishes on this thread.
        const std::string db = DataAccessLocalStorageIO::DbFilePath(QuorNetwork::LoopbackGameServer::kDefaultUserId, 0, 1);
        auto access = Global::Singleton::GetInstance<storage::DataAccessManager>();
        EXPECT_TRUE(PumpUntil([&] {
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            return !access->IsClosing(db);
        }));
    }
}

// Edit batches the script opens and closes, applied to a server-backed
// world of the sample home and saved through the block cache's worker; no
// login, so only batches leave, straight to the script.
class ScriptedBatchTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        std::vector<std::pair<std::string, std::string>> files;
        const char* src = std::getenv("TESSILY_SOURCE_DIR");
        const std::filesystem::path root = std::filesystem::path(src ? src : ".") / "assets/home";
        for (const auto& e : std::filesystem::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(std::filesystem::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        package.AddBundle("home", files);
        Open();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        WorldSettingData d;
        d.gridSize = 1;
        d.gridCountSize = 16;
        d.blockCountSize = 2;
        d.areaCountSize = {2, 2};
        d.defaultBeginPoint = {16, 8};
        folder.Put(FMBuildManager::TableName,
                   tables::samples::FMBuilds({{static_cast<int32_t>(Utility::UnpackObjectIdToConfigObjectId(kOwned)), "5",
                                               "Icons/A", 3, 99}}));
        world.SetBuildManager(&builds);
        world.SetStreamHalfSize(8, 12);
        world.Init(1, 4242, 0, d, d.defaultBeginPoint);
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        home.m.SetWorldData(&world);
        home.m.SetRemoteBlockManager(world.RemoteBlockManager());
        ASSERT_TRUE(Pump([&] { return world.LoadAabbReady() && world.GetActivatedBlockData(Block(1)); }));
    }
    void TearDown() override {
        home.m.SetWorldData(nullptr);
        home.m.SetRemoteBlockManager(nullptr);
        world.Dispose();
        // The cache closes in the background; nothing of the world's is left there.
        EXPECT_TRUE(Settle());
        EXPECT_TRUE(Pump([] { return Framework::Tasks::ThreadPool::Idle(); }));
        RequestsTest::TearDown();
    }
    // One frame: the per-frame step, the engine, the late step.
    void Step() {
        world.Update();
        Frame();
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        world.LateUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until done, or until a deadline that only stops a test that would hang.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) Step();
        return done();
    }
    // Some frames, then on until no database is opening or closing and
    // nothing is queued for the main thread.
    bool Settle(int frames = 50) {
        for (int i = 0; i < frames; ++i) Step();
        return Pump(storage::testing::BackgroundIdle);
    }
    uint64_t Block(int32_t x) const { return WorldSetting::LogicAreaToBlockId({{0, 0}, {x, 0}}); }
    ObjectBlock& Build(int32_t x) const { return *world.GetActivatedBlockData(Block(x))->GetBlock(ObjectBlockType::Build); }
    std::string Batch(uint32_t id) { return home.Eval("NewHomeSystemDataManager.batches[" + std::to_string(id) + "] and (tostring(NewHomeSystemDataManager.batches[" + std::to_string(id) + "].success) .. ' ' .. NewHomeSystemDataManager.batches[" + std::to_string(id) + "].count)"); }
    void Lua(const std::string& code) { home.env.DoString(code); }

    static constexpr uint64_t kOwned = 12001000010ull;  // listed in the build table
    tables::testing::TableFolder folder;
    FMBuildManager builds{folder.manager};
    ScriptedHome home;
    DynamicWorldData world{&home.m};
};

constexpr uint64_t kObject = 11001000010ull;

TEST_F(ScriptedBatchTest, ABatchIsAppliedSavedAndCalledBackWithItsRecords) {
    const ObjectData a{0, kObject, {2, 2, 3, 3}}, b{0, kObject, {14, 2, 15, 3}};
    const uint64_t idB = Utility::GetInstanceCRC64ID(b);
    const int32_t before0 = Build(0).InstanceObjectCount(), before1 = Build(1).InstanceObjectCount();
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(7))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, a.aabb, kObject, 0, 0));
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, b.aabb, kObject, 0, 0));
    // Across the border into block 1, then the first one deleted.
    world.SubmitModifyData(ModifyData::GenerateModifyPosition(ObjectBlockType::Build, idB, b.aabb, {17, 2}, kObject, 0));
    world.SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, kObject, Utility::GetInstanceCRC64ID(a), a.aabb, 0));
    // An id open or pending is refused.
    Lua("assert(not CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(7))");
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(8))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {5, 5, 6, 6}, kObject, 0, 0));
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    Lua("assert(not CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(7))");

    world.Update();  // one batch per frame
    EXPECT_EQ(world.CurrentBatchId(), 7u);
    EXPECT_EQ(world.QueuedRecords(), 1u);
    EXPECT_EQ(Build(0).InstanceObjectCount(), before0);
    EXPECT_EQ(Build(1).InstanceObjectCount(), before1 + 1);
    EXPECT_TRUE(world.IsChangedBlock(Block(0)));
    EXPECT_TRUE(world.IsChangedBlock(Block(1)));
    EXPECT_TRUE(world.SyncDeleteInstanceId(Utility::GetInstanceCRC64ID(a)));
    EXPECT_FALSE(world.SyncDeleteInstanceId(Utility::GetInstanceCRC64ID(a)));
    world.Update();  // batch 8 waits while 7 is saved
    EXPECT_EQ(world.QueuedRecords(), 1u);

    ASSERT_TRUE(Pump([&] { return Batch(7) != "nil"; }));
    EXPECT_EQ(Batch(7), "true 2");  // the build sub-blocks of both blocks
    EXPECT_EQ(home.Eval("NewHomeSystemDataManager.saved[1].id"),
              std::to_string(Utility::GetPersistentBlockId(Block(0), 1, ObjectBlockType::Build)));
    ASSERT_TRUE(Pump([&] { return Batch(8) != "nil"; }));
    EXPECT_EQ(Batch(8), "true 1");
    EXPECT_EQ(world.QueuedRecords(), 0u);
}

TEST_F(ScriptedBatchTest, RecordsWithoutABatchAndAnEmptyBatch) {
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {4, 4, 5, 5}, kObject, 0, 0));
    world.Update();
    EXPECT_EQ(world.CurrentBatchId(), 0u);
    EXPECT_TRUE(world.IsChangedBlock(Block(0)));  // until a save takes it

    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(9))");
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    EXPECT_EQ(Batch(9), "nil");
    Step();
    EXPECT_EQ(Batch(9), "true 0");
    // The save the end asked for took the changed block; its record belongs to no batch.
    EXPECT_FALSE(world.IsChangedBlock(Block(0)));
    EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "0");

    // Records of no batch finish the empty batch that waits, as its records;
    // with none waiting they go to the script as batch 0.
    HomeSaveDataStruct r;
    r.tp = 10001;
    r.id = 7010;
    r.version = 3;
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(10))");
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    Lua("local r = CS.HomeSaveDataStruct.New() r.tp, r.id, r.version = 10001, 7010, 3 "
        "CS.NewHomeSystemDataManager.Instance:AddModifySceneDataToMsgQueue({ r })");
    EXPECT_EQ(Batch(10), "true 1");
    EXPECT_EQ(Batch(0), "nil");
    home.m.AddModifySceneDataToMsgQueue({r});
    EXPECT_EQ(Batch(0), "true 1");
    EXPECT_EQ(home.Eval("#NewHomeSystemDataManager.saved"), "2");

    // A batch still open is not applied in pieces.
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(12))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {6, 6, 7, 7}, kObject, 0, 0));
    Step();
    EXPECT_EQ(world.QueuedRecords(), 1u);
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    ASSERT_TRUE(Pump([&] { return Batch(12) != "nil"; }));
    EXPECT_EQ(Batch(12), "true 1");
}

// Save records of a batch other than the current one, reported with it,
// are named in one trace and dropped; the current batch still finishes.
TEST_F(ScriptedBatchTest, RecordsOfAnotherBatchAreTracedAsMissed) {
    RemoteBlockDataHandle* other = world.RemoteBlockManager()->GetBlockData(Block(1));
    ASSERT_NE(other, nullptr);
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(21))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {4, 4, 5, 5}, kObject, 0, 0));
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    other->SetSyncBytes(ObjectBlockType::Build, {1, 2}, 99);  // an upload no open batch owns
    ASSERT_TRUE(Pump([&] { return Batch(21) != "nil"; }));
    EXPECT_EQ(Batch(21), "true 1");
    const std::string traces =
        "(function() local all = {} for _, t in ipairs(NewHomeSystemDataManager.traces) do "
        "if t:find('ModifyDataBatch', 1, true) then all[#all + 1] = t end end return table.concat(all, '|') end)()";
    const std::string seen = home.Eval(traces);
    EXPECT_NE(seen.find("ModifyDataBatch 21 Finish"), std::string::npos) << seen;
    EXPECT_NE(seen.find("ModifyDataBatch  Failed: Miss batchIds = 99,"), std::string::npos) << seen;
    EXPECT_EQ(Batch(99), "nil");
    EXPECT_EQ(world.CurrentBatchId(), 0u);
}

TEST_F(ScriptedBatchTest, AFailedCheckRollsTheBlockBackAndCallsBackFalse) {
    RemoteBlockDataHandle* handle = world.RemoteBlockManager()->GetBlockData(Block(0));
    ASSERT_NE(handle, nullptr);
    // The handle holds a newer record than the block shows: a save would go backwards.
    auto newer = std::make_unique<PersistentData>();
    newer->Init(1, ObjectBlockType::Build, Block(0), 50);
    const InstanceObjData one[] = {{{0, kObject, {9, 9, 10, 10}}, 0, ObjectBlockType::Build}};
    newer->SetObjects(one, engine::Allocator::Persistent);
    handle->SetData(std::move(newer));
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(10))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {4, 4, 5, 5}, kObject, 0, 0));
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    ASSERT_TRUE(Pump([&] { return Batch(10) != "nil"; }));
    EXPECT_EQ(Batch(10), "false 0");
    EXPECT_FALSE(world.IsChangedBlock(Block(0)));
    EXPECT_EQ(Build(0).InstanceObjectCount(), 1);  // the handle's record, the edit gone
    EXPECT_EQ(Build(0).Version(), 50u);
    EXPECT_EQ(world.CurrentBatchId(), 0u);
}

// A handle saves only the sub-blocks edited past its version, and refuses
// to when it holds a newer one; a conversion still running holds back every
// upload, which then leave together.
TEST_F(ScriptedBatchTest, AutoSaveConvertsEditedSubBlocksAndConvertingHoldsAllUploads) {
    RemoteBlockManager& remote = *world.RemoteBlockManager();
    RemoteBlockDataHandle* h0 = remote.GetBlockData(Block(0));
    RemoteBlockDataHandle* h1 = remote.GetBlockData(Block(1));
    ASSERT_TRUE(h0 && h1);
    BlockData& b0 = *world.GetActivatedBlockData(Block(0));
    ASSERT_TRUE(b0.ApplyModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {4, 4, 5, 5}, kObject, 0, 0)));
    EXPECT_TRUE(h0->CheckBlockPersistentValidity(b0));

    h1->SetSyncBytes(ObjectBlockType::Build, {1, 2}, 77);  // a batch's upload, waiting
    h0->AutoSaveBlockData(77, b0);
    EXPECT_EQ(h0->GetSyncDataState(ObjectBlockType::Build), SyncDataState::Converting);
    for (auto t : {ObjectBlockType::Terrain, ObjectBlockType::Wall}) EXPECT_EQ(h0->GetSyncDataState(t), SyncDataState::Nil);
    BatchSaveMap sent;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    while (sent.empty() && std::chrono::steady_clock::now() < guard) {
        Frame();
        remote.LateUpdate(&sent);
        if (h0->GetSyncDataState(ObjectBlockType::Build) == SyncDataState::Converting) {
            ASSERT_TRUE(sent.empty());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(sent.count(77), 1u);
    EXPECT_EQ(sent[77].size(), 2u);  // both in the same frame
    // The converted bytes are the block as it stands.
    const auto& bytes = h0->GetSyncBytes(ObjectBlockType::Build);
    ASSERT_TRUE(bytes.has_value());
    PersistentData back;
    ASSERT_TRUE(back.Convert(*bytes, engine::Allocator::Temp));
    EXPECT_EQ(back.ObjectLength(), b0.GetBlock(ObjectBlockType::Build)->InstanceObjectCount());
    EXPECT_EQ(h0->GetVersion(ObjectBlockType::Build), b0.GetBlock(ObjectBlockType::Build)->PersistentVersion());

    // Saved already: nothing to convert. Behind the handle: refused, nothing converted.
    remote.SetBlockSyncFinishState(h0->GetPersistentBlockId(ObjectBlockType::Build), h0->GetVersion(ObjectBlockType::Build), true);
    h0->AutoSaveBlockData(78, b0);
    EXPECT_EQ(h0->GetSyncDataState(ObjectBlockType::Build), SyncDataState::Finish);
    auto newer = std::make_unique<PersistentData>();
    newer->Init(1, ObjectBlockType::Build, Block(0), 90);
    newer->SetObjects({}, engine::Allocator::Persistent);
    h0->SetData(std::move(newer));
    EXPECT_FALSE(h0->CheckBlockPersistentValidity(b0));
    h0->AutoSaveBlockData(79, b0);
    EXPECT_EQ(h0->GetSyncDataState(ObjectBlockType::Build), SyncDataState::Finish);
}

// The owned buildings follow each batch on the script side; a sync the
// script refuses is undone and the batch called back false with its
// records; a room whose details cannot be read holds the saves.
TEST_F(ScriptedBatchTest, OwnedBuildingsFollowTheBatches) {
    const std::string owned = "NewHomeSystemDataManager.buildObjectDetailManager";
    const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(kOwned);
    Lua(owned + ":Place(" + std::to_string(config) + ", 1, 20, 20, 21, 21)");
    world.OnSwitchRoomEnter(1);
    ASSERT_TRUE(world.RemoteSystemOwnedBuildManager()->RoomMapLoaded());
    auto inRoom = [&](int32_t room) {
        return home.Eval("(function() local n = 0 for _, d in pairs(" + owned +
                         ".details) do if d.roomId == " + std::to_string(room) + " then n = n + 1 end end return n end)()");
    };
    auto at = [&](int4 b) { return world.RemoteSystemOwnedBuildManager()->GetDataInsId(b); };

    const ObjectData a{0, kOwned, {2, 2, 3, 3}}, b{0, kOwned, {14, 2, 15, 3}};
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(7))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, a.aabb, kOwned, 0, 0));
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, b.aabb, kOwned, 0, 0));
    world.SubmitModifyData(ModifyData::GenerateModifyPosition(ObjectBlockType::Build, Utility::GetInstanceCRC64ID(b), b.aabb,
                                                              {17, 2}, kOwned, 0));
    world.SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, kOwned, Utility::GetInstanceCRC64ID(a), a.aabb, 0));
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {5, 5, 6, 6}, kObject, 0, 0));  // no build row
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    world.Update();
    const auto* collected = world.RemoteSystemOwnedBuildManager()->RemoteSystemModifyManager()->GetModifyDetailInfo(7);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->size(), 4u);  // the move across the border once
    ASSERT_TRUE(Pump([&] { return Batch(7) != "nil"; }));
    EXPECT_EQ(Batch(7), "true 2");
    EXPECT_EQ(inRoom(1), "2");
    EXPECT_NE(at({17, 2, 18, 3}), 0u);
    EXPECT_EQ(at(a.aabb), 0u);
    EXPECT_EQ(home.Eval(owned + ".prosperity[" + std::to_string(config) + "]"), "1");
    EXPECT_EQ(home.Eval(owned + ".collecting"), "0");

    // Refused by the script: undone on both sides, called back false with the records.
    Lua(owned + ".failing = 'AddBuildObject'");
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(8))");
    world.SubmitModifyData(ModifyData::GenerateModifyPosition(ObjectBlockType::Build, Utility::GetInstanceCRC64ID(ObjectData{0, kOwned, {17, 2, 18, 3}}),
                                                              {17, 2, 18, 3}, {19, 4}, kOwned, 0));
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {8, 8, 9, 9}, kOwned, 0, 0));
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    ASSERT_TRUE(Pump([&] { return Batch(8) != "nil"; }));
    EXPECT_EQ(Batch(8), "false 2");
    EXPECT_EQ(inRoom(1), "2");
    EXPECT_NE(at({17, 2, 18, 3}), 0u);
    EXPECT_EQ(at({19, 4, 20, 5}), 0u);
    EXPECT_EQ(home.Eval(owned + ".prosperity[" + std::to_string(config) + "]"), "1");
    EXPECT_EQ(home.Eval(owned + ".collecting"), "0");
    Lua(owned + ".failing = nil");

    // A room whose details cannot be read: the save waits for a room that can.
    Lua(owned + ".failing = 'GetBuildAllDataByRoomId'");
    world.OnSwitchRoomEnter(2);
    Lua(owned + ".failing = nil");
    EXPECT_TRUE(world.RemoteSystemOwnedBuildManager()->SavesHeld());
    Lua("assert(CS.NewHomeSystemDataManager.Instance:BeginModifyDataBatch(9))");
    world.SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {10, 10, 11, 11}, kOwned, 0, 0));
    Lua("CS.NewHomeSystemDataManager.Instance:EndModifyDataBatch()");
    ASSERT_TRUE(Pump([&] { return world.CurrentBatchId() == 9u; }));
    ASSERT_TRUE(Settle(200));  // whatever the save could do meanwhile has been done
    EXPECT_EQ(Batch(9), "nil");
    EXPECT_TRUE(world.IsChangedBlock(Block(0)));
    world.OnSwitchRoomEnter(3);
    ASSERT_TRUE(Pump([&] { return Batch(9) != "nil"; }));
    EXPECT_EQ(Batch(9), "true 1");
    EXPECT_EQ(inRoom(2), "1");  // the room the edit was made in
}

}  // namespace new_home_system_data_manager_test
}  // namespace
}  // namespace home
