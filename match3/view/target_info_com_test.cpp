/*
 * Tests the goal icon and count, the remaining count, the water level and the sharing of effects.
 * Sprites carry telling names, so most checks compare the name on a renderer with the one
 * expected. The effect tests switch objects on and off to drive Awake, OnEnable and Recycle, then
 * read the static counts and pool of TargetLodCom directly.
 */
#include "match3/view/target_info_com.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/transform.h"
#include "match3/view/testing/component_fixture.h"
#include "match3/view/view_com_kinds.h"

namespace Core {
namespace {
namespace target_info_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class Targets : public ComponentTest {
protected:
    // These members are static and outlive a test, so counts, copies or an icon source left here
    // would leak into the next one.
    void TearDown() override {
        TargetInfoCom::getTargetIcon = nullptr;
        TargetLodCom::calCount.clear();
        TargetLodCom::effectPool.clear();
        TargetLodCom::cacheRoot = nullptr;
        ComponentTest::TearDown();
    }
    static SpriteList Digits(const std::string& prefix) {
        SpriteList d;
        // The sprite at position i is named after digit i, so a sprite name tells which digit is
        // shown.
        for (int i = 0; i < 10; ++i) d.push_back(Spr(prefix + std::to_string(i)));
        return d;
    }
};

TEST_F(Targets, GoalIconKeepsItsFirstSpriteAndCountsUseOneOrTwoDigits) {
    auto* c = root->AddComponent<TargetInfoCom>();
    c->targetSpriteGo = Obj("icon");
    c->numGo1 = Obj("tens"), c->numGo2 = Obj("units"), c->numGo3 = Obj("single");
    c->targetNumSpriteList = Digits("d");
    // The order matters: positions 0 to 6 serve the ids 108 to 112, 133 and 329.
    for (const char* n : {"row", "col", "four", "bomb", "five", "fly", "shell"}) c->effectTargetSprite.push_back(Spr(n));
    // 134 has no position, so no icon is set and the next call is still free to set one.
    c->setTarget(134);
    EXPECT_EQ(c->GetTargetSprite(), nullptr);
    // 111 maps to position 3, the "bomb" sprite.
    c->setTarget(111);
    c->setTarget(108);  // the first icon stays
    EXPECT_EQ(c->GetTargetSprite()->name(), "bomb");
    // 10 is the smallest count with two digits: 10 / 10 = 1 for the tens and 10 % 10 = 0 for the
    // units.
    c->setTargetNum(10);
    EXPECT_EQ(Active({c->numGo1, c->numGo2, c->numGo3}), (std::vector<std::string>{"tens", "units"}));
    EXPECT_EQ(NameOf(c->numGo1->GetComponent<engine::SpriteRenderer>()), "d1");
    EXPECT_EQ(NameOf(c->numGo2->GetComponent<engine::SpriteRenderer>()), "d0");
    // 9 is the largest count on the single object; the two digits shown before must go off.
    c->setTargetNum(9);
    EXPECT_EQ(Active({c->numGo1, c->numGo2, c->numGo3}), std::vector<std::string>{"single"});
    c->setTargetNum(0);
    EXPECT_TRUE(Active({c->numGo1, c->numGo2, c->numGo3}).empty());
    // Disabled, it forgets its icon; goal icons below 108 come from the level's resources.
    c->SetEnabled(false);
    c->SetEnabled(true);
    TargetInfoCom::getTargetIcon = [](int32_t id) { return Spr("goal" + std::to_string(id)); };
    c->setTarget(5);
    EXPECT_EQ(c->GetTargetSprite()->name(), "goal5");
}

TEST_F(Targets, RemainingCountIsCentredWithOneDigitAndPlacedWithTwo) {
    // Created inactive, so Awake and its sprite check run only at SetActive, when the digits are
    // in place.
    auto* go = Obj("count", nullptr, false);
    auto* c = go->AddComponent<ProgressTextCom>();
    c->numSp = Digits("n");
    c->progress_units = Ren("units"), c->progress = Ren("tens");
    c->progress_units->transform()->SetLocalPosition({0.2f, 0, 0});
    c->progress->transform()->SetLocalPosition({-0.2f, 0, 0});
    go->SetActive(true);
    EXPECT_TRUE(errors.empty());
    engine::FrameDriver::RunFrame(0.02f);
    // 12 - 3 = 9 leaves one digit, centred between 0.2 and -0.2.
    c->SetProgress(3, 12);
    EXPECT_EQ(NameOf(c->progress_units), "n9");
    EXPECT_FALSE(c->progress->gameObject()->activeSelf());
    EXPECT_NEAR(c->progress_units->transform()->localPosition().x, 0, 1e-6f);
    // Twelve remain, so the units digit has to return from the centre to its saved place at 0.2.
    c->SetProgress(0, 12);
    EXPECT_EQ(NameOf(c->progress), "n1");
    EXPECT_EQ(NameOf(c->progress_units), "n2");
    EXPECT_FLOAT_EQ(c->progress_units->transform()->localPosition().x, 0.2f);
    c->SetProgress(0, 250);  // beyond two digits: logged, shown as 99
    EXPECT_EQ(NameOf(c->progress), "n9");
    // Only the count of 250 was logged; the earlier calls stayed within 0 to 99.
    EXPECT_EQ(errors.size(), 1u);

    // numSp starts with ten empty slots, so the check in Awake fails at index 0.
    auto* bad = Obj("bad", nullptr, false)->AddComponent<ProgressTextCom>();
    bad->gameObject()->SetActive(true);
    EXPECT_EQ(errors.back(), "Sprite Index 0 is Null");
}

TEST_F(Targets, WaterLevelIsClampedToItsRange) {
    auto* c = root->AddComponent<WaterProgressCom>();
    c->renderer = Ren("water");
    // The rows cover a total of 0, both ends, the middle, a current above total and a negative
    // current. For 9 of 4 the share of 2.25 is cut to 1, which gives 0.8.
    const struct {
        int32_t current, total;
        float lift;
    } rows[] = {{1, 0, 0.8f}, {1, 1, 0.8f}, {0, 4, 0.0f}, {2, 4, 0.4f}, {9, 4, 0.8f}, {-3, 4, 0.0f}};
    for (const auto& r : rows) {
        c->SetProgressCom(r.current, r.total);
        EXPECT_FLOAT_EQ(c->m_material->GetFloat("_lift"), r.lift) << r.current << "/" << r.total;
    }
}

TEST_F(Targets, AtMostSixCopiesOfOneTargetCarryTheirEffects) {
    auto* effect = Obj("glowFx", nullptr, false);
    std::vector<TargetLodCom*> copies;
    for (int i = 0; i < 7; ++i) {
        auto* go = engine::GameObject::Create("target");
        // Switched off before the component is added, so that attachInfos is filled when Awake and
        // OnEnable run.
        go->SetActive(false);
        auto* lod = go->AddComponent<TargetLodCom>();
        lod->attachInfos = {{go, effect}};
        copies.push_back(lod);
        go->SetActive(true);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(copies[i]->effects.size(), 1u) << i;
    // Six objects are already counted when the seventh is enabled, so it gets no effects.
    EXPECT_TRUE(copies[6]->effects.empty());
    EXPECT_EQ(TargetLodCom::calCount["target"].targetCount, 7);
    // Back to their pools: a carrier and the copy without effects.
    copies[0]->Recycle();
    copies[0]->gameObject()->SetActive(false);
    copies[6]->Recycle();
    // Switched off so that the SetActive(true) further down brings a fresh OnEnable.
    copies[6]->gameObject()->SetActive(false);
    // Just one copy comes back, since the seventh object had none to give.
    EXPECT_EQ(TargetLodCom::effectPool["glowFx"].size(), 1u);
    // Seven enabled less two recycled is 5; the object without effects was counted too.
    EXPECT_EQ(TargetLodCom::calCount["target"].inShowCount, 5);
    // With 5 counted there is room under the cap of 6, so this object now takes the parked copy.
    copies[6]->gameObject()->SetActive(true);
    EXPECT_EQ(copies[6]->effects.size(), 1u);
    EXPECT_TRUE(TargetLodCom::effectPool["glowFx"].empty());  // the pooled copy was reused
}

// A goal template from content names its effects by node: each copy made
// from it carries the effect under its own nodes.
TEST_F(Targets, AGoalTemplateGivesItsCopiesTheirEffectsByNode) {
    RegisterViewComKinds();
    // An empty attachNode stands for the object itself, as the checks below show. Both entries
    // name the same effect, so one template has to yield two copies.
    const auto tree = nlohmann::json::parse(R"({"name": "Goal", "active": false, "components": ["TargetLodCom"],
        "fields": {"TargetLodCom": {"attachInfos": [{"attachNode": "", "effect": "fx"}, {"attachNode": "icon", "effect": "fx"}]}},
        "children": [{"name": "icon"}, {"name": "fx", "active": false}]})");
    engine::CheckObjectTree(tree);
    engine::GameObject* goal = engine::BuildObjectTree(tree, nullptr);
    engine::GameObject* copy = engine::Instantiate(goal, nullptr);
    // The template is inactive, and no effects are handed out until the copy is switched on and
    // its OnEnable runs.
    copy->SetActive(true);
    auto* lod = copy->GetComponent<TargetLodCom>();
    ASSERT_NE(lod, nullptr);
    ASSERT_EQ(lod->attachInfos.size(), 2u);
    // The reference must lead to the copy's own node, not back into the template it was made from.
    EXPECT_EQ(lod->attachInfos[0].attachNode, copy);
    EXPECT_EQ(lod->attachInfos[1].attachNode, copy->transform()->Find("icon")->gameObject());
    ASSERT_EQ(lod->effects.size(), 2u);
    // Effects are stored in the order of attachInfos, so index 0 hangs on the copy itself and
    // index 1 on its icon.
    EXPECT_EQ(lod->effects[0]->transform()->parent(), copy->transform());
    EXPECT_EQ(lod->effects[1]->transform()->parent(), copy->transform()->Find("icon"));
    EXPECT_EQ(lod->effects[1]->name(), "fx");
    // The "fx" template is inactive; OnEnable switches on each copy it hands out.
    EXPECT_TRUE(lod->effects[1]->activeSelf());
    engine::Object::DestroyImmediate(copy);
    engine::Object::DestroyImmediate(goal);
}

}  // namespace target_info_com_test
}  // namespace
}  // namespace Core
