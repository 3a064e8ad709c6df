#include "home/world_data/remote_area_data_operator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "content/requests/testing/requests_fixture.h"
#include "home/remote/local_block_cache_manager.h"
#include "home/world_data/dynamic_world_data.h"
#include "data/storage/data_access_manager.h"
#include "data/storage/testing/background_idle.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/thread_pool.h"
#include "runtime/core/singleton.h"
#include "home/world_data/testing/sample_world_setting.h"

namespace home {
namespace {
namespace remote_area_data_operator_test {

namespace fs = std::filesystem;
constexpr int64_t kUser = 4242;
constexpr ObjectBlockType T = ObjectBlockType::Terrain, W = ObjectBlockType::Wall, B = ObjectBlockType::Build;

std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// Server versions by persistent id; no login, so nothing is requested.
struct ScriptSide final : INewHomeSystemDataManager {
    std::map<uint64_t, uint32_t> versions;
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t id) override {
        auto it = versions.find(id);
        return it == versions.end() ? 0 : it->second;
    }
    std::string GetCommonVersion() override { return "1.0.0"; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

std::unique_ptr<PersistentData> Record(uint64_t block, ObjectBlockType type, uint32_t version,
                                       std::vector<ObjectData> objects) {
    auto d = std::make_unique<PersistentData>();
    d->Init(1, type, block, version);
    std::vector<InstanceObjData> records;
    for (const auto& o : objects) records.push_back({o, Utility::GetInstanceCRC64ID(o), type});
    d->SetObjects(records, engine::Allocator::Persistent);
    return d;
}

class RemoteAreaOperators : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        std::vector<std::pair<std::string, std::string>> files;
        const fs::path root = fs::path(SourceDir()) / "assets/home";
        for (const auto& e : fs::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        package.AddBundle("home", files);
        Open();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    }
    void TearDown() override {
        world.Dispose();
        // The cache closes in the background: some frames, then on until
        // nothing of the world's is left in the background.
        int frames = 0;
        Pump([&] { return ++frames > 50; });
        EXPECT_TRUE(Pump(storage::testing::BackgroundIdle));
        RequestsTest::TearDown();
    }
    // Frames until done, or until a deadline generous enough for a loaded machine.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            world.Update();
            Frame();
            Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
            world.LateUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A cache row the server's version agrees with.
    void Cache(uint64_t block, ObjectBlockType type, uint32_t version, std::vector<ObjectData> objects) {
        const uint64_t id = Utility::GetPersistentBlockId(block, 1, type);
        LocalBlockCacheManager c;
        auto init = c.Init(kUser, 0, 1);
        ASSERT_TRUE(Pump([&] { return init.IsCompleted(); }));
        const auto bytes = Record(block, type, version, std::move(objects))->ToBytes().value();
        auto w = c.SetBlockByteCacheAsync(id, version, storage::Blob(bytes.begin(), bytes.end()));
        ASSERT_TRUE(Pump([&] { return w.IsCompleted(); }));
        c.Dispose();
        script.versions[id] = version;
    }
    void Start(float2 at) {
        world.SetStreamHalfSize(0, 1);
        world.Init(1, kUser, 0, home::world_testing::SampleWorld1Setting(), at);
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        ASSERT_TRUE(world.Inited());
    }
    uint64_t Block(int32_t x, int32_t y) const { return world.Setting().LogicBlockPosToBlockId({x, y}); }
    ObjectBlock* Sub(uint64_t block, ObjectBlockType type) const {
        BlockData* b = world.GetCacheBlockData(block);
        return b ? b->GetBlock(type) : nullptr;
    }
    RemoteAreaDataOperator* AreaOf(uint64_t block) const {
        BlockData* b = world.GetCacheBlockData(block);
        return b ? dynamic_cast<RemoteAreaDataOperator*>(b->AreaOperator()) : nullptr;
    }

    ScriptSide script;
    DynamicWorldData world{&script};
};

const ObjectData kSaved{0, 1100100001ull * 10, {3, 3, 4, 4}};

// The world owns the feature adapters: made at its start, updated each
// frame after the edits, destroyed with it.
TEST_F(RemoteAreaOperators, TheWorldDrivesItsFunctionAdapters) {
    struct Adapter final : IFuncDataAdapter {
        int32_t updates = 0, destroyed = 0;
        int32_t FuncType() const override { return 4; }
        FuncFilterType FuncFilterMask() const override { return FuncFilterType::None; }
        void OnActivated(InstanceObject&) override {}
        void OnUnactivated(InstanceObject&) override {}
        void Update() override { ++updates; }
        void Destroy() override { ++destroyed; }
        void OnClick(InstanceObject&) override {}
        bool OnCustomClick(float3) override { return false; }
        void OnEnterRoom(int32_t) override {}
        void OnExitRoom(int32_t) override {}
    };
    auto adapter = std::make_shared<Adapter>();
    FuncDataAdapterManager::SetAdapterMaker([adapter] { return std::vector<FuncDataAdapterPtr>{adapter}; });
    Start({8, 8});
    FuncDataAdapterManager::SetAdapterMaker(nullptr);
    ASSERT_NE(world.FuncDataAdapterManager(), nullptr);
    EXPECT_EQ(world.FuncDataAdapterManager()->GetFuncDataAdapter(4), adapter.get());
    ASSERT_TRUE(Pump([&] { return adapter->updates >= 3; }));
    world.Dispose();
    EXPECT_EQ(adapter->destroyed, 1);
    EXPECT_EQ(world.FuncDataAdapterManager(), nullptr);
}

TEST_F(RemoteAreaOperators, HandleDataFillsItsSubBlocksAndTheAreaFileTheRest) {
    const uint64_t id = WorldSetting::LogicAreaToBlockId({{0, 0}, {0, 0}});
    Cache(id, T, 3, {kSaved});
    Start({8, 8});
    ASSERT_EQ(world.WorldBlockTag(), std::string("A_B_D"));
    ASSERT_TRUE(Pump([&] { return world.LoadAabbReady(); }));
    ASSERT_EQ(Block(0, 0), id);
    RemoteAreaDataOperator* area = AreaOf(id);
    ASSERT_NE(area, nullptr);
    RemoteBlockDataHandle* handle = area->GetRemoteBlockDataHandle(*world.GetCacheBlockData(id));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->ReferenceCount(), 1u);

    // Terrain from the cached record; wall and build from the area file at version 0.
    EXPECT_EQ(Sub(id, T)->Version(), 3u);
    EXPECT_EQ(Sub(id, T)->InstanceObjectCount(), 1);
    EXPECT_TRUE(Sub(id, T)->ContainsInstanceObj(Utility::GetInstanceCRC64ID(kSaved)));
    for (auto type : {W, B}) {
        EXPECT_TRUE(Sub(id, type)->BlockReady());
        EXPECT_EQ(Sub(id, type)->Version(), 0u);
    }

    // New server data of the shown block is poured in again, the same way.
    const ObjectData moved{0, kSaved.objectId, {6, 6, 7, 7}};
    handle->SetData(Record(id, B, 5, {kSaved, moved}));
    handle->SetRemoteDataState(B, RemoteDataState::Requesting);
    handle->RegisterRemoteListener(area);
    handle->SetRemoteDataState(B, RemoteDataState::Finish);
    EXPECT_EQ(Sub(id, B)->Version(), 5u);
    EXPECT_EQ(Sub(id, B)->InstanceObjectCount(), 2);

    // An edit of one sub-block: a reset brings back that one only.
    ASSERT_TRUE(world.GetCacheBlockData(id)->ApplyModifyData(
        ModifyData::GenerateAddData(B, {10, 10, 11, 11}, kSaved.objectId, 0, 0)));
    EXPECT_EQ(Sub(id, B)->InstanceObjectCount(), 3);
    ASSERT_TRUE(world.GetCacheBlockData(id)->GetBlock(T)->Add(ObjectData{0, kSaved.objectId, {12, 12, 13, 13}}));
    Sub(id, T)->AddVersion();  // terrain keeps its edit when its version still matches
    const uint32_t terrainVersion = Sub(id, T)->Version();
    handle->SetData(Record(id, T, terrainVersion, {kSaved}));
    world.GetCacheBlockData(id)->ResetBlockData();
    EXPECT_EQ(Sub(id, B)->InstanceObjectCount(), 2);
    EXPECT_EQ(Sub(id, B)->Version(), 5u);
    EXPECT_EQ(Sub(id, T)->InstanceObjectCount(), 2);
}

// A cancel that comes while a save is still being converted goes back to
// that save, not to the record stored before it.
TEST_F(RemoteAreaOperators, AResetDuringASavesConversionKeepsTheSave) {
    const uint64_t id = WorldSetting::LogicAreaToBlockId({{0, 0}, {0, 0}});
    Cache(id, B, 3, {kSaved});
    Start({8, 8});
    ASSERT_TRUE(Pump([&] { return world.LoadAabbReady(); }));
    BlockData* block = world.GetCacheBlockData(id);
    RemoteBlockDataHandle* handle = AreaOf(id)->GetRemoteBlockDataHandle(*block);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(Sub(id, B)->InstanceObjectCount(), 1);

    // Saved: the conversion waits for the parser's next late update.
    ASSERT_TRUE(block->ApplyModifyData(ModifyData::GenerateAddData(B, {10, 10, 11, 11}, kSaved.objectId, 0, 0)));
    const uint32_t saved = Sub(id, B)->PersistentVersion();
    handle->AutoSaveBlockData(0, *block);
    ASSERT_EQ(handle->GetSyncDataState(B), SyncDataState::Converting);
    EXPECT_EQ(handle->GetVersion(B), 3u);
    EXPECT_EQ(handle->LatestVersion(B), saved);

    // An unsaved edit, then the cancel.
    ASSERT_TRUE(block->ApplyModifyData(ModifyData::GenerateAddData(B, {12, 12, 13, 13}, kSaved.objectId, 0, 0)));
    ASSERT_EQ(Sub(id, B)->InstanceObjectCount(), 3);
    block->ResetBlockData();
    EXPECT_EQ(Sub(id, B)->InstanceObjectCount(), 2);
    EXPECT_EQ(Sub(id, B)->Version(), saved);

    // The conversion comes back with the same record: a second reset changes nothing.
    ASSERT_TRUE(Pump([&] { return handle->GetVersion(B) == saved; }));
    EXPECT_EQ(handle->LatestData(B), handle->GetData(B));
    block->ResetBlockData();
    EXPECT_EQ(Sub(id, B)->InstanceObjectCount(), 2);
}

TEST_F(RemoteAreaOperators, ARecycledAreaGivesBackEachHandleOnce) {
    const uint64_t id = WorldSetting::LogicAreaToBlockId({{0, 0}, {0, 0}});
    Start({8, 8});
    ASSERT_TRUE(Pump([&] { return world.LoadAabbReady(); }));
    RemoteBlockManager* remote = world.RemoteBlockManager();
    ASSERT_NE(remote->GetBlockData(id), nullptr);
    EXPECT_EQ(remote->GetBlockData(id)->ReferenceCount(), 1u);
    // A block that comes back while its area lives is not bound twice.
    world.GetCacheBlockData(id)->OnStreamReady();
    EXPECT_EQ(remote->GetBlockData(id)->ReferenceCount(), 1u);

    // Far away: the area goes, and with it its reference; the manager then lets the handle go.
    world.SetCenterPoint({56, 56}, 6);
    ASSERT_TRUE(Pump([&] { return world.AreaDataManager()->Get(0) == nullptr && world.LoadAabbReady(); }));
    ASSERT_TRUE(Pump([&] {
        auto* h = remote->GetBlockData(id);
        return h == nullptr || h->ReferenceCount() == 0;
    }));
}

// User 0 opens no cache (its rows would be trusted unowned): every read
// finishes without a row and the blocks still fill from the area files.
TEST_F(RemoteAreaOperators, AWorldWithoutACacheStillFillsFromTheAreaFiles) {
    const uint64_t id = WorldSetting::LogicAreaToBlockId({{0, 0}, {0, 0}});
    world.SetStreamHalfSize(0, 1);
    world.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), float2{8, 8});
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    ASSERT_TRUE(Pump([&] { return world.LoadAabbReady(); }));
    EXPECT_TRUE(world.RemoteReady());
    for (auto type : {T, W, B}) {
        EXPECT_TRUE(Sub(id, type)->BlockReady());
        EXPECT_EQ(Sub(id, type)->Version(), 0u);
    }
    // Filled from the area files alone, each block shows what its area
    // counts for it over the three kinds.
    int32_t shown = 0, blocks = 0;
    for (int32_t by = 0; by < 4; ++by)
        for (int32_t bx = 0; bx < 4; ++bx) {
            const uint64_t block = Block(bx, by);
            if (AreaOf(block) == nullptr) continue;  // not streamed in
            ++blocks;
            int32_t objects = 0;
            for (auto type : {T, W, B}) objects += Sub(block, type)->InstanceObjectCount();
            EXPECT_EQ(AreaOf(block)->GetBlockObjectCount(block), objects) << bx << "," << by;
            shown += objects;
        }
    EXPECT_GE(blocks, 1);
    EXPECT_GT(shown, 0);
}

// An operator group keeps a block's operator of the asked version and
// hands back one of another version, once; the other kinds stay.
TEST(AreaOperatorGroupTest, ClearingRecyclesOnlyAnOperatorOfAnotherVersion) {
    struct Op final : IBlockDataOperator {
        explicit Op(uint32_t v) : version(v) {}
        uint32_t Version() override { return version; }
        void OnBlockDataReady(ObjectBlock&, IBlockDataOperator&) override {}
        void SetupBlockData(ObjectBlock&) override {}
        uint32_t version;
    };
    Op build(4), terrain(4);
    std::vector<IBlockDataOperator*> recycled;
    AreaOperatorGroup group;
    group.SetRecycleCallback([&](IBlockDataOperator* op) { recycled.push_back(op); });
    group.AddBlockDataOperator(7, B, &build);
    group.AddBlockDataOperator(7, T, &terrain);
    group.ClearBlockDataOperator(7, 4, B);  // same version: kept
    EXPECT_EQ(group.GetBlockDataOperator(7, B), &build);
    EXPECT_TRUE(recycled.empty());
    group.ClearBlockDataOperator(8, 0, B);  // no operator for that block
    group.ClearBlockDataOperator(7, 5, B);
    EXPECT_EQ(group.GetBlockDataOperator(7, B), nullptr);
    EXPECT_EQ(recycled, std::vector<IBlockDataOperator*>{&build});
    group.ClearBlockDataOperator(7, 5, B);  // gone already
    EXPECT_EQ(recycled.size(), 1u);
    EXPECT_EQ(group.GetBlockDataOperator(7, T), &terrain);
    group.SetRecycleCallback(nullptr);
}

TEST_F(RemoteAreaOperators, AnOperatorOfAnotherWorldKindRefusesToStart) {
    WorldData plain;
    plain.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), float2{8, 8});
    RemoteAreaDataOperator op;
    EXPECT_FALSE(op.Init(&plain, 0, plain.AreaDataManager(), "none"));
    op.OnRecycle();
    plain.Dispose();
}

}  // namespace remote_area_data_operator_test
}  // namespace
}  // namespace home
