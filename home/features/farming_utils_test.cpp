#include "home/features/farming_utils.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"

namespace home {
namespace {
namespace farming_utils_test {

TEST(FarmingUtils, QuadrantPriorities) {
    const int2 t{10, 10};
    const std::vector<std::pair<int2, int32_t>> cases = {
        {{12, 10}, 0}, {{10, 12}, 1}, {{8, 10}, 2}, {{10, 8}, 3}, {{12, 12}, 4},
        {{12, 8}, 5},  {{8, 8}, 6},   {{8, 12}, 7}, {{10, 10}, -1},
    };
    for (const auto& [p, priority] : cases) EXPECT_EQ(FarmingUtils::GetQuadrantPriority(p, t), priority) << p.x << "," << p.y;
}

TEST(FarmingUtils, TheCameraIsNudgedNearAnEdgeOnly) {
    const engine::Vector2 screen{1000, 500};
    EXPECT_FALSE(FarmingUtils::EdgeNudgeDirection({500, 250}, screen));
    EXPECT_FALSE(FarmingUtils::EdgeNudgeDirection({960, 250}, screen));  // 4 % from the right edge
    const auto right = FarmingUtils::EdgeNudgeDirection({980, 250}, screen);  // 2 %
    ASSERT_TRUE(right);
    EXPECT_FLOAT_EQ(right->x, 1);
    EXPECT_FLOAT_EQ(right->y, 0);
    EXPECT_TRUE(FarmingUtils::EdgeNudgeDirection({500, 5}, screen));
}

// Growing fields at given corners; the one handled sits at (10, 10).
class NextField : public engine::testing::EngineTest {
protected:
    void Add(int32_t id, int2 corner) {
        host.fields.fields[id] = {11, static_cast<int32_t>(host.now), static_cast<int32_t>(host.now + 100)};
        auto o = std::make_unique<testing::TestInstanceObject>(FuncUnpackData{4, 1, id}, 0,
                                                               int4{corner.x, corner.y, corner.x + 2, corner.y + 2});
        o->StreamIn(production);
        o->Load(nullptr);
        production.FieldManager()->GetBuildByFuncId(id)->Tick(1, 1);  // Seed from now on
        plots.push_back(std::move(o));
    }
    int32_t Next() {
        host.fields.selected = 0;
        const uint64_t handled = Utility::PackFuncId({4, 1, 1});
        if (!FarmingUtils::TrySelectNextWaitAcceleratePlant(*production.FieldManager(), handled)) return -1;
        return host.fields.selected;
    }
    testing::RecordingFeatureHost host;
    ProductionManagerFuncDataAdapter production;
    std::vector<std::unique_ptr<testing::TestInstanceObject>> plots;
};

TEST_F(NextField, TheNearestWinsAndTiesGoByQuadrant) {
    Add(1, {10, 10});
    EXPECT_EQ(Next(), -1);  // no other field
    Add(2, {12, 12});        // diagonal up-right, distance 8
    Add(3, {10, 16});        // farther
    EXPECT_EQ(Next(), 2);
    Add(4, {12, 10});        // same row, distance 4: nearest
    Add(5, {8, 10});         // same row left, distance 4: lower priority than the right
    EXPECT_EQ(Next(), 4);
}

TEST_F(NextField, EqualQuadrantsGoByDistanceAlongTheAxis) {
    Add(1, {10, 10});
    Add(2, {13, 12});  // up-right, squared distance 13
    Add(3, {12, 13});  // up-right, squared distance 13, nearer in x
    EXPECT_EQ(Next(), 3);
}

}  // namespace farming_utils_test
}  // namespace
}  // namespace home
