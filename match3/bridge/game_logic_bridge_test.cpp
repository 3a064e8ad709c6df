/*
 * Checks that installing callbacks replaces the earlier set as a whole, that a plain curve reader
 * takes over until the next install, and that the moves-left value kept by the bridge outlives
 * installs and resets. The bridge's state is static and shared by the tests, so each one resets it
 * before it returns.
 */
#include "match3/bridge/game_logic_bridge.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace game_logic_bridge_test {

TEST(GameLogicBridgeCurve, EachCallUsesTheCallbackInstalledLast) {
    GameLogicBridge::Reset();
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(1.0f), 0.0f);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta2(2.0f, 1.0f), 0.0f);

    GameLogicBridge::Callbacks a;
    a.getAnimationCurveDelta1 = [](float t) { return t + 1.0f; };
    a.getAnimationCurveDelta2 = [](float c, float l) { return c - l; };
    GameLogicBridge::Install(a);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(1.0f), 2.0f);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta2(3.0f, 1.0f), 2.0f);

    GameLogicBridge::Callbacks b;
    b.getAnimationCurveDelta1 = [](float t) { return t * 10.0f; };
    GameLogicBridge::Install(b);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(1.0f), 10.0f);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta2(3.0f, 1.0f), 0.0f);  // b has none

    GameLogicBridge::Reset();
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(1.0f), 0.0f);
}

TEST(GameLogicBridgeCurve, ASetReaderAnswersUntilTheNextInstall) {
    GameLogicBridge::Callbacks a;
    a.getAnimationCurveDelta1 = [](float t) { return t + 1.0f; };
    GameLogicBridge::Install(a);
    auto scale = std::make_shared<const float>(4.0f);
    std::weak_ptr<const float> held = scale;
    // A lambda without captures converts to the plain function pointer. Moving scale leaves the
    // test with only a weak pointer, so held can stay unexpired only through the bridge's own
    // reference.
    GameLogicBridge::SetAnimationCurveDelta1(
        [](const void* k, float t) { return *static_cast<const float*>(k) * t; }, std::move(scale));
    EXPECT_FALSE(held.expired());  // the bridge keeps what it reads
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(2.0f), 8.0f);
    // A null reader answers 0; it does not fall back to a, which would give 2 + 1 = 3.
    GameLogicBridge::SetAnimationCurveDelta1(nullptr, nullptr);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(2.0f), 0.0f);
    GameLogicBridge::SetAnimationCurveDelta1([](const void*, float t) { return -t; }, nullptr);
    // A leftover reader would answer -2 below; 3 shows that installing the same set again is
    // enough to remove it.
    GameLogicBridge::Install(a);
    EXPECT_EQ(GameLogicBridge::getAnimationCurveDelta1(2.0f), 3.0f);
    GameLogicBridge::Reset();
}

TEST(GameLogicBridgeSteps, MovesLeftComeFromTheLastInstalledGetterOrTheLastSetValue) {
    GameLogicBridge::Reset();
    GameLogicBridge::SetLeftStep(7);
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 7);
    GameLogicBridge::Callbacks a;
    a.getLeftStep = [] { return 3; };
    GameLogicBridge::Install(a);
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 3);
    GameLogicBridge::Callbacks b;
    b.getLeftStep = [] { return 11; };
    GameLogicBridge::Install(b);
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 11);
    GameLogicBridge::Reset();
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 7);
}

// The logic may run on its own thread while the host wires the next level.
TEST(GameLogicBridgeCurve, ThreadedCallerOnAnotherThreadSeesOnlyWholeCallbacks) {
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const float v = GameLogicBridge::getAnimationCurveDelta1(1.0f);
            // For an input of 1 the installed curves give exactly 3 or 5, and 0 covers the time
            // before the first install.
            if (v != 0.0f && v != 3.0f && v != 5.0f) bad.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        GameLogicBridge::Callbacks cb;
        const float k = i % 2 == 0 ? 3.0f : 5.0f;
        cb.getAnimationCurveDelta1 = [k](float t) { return k * t; };
        GameLogicBridge::Install(cb);
    }
    stop.store(true);
    // The reader uses stop and bad by reference, so it must end before they go out of scope.
    reader.join();
    GameLogicBridge::Reset();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace game_logic_bridge_test
}  // namespace
}  // namespace Core
