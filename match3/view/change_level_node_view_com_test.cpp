/*
 * Drives the components that show a blocker's remaining level and checks the visible result:
 * active objects, sprite names or the animation on a skeleton. Each test builds its component on
 * the fixture's root, fills the public fields by hand and makes its calls in sequence, so a later
 * check also depends on the state earlier calls left. Failed lookups are counted through the
 * fixture's errors list. The rope wall runs from a table, one row per hit.
 */
#include "match3/view/change_level_node_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace change_level_node_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class LevelComponents : public ComponentTest {};

// Level 1 shows a and hides b, while d is in neither list and keeps the active state it was made
// with. Level 2 then shows b and hides both a and d.
TEST_F(LevelComponents, NodeLevelsShowAndHideTheirListsWithoutRebuilding) {
    auto* c = root->AddComponent<ChangeLevelNodeViewCom>();
    auto *a = Obj("a"), *b = Obj("b", nullptr, false), *d = Obj("d");
    c->levelNodesList = {{1, {a}}, {-1, {b}}, {2, {b}}, {-2, {a, d}}};
    c->ChangeLevelView(1);
    EXPECT_EQ(Active({a, b, d}), (std::vector<std::string>{"a", "d"}));
    c->levelNodesList.clear();  // the map is built once
    c->ChangeLevelView(2);
    EXPECT_EQ(Active({a, b, d}), std::vector<std::string>{"b"});
    EXPECT_TRUE(errors.empty());
    c->ChangeLevelView(5);  // not listed: logged, nothing switched
    EXPECT_EQ(Active({a, b, d}), std::vector<std::string>{"b"});
    EXPECT_EQ(errors.size(), 1u);
}

// Level 2 has an entry without a sprite, level 3 has no entry. Both leave "one" in place, and the
// single error at the end shows that just one of these calls is logged.
TEST_F(LevelComponents, SpriteLevelsKeepTheSpriteForAnEmptyOrMissingEntry) {
    auto* c = root->AddComponent<ChangeLevelSpriteViewCom>();
    c->changeNode = Obj("node");
    auto* r = c->changeNode->GetComponent<engine::SpriteRenderer>();
    c->spriteList = {{1, Spr("one")}, {2, nullptr}};
    c->ChangeLevelView(1);
    EXPECT_EQ(NameOf(r), "one");
    c->ChangeLevelView(2);
    EXPECT_EQ(NameOf(r), "one");
    c->ChangeLevelView(3);
    EXPECT_EQ(NameOf(r), "one");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LevelComponents, CandleSplitShowsTheSpriteOfItsSplitDirection) {
    auto* c = root->AddComponent<CandleSplitInitViewCom>();
    c->show = Ren("show"), c->hide = Ren("hide");
    c->show->gameObject()->SetActive(false);
    c->show->sprite = Spr("keep");
    c->spH = Spr("h"), c->spV = Spr("v");
    ViewDatabases d;
    // With no direction stored the two objects still switch, but the sprite stays "keep".
    c->InitCom(d, 0);
    EXPECT_TRUE(c->show->gameObject()->activeSelf());
    EXPECT_FALSE(c->hide->gameObject()->activeSelf());
    EXPECT_EQ(NameOf(c->show), "keep");
    d.AddValue(ViewDatabasesKey::CandleItemSplitDir, 1);
    c->InitCom(d, 0);
    EXPECT_EQ(NameOf(c->show), "v");
    // A stored 0 is a direction of its own, unlike a missing value: it selects spH.
    d.AddValue(ViewDatabasesKey::CandleItemSplitDir, 0);
    c->InitCom(d, 1);
    EXPECT_EQ(NameOf(c->show), "h");
}

TEST_F(LevelComponents, CloudLevelThreeObjectsFollowTheLevelAndIndexesAreChecked) {
    auto* c = root->AddComponent<CloudItemViewCom>();
    c->spriteGo = Obj("cloud");
    // The level is the sprite index, so four sprites cover levels 0 to 3. Level 4 is one past the
    // end: it is logged and "c2" stays.
    c->sprites = {Spr("c0"), Spr("c1"), Spr("c2"), Spr("c3")};
    auto* extra = Obj("extra", nullptr, false);
    c->needActiveInLevel3List = {extra};
    c->setLevel(3);
    EXPECT_TRUE(extra->activeSelf());
    c->setLevel(2);
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_EQ(NameOf(c->spriteGo->GetComponent<engine::SpriteRenderer>()), "c2");
    c->setLevel(4);
    EXPECT_EQ(NameOf(c->spriteGo->GetComponent<engine::SpriteRenderer>()), "c2");
    EXPECT_EQ(errors.size(), 1u);
}

// RopeWallCon hits: new level, direction, the animation on both skeletons and the effects shown.
struct RopeRow {
    int32_t level;
    BorderDirection dir;
    const char* animation;
    // Names of the active objects in the order they are queried: horizontal, vertical, ps.
    std::vector<std::string> shown;
    bool hitPlays;
};
class RopeWallTable : public LevelComponents, public ::testing::WithParamInterface<RopeRow> {};

TEST_P(RopeWallTable, PlaysTheHit) {
    auto* c = root->AddComponent<RopeWallCon>();
    // Both effects start active and the particle object inactive, so Init must hide the first two
    // and a hit must activate the third.
    c->effect_RopeWall_hit02_Horizontal = Obj("horizontal");
    c->effect_RopeWall_hit02_vertical = Obj("vertical");
    c->hitPS = Obj("ps", nullptr, false)->AddComponent<engine::ParticleSystem>();
    c->backSpine = Obj("back")->AddComponent<engine::SkeletonAnimation>();
    c->frontSpine = Obj("front")->AddComponent<engine::SkeletonAnimation>();
    for (auto* s : {c->backSpine, c->frontSpine})
        for (const char* n : {"1", "2", "3", "Hit3_2", "Hit2_1", "Hit1_0"}) s->AddAnimation(n, 1);
    c->Init(3, GetParam().dir);
    EXPECT_EQ(c->backSpine->currentAnimation(), "3");
    EXPECT_TRUE(Active({c->effect_RopeWall_hit02_Horizontal, c->effect_RopeWall_hit02_vertical}).empty());
    c->HitLevel(GetParam().level);
    EXPECT_EQ(c->Level, GetParam().level);
    EXPECT_EQ(c->backSpine->currentAnimation(), GetParam().animation);
    EXPECT_EQ(c->frontSpine->currentAnimation(), GetParam().animation);
    EXPECT_EQ(Active({c->effect_RopeWall_hit02_Horizontal, c->effect_RopeWall_hit02_vertical, c->hitPS->gameObject()}),
              GetParam().shown);
    EXPECT_EQ(c->hitPS->isPlaying(), GetParam().hitPlays);
}

// Each row starts from Init(3), yet a hit to 1 plays "Hit2_1": the clip follows from the new
// level, not from the level before the hit. Hits to 2 and 1 play the particles; a hit to 0 shows
// the effect of the wall's direction instead. Level 5 is stored but starts no hit clip, so "3"
// stays.
INSTANTIATE_TEST_SUITE_P(Hits, RopeWallTable,
                         ::testing::Values(RopeRow{2, BorderDirection::Horizontal, "Hit3_2", {"ps"}, true},
                                           RopeRow{1, BorderDirection::Vertical, "Hit2_1", {"ps"}, true},
                                           RopeRow{0, BorderDirection::Vertical, "Hit1_0", {"vertical"}, false},
                                           RopeRow{0, BorderDirection::Horizontal, "Hit1_0", {"horizontal"}, false},
                                           RopeRow{5, BorderDirection::Horizontal, "3", {}, false}));

}  // namespace change_level_node_view_com_test
}  // namespace
}  // namespace Core
