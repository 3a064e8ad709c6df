// The twinkle control's view of a real scene: a placed style gets one
// blinking component on demand, fids without a placed style get none, and
// the tables and state answer through the scene's world.

#include "ui/effects/story_twinkle_world.h"

#include <gtest/gtest.h>

#include "storyworld/testing/scene_fixture.h"

namespace {
namespace story_twinkle_world_test {

using storyworld::testing::StyleFid;

class StoryTwinkleWorldTest : public storyworld::testing::IsometricSceneTest {};

TEST_F(StoryTwinkleWorldTest, APlacedStyleBlinksThroughOneComponentAddedOnDemand) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    Patch(1, 0, storyworld::FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    StoryTwinkleWorld world(*scene, *data, *table);
    ASSERT_TRUE(world.IsRunning());
    const int64_t fid = StyleFid(1, 0, 1);
    EXPECT_EQ(world.GetTwinkleAttachment(fid, false), nullptr);  // none until asked to add
    ::TwinkleAttachment* twinkle = world.GetTwinkleAttachment(fid, true);
    ASSERT_NE(twinkle, nullptr);
    EXPECT_EQ(world.GetTwinkleAttachment(fid, true), twinkle);
    EXPECT_EQ(world.GetTwinkleAttachment(StyleFid(1, 1, 1), true), nullptr);  // not placed

    storyworld::Attachment* a = scene->GetFssAttachmentById(fid);
    auto* r = a->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(r, nullptr);
    auto wood = std::make_shared<engine::Material>("wood");
    r->SetSharedMaterial(wood);
    twinkle->SetRendererCanTwinkle();
    EXPECT_TRUE(r->sharedMaterial()->IsKeywordEnabled(storyworld::TwinkleAttachment::TwinkleKeyword));
    twinkle->SetRendererCannotTwinkle();
    EXPECT_EQ(r->sharedMaterial(), wood);

    ASSERT_TRUE(world.GetFidStruct(fid).has_value());
    EXPECT_EQ(world.GetFidStruct(fid)->FNodeId, 0);
    EXPECT_EQ(world.GetFnProperty(1, 0, storyworld::FnPropertyType::Style), fid);
    world.Stop();
    EXPECT_FALSE(world.IsRunning());
    EXPECT_EQ(world.GetTwinkleAttachment(fid, true), nullptr);
}

}  // namespace story_twinkle_world_test
}  // namespace
