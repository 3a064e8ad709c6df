#include "match3/view/view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "match3/core/action_manager.h"
#include "match3/core/game_action.h"
#include "match3/board/game_logic.h"
#include "match3/view/anim_runner.h"

namespace Core {
namespace {

class SameKey : public HashObject {
public:
    explicit SameKey(int32_t k) : key(k) {}
    int32_t GetHashCode() const override { return key; }
    int32_t key;
};

TEST(View, RemovingAViewCancelsItsViewActions) {
    GameLogic logic;
    View view;
    AnimRunner runner;
    int ends = 0;
    runner.delay(1.0f, [&] { ++ends; }, &view);
    EXPECT_EQ(ActionMainThreadManager::Registry().CountByKey(view.guid), 1u);
    view.remove(&logic);
    for (int i = 0; i < 100; ++i) runner.updateAction();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(runner.actions().empty());
}

// The logic runs on its own thread; the view is removed on this one while
// the logic keeps stepping. The logic's registry is only touched by the logic
// thread, and an item whose hash code happens to equal the view's id keeps
// its actions.
TEST(ViewRemovalThreaded, TheLogicUnlinksThroughItsQueue) {
    GameLogic logic;
    View view;
    SameKey itemWithSameNumber(view.guid);
    std::atomic<bool> linked{false}, removed{false};
    std::atomic<int> viewTicks{0}, itemTicks{0};
    int viewAfter = -1, itemAfter = -1;
    std::thread worker([&] {
        logic.BindLogicThread();
        logic.logicRunner.repeat(0.016f, [&] { ++viewTicks; }, &view);
        logic.logicRunner.repeat(0.016f, [&] { ++itemTicks; }, &itemWithSameNumber);
        linked = true;
        int framesAfterRemoval = 0;
        while (framesAfterRemoval < 40) {
            logic.RunLogicFrame();
            if (removed && ++framesAfterRemoval == 20) {
                viewAfter = viewTicks;
                itemAfter = itemTicks;
            }
        }
    });
    while (!linked) std::this_thread::yield();
    view.remove(&logic);
    removed = true;
    worker.join();
    EXPECT_EQ(viewTicks.load(), viewAfter);  // no tick once the queued unlink ran
    EXPECT_EQ(itemTicks.load(), itemAfter + 20);
    EXPECT_EQ(ActionManager::Registry().CountByKey(view.guid), 1u);  // the item's action only
    logic.BindLogicThread();
}

}  // namespace
}  // namespace Core
