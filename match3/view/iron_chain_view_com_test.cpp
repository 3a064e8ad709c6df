/*
 * Drives the small sprite components on real scene objects and checks the result by sprite name,
 * active state, sorting order and transform. Objects, sprites and the log come from the shared
 * fixture, whose errors list collects what the components report. Several tests call the same
 * component repeatedly, so later expectations also prove that state from the earlier call was
 * undone.
 */
#include "match3/view/iron_chain_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace iron_chain_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class SmallSprites : public ComponentTest {};

TEST_F(SmallSprites, IronChainShowsItsAxlesAndLowersTheirOrdersOnce) {
    auto* go = Obj("chain", nullptr, false);
    std::vector<engine::SpriteRenderer*> r;
    for (const char* n : {"HardChain_Row", "HardChain_Col", "HardChain_Right", "HardChain_Left"})
        r.push_back(Obj(n, go)->GetComponent<engine::SpriteRenderer>());
    // One sprite per axle in the component's own order, so that a shown name tells which index was
    // used.
    go->AddComponent<SpriteViewCom>()->sprites = {Spr("s0"), Spr("s1"), Spr("s2"), Spr("s3")};
    auto* c = go->AddComponent<IronChainViewCom>();
    go->SetActive(true);
    // The fourth child carries axle 8, so its order has gone from 0 to -8.
    EXPECT_EQ(r[3]->sortingOrder, -8);
    // 5 is 1 + 4: the first and third children are shown, the second and fourth emptied.
    c->SetLevel(2, 5);
    EXPECT_EQ(NameOf(r[0]), "s0");
    EXPECT_EQ(NameOf(r[1]), "");
    EXPECT_EQ(NameOf(r[2]), "s2");
    EXPECT_EQ(NameOf(r[3]), "");
    // Off and on again must not lower the orders twice; a second pass would give -16.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(r[3]->sortingOrder, -8);
}

TEST_F(SmallSprites, IceBulletDigitsAndEffects) {
    auto* c = root->AddComponent<IceBulletViewCom>();
    c->levelNumGo1 = Obj("tens"), c->levelNumGo2 = Obj("units");
    c->effectIceBullet01 = Obj("fx1"), c->effectIceBullet02 = Obj("fx2");
    // Each sprite is named after its digit, so the name read back is the digit shown.
    for (int i = 0; i < 10; ++i) c->levelItemSpriteList.push_back(Spr(std::to_string(i)));
    // A single digit: the tens object is hidden, the units keep full size, and 7 is above 3, which
    // picks fx1.
    c->setLevel(7);
    EXPECT_FALSE(c->levelNumGo1->activeSelf());
    EXPECT_FLOAT_EQ(c->levelNumGo2->transform()->localScale().x, 1.0f);
    EXPECT_EQ(Active({c->effectIceBullet01, c->effectIceBullet02}), std::vector<std::string>{"fx1"});
    c->setLevel(12);
    EXPECT_EQ(NameOf(c->levelNumGo1->GetComponent<engine::SpriteRenderer>()), "1");
    EXPECT_EQ(NameOf(c->levelNumGo2->GetComponent<engine::SpriteRenderer>()), "2");
    EXPECT_FLOAT_EQ(c->levelNumGo1->transform()->localPosition().x, -0.08f);
    EXPECT_FLOAT_EQ(c->levelNumGo2->transform()->localScale().x, 0.8f);
    // 3 is the last level that still shows fx2, and the switch must also turn fx1 off.
    c->setLevel(3);
    EXPECT_EQ(Active({c->effectIceBullet01, c->effectIceBullet02}), std::vector<std::string>{"fx2"});
    c->setLevelNum(150);  // a third digit is past the digit art: logged
    // Exactly one error: the tens index 15 fails while the units index 0 is found, and none of the
    // earlier levels logged anything.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SmallSprites, DiamondShowsTheSpecialInside) {
    auto* c = root->AddComponent<DiamondItemViewCom>();
    c->diamondSprite = Ren("d");
    c->row = Spr("row"), c->col = Spr("col"), c->watch1 = Spr("w1"), c->watch2 = Spr("w2"), c->five = Spr("five");
    // The rows run in order on one component. The last one, with an unlisted type, follows a row
    // that showed a sprite, so an empty name proves the sprite was cleared.
    const struct {
        int32_t type;
        bool lineIsRow;
        int32_t level;
        const char* shown;
    } rows[] = {{40003, true, 0, "row"}, {40003, false, 0, "col"}, {40023, false, 1, "w1"}, {40023, false, 2, "w2"},
                {40005, false, 0, "five"}, {99, false, 0, ""}};
    for (const auto& r : rows) {
        // Fresh data for each row, so no value carries over from the one before.
        ViewDatabases d;
        d.AddValue(ViewDatabasesKey::SubItemType, r.type);
        d.AddValue(ViewDatabasesKey::LineIsRow, r.lineIsRow);
        d.AddValue(ViewDatabasesKey::Level, r.level);
        c->initView(d);
        EXPECT_EQ(NameOf(c->diamondSprite), r.shown) << r.type;
    }
}

TEST_F(SmallSprites, GroupsCountsAndCreationSprites) {
    auto* g = root->AddComponent<HasLevelActiveByGroupCom>();
    // Called before any group exists, which must log and return.
    g->setLevel(0);
    EXPECT_EQ(errors.back(), "组数据为空");
    auto *a = Obj("a"), *b = Obj("b", nullptr, false);
    // Both objects are in allControl, a alone in group 0 and b alone in group 1.
    g->allControl = {{a, b}};
    g->groups = {{{a}}, {{b}}};
    // Two groups make 1 the highest level, so 2 is refused.
    g->setLevel(2);
    EXPECT_EQ(errors.back(), "等级大于组数据");
    // a was on and b off, so this needs both halves of the switch: all off, then group 1 on.
    g->setLevel(1);
    EXPECT_EQ(Active({a, b}), std::vector<std::string>{"b"});

    auto* init = root->AddComponent<InitActiveCom>();
    auto* holder = Obj("holder");
    for (int i = 0; i < 3; ++i) init->gameObjects.push_back(Obj("o" + std::to_string(i), holder));
    // Only the last of the three gets an order, which shows that copies continue from the last
    // object (5, 6) and not from the first.
    init->gameObjects[2]->GetComponent<engine::SpriteRenderer>()->sortingOrder = 4;
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::Count, 5);
    init->initView(d);
    ASSERT_EQ(init->gameObjects.size(), 5u);
    EXPECT_EQ(init->gameObjects[3]->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
    EXPECT_EQ(init->gameObjects[4]->GetComponent<engine::SpriteRenderer>()->sortingOrder, 6);
    init->isReversal = true;
    // This count has to take the place of the 5 stored above. No object is removed: of the five,
    // the last two stay on.
    d.AddValue(ViewDatabasesKey::Count, 2);
    init->initView(d);
    EXPECT_EQ(Active(init->gameObjects).size(), 2u);
    EXPECT_TRUE(init->gameObjects[4]->activeSelf());

    auto* fridge = Obj("fridge", nullptr, false)->AddComponent<FridgeItemViewCom>();
    // Entry 0 is left null because the colour's own number is the index; Color1 reads entry 1.
    fridge->sprites = {nullptr, Spr("c1")};
    fridge->SetColor(ColorType::Color1);
    EXPECT_TRUE(fridge->gameObject()->activeSelf());
    EXPECT_EQ(NameOf(fridge->GetComponent<engine::SpriteRenderer>()), "c1");
    // Passing true still hides the object.
    fridge->SetTrigger(true);
    EXPECT_FALSE(fridge->gameObject()->activeSelf());

    auto* sprite = root->AddComponent<InitSpriteCom>();
    sprite->spriteGo = Obj("s");
    sprite->initSprite = Spr("start");
    sprite->init();
    EXPECT_EQ(NameOf(sprite->spriteGo->GetComponent<engine::SpriteRenderer>()), "start");
}

}  // namespace iron_chain_view_com_test
}  // namespace
}  // namespace Core
