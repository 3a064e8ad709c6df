/*
 * Drives the shared queue with fake items whose running time is counted in frames. A test
 * registers items, enters the stable state, then alternates ticking the items with the queue's
 * Update, as Update only polls their states. The items are locals and the queue keeps raw pointers
 * to them, so each test starts with Init and ends with OnDestry.
 */
#include "match3/core/data_buff_streams_manager.h"

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace data_buff_streams_manager_test {

// A queue item that finishes a given number of frames after it starts.
class TimedItem final : public IStableItem {
public:
    TimedItem(int32_t index, int frames, bool oneTime = false) : index_(index), frames_(frames), oneTime_(oneTime) {}
    bool IsDead() override { return false; }
    void StableEffect() override {
        state_ = StableExeState::ESESExe;
        left_ = frames_;
        ++started;
    }
    int32_t GetIndex() override { return index_; }
    bool isOneTime() override { return oneTime_; }
    void RefreshStatus() override { state_ = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return state_; }
    bool CanExeStableEffect() override { return true; }
    // One frame of its own work.
    void tick() {
        // Counts down only while running: with frames 1 the first tick after the start ends it,
        // with frames 3 the third.
        if (state_ == StableExeState::ESESExe && --left_ <= 0) state_ = StableExeState::ESESExeEnd;
    }
    int started = 0;

private:
    int32_t index_;
    int frames_;
    bool oneTime_;
    int left_ = 0;
    StableExeState state_ = StableExeState::ESESNull;
};

TEST(StableQueue, AnIndexWaitsForEveryItemOfTheIndexBeforeIt) {
    DataBuffStreamsManager& q = DataBuffStreamsManager::Instance();
    q.Init();
    TimedItem slow(1, 3), quick(1, 1), later(2, 1), early(0, 1);
    // Registered out of index order, so the expected {0, 1, 2} comes from the queue's sorting;
    // slow and quick share index 1, which is listed once.
    for (TimedItem* i : {&later, &slow, &quick, &early}) q.AddIStableBuff(i);
    EXPECT_EQ(q.IStableIiemIndex, (std::vector<int32_t>{0, 1, 2}));
    int ended = 0;
    q.onAllEnd = [&] { ++ended; };
    q.OnStableStateEnter();
    q.CallbackOldStableEnd();
    EXPECT_EQ(early.started, 1);
    int frames = 0;
    // Frame 1 ends early and starts slow and quick; quick ends in frame 2, slow in frame 4, which
    // starts later; frame 5 ends later and the phase. The limit of 20 stops the loop if the end
    // never comes.
    while (ended == 0 && frames < 20) {
        for (TimedItem* i : {&later, &slow, &quick, &early}) i->tick();
        q.Update();
        ++frames;
        // The test on ended is needed because closing the phase puts slow back to ESESNull, which
        // would otherwise look unfinished.
        if (ended == 0 && slow.CurExecuteState() != StableExeState::ESESExeEnd) {
            EXPECT_EQ(later.started, 0) << frames;
        }
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(later.started, 1);
    EXPECT_EQ(q.m_StableExeState(), StableExeState::ESESExeEnd);
    // The every-time items were prepared for their next turn.
    EXPECT_EQ(slow.CurExecuteState(), StableExeState::ESESNull);
    // Also drops onAllEnd, which holds a reference to the local ended.
    q.OnDestry();
}

TEST(StableQueue, OneTimeItemsActOnlyOnceTheGameHasStarted) {
    DataBuffStreamsManager& q = DataBuffStreamsManager::Instance();
    q.Init();
    // Must follow Init, which raises the flag.
    q.isGameStartOneTime = false;  // board set-up
    TimedItem once(0, 1, true);
    q.AddIStableBuff(&once);
    EXPECT_FALSE(q.CanExeStableEffect());
    q.OnStableStateEnter();
    EXPECT_EQ(once.started, 0);
    q.ResetStableState();  // the first move begins
    EXPECT_TRUE(q.CanExeStableEffect());
    // The item was skipped on the first entry and is still in ESESNull, so entering again can
    // start it.
    q.OnStableStateEnter();
    EXPECT_EQ(once.started, 1);
    q.RemoveIStableItem(&once);
    EXPECT_FALSE(q.CanExeStableEffect());
    q.OnDestry();
}

}  // namespace data_buff_streams_manager_test
}  // namespace
}  // namespace Core
