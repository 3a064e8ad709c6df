/*
 * Tests the icon choice as a plain table, then the three components on real engine objects. The
 * fixture builds a spawner with its two icon children, feeds it ids through ViewDatabases, and
 * reads back sprite names, positions and active flags. Calling initView several times on one
 * component imitates pooled reuse, where leftovers of the previous content would show. Logged
 * messages are collected in errors, so a test can also check how many were written.
 */
#include "match3/view/builder_view_com.h"

#include <gtest/gtest.h>

#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace builder_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

// Icon choice: the ids a spawner drops and the two icons (0 for none).
struct IconRow {
    std::vector<int32_t> ids;
    int32_t icon1, icon2;
};
class BuilderIconTable : public ::testing::TestWithParam<IconRow> {};

TEST_P(BuilderIconTable, ChoosesTheIcons) {
    const auto [one, two] = BuilderViewCom::ChooseIcons(GetParam().ids);
    EXPECT_EQ(one, GetParam().icon1);
    EXPECT_EQ(two, GetParam().icon2);
}

// The rows cover each branch: a single id, pairs with no, two or one ice bullet on either side, a
// bullet with a bottle, no ids at all, and longer lists. {8, 9, 10} shows that a long list gets 25
// first even without a bullet, with its last id second.
INSTANTIATE_TEST_SUITE_P(Ids, BuilderIconTable,
                         ::testing::Values(IconRow{{12}, 12, 0}, IconRow{{11, 8}, 11, 8}, IconRow{{26, 30}, 25, 0},
                                           IconRow{{25, 11}, 25, 11}, IconRow{{11, 27}, 25, 11}, IconRow{{25, 60}, 25, 0},
                                           IconRow{{}, 25, 0}, IconRow{{58, 59, 60}, 25, 0},
                                           IconRow{{8, 25, 11, 60}, 25, 11}, IconRow{{8, 9, 10}, 25, 10}));

class BuilderView : public ComponentTest {
protected:
    // Only the sprites these tests look at are set. The children must be named icon1 and icon2,
    // since initView finds them by name.
    BuilderViewCom* Spawner() {
        auto* c = root->AddComponent<BuilderViewCom>();
        c->bombSprite = Spr("bomb"), c->rowSprite = Spr("row"), c->fiveSprite = Spr("five");
        c->iceBulletSprite = Spr("ice"), c->colorBottleMixSprite = Spr("mix");
        c->fourSprite = Spr("four"), c->planeFourSprite = Spr("plane");
        icon1 = Obj("icon1"), icon2 = Obj("icon2");
        return c;
    }
    static ViewDatabases Ids(std::vector<int32_t> ids) {
        ViewDatabases d;
        d.AddValue(ViewDatabasesKey::SubItemType, std::move(ids));
        return d;
    }
    engine::GameObject *icon1 = nullptr, *icon2 = nullptr;
};

TEST_F(BuilderView, PlacesOneOrTwoIconsAndHidesTheSecondOnReuse) {
    auto* c = Spawner();
    c->initView(Ids({11, 8}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "bomb");
    EXPECT_EQ(NameOf(icon2->GetComponent<engine::SpriteRenderer>()), "row");
    EXPECT_FLOAT_EQ(icon1->transform()->localPosition().x, -0.06f);
    EXPECT_FLOAT_EQ(icon2->transform()->localPosition().x, 0.06f);
    EXPECT_TRUE(icon2->activeSelf());
    // The same pooled spawner for a single id: centred, and the old second icon gone.
    c->initView(Ids({12}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "five");
    EXPECT_FLOAT_EQ(icon1->transform()->localPosition().x, 0.0f);
    EXPECT_FALSE(icon2->activeSelf());
    EXPECT_EQ(c->icon2Id, 0);
    // Three bottles pass both conditions for the mixed picture; without it icon 1 would show
    // "ice", the sprite for id 25.
    c->initView(Ids({58, 59, 60}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "mix");
    EXPECT_TRUE(errors.empty());
}

TEST_F(BuilderView, MissingIdsLogAndChangeNothingAndTheFourArtIsFixedUntilReuse) {
    auto* c = Spawner();
    c->initView(ViewDatabases{});
    EXPECT_EQ(errors, std::vector<std::string>{"特殊生成口未配置生成id"});
    // The early return comes before the sprite list is filled, so the next call still does the
    // full set-up.
    EXPECT_FALSE(c->isInit);
    GameLogic::isNewMatch = true;
    c->initView(Ids({10}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "plane");
    // The list was filled while the flag was true, so "plane" stays although the flag has changed.
    GameLogic::isNewMatch = false;
    c->initView(Ids({10}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "plane");
    c->reuse();
    c->initView(Ids({10}));
    EXPECT_EQ(NameOf(icon1->GetComponent<engine::SpriteRenderer>()), "four");
    // An id without an icon is logged.
    errors.clear();
    c->initView(Ids({99}));
    // One error, not two: a single id gives 0 as the second icon, and 0 is not looked up.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BuilderView, BombBoxShowsItsSpecialsAndChecksTheIndexes) {
    auto* c = root->AddComponent<BombBoxViewViewCom>();
    c->spriteRendererH1 = Ren("h1"), c->spriteRendererV1 = Ren("v1"), c->spriteRendererH2 = Ren("h2"),
    c->spriteRendererV2 = Ren("v2");
    c->effectSprites = {Spr("none"), Spr("row"), Spr("col"), Spr("four"), Spr("bomb"), Spr("five")};
    ViewDatabases d;
    // Indexes into effectSprites: 4 is "bomb" for the first pair of renderers, 1 is "row" for the
    // second.
    d.AddValue(ViewDatabasesKey::TargetRow, 4);
    d.AddValue(ViewDatabasesKey::TargetCol, 1);
    c->initView(d);
    EXPECT_EQ(NameOf(c->spriteRendererV1), "bomb");
    EXPECT_EQ(NameOf(c->spriteRendererH2), "row");
    // Both indexes lie outside 0 to 5. The old picture must stay, and each index logs once
    // although it serves two renderers.
    d.AddValue(ViewDatabasesKey::TargetRow, 9);
    d.AddValue(ViewDatabasesKey::TargetCol, -3);
    c->initView(d);
    EXPECT_EQ(NameOf(c->spriteRendererH1), "bomb");
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(BuilderView, BoosterMachineCyclesItsTools) {
    auto* go = engine::GameObject::Create("machine");
    // Kept inactive while the tools and target are assigned, so that the Reset in Awake finds a
    // list and an image to fill.
    go->SetActive(false);
    auto* img = go->AddComponent<engine::Image>();
    auto* c = go->AddComponent<BoosterMachineViewCom>();
    c->toolSpriteList = {Spr("a"), Spr("b"), Spr("c")};
    c->spriteGo = go;
    go->SetActive(true);  // created: reset
    std::vector<int32_t> seen{c->_curIndex};
    for (int i = 0; i < 4; ++i) {
        c->ChangedTool();
        seen.push_back(c->_curIndex);
    }
    // Three tools and four steps: the third step wraps to 0 and the fourth ends on 1, which is
    // "b".
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(img->sprite->name(), "b");
    // With one tool, (0 + 1) % 1 stays at 0.
    c->toolSpriteList = {Spr("only")};
    c->Reset();
    c->ChangedTool();
    EXPECT_EQ(c->_curIndex, 0);
}

}  // namespace builder_view_com_test
}  // namespace
}  // namespace Core
