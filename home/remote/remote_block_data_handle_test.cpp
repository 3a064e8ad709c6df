/*
 * Tests the handle without a manager, so no request leaves and traces go nowhere. The first test
 * follows listeners through registration and state changes, the second follows versions and upload
 * states, and the third checks that a recycled handle keeps nothing. State is set by hand in the
 * order a manager would cause it.
 */
#include "home/remote/remote_block_data_handle.h"

#include <gtest/gtest.h>

namespace home {
namespace {
namespace remote_block_data_handle_test {

// Their numeric values are 0, 1 and 2, which the expected strings below rely on.
constexpr ObjectBlockType T = ObjectBlockType::Terrain, W = ObjectBlockType::Wall, B = ObjectBlockType::Build;

// Writes down each call as track name plus type number, so one list shows both how many calls came
// and in which order. Clearing valid makes it refuse later calls.
struct Listener final : ILocalDataHandleListener, IRemoteDataHandleListener {
    std::vector<std::string> heard;
    bool valid = true;
    bool Valid() const override { return valid; }
    void OnLocalDataFinish(RemoteBlockDataHandle&, ObjectBlockType t) override { heard.push_back("local" + std::to_string(int(t))); }
    void OnRemoteDataFinish(RemoteBlockDataHandle&, ObjectBlockType t) override { heard.push_back("remote" + std::to_string(int(t))); }
};

// A record without objects: type and version are all that SetData looks at.
std::unique_ptr<PersistentData> Record(ObjectBlockType type, uint32_t version) {
    auto d = std::make_unique<PersistentData>();
    d->Init(1, type, 7000, version);
    return d;
}

TEST(RemoteBlockDataHandle, ListenersHearEverySubBlockOnceWhetherEarlyOrLate) {
    RemoteBlockDataHandle h;
    h.Init(7000, nullptr);
    h.SetLocalDataState(T, LocalDataState::Finish);
    h.SetLocalDataState(W, LocalDataState::Finish);
    Listener l, sleeping;
    sleeping.valid = false;
    h.RegisterLocalListener(&l);  // two at once, and kept for the third
    h.RegisterLocalListener(&sleeping);
    EXPECT_EQ(l.heard, (std::vector<std::string>{"local0", "local1"}));
    // Wall is Finish already, so the setter returns before it reaches the listeners.
    h.SetLocalDataState(W, LocalDataState::Finish);  // unchanged: nobody hears
    h.SetLocalDataState(B, LocalDataState::Finish);
    EXPECT_EQ(l.heard.back(), "local2");
    EXPECT_EQ(l.heard.size(), 3u);
    // Registration reports finished sub-blocks without asking Valid, while the later call for
    // Build does ask and skips this listener.
    EXPECT_EQ(sleeping.heard.size(), 2u);  // the calls at registration only
    EXPECT_TRUE(h.LocalFinish());
    // A real change away from Finish and back, which would be heard if the listener were still
    // registered.
    h.SetLocalDataState(B, LocalDataState::Loading);
    h.SetLocalDataState(B, LocalDataState::Finish);  // the set was emptied
    EXPECT_EQ(l.heard.size(), 3u);

    // Remote: Nil counts as finished for Valid, yet keeps a listener.
    h.RegisterRemoteListener(&l);
    EXPECT_TRUE(h.Valid());
    h.SetRemoteDataState(W, RemoteDataState::Requesting);
    EXPECT_FALSE(h.Valid());
    EXPECT_FALSE(h.GetDataApplicationValid(W));
    EXPECT_TRUE(h.GetDataApplicationValid(T));
    // Terrain and Wall differ here: Terrain is still Nil, yet no request is running any more, so
    // this call also empties the remote list.
    h.SetRemoteDataState(W, RemoteDataState::Finish);
    EXPECT_EQ(l.heard.back(), "remote1");
}

TEST(RemoteBlockDataHandle, DataVersionsAndUploadStates) {
    RemoteBlockDataHandle h;
    h.Init(7000, nullptr);
    // The slot is chosen by the record's own type, which is why Terrain stays empty below.
    h.SetData(Record(W, 3));
    h.SetData(Record(W, 5));  // the first is disposed, the version adopted
    EXPECT_EQ(h.GetVersion(W), 5u);
    EXPECT_EQ(h.GetData(W)->Version(), 5u);
    EXPECT_EQ(h.GetData(T), nullptr);

    h.SetSyncBytes(T, {1}, 4);
    h.SetSyncBytes(B, {2}, 0);
    // Terrain and Build both wait with bytes; nothing is being converted.
    EXPECT_EQ(h.CalSyncServerStateCount(), (std::pair<int32_t, int32_t>{0, 2}));
    EXPECT_TRUE(h.NeedSyncServer());
    h.StartSyncRequest(T);
    // Clears batch id 4 and leaves the upload state alone.
    h.ResetBatchId(T);
    EXPECT_EQ(h.GetBatchId(T), 0u);
    h.SyncFinish(T, false);  // back to Waiting, bytes kept
    EXPECT_EQ(h.GetSyncDataState(T), SyncDataState::Waiting);
    EXPECT_TRUE(h.GetSyncBytes(T));
    h.SyncFinish(T, true);
    h.SyncFinish(B, true);
    EXPECT_FALSE(h.GetSyncBytes(T));
    EXPECT_FALSE(h.NeedSyncServer());

    // The count is unsigned, so going below 0 would wrap to a huge number and the handle would
    // look referenced.
    h.SubReferenceCount();
    EXPECT_EQ(h.ReferenceCount(), 0u);  // never below 0
    h.AddReferenceCount();
    EXPECT_EQ(h.ReferenceCount(), 1u);
}

// A handle taken again from the pool starts as a new one.
TEST(RemoteBlockDataHandle, AResetHandleStartsFromNothing) {
    RemoteBlockDataHandle h;
    h.Init(7000, nullptr);
    h.SetData(Record(T, 9));
    h.SetLocalDataState(T, LocalDataState::Finish);
    h.SetRemoteDataState(W, RemoteDataState::Requesting);
    h.SetSyncBytes(B, {1}, 12);
    h.AddReferenceCount();
    // Both calls release everything; the second runs on an already empty handle and must do no
    // harm.
    h.OnRecycle();
    h.Reset();
    h.Init(8000, nullptr);
    for (auto t : RemoteBlockDataHandle::kSubBlockTypes) {
        EXPECT_EQ(h.GetVersion(t), 0u);
        EXPECT_EQ(h.GetLocalDataState(t), LocalDataState::Nil);
        EXPECT_EQ(h.GetRemoteDataState(t), RemoteDataState::Nil);
        EXPECT_EQ(h.GetSyncDataState(t), SyncDataState::Nil);
        EXPECT_EQ(h.GetBatchId(t), 0u);
        EXPECT_EQ(h.GetData(t), nullptr);
    }
    EXPECT_EQ(h.ReferenceCount(), 0u);
    EXPECT_EQ(h.BlockId(), 8000u);
}

}  // namespace remote_block_data_handle_test
}  // namespace
}  // namespace home
