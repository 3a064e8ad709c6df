/*
 * Tests the sprite and skeleton components on real objects from the shared fixture. The first test
 * picks sprites by index and by item type and checks which requests leave the old sprite alone.
 * The second overlaps two plays of one skeleton and steps frames by hand to see which of them may
 * switch it off.
 */
#include "match3/view/sprite_view_com.h"

#include <gtest/gtest.h>

#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace sprite_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class SpriteComponents : public ComponentTest {};

TEST_F(SpriteComponents, SpritesByIndexAndByItemType) {
    auto* list = root->AddComponent<SpriteViewCom>();
    list->sprites = {Spr("a"), Spr("b")};
    auto* target = Obj("target");
    list->setSprite(target, 1);
    EXPECT_EQ(NameOf(target->GetComponent<engine::SpriteRenderer>()), "b");
    list->setSprite(target, 7);  // past the list: logged, kept
    EXPECT_EQ(NameOf(target->GetComponent<engine::SpriteRenderer>()), "b");
    list->setSprite(target, -1);
    EXPECT_EQ(NameOf(target->GetComponent<engine::SpriteRenderer>()), "");
    // Created directly and given no SpriteRenderer, so the call must log an error that names this
    // object.
    auto* bare = engine::GameObject::Create("bare");
    list->setSprite(bare, 0);
    EXPECT_EQ(errors.back(), "SpriteViewCom配置节点bare无SpriteRenderer组件");

    auto* atlas = root->AddComponent<SetSubItemAtlasViewCom>();
    atlas->spriteRenderer = Ren("atlas");
    // Three types but only two sprites, so type 30 is found at position 2 and has nothing to show.
    atlas->itemTypes = {static_cast<ItemType>(10), static_cast<ItemType>(20), static_cast<ItemType>(30)};
    atlas->sprites = {Spr("s10"), Spr("s20")};
    atlas->SetSubItem(static_cast<ItemType>(20));
    EXPECT_EQ(NameOf(atlas->spriteRenderer), "s20");
    atlas->SetSubItem(static_cast<ItemType>(10));  // first position: unchanged
    atlas->SetSubItem(static_cast<ItemType>(30));  // beyond the sprites: unchanged
    atlas->SetSubItem(static_cast<ItemType>(-1));
    EXPECT_EQ(NameOf(atlas->spriteRenderer), "s20");
}

TEST_F(SpriteComponents, AnOldPlayFinishingNeverSwitchesOffANewerOne) {
    auto* go = Obj("spine");
    auto* spine = go->AddComponent<engine::SkeletonAnimation>();
    spine->AddAnimation("hit", 0.1f);
    // Added after the skeleton, because its Awake looks the skeleton up on the same object.
    auto* item = go->AddComponent<SpineItemViewCom>();
    auto* other = Obj("other")->AddComponent<engine::SkeletonAnimation>();
    Obj("other2");
    auto* list = root->AddComponent<SpineListViewCom>();
    // The null entry checks that Play and resetSpAni skip empty slots.
    list->spines = {spine, nullptr, other};
    list->Play("hit");
    EXPECT_EQ(item->currentIndex, 1);
    EXPECT_TRUE(other->enabled());  // lacks "hit": on, untouched
    // Half of the 0.1 s animation passes, so the first play is still running when the second
    // begins.
    engine::FrameDriver::RunFrame(0.05f);
    list->Play("hit");  // a second play before the first ends
    EXPECT_EQ(item->currentIndex, 2);
    EXPECT_EQ(spine->AnimationState().Complete.size(), 1u);
    // Stopping with an old number does nothing; the current one switches the skeleton off.
    item->StopCurrentSpine(1);
    EXPECT_TRUE(spine->enabled());
    // Five frames make 0.25 s, well past the end of the second play.
    for (int i = 0; i < 5; ++i) engine::FrameDriver::RunFrame(0.05f);
    EXPECT_FALSE(spine->enabled());
    EXPECT_TRUE(spine->AnimationState().Complete.empty());
    list->resetSpAni();
    EXPECT_TRUE(spine->enabled());
    EXPECT_EQ(spine->AnimationState().GetCurrent(0), nullptr);
}

}  // namespace sprite_view_com_test
}  // namespace
}  // namespace Core
