// The scene data double buffer over a real world state: values checked by
// their property, areas flagged even when their value is refused, and
// changes that arrive during a pass announced once, with the last version.

#include "storyworld/loading/scene_data_response.h"

#include <gtest/gtest.h>

#include "storyworld/testing/small_world2.h"

namespace storyworld {
namespace {
namespace scene_data_response_test {

using U = IsometricSceneUtility;
using testing::StateFid;
using testing::StyleFid;

struct Heard final : ISceneDataTrigger {
    void OnSceneDataChanged(int32_t version) override { versions.push_back(version); }
    std::vector<int32_t> versions;
};

class SceneDataResponseTest : public testing::SmallWorld2 {
protected:
    void SetUp() override {
        SmallWorld2::SetUp();
        response = std::make_unique<SceneDataResponse>(table->Length(), data.get(), &heard);
    }
    void Send(std::vector<int32_t> areas, std::vector<FnStatePatch> patches, int32_t version) {
        response->OnSceneDataUpdate(areas, patches, version);
    }
    Heard heard;
    std::unique_ptr<SceneDataResponse> response;
};

TEST(SceneCacheBufferValues, TheTypeDigitMustMatchTheProperty) {
    struct Case {
        int64_t value;
        FnPropertyType type;
        bool accepted;
    } cases[] = {
        {StyleFid(1, 0, 1), FnPropertyType::Style, true},   {StyleFid(1, 0, 1), FnPropertyType::State, false},
        {StateFid(1, 0, 1), FnPropertyType::State, true},   {StateFid(1, 0, 1), FnPropertyType::AreaState, false},
        {U::CreateFid(2, 1, 3, 0, 1, 0), FnPropertyType::AreaState, true},
        {0, FnPropertyType::Style, true},                   {-1, FnPropertyType::Click, false},
        {StyleFid(1, 0, 1), FnPropertyType::Click, true},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneCacheBuffer::CheckPatchValue(c.value, c.type), c.accepted) << c.value;
}

TEST_F(SceneDataResponseTest, ARefusedValueStillFlagsItsArea) {
    Send({1}, {{1, 0, FnPropertyType::State, StyleFid(1, 0, 1), 0}, {1, 1, FnPropertyType::Cover, 5, 0}}, 1);
    EXPECT_TRUE(response->NeedUpdateArea(1));
    EXPECT_FALSE(response->NeedUpdateArea(0));
    EXPECT_FALSE(response->NeedUpdateArea(99));
    ASSERT_NE(response->Item(1), nullptr);
    EXPECT_EQ(response->Item(1)->FidStatesLength(), 0);
    Send({1}, {{1, 1, FnPropertyType::State, StateFid(1, 1, 1), 0}}, 2);
    ASSERT_EQ(response->Item(1)->FidStatesLength(), 1);
    EXPECT_EQ(response->Item(1)->GetFidStates(0).State, StateFid(1, 1, 1));
    EXPECT_EQ(heard.versions, (std::vector<int32_t>{1, 2}));  // no pass reading: at once
}

TEST_F(SceneDataResponseTest, ChangesDuringAPassWaitForItsEndAndKeepTheLastVersion) {
    Send({0}, {}, 1);
    response->SwapBuffer();  // a pass collects area 0
    Send({1}, {{1, 0, FnPropertyType::Style, StyleFid(1, 0, 1), 0}}, 2);
    Send({2}, {}, 3);
    EXPECT_EQ(heard.versions, (std::vector<int32_t>{1}));
    EXPECT_TRUE(response->NeedUpdateArea(0));
    EXPECT_FALSE(response->NeedUpdateArea(1));  // the pass sees only what it collected
    response->ClearWorkUpdateInfo();
    EXPECT_EQ(heard.versions, (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(response->NeedUpdateArea(0));
    EXPECT_TRUE(response->NeedUpdateArea(1));
    EXPECT_TRUE(response->NeedUpdateArea(2));
    response->Dispose();
    Send({1}, {}, 4);  // a disposed buffer takes nothing
    EXPECT_EQ(heard.versions.size(), 2u);
}

}  // namespace scene_data_response_test
}  // namespace
}  // namespace storyworld
