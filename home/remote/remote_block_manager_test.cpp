#include "home/remote/remote_block_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "data/storage/data_access_manager.h"
#include "data/storage/testing/background_idle.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "net/testing/net_fixture.h"
#include "protocol/core/proto_util.h"
#include "runtime/core/main_thread_task_manager.h"

namespace home {
namespace {
namespace remote_block_manager_test {

namespace P = Com::Orvane::Tessily::Protocol;
using QuorNetwork::BH_NetworkManager;
using QuorNetwork::HomeFaults;
constexpr int64_t kUser = QuorNetwork::LoopbackGameServer::kDefaultUserId;
constexpr uint64_t kBlockA = 7000, kBlockB = 8000;
constexpr int32_t kTp1 = 10001;

uint64_t Pid(uint64_t block, ObjectBlockType type, int32_t world = 1) {
    return Utility::GetPersistentBlockId(block, world, type);
}
std::string Bytes(uint64_t block, ObjectBlockType type, uint32_t version, int32_t world = 1) {
    PersistentData d;
    d.Init(world, type, block, version);
    const InstanceObjData one[] = {{{0, 2, {1, 1, 2, 2}}, 0, type}};
    d.SetObjects(one, engine::Allocator::Temp);
    auto b = d.ToBytes().value();
    return std::string(b.begin(), b.end());
}
storage::Blob Blob(const std::string& s) { return storage::Blob(s.begin(), s.end()); }

// The script side as the manager sees it: versions by persistent id,
// everything it is handed recorded.
struct ScriptSide final : INewHomeSystemDataManager {
    std::map<uint64_t, uint32_t> versions;
    int64_t friendId = 0;
    std::vector<std::vector<HomeSaveDataStruct>> queued;
    std::vector<std::string> traces;
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t id) override {
        auto it = versions.find(id);
        return it == versions.end() ? 0 : it->second;
    }
    std::string GetCommonVersion() override { return "1.2.3"; }
    int64_t GetCurFriendUserId() override { return friendId; }
    void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>& r) override { queued.push_back(r); }
    void AddTraceMsg(const std::string& t) override { traces.push_back(t); }
    // The saved copies it holds, by persistent id.
    std::map<uint64_t, std::string> held;
    std::optional<std::vector<uint8_t>> GetBlockBytesByTpId(bool, int32_t, uint64_t id) override {
        auto it = held.find(id);
        if (it == held.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
};

class RemoteBlockManagerTest : public QuorNetwork::testing::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        engine::Application::SetDataRoot((dir / "root").string());
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
        server = Server();
        RemoteBlockManager::RequestTimeoutSeconds = 15.0;
        RemoteBlockManager::UploadTimeoutSeconds = 30.0;
    }
    void TearDown() override {
        manager.reset();
        // The cache's open and close end in the background: on until nothing
        // of them is left, their posted resumptions included, before the
        // registry goes (the routines waiting for them would never end).
        EXPECT_TRUE(PumpUntil(storage::testing::BackgroundIdle));
        NetTest::TearDown();
    }

    void Login() {
        BH_NetworkManager::Instance()->Connect(server->Url());
        ASSERT_TRUE(PumpUntil([] { return BH_NetworkManager::Instance()->LoginProcess().IsLoginSuccess(); }));
    }
    void Start(int64_t friendUser = 0) {
        manager = std::make_unique<RemoteBlockManager>();
        auto init = manager->Init(nullptr, 1, kUser, friendUser, &script);
        ASSERT_TRUE(PumpUntil([&] { return init.IsCompleted(); }));
        ASSERT_TRUE(manager->Valid());
    }
    // Engine frames with the manager's late update, until done.
    bool Run(const std::function<bool()>& done, int timeoutMs = 5000) {
        return PumpUntil([&] {
            manager->LateUpdate(&batches);
            return done();
        }, timeoutMs);
    }
    void Frames(int n, float seconds = 0.016f) {
        for (int i = 0; i < n; ++i) {
            Frame(seconds);
            manager->LateUpdate(&batches);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    RemoteBlockDataHandle* Take(uint64_t block) {
        auto* h = manager->RequestOrGetBlockData(block);
        h->AddReferenceCount();  // held as an area operator would
        return h;
    }
    // The home loads the server saw: "command:ids" each.
    // Every id asked, as "command:id", sorted: ids whose cache reads end in
    // different frames go out in different requests.
    std::vector<std::string> HomeLoadIds() const {
        std::vector<std::string> out;
        for (const auto& e : server->Log()) {
            if (e.command != 37002 && e.command != 37014) continue;
            P::HomeLoadDataRequest q;
            q.ParseFromString(e.serialized);
            for (const auto& [tp, ids] : q.tpids())
                for (int64_t id : ids.ids()) out.push_back(std::to_string(e.command) + ":" + std::to_string(id));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> HomeLoads() const {
        std::vector<std::string> out;
        for (const auto& e : server->Log()) {
            if (e.command != 37002 && e.command != 37014) continue;
            P::HomeLoadDataRequest q;
            q.ParseFromString(e.serialized);
            // The contract's bytes: a map entry's key 0 is left out.
            EXPECT_EQ(e.serialized, P::ProtoUtil::WireBytes(q));
            std::string s = std::to_string(e.command) + ":";
            // The cache reads finish in any order, so a request's ids are compared sorted.
            std::vector<int64_t> sorted;
            for (const auto& [tp, ids] : q.tpids()) sorted.insert(sorted.end(), ids.ids().begin(), ids.ids().end());
            std::sort(sorted.begin(), sorted.end());
            for (int64_t id : sorted) s += std::to_string(id) + ",";
            if (q.targetid()) s += "target " + std::to_string(q.targetid());
            // The loader writes its three fields and leaves the player's unset.
            q.clear_tpids();
            q.clear_version();
            q.clear_targetid();
            if (q.ByteSizeLong() != 0) s += " and more: " + q.ShortDebugString();
            out.push_back(s);
        }
        return out;
    }
    void Cache(uint64_t block, ObjectBlockType type, uint32_t version, int64_t owner = kUser) {
        LocalBlockCacheManager c;
        auto init = c.Init(owner, 0, 1);
        ASSERT_TRUE(PumpUntil([&] { return init.IsCompleted(); }));
        auto w = c.SetBlockByteCacheAsync(Pid(block, type), version, Blob(Bytes(block, type, version)));
        ASSERT_TRUE(PumpUntil([&] { return w.IsCompleted(); }));
        c.Dispose();
    }
    std::optional<uint32_t> CachedVersion(uint64_t block, ObjectBlockType type) {
        auto r = manager->GetLocalBlockCacheManager().GetBlockByteCacheAsync(Pid(block, type));
        EXPECT_TRUE(PumpUntil([&] { return r.IsCompleted(); }));
        auto row = r.Result();
        return row ? std::optional<uint32_t>(row->version) : std::nullopt;
    }
    void Serve(uint64_t block, ObjectBlockType type, uint32_t version, int64_t user = kUser) {
        server->SetHomeBlock(user, kTp1, static_cast<int64_t>(Pid(block, type)), Bytes(block, type, version));
        script.versions[Pid(block, type)] = version;
    }

    std::unique_ptr<QuorNetwork::LoopbackGameServer> server;
    ScriptSide script;
    std::unique_ptr<RemoteBlockManager> manager;
    BatchSaveMap batches;
};

constexpr ObjectBlockType T = ObjectBlockType::Terrain, W = ObjectBlockType::Wall, B = ObjectBlockType::Build;

TEST_F(RemoteBlockManagerTest, CurrentRowsLoadWithoutTheServerAndStaleOnesAreReplaced) {
    Login();
    for (auto type : {T, W, B}) {
        Cache(kBlockA, type, 4);
        script.versions[Pid(kBlockA, type)] = 4;
    }
    Cache(kBlockB, T, 1);       // one version behind
    Serve(kBlockB, T, 2);
    Serve(kBlockB, W, 5);       // no row at all
    Start();
    auto* a = Take(kBlockA);
    auto* b = Take(kBlockB);    // Build of B: server version 0, from the area file
    ASSERT_TRUE(Run([&] { return a->Valid() && b->Valid(); }));
    Frames(3);
    std::vector<std::string> asked{"37002:" + std::to_string(Pid(kBlockB, T)), "37002:" + std::to_string(Pid(kBlockB, W))};
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(HomeLoadIds(), asked);
    const size_t loads = HomeLoads().size();
    for (auto type : {T, W, B}) {
        EXPECT_EQ(a->GetVersion(type), 4u);
        EXPECT_EQ(a->GetRemoteDataState(type), RemoteDataState::Nil);
    }
    EXPECT_EQ(b->GetVersion(T), 2u);
    EXPECT_EQ(b->GetVersion(W), 5u);
    EXPECT_EQ(b->GetData(B), nullptr);
    EXPECT_EQ(b->GetRemoteDataState(B), RemoteDataState::Nil);
    EXPECT_EQ(b->GetLocalDataState(B), LocalDataState::Finish);
    ASSERT_TRUE(Run([&] { return manager->PendingCacheWrites() == 0; }));
    EXPECT_EQ(CachedVersion(kBlockB, T), 2u);
    EXPECT_EQ(CachedVersion(kBlockB, W), 5u);
    EXPECT_EQ(CachedVersion(kBlockA, T), 4u);  // untouched

    // A newer server version asks again, once, while the answer is out.
    Serve(kBlockA, W, 6);
    EXPECT_TRUE(a->CheckRemoteVersion());
    EXPECT_FALSE(a->CheckRemoteVersion());
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(a->GetVersion(W), 6u);
    EXPECT_EQ(HomeLoads().size(), loads + 1);
}

// A host that keeps the server's copy itself (no server behind the home):
// what the cache lacks or holds older comes from the script side's copy, and
// is cached; a block it holds no copy of waits.
TEST_F(RemoteBlockManagerTest, WithNoServerBehindItTheScriptSidesCopyFillsWhatTheCacheMisses) {
    struct Restore {
        ~Restore() { RemoteBlockManager::UseServer = true; }
    } restore;
    RemoteBlockManager::UseServer = false;
    Login();
    Cache(kBlockA, T, 1);  // a version behind the copy
    script.versions[Pid(kBlockA, T)] = 2;
    script.held[Pid(kBlockA, T)] = Bytes(kBlockA, T, 2);
    script.versions[Pid(kBlockA, W)] = 3;  // no row at all
    script.held[Pid(kBlockA, W)] = Bytes(kBlockA, W, 3);
    script.versions[Pid(kBlockA, B)] = 4;  // no copy held
    Start();
    auto* a = Take(kBlockA);
    // Each sub-block's cache read ends on its own: Build's miss need not be in before the others are parsed.
    ASSERT_TRUE(Run([&] {
        return a->GetVersion(T) == 2u && a->GetVersion(W) == 3u && a->GetRemoteDataState(B) == RemoteDataState::Requesting;
    }));
    Frames(3);
    EXPECT_TRUE(HomeLoads().empty());
    EXPECT_EQ(a->GetLocalDataState(T), LocalDataState::Finish);
    EXPECT_NE(a->GetData(W), nullptr);
    EXPECT_EQ(a->GetData(B), nullptr);
    EXPECT_EQ(a->GetRemoteDataState(B), RemoteDataState::Requesting);
    ASSERT_TRUE(Run([&] { return manager->PendingCacheWrites() == 0; }));
    EXPECT_EQ(CachedVersion(kBlockA, T), 2u);
    EXPECT_EQ(CachedVersion(kBlockA, W), 3u);
}

TEST_F(RemoteBlockManagerTest, RequestsWaitForTheLoginAndAFriendsHomeUsesTheTargetCommand) {
    Serve(kBlockA, T, 3, 77);
    script.friendId = 77;
    Start(77);
    EXPECT_TRUE(manager->FriendAccess());
    auto* a = Take(kBlockA);
    // The cache's answer (no row) comes from its reader, in whatever frame.
    ASSERT_TRUE(Run([&] { return a->GetRemoteDataState(T) == RemoteDataState::Requesting; }));
    Frames(5);
    EXPECT_TRUE(HomeLoads().empty());  // not logged in yet
    EXPECT_EQ(a->GetRemoteDataState(T), RemoteDataState::Requesting);
    Login();
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(HomeLoads(), (std::vector<std::string>{"37014:" + std::to_string(Pid(kBlockA, T)) + ",target 77"}));
    EXPECT_EQ(a->GetVersion(T), 3u);
    // Nothing of a visited home is uploaded.
    a->SetSyncBytes(T, {1, 2}, 0);
    Frames(3);
    EXPECT_TRUE(script.queued.empty());
    EXPECT_EQ(a->GetSyncDataState(T), SyncDataState::Waiting);
}

TEST_F(RemoteBlockManagerTest, FailedAnswersFinishTheRequestAndAllowAnother) {
    Login();
    Serve(kBlockA, T, 3);
    Start();
    auto* a = Take(kBlockA);
    struct Case {
        const char* name;
        HomeFaults faults;
    };
    HomeFaults envelope, inner, garbage, missing;
    envelope.envelopeStatus = 7;
    inner.answerStatus = 9;
    garbage.garbage = true;
    missing.omitId = static_cast<int64_t>(Pid(kBlockA, T));
    const Case cases[] = {{"envelope status", envelope}, {"answer status", inner}, {"garbage", garbage}, {"missing id", missing}};
    size_t loads = 0;
    for (const auto& c : cases) {
        server->SetHomeFaults(c.faults);
        if (loads > 0) {
            EXPECT_TRUE(manager->RequestRemoteBlockData(*a, T)) << c.name;
        }
        ASSERT_TRUE(Run([&] { return HomeLoads().size() == loads + 1 && a->Valid(); })) << c.name;
        ++loads;
        EXPECT_EQ(a->GetRemoteDataState(T), RemoteDataState::Finish) << c.name;
        EXPECT_EQ(a->GetData(T), nullptr) << c.name;
        EXPECT_EQ(manager->OutstandingRequests(), 0u) << c.name;
    }
    server->SetHomeFaults({});
    EXPECT_TRUE(manager->RequestRemoteBlockData(*a, T));
    ASSERT_TRUE(Run([&] { return a->Valid() && a->GetData(T); }));
    EXPECT_EQ(a->GetVersion(T), 3u);
}

// Answers are taken only for what was asked: a block nobody asked for and
// another world's bytes under a requested id are dropped.
TEST_F(RemoteBlockManagerTest, OnlyRequestedBlocksOfThisWorldAreFiled) {
    Login();
    Serve(kBlockA, T, 3);
    HomeFaults f;
    f.extraTp = 10002;
    f.extraId = static_cast<int64_t>(Pid(kBlockA, T));
    f.extraData = Bytes(kBlockA, T, 99, 2);
    server->SetHomeFaults(f);
    Start();
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(a->GetVersion(T), 3u);
    f.extraTp = kTp1;
    f.extraId = static_cast<int64_t>(Pid(kBlockB, T));
    f.extraData = Bytes(kBlockB, T, 4);
    server->SetHomeFaults(f);
    Serve(kBlockA, W, 2);
    EXPECT_TRUE(a->CheckRemoteVersion());
    ASSERT_TRUE(Run([&] { return a->Valid() && a->GetVersion(W) == 2; }));
    Frames(3);
    EXPECT_EQ(manager->GetBlockData(kBlockB), nullptr);
    ASSERT_TRUE(Run([&] { return manager->PendingCacheWrites() == 0; }));
    EXPECT_EQ(CachedVersion(kBlockB, T), std::nullopt);
}

// Silence, then the time-out: the request goes again. A reconnect makes
// every outstanding request stale (sequence ids restart), so they go again
// on the new connection and the old ids answer nothing.
TEST_F(RemoteBlockManagerTest, SilenceAndReconnectsSendTheRequestAgain) {
    Login();
    Serve(kBlockA, T, 3);
    HomeFaults silent;
    silent.silent = true;
    server->SetHomeFaults(silent);
    Start();
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return HomeLoads().size() == 1; }));
    Frames(5);
    EXPECT_EQ(a->GetRemoteDataState(T), RemoteDataState::Requesting);
    EXPECT_EQ(manager->OutstandingRequests(), 1u);
    Frames(1, 16.0f);  // past the time-out
    ASSERT_TRUE(Run([&] { return HomeLoads().size() == 2; }));
    EXPECT_EQ(a->GetRemoteDataState(T), RemoteDataState::Requesting);

    // The connection drops with the request out; the reconnect sends it again.
    server->DropAll();
    ASSERT_TRUE(Run([] { return !BH_NetworkManager::Instance()->IsConnected(); }));
    server->SetHomeFaults({});
    Login();
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(a->GetVersion(T), 3u);
    const auto log = server->Log();
    std::set<int> connections;
    for (const auto& e : log)
        if (e.command == 37002) connections.insert(e.connection);
    EXPECT_EQ(connections.size(), 2u);
    EXPECT_EQ(manager->OutstandingRequests(), 0u);

    // A stale answer (an id of the old connection) is ignored.
    P::OuterResponsePacket stale;
    stale.set_command(37003);
    stale.set_sequenceid(1);
    manager->OnReceiveGetSceneObjs(stale);
    EXPECT_TRUE(a->Valid());
}

// The sequence id alone pairs an answer with its request: a failed answer under
// the friend-load command still finishes an own-home request.
TEST_F(RemoteBlockManagerTest, AnAnswerIsMatchedByItsSequenceIdAlone) {
    Login();
    Serve(kBlockA, T, 3);
    HomeFaults silent;
    silent.silent = true;
    server->SetHomeFaults(silent);
    Start();
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return HomeLoads().size() == 1; }));
    uint32_t sequenceId = 0;
    for (const auto& e : server->Log())
        if (e.command == 37002) sequenceId = e.sequenceId;
    ASSERT_EQ(manager->OutstandingRequests(), 1u);
    P::OuterResponsePacket other;
    other.set_command(37015);
    other.set_sequenceid(sequenceId);
    other.set_statuscode(7);
    manager->OnReceiveGetSceneObjs(other);
    EXPECT_EQ(manager->OutstandingRequests(), 0u);
    EXPECT_EQ(a->GetRemoteDataState(T), RemoteDataState::Finish);
}

// A cache file that is damaged (here: no database) is set aside: a new one
// is started, and every sub-block still finishes, from the server.
TEST_F(RemoteBlockManagerTest, ADamagedCacheStillFinishesEveryRead) {
    Login();
    const auto data = std::filesystem::path(engine::Application::persistentDataPath()) / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "lbc_1.db", std::ios::binary) << std::string(4096, 'z');
    Serve(kBlockA, T, 3);
    Start();
    EXPECT_TRUE(manager->GetLocalBlockCacheManager().Valid());
    EXPECT_TRUE(std::filesystem::exists(data / "lbc_1.db.damaged"));
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(a->GetVersion(T), 3u);
}

// A row at the server's version whose bytes are no block: the server's copy
// is asked for instead, with a warning, and takes the row's place.
TEST_F(RemoteBlockManagerTest, ACachedRowThatDoesNotDecodeIsReadFromTheServer) {
    Login();
    {
        LocalBlockCacheManager c;
        auto init = c.Init(kUser, 0, 1);
        ASSERT_TRUE(PumpUntil([&] { return init.IsCompleted(); }));
        auto w = c.SetBlockByteCacheAsync(Pid(kBlockA, T), 3, storage::Blob{1, 2, 3, 4, 5, 6, 7, 8});
        ASSERT_TRUE(PumpUntil([&] { return w.IsCompleted(); }));
        c.Dispose();
    }
    Serve(kBlockA, T, 3);
    engine::ScopedLogCapture log;
    Start();
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    EXPECT_EQ(a->GetVersion(T), 3u);
    EXPECT_NE(a->GetData(T), nullptr);
    EXPECT_EQ(HomeLoadIds(), std::vector<std::string>{"37002:" + std::to_string(Pid(kBlockA, T))});
    EXPECT_TRUE(log.Contains("the block cache's copy does not decode"));
    EXPECT_FALSE(log.Contains(",Exception:"));
    ASSERT_TRUE(Run([&] { return manager->PendingCacheWrites() == 0; }));
    auto r = manager->GetLocalBlockCacheManager().GetBlockByteCacheAsync(Pid(kBlockA, T));
    ASSERT_TRUE(PumpUntil([&] { return r.IsCompleted(); }));
    ASSERT_TRUE(r.Result());
    EXPECT_EQ(r.Result()->bytes, Blob(Bytes(kBlockA, T, 3)));
}

// Uploads stay UpLoading until acknowledged; an acknowledgement of another
// version or none in time puts them back to Waiting, and they go again.
TEST_F(RemoteBlockManagerTest, UploadsWaitForTheirAcknowledgement) {
    Login();
    Start();
    auto* a = Take(kBlockA);
    ASSERT_TRUE(Run([&] { return a->Valid(); }));
    auto record = std::make_unique<PersistentData>();
    record->Init(1, T, kBlockA, 2);
    a->SetData(std::move(record));
    a->SetSyncBytes(T, {1, 2, 3}, 0);
    a->SetSyncBytes(W, {4}, 12);  // a batch: its records go to the batch map
    Frames(1);
    ASSERT_EQ(script.queued.size(), 1u);
    ASSERT_EQ(script.queued[0].size(), 1u);
    EXPECT_EQ(script.queued[0][0].id, static_cast<int64_t>(Pid(kBlockA, T)));
    EXPECT_EQ(script.queued[0][0].version, 2u);
    EXPECT_EQ(script.queued[0][0].tp, kTp1);
    ASSERT_EQ(batches.count(12), 1u);
    EXPECT_EQ(batches[12].size(), 1u);
    EXPECT_EQ(a->GetBatchId(W), 0u);
    EXPECT_EQ(a->GetSyncDataState(T), SyncDataState::UpLoading);
    Frames(3);
    EXPECT_EQ(script.queued.size(), 1u);  // not sent twice while out

    manager->SetBlockSyncFinishState(Pid(kBlockA, T), 1, true);  // another version
    EXPECT_EQ(a->GetSyncDataState(T), SyncDataState::Waiting);
    Frames(1);
    EXPECT_EQ(script.queued.size(), 2u);
    P::BlockVersion ack;
    ack.set_blockid(static_cast<int64_t>(Pid(kBlockA, T)));
    ack.set_version(2);
    manager->SetBlockSyncFinishState(ack);
    EXPECT_EQ(a->GetSyncDataState(T), SyncDataState::Finish);
    EXPECT_FALSE(a->GetSyncBytes(T));

    // The batch's upload is never acknowledged: after the time-out it goes again.
    Frames(1, 31.0f);
    EXPECT_EQ(batches[12].size(), 1u);  // the state went back to Waiting, then out again
    EXPECT_EQ(a->GetSyncDataState(W), SyncDataState::UpLoading);
}

TEST_F(RemoteBlockManagerTest, ADisposedManagerTakesNoAnswer) {
    Login();
    Serve(kBlockA, T, 3);
    HomeFaults slow;
    slow.silent = true;
    server->SetHomeFaults(slow);
    Start();
    Take(kBlockA);
    ASSERT_TRUE(Run([&] { return HomeLoads().size() == 1; }));
    manager->Dispose();
    EXPECT_FALSE(manager->Valid());
    EXPECT_EQ(QuorNetwork::EventDispatch::Instance().HandlerCount(static_cast<QuorNetwork::EventConst>(37003)), 0u);
    manager->LateUpdate(&batches);
    EXPECT_EQ(manager->HandleCount(), 0u);
}

}  // namespace remote_block_manager_test
}  // namespace
}  // namespace home
