/*
 * Drives the level views, reward views and order components with small hand-built object trees and
 * checks the active flags, sprites, animation states and sorting orders that result. The cases
 * call one component several times in a row where its result depends on what went before, as with
 * the light box and the target box. Simple rules without objects, such as the tip limits, are
 * checked on components built directly. The cell bonus of SetViewOrderCom is covered here too, as
 * a table of parameters.
 */
#include "match3/view/level_view_com.h"

#include <gtest/gtest.h>

#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/view_databases.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace level_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class CountViews : public ComponentTest {};

TEST_F(CountViews, LevelPartsShowTheFirstLevelEntries) {
    auto* c = root->AddComponent<LevelViewCom>();
    c->sprites = {Obj("a"), Obj("b"), Obj("c")};
    c->setLevel(0);
    EXPECT_TRUE(Active(c->sprites).empty());
    c->setLevel(2);
    EXPECT_EQ(Active(c->sprites), (std::vector<std::string>{"a", "b"}));
    // A level beyond the three parts shows them all and reads nothing past the end.
    c->setLevel(7);
    EXPECT_EQ(Active(c->sprites).size(), 3u);
}

TEST_F(CountViews, LightBoxGrowsWithShakeNodesAndShowsByRank) {
    auto* c = root->AddComponent<LightBoxInitActiveCom>();
    for (int i = 0; i < 3; ++i) {
        c->shakeNodeList.push_back(Obj("Shake0" + std::to_string(i + 1)));
        c->gameObjects.push_back(Obj("lamp" + std::to_string(i), c->shakeNodeList.back()));
    }
    // The three empty entries are fillers for the lamps that exist already. Index 3 belongs to the
    // first copy, and index 4 has no entry, which must be accepted.
    c->positions = {{}, {}, {}, {1, 0, 0}};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::Count, 5);
    c->initView(d);
    ASSERT_EQ(c->gameObjects.size(), 5u);
    EXPECT_EQ(c->shakeNodeList[3]->name(), "Shake04");
    EXPECT_EQ(c->shakeNodeList[4]->name(), "Shake05");
    EXPECT_EQ(c->gameObjects[3]->transform()->parent(), c->shakeNodeList[3]->transform());
    EXPECT_FLOAT_EQ(c->gameObjects[3]->transform()->localPosition().x, 1.0f);
    EXPECT_EQ(Active(c->gameObjects).size(), 5u);
    // The same component is used again, now with five lamps. Counted from the back, a count of 2
    // leaves indexes 3 and 4 visible and hides index 2.
    c->isReversal = true;
    d.AddValue(ViewDatabasesKey::Count, 2);
    c->initView(d);
    EXPECT_EQ(c->gameObjects.size(), 5u);  // never shrinks
    EXPECT_FALSE(c->gameObjects[2]->activeSelf());
    EXPECT_TRUE(c->gameObjects[3]->activeSelf());
    EXPECT_TRUE(c->gameObjects[4]->activeSelf());
}

TEST_F(CountViews, ShootingBoxHitsAndSpringsBack) {
    auto* c = root->AddComponent<ShootingBoxItemCom>();
    for (int i = 0; i < 4; ++i) c->levels.push_back(Obj("level" + std::to_string(i)));
    c->currentAnimation = Obj("ani")->AddComponent<engine::Animation>();
    // Only clips numbered 01 are needed, since the test moves between stages 0 and 1.
    for (const char* n : {"TargetHit01", "TargetSpringback01", "TargetboxClick01"}) c->currentAnimation->AddClip(n, 1);
    c->Reset();
    // The first call after Reset only enables the renderers: 4 targets minus level 4 is stage 0.
    c->ShowLevel(4);
    for (auto* go : c->levels) EXPECT_TRUE(go->GetComponent<engine::SpriteRenderer>()->enabled());
    c->ShowLevel(3);
    EXPECT_TRUE(c->currentAnimation->GetState("TargetHit01")->enabled);
    // The stage falls from 1 to 0, and the clip is numbered by the stage left, hence Springback01
    // and not 00.
    c->ShowLevel(4);
    EXPECT_TRUE(c->currentAnimation->GetState("TargetSpringback01")->enabled);
    c->Click(4);
    EXPECT_TRUE(c->currentAnimation->GetState("TargetboxClick01")->enabled);
}

TEST_F(CountViews, SmallSwitches) {
    auto* lamp = root->AddComponent<StreetLampCom>();
    lamp->gameObjects = {Obj("off"), Obj("on")};
    lamp->initLevel(true);
    EXPECT_EQ(Active(lamp->gameObjects), std::vector<std::string>{"on"});

    auto* toys = root->AddComponent<ToyBoxItemCom>();
    auto *a = Obj("a", nullptr, false), *b = Obj("b");
    toys->levels = {{{a}}, {{b}}};
    // Group b is last and so gets hidden, then group a is shown, although a started inactive and b
    // active.
    toys->ShowLevel(0);
    EXPECT_EQ(Active({a, b}), std::vector<std::string>{"a"});
    toys->ShowLevel(5);  // beyond the groups: only the last group is hidden

    auto* watch = root->AddComponent<PocketWatchItemViewCom>();
    watch->numGo = Obj("num");
    watch->AddStep = {Spr("zero"), Spr("one")};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::NumInfo, 1);
    watch->initView(d);
    EXPECT_EQ(NameOf(watch->numGo->GetComponent<engine::SpriteRenderer>()), "one");
    // The list has two sprites, so index 4 fails and must report exactly one error. The earlier
    // valid lookup must have added none.
    d.AddValue(ViewDatabasesKey::NumInfo, 4);
    watch->initView(d);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(LevelTips, TimeAndCountLimits) {
    TokenDoubleTipCom tip;
    // Exactly five days is still within the limit; one more second, before or after, is past it.
    EXPECT_FALSE(tip.IsTimePass(5 * 86400));
    EXPECT_TRUE(tip.IsTimePass(5 * 86400 + 1));
    EXPECT_TRUE(tip.IsTimePass(-(5 * 86400 + 1)));
    EXPECT_TRUE(tip.IsCountPass(2));
    EXPECT_FALSE(tip.IsCountPass(3));
}

TEST_F(CountViews, WinningRewardsFillTheirSlots) {
    auto* c = root->AddComponent<WinningToolRewardViewCom>();
    for (int i = 0; i < 2; ++i) {
        c->rewardGos.push_back(Obj("slot" + std::to_string(i), nullptr, false));
        c->glowGos.push_back(Obj("glow" + std::to_string(i)));
        c->iconGos.push_back(Obj("icon" + std::to_string(i)));
        Obj("plusfiveText", c->iconGos.back())->AddComponent<engine::Text>();
    }
    for (int i = 0; i < 8; ++i) c->glowSprites.push_back(Spr("g" + std::to_string(i))), c->iconSprites.push_back(Spr("i" + std::to_string(i)));
    // Three tools meet two slots, so the 104 is dropped. Type 207 takes position 7 and the text +5
    // from its step value; type 107 takes 107 - 103 = 4, sprite g4, and has its text hidden.
    c->init({{207, {}, false, 5, 0}, {107, {}, false, 0, 0}, {104, {}, false, 0, 0}});
    EXPECT_EQ(Active(c->rewardGos).size(), 2u);
    EXPECT_EQ(NameOf(c->iconGos[0]->GetComponent<engine::SpriteRenderer>()), "i7");
    auto* text = c->iconGos[0]->transform()->Find("plusfiveText")->gameObject();
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "+5");
    EXPECT_FALSE(c->iconGos[1]->transform()->Find("plusfiveText")->gameObject()->activeSelf());
    EXPECT_EQ(NameOf(c->glowGos[1]->GetComponent<engine::SpriteRenderer>()), "g4");
    // The flag is static and shared with other tests, so it must be set back below. EXPECT checks
    // carry on after a failure, so the line that does this is still reached.
    GameLogic::isNewMatch = true;
    EXPECT_EQ(WinningToolRewardViewCom::SpritePosition(106), 6);
    EXPECT_EQ(WinningToolRewardIconViewCom::SpritePosition(106), 7);
    GameLogic::isNewMatch = false;
    EXPECT_EQ(WinningToolRewardIconViewCom::SpritePosition(207), 6);
    // With the flag off, 106 falls back to the plain offset, 106 - 103 = 3.
    EXPECT_EQ(WinningToolRewardIconViewCom::SpritePosition(106), 3);
}

// SetViewOrderCom bonus: type, row, col and the bonus.
struct OrderRow {
    ControlViewOrderType type;
    int32_t row, col, bonus;
};
class ViewOrderTable : public ::testing::TestWithParam<OrderRow> {};

TEST_P(ViewOrderTable, GivesTheCellBonus) {
    // Built on the stack without a game object, since the bonus is asked for by type and cell
    // alone.
    SetViewOrderCom c;
    c.controlViewOrderType = GetParam().type;
    EXPECT_EQ(c.GetOrder(GetParam().row, GetParam().col), GetParam().bonus);
}

// Each row runs as its own test. Top falls from 24 in row 0 to 0 in row 8, and None gives 0 even
// in the middle of the board.
INSTANTIATE_TEST_SUITE_P(Types, ViewOrderTable,
                         ::testing::Values(OrderRow{ControlViewOrderType::Top, 0, 0, 24}, OrderRow{ControlViewOrderType::Top, 8, 3, 0},
                                           OrderRow{ControlViewOrderType::Bottom, 2, 0, 6}, OrderRow{ControlViewOrderType::Left, 0, 1, 30},
                                           OrderRow{ControlViewOrderType::Right, 0, 4, 12}, OrderRow{ControlViewOrderType::TopLeft, 0, 0, 57},
                                           OrderRow{ControlViewOrderType::TopRight, 1, 2, 27}, OrderRow{ControlViewOrderType::BottomLeft, 1, 2, 30},
                                           OrderRow{ControlViewOrderType::BottomRight, 1, 2, 9}, OrderRow{ControlViewOrderType::None, 4, 4, 0}));

TEST_F(CountViews, ChildOrdersKeepTheirSpacingAndStencilsFollowTheGroup) {
    auto* go = Obj("parent");
    auto* c = go->AddComponent<SetChildOrderCom>();
    std::vector<engine::SpriteRenderer*> kids;
    // Uneven gaps of 2 and 3 show that spacing is kept and the children are not simply renumbered.
    for (int order : {5, 7, 10}) {
        kids.push_back(Obj("k" + std::to_string(order), go)->GetComponent<engine::SpriteRenderer>());
        kids.back()->sortingOrder = order;
    }
    // The parent has a renderer of its own; 6 lies above the lowest child's 5, so it cannot change
    // the base.
    go->GetComponent<engine::SpriteRenderer>()->sortingOrder = 6;
    c->targetRenderer = Ren("target");
    c->targetRenderer->sortingOrder = 100;
    // The base is 100 + 2 = 102, which the lowest child gets; the others keep their distances of 2
    // and 5 from it.
    c->offset = 2;
    c->initView(ViewDatabases{});
    EXPECT_EQ(kids[0]->sortingOrder, 102 + 0);
    EXPECT_EQ(kids[1]->sortingOrder, 104);
    EXPECT_EQ(kids[2]->sortingOrder, 107);

    auto* rose = Obj("rose")->AddComponent<RoseConveyorViewCom>();
    ViewDatabases d;
    // Without a group index the hide sign alone must leave the object active. Adding group 3 to
    // the same data then sets the stencil and hides it.
    d.AddValue(ViewDatabasesKey::RoseConveyorHideSign, true);
    rose->initView(d);
    EXPECT_TRUE(rose->gameObject()->activeSelf());
    d.AddValue(ViewDatabasesKey::RoseConveyorGroupIndex, 3);
    rose->initView(d);
    EXPECT_EQ(rose->GetComponent<engine::SpriteRenderer>()->material()->GetInt("_StencilRef"), 3);
    EXPECT_FALSE(rose->gameObject()->activeSelf());
}

}  // namespace level_view_com_test
}  // namespace
}  // namespace Core
