// A story world of 500 furniture with 50 characters walking among them, run
// once: every character reaches each target it is sent to and comes back.
#include "story/npc/testing/walking_world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/engine_fixture.h"

namespace story {
namespace {
namespace walking_world_test {

class WalkingWorldTest : public engine::testing::EngineTest {};

TEST_F(WalkingWorldTest, FiftyCharactersReachTheirTargetsAmongFiveHundredFurniture) {
    testing::WalkingWorld w(50, 500);
    auto allBack = [&] { return std::all_of(w.arrivals.begin(), w.arrivals.end(), [](int n) { return n >= 2; }); };
    for (int f = 0; f < 900 && !allBack(); ++f) w.Frame();
    ASSERT_TRUE(allBack());
    EXPECT_LT(w.worstMiss, 0.01f);
    for (int id = 1; id <= 50; ++id) {
        // Each is on its third leg, between its start and its turning point.
        const engine::Vector3 p = w.Position(id);
        const engine::Vector2 s = w.starts[static_cast<size_t>(id - 1)];
        EXPECT_NEAR(p.x, s.x, 0.01f) << id;
        EXPECT_GE(p.y, s.y - 0.01f) << id;
        EXPECT_LE(p.y, s.y + testing::WalkingWorld::kWalk + 0.01f) << id;
    }
    // The cover pass saw the walkers.
    int64_t evaluations = 0;
    for (const auto* c : w.npcCovers) evaluations += c->EvaluationCount();
    EXPECT_GT(evaluations, 0);
}

}  // namespace walking_world_test
}  // namespace
}  // namespace story
