/*
 * Drives the simulator through whole engine frames and compares its value, its moving flag and the
 * values its callback received. A last test uses the same fixture for the rotation of another
 * component.
 */
#include "runtime/core/progress_simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "runtime/motion/equilateral_projection.h"

namespace {
namespace progress_simulator_test {

using Global::ProgressSimulator;

// Gives each test a fresh simulator on its own object, with every reported value collected in
// told.
class ProgressSimulatorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        p = engine::GameObject::Create("Bar")->AddComponent<ProgressSimulator>();
        p->OnProgressAction = [this](float v) { told.push_back(v); };
    }
    ProgressSimulator* p = nullptr;
    std::vector<float> told;
};

TEST_F(ProgressSimulatorTest, EachFixedStepClosesTwoPercent) {
    p->SetTarget(1.0f);
    float remaining = 1.0f;
    for (int i = 0; i < 3; ++i) {
        engine::FrameDriver::RunFrame(0.02f);
        // A step of 0.02 with a closing time of 1 leaves 98 percent of the gap: 0.98, 0.9604, then
        // 0.941192. Over the range 0 to 1 that gap is also what ProgressValue returns.
        remaining *= 0.98f;
        EXPECT_NEAR(1.0f - p->currentValue(), remaining, 1e-5f);
    }
    EXPECT_EQ(told.size(), 3u);
    EXPECT_NEAR(p->ProgressValue(), remaining, 1e-5f);
}

TEST_F(ProgressSimulatorTest, LongStepLandsOnTheTarget) {
    // The step becomes 0.6 / 0.01 * 0.02 = 1.2, twice the distance, so the value is set to the
    // target itself and exact equality holds.
    p->Close2TargetTime = 0.01f;
    p->SetTarget(0.6f);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(p->currentValue(), 0.6f);
    engine::FrameDriver::RunFrame(0.02f);  // within tolerance: stops, nobody told
    EXPECT_FALSE(p->moving());
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(ProgressSimulatorTest, RefusedValuesChangeNothing) {
    p->SetTarget(0.5f);
    p->SetTarget(1.5f);
    p->SetTarget(0.50005f);
    p->SetTarget(std::nanf(""));
    // 1.5 is out of range, 0.50005 lies within the tolerance of 0.5, and the last is not a number.
    EXPECT_EQ(p->targetValue(), 0.5f);
    p->SetCur(-1);
    EXPECT_TRUE(told.empty());
    p->SetCur(0.25f);
    EXPECT_EQ(told.back(), 0.25f);
    EXPECT_FLOAT_EQ(p->ProgressValue(), 0.75f);
    p->Pause(false);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(p->currentValue(), 0.25f);
    // Jumps to the target even though movement is held.
    p->ForceSync();
    EXPECT_EQ(p->currentValue(), 0.5f);
    p->SetCur(1);
    EXPECT_EQ(p->ProgressValue(), 0);
    p->SetCur(0);
    EXPECT_EQ(p->ProgressValue(), 1);
    p->Clear();
    p->SetCur(0.1f);
    // The callback was dropped before 0.1 was set, so the last value told is still the 0 from the
    // call before.
    EXPECT_EQ(told.back(), 0);
    p->EndValue = p->StartValue;
    EXPECT_EQ(p->ProgressValue(), 0);
    EXPECT_TRUE(ProgressSimulator::ValueEquals(1.0f, 1.00009f));
    EXPECT_FALSE(ProgressSimulator::ValueEquals(1.0f, 1.0002f));
}

TEST_F(ProgressSimulatorTest, EquilateralProjectionTiltsAfterTheTurn) {
    auto* sprite = engine::GameObject::Create("Sprite")->AddComponent<Core::EquilateralProjection>();
    sprite->setRotation(45);
    engine::FrameDriver::RunFrame(0.02f);
    // Quaternion products depend on the order of their factors, so swapping the tilt and the turn
    // would give a different rotation.
    engine::Quaternion expected = engine::Quaternion::Euler(-30, 0, 0) * engine::Quaternion::Euler(0, 45, 0);
    EXPECT_EQ(sprite->transform()->localRotation(), expected);
}

}  // namespace progress_simulator_test
}  // namespace
