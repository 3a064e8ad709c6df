/*
 * Flights are started by name and stepped frame by frame, and the tests then read where the object
 * stands, how it is scaled and turned, and what the returned task reports. The fixture replaces
 * the asset loader with one that answers at once from memory and notes the keys it was asked for.
 * The path cache, the loader and the UI camera provider are static, so one test's settings would
 * reach the next if the fixture did not reset them.
 */
#include "runtime/motion/fly_path_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "runtime/motion/testing/runtime_frames.h"

namespace {
namespace fly_path_manager_test {

using Core::FlyPathAsset;
using Core::FlyPathAssetPtr;
using Core::FlyPathConfig;
using Core::FlyPathControl;
using Core::FlyPathManager;
using engine::Vector3;

// The legs last 0.5 s and 1.0 s, which gives the 1.5 s the tests expect. The second starts where
// the first ends, in position (2, 0) and in scale 2, so a jump at the joint would come from the
// code under test.
FlyPathAssetPtr TwoLegs() {
    auto a = std::make_shared<FlyPathAsset>();
    FlyPathConfig one;
    one.Duration = 0.5f;
    one.EaseType = engine::Ease::Linear;
    one.RotationZSpeed = 1;  // one turn per second
    one.RotationClockwise = true;
    one.PathPointsV3 = {{0, 0, 9}, {1, 1, 9}, {2, 0, 9}};
    one.ScaleAnim = engine::AnimationCurve::Linear(0, 1, 1, 2);
    FlyPathConfig two;
    two.Duration = 1.0f;
    two.EaseType = engine::Ease::Linear;
    two.PathPointsV3 = {{2, 0, 9}, {3, 1, 9}, {4, 0, 9}};
    two.ScaleAnim = engine::AnimationCurve::Constant(0, 1, 2);
    a->FlyPathConfigs = {one, two};
    return a;
}

class FlyPathTest : public Core::testing::RuntimeFrameTest {
protected:
    void SetUp() override {
        RuntimeFrameTest::SetUp();
        // An entry left by an earlier test would satisfy the lookup and keep the loader from being
        // called, which would upset the counts in loads.
        FlyPathControl::FlyPathDataDic().clear();
        FlyPathControl::SetAssetLoader([this](const std::string& key, std::function<void(std::any)> done) {
            loads.push_back(key);
            // Three outcomes are covered: the right asset, a value of another type, and an empty
            // value. The callback runs before the loader returns, so a flight can start within the
            // same call.
            if (key == "coin.asset") done(std::any(asset));
            else if (key == "wrongType.asset") done(std::any(42));
            else done(std::any());
        });
        mgr = Global::Singleton::GetInstance<FlyPathManager>();
        target = engine::GameObject::Create("Coin");
    }
    void TearDown() override {
        // The loader captures this, so it must not outlive the fixture.
        FlyPathControl::SetAssetLoader(nullptr);
        FlyPathControl::FlyPathDataDic().clear();
        FlyPathManager::SetUiCameraProvider(nullptr);
        RuntimeFrameTest::TearDown();
    }
    // Built anew for each test, because gtest constructs a fresh fixture; a test may therefore
    // edit the legs in place.
    FlyPathAssetPtr asset = TwoLegs();
    std::vector<std::string> loads;
    std::shared_ptr<FlyPathManager> mgr;
    engine::GameObject* target = nullptr;
};

TEST_F(FlyPathTest, TwoLegsTimingWithTimeScale) {
    // The time scale of 2 shortens the wait behind the task to 1.5 / 2 = 0.75 s, but not the
    // movement. The two end times are therefore recorded separately.
    auto task = mgr->PlayFlyPath(target->transform(), {10, 10, 5}, {20, 0, 7}, "coin", true, 2.0f);
    EXPECT_FLOAT_EQ(mgr->GetFlyDuration("coin"), 1.5f);
    EXPECT_TRUE(mgr->IsFlyFinished("coin"));  // true means still flying
    EXPECT_TRUE(target->transform()->position().Equals({10, 10, 5}));
    // -1 means not seen yet, so that just the first frame with the change is kept. The 40 frames
    // cover 2.0 s, past both events.
    double completedAt = -1, landedAt = -1;
    for (int i = 0; i < 40; ++i) {
        Frame(0.05f);
        double now = engine::Time::realtimeSinceStartupAsDouble();
        if (completedAt < 0 && task.IsCompleted()) completedAt = now;
        if (landedAt < 0 && !mgr->IsFlyFinished("coin")) landedAt = now;
    }
    // One frame, then 0.75 s (and the frame that resumes the step).
    EXPECT_GE(completedAt, 0.8 - 1e-6);
    // The lower bound is one frame of 0.05 s plus 0.75 s; the upper one leaves two more frames of
    // room.
    EXPECT_LE(completedAt, 0.9 + 1e-6);
    EXPECT_NEAR(landedAt, 1.5, 0.051);  // the movement itself takes 1.5 s
    Vector3 p = target->transform()->position();
    EXPECT_NEAR(p.x, 20, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);  // every point takes the start's z
    // Spin: +1 turn/s for 0.5 s clockwise, none on the second leg.
    EXPECT_NEAR(target->transform()->localEulerAngles().z, 180, 0.01f);
    EXPECT_FALSE(task.IsFaulted());
}

TEST_F(FlyPathTest, FlightsOfOneAssetKeepTheirOwnLegs) {
    auto a = mgr->PlayFlyPath(target->transform(), {10, 10, 5}, {20, 0, 7}, "coin", true, 1.0f);
    // Taken before the second call, after which CurrentFlight("coin") answers with the newer
    // flight.
    auto firstFlight = mgr->CurrentFlight("coin");
    auto* other = engine::GameObject::Create("Coin2");
    auto b = mgr->PlayFlyPath(other->transform(), {-5, -5, 1}, {-9, -9, 1}, "coin", false, 1.0f);
    // The cached asset is untouched; each flight pinned its own copy.
    EXPECT_TRUE(asset->FlyPathConfigs.front().PathPointsV3.front().Equals({0, 0, 9}));
    EXPECT_TRUE(firstFlight->flyPathConfigs().front().PathPointsV3.front().Equals({10, 10, 5}));
    EXPECT_TRUE(mgr->CurrentFlight("coin")->flyPathConfigs().back().PathPointsV3.back().Equals({-9, -9, 1}));
    // Two flights, one load: the second one is served from the cache.
    EXPECT_EQ(loads, (std::vector<std::string>{"coin.asset"}));
    Frames(40, 0.05f);
    EXPECT_NEAR(target->transform()->position().x, 20, 1e-4f);  // both flew to their own ends
    EXPECT_NEAR(other->transform()->position().x, -9, 1e-4f);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
}

TEST_F(FlyPathTest, ScaleFollowsTheLegCurve) {
    target->transform()->SetLocalScale({3, 3, 1});
    auto t = mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {4, 0, 0}, "coin", false, 1.0f);
    EXPECT_TRUE(target->transform()->localScale().Equals({3, 3, 1}));  // base 3 x the first key 1
    Frames(5, 0.05f);  // 0.25 s into the first leg of 0.5 s: curve value 1.5
    // Base 3 times 1.5. One frame more or less would shift the value by 0.3, so the tolerance also
    // checks the timing.
    EXPECT_NEAR(target->transform()->localScale().x, 4.5f, 0.05f);
    Frames(30, 0.05f);
    EXPECT_NEAR(target->transform()->localScale().x, 6.0f, 0.05f);  // second leg: constant 2
}

TEST_F(FlyPathTest, StoppingLeavesTheObjectWhereItIs) {
    mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {4, 0, 0}, "coin", true, 1.0f);
    Frames(4, 0.05f);
    Vector3 at = target->transform()->position();
    mgr->SetFlyFinish("coin");
    EXPECT_FALSE(mgr->IsFlyFinished("coin"));
    EXPECT_EQ(mgr->GetFlyDuration("coin"), 0);
    // These 0.5 s still lie within the flight's 1.5 s, so a movement that was left running would
    // show up here.
    Frames(10, 0.05f);
    EXPECT_TRUE(target->transform()->position().Equals(at));
    mgr->SetFlyFinish("nothing");
    EXPECT_FALSE(mgr->IsFlyFinished("nothing"));
    EXPECT_TRUE(log_.Contains("当前不存在对应的飞行曲线数据，请排查问题！nothing"));
}

TEST_F(FlyPathTest, NamesLoadsAndFailuresAreCached) {
    auto a = mgr->LoadFlyPathData("coin");
    auto b = mgr->LoadFlyPathData("coin.asset");
    // The loader key gets the suffix when the name lacks it, while the cache is keyed by the name
    // as given. The two spellings therefore load twice and fill two entries.
    EXPECT_EQ(loads, (std::vector<std::string>{"coin.asset", "coin.asset"}));  // one key, two entries
    EXPECT_EQ(FlyPathControl::FlyPathDataDic().size(), 2u);
    auto miss = mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {1, 0, 0}, "missing", true, 1.0f);
    EXPECT_TRUE(log_.Contains("加载-当前的飞行曲线数据为空！！请检查是加载还是资源问题！：missing"));
    EXPECT_TRUE(log_.Contains("加载的飞行曲线数据无效: missing"));
    // The failed result stays in the cache too, so a second attempt does not reach the loader.
    mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {1, 0, 0}, "missing", true, 1.0f);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "missing.asset"), 1);  // not loaded again
    mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {1, 0, 0}, "wrongType", true, 1.0f);
    EXPECT_TRUE(log_.Contains("加载的飞行曲线数据无效: wrongType"));
    Frames(2, 0.05f);
    EXPECT_TRUE(miss.IsCompleted());  // one frame and 0 s
    EXPECT_FALSE(miss.IsFaulted());
}

TEST_F(FlyPathTest, BrokenLegsAndTimeScalesFailTheFlight) {
    // The fault is there as soon as the call returns, with no frame run.
    auto zero = mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {1, 0, 0}, "coin", true, 0.0f);
    EXPECT_TRUE(zero.IsFaulted());
    // This edits the shared asset itself, and the expected fault shows that the next flight sees
    // the leg without points.
    asset->FlyPathConfigs.back().PathPointsV3.clear();
    auto t = mgr->PlayFlyPath(target->transform(), {0, 0, 0}, {1, 0, 0}, "coin", true, 1.0f);
    EXPECT_TRUE(t.IsFaulted());
}

TEST_F(FlyPathTest, ScreenColumnOfThePathVariant) {
    EXPECT_EQ(mgr->GetHandleFlyPathName(4, {0, 0, 0}, "fly"), "fly");  // no UI camera
    auto* camObj = engine::GameObject::Create("UICamera");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<engine::Camera>();
    FlyPathManager::SetUiCameraProvider([cam] { return cam; });
    // The orthographic size is half the view's height, so multiplying by the aspect ratio gives
    // half its width.
    float halfWidth = cam->orthographicSize * cam->aspect();
    // Turns a viewport x into a world x for a camera centred on x = 0: 0.6 becomes 0.2 half widths
    // to the right.
    auto at = [&](float vx) { return Vector3((vx - 0.5f) * 2 * halfWidth, 0, 0); };
    // The suffix is the viewport x times the count, rounded up: 0.6 * 4 = 2.4 gives 3, and 0.5 * 4
    // = 2 stays 2. A count of 4 can thus yield the suffixes 0 to 4.
    EXPECT_EQ(mgr->GetHandleFlyPathName(4, at(0.6f), "fly"), "fly_3");
    EXPECT_EQ(mgr->GetHandleFlyPathName(4, at(0.5f), "fly"), "fly_2");
    EXPECT_EQ(mgr->GetHandleFlyPathName(4, at(0.0f), "fly"), "fly_0");
    EXPECT_EQ(mgr->GetHandleFlyPathName(4, at(1.0f), "fly"), "fly_4");
}

}  // namespace fly_path_manager_test
}  // namespace
