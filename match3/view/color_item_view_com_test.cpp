/*
 * Checks how coloured pieces turn a colour number into sprites, skins, lamp tints and property
 * block values, and how they borrow a patch view from a factory. The plain tests set a component's
 * fields and compare names after each call, often using the previous sprite as proof that nothing
 * changed. The bottle colours run from a table. The patch tests install a fake factory through the
 * global level logic, or leave it out to see the fallback.
 */
#include "match3/view/color_item_view_com.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/skeleton_animation.h"
#include "match3/core/view_databases.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/testing/component_fixture.h"
#include "match3/view/testing/fake_view_factory.h"

namespace Core {
namespace {
namespace color_item_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class ColorComponents : public ComponentTest {};

TEST_F(ColorComponents, PieceShowsItsColourAndRejectsColoursOutsideItsLists) {
    auto* c = root->AddComponent<ColorItemViewCom>();
    c->spriteRender = Ren("piece"), c->glowSpriteRender = Ren("glow"), c->swapTipSpriteRender = Ren("tip");
    c->sprites = {Spr("p0"), Spr("p1"), Spr("p2"), Spr("p3")};
    c->glowSprites = {Spr("g0"), Spr("g1"), Spr("g2")};
    c->setColor(3);
    c->showGlow(2);
    c->showSwapTip(1);
    EXPECT_EQ(NameOf(c->spriteRender), "p3");
    EXPECT_EQ(NameOf(c->glowSpriteRender), "g2");
    EXPECT_EQ(NameOf(c->swapTipSpriteRender), "g1");
    // Beyond the list (and clamped negatives inside it): logged, nothing read past the end.
    c->setColor(6);
    // Clamping does not cut a large colour down to the list's end, so 1000 fails just like 6 does
    // above. These are the two errors counted below.
    c->showGlow(1000);
    EXPECT_EQ(NameOf(c->spriteRender), "p3");
    EXPECT_EQ(NameOf(c->glowSpriteRender), "g2");
    EXPECT_EQ(errors.size(), 2u);
    // A negative colour is lifted to 0 and shows the first sprite, without an error.
    c->setColor(-5);
    EXPECT_EQ(NameOf(c->spriteRender), "p0");
    // hideGlow must undo this offset on the piece's own transform, not on the glow's.
    c->spriteRender->transform()->SetLocalPosition({1, 2, 3});
    c->hideGlow();
    c->hideSwapTip();
    EXPECT_EQ(NameOf(c->glowSpriteRender), "");
    EXPECT_EQ(NameOf(c->swapTipSpriteRender), "");
    EXPECT_FLOAT_EQ(c->spriteRender->transform()->localPosition().x, 0.0f);
}

// ChangeColorMapItemCom: colour - 1, clamped to the list.
TEST_F(ColorComponents, MapItemClampsToItsList) {
    auto* c = root->AddComponent<ChangeColorMapItemCom>();
    c->spriteRender = Ren("s");
    c->sprites = {Spr("a"), Spr("b"), Spr("c")};
    // With three sprites, colour 0 clamps from -1 to index 0, 3 is the last index 2, and 9 clamps
    // from 8 to 2.
    for (auto [color, shown] : std::vector<std::pair<int32_t, std::string>>{{0, "a"}, {2, "b"}, {3, "c"}, {9, "c"}}) {
        c->setColor(color);
        EXPECT_EQ(NameOf(c->spriteRender), shown) << color;
    }
    c->sprites.clear();
    c->setColor(1);  // nothing to show
    EXPECT_EQ(NameOf(c->spriteRender), "c");
}

TEST_F(ColorComponents, ColourBoxKeepsItsListForUnknownColours) {
    auto* c = root->AddComponent<ColorBoxViewCom>();
    c->curSpriteGo = Obj("cur");
    c->colorBoxPurpleSprites = {Spr("purple0"), Spr("purple1")};
    c->colorBoxRedSprites = {Spr("red0")};
    c->setColor(1);
    // Purple stays selected, so level 1 below reads "purple1".
    c->setColor(2);  // not a box colour
    c->setLevel(1);
    EXPECT_EQ(NameOf(c->curSpriteGo->GetComponent<engine::SpriteRenderer>()), "purple1");
    c->setColor(6);
    // The red list ends at index 0, so the lookup is logged and the purple sprite remains even
    // though red is now the chosen list.
    c->setLevel(1);  // red has no level 1
    EXPECT_EQ(NameOf(c->curSpriteGo->GetComponent<engine::SpriteRenderer>()), "purple1");
    EXPECT_EQ(errors.size(), 1u);
}

// ColorBottleMakerViewCom: lamp colour, bottle sprite (-1 unchanged), lamp red, green, blue.
struct BottleRow {
    int32_t color;
    const char* bottle;
    // Channels on the 0 to 255 scale; the test multiplies the lamp's colour back by 255 to
    // compare.
    float r, g, b;
};
class BottleTable : public ColorComponents, public ::testing::WithParamInterface<BottleRow> {};

TEST_P(BottleTable, SetsBottlesAndLamps) {
    auto* c = root->AddComponent<ColorBottleMakerViewCom>();
    c->colorBottlesSprites = {Spr("b0"), Spr("b1"), Spr("b2"), Spr("b3"), Spr("b4")};
    c->bottleSpriteRenderers = {Ren("bottle")};
    // A known earlier sprite makes "unchanged" visible for colours that have no bottle.
    c->bottleSpriteRenderers[0]->sprite = Spr("old");
    c->lampList = {Obj("lamp")};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::LampColor, GetParam().color);
    c->initView(d);
    EXPECT_EQ(NameOf(c->bottleSpriteRenderers[0]), GetParam().bottle);
    const engine::Color lamp = c->lampList[0]->GetComponent<engine::SpriteRenderer>()->color;
    EXPECT_FLOAT_EQ(lamp.r * 255, GetParam().r);
    EXPECT_FLOAT_EQ(lamp.g * 255, GetParam().g);
    EXPECT_FLOAT_EQ(lamp.b * 255, GetParam().b);
    EXPECT_FLOAT_EQ(lamp.a, 1.0f);
}

// Covers the five colours with a table row, then 2 and 0, which have none: the bottle stays "old"
// and the lamp turns black with full alpha.
INSTANTIATE_TEST_SUITE_P(Colours, BottleTable,
                         ::testing::Values(BottleRow{1, "b0", 255, 37, 237}, BottleRow{3, "b1", 94, 255, 0},
                                           BottleRow{4, "b2", 255, 228, 0}, BottleRow{5, "b3", 0, 221, 255},
                                           BottleRow{6, "b4", 255, 10, 0}, BottleRow{2, "old", 0, 0, 0},
                                           BottleRow{0, "old", 0, 0, 0}));

TEST_F(ColorComponents, SplitBottleTakesTheSkinOfItsColourAndRestartsIdle) {
    auto* piece = Obj("piece");
    auto* spine = Obj("spine", piece)->AddComponent<engine::SkeletonAnimation>();
    spine->AddAnimation("ColorIdle", 1);
    // Starts disabled, so the enabled check below can pass only if InitCom switches it on.
    spine->SetEnabled(false);
    auto* c = piece->AddComponent<ColorBottleSplitCom>();
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::LampColor, 4);
    c->InitCom(d, 0);
    EXPECT_TRUE(spine->enabled());
    EXPECT_EQ(spine->skin(), "04");
    EXPECT_EQ(spine->currentAnimation(), "ColorIdle");
    // Colour 0 has no skin, so "04" stays, but the pose reset still runs, which makes the count
    // two.
    d.AddValue(ViewDatabasesKey::LampColor, 0);
    c->InitCom(d, 0);
    EXPECT_EQ(spine->skin(), "04");
    EXPECT_EQ(spine->setupPoses(), 2);
}

// Opens the protected Start and LateUpdate, so the test decides when each runs and can count the
// block writes between them.
class TintProbe : public SetEffColorTint {
public:
    void Begin() { Start(); }
    void Late() { LateUpdate(); }
};

TEST_F(ColorComponents, TintWritesTheBlockOnlyWhenAValueChanged) {
    auto* go = Obj("fx");
    auto* mesh = go->AddComponent<engine::MeshRenderer>();
    mesh->sortingOrder = 10;
    auto* t = go->AddComponent<TintProbe>();
    t->MainUV = {1, 2, 3, 4};
    t->MeshRenderOrder = 3;
    t->Begin();
    // The sprite renderer made by Obj is the first renderer of the object.
    auto* r = go->GetComponent<engine::Renderer>();
    // Start writes once even though nothing has changed since the values were set; it has to bring
    // them into the block.
    EXPECT_EQ(r->propertyBlockWrites, 1);
    EXPECT_EQ(mesh->sortingOrder, 13);
    // Both vectors equal the applied ones, so the count must stay at 1.
    t->Late();
    EXPECT_EQ(r->propertyBlockWrites, 1);
    t->DarkUV = {0, 0, 0, 0.5f};
    t->Late();
    EXPECT_EQ(r->propertyBlockWrites, 2);
    engine::Material block;
    r->GetPropertyBlock(block);
    EXPECT_EQ(block.GetVector("_DarkUV"), (engine::Vector4{0, 0, 0, 0.5f}));
    // Only DarkUV changed in the second write. MainUV is still there because the block is read
    // back before it is modified.
    EXPECT_EQ(block.GetVector("_MainUV"), (engine::Vector4{1, 2, 3, 4}));

    // Created directly instead of through Obj, which would add a sprite renderer.
    auto* bare = engine::GameObject::Create("bare")->AddComponent<TintProbe>();
    bare->Begin();
    bare->MainUV = {5, 5, 5, 5};
    bare->Late();  // no renderer: nothing, then or later
}

class ColorPatch : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // The id matches the one the component requests. The tree must have "Ani" as first child,
        // because the loop animation is taken from child 0 and the overlays are found by the path
        // "Ani/SpriteOver01".
        factory.templates[397] = [](engine::GameObject* go) {
            auto* ani = engine::GameObject::Create("Ani");
            ani->transform()->SetParent(go->transform(), false);
            for (const char* n : {"SpriteOver01", "SpriteOver02"})
                engine::GameObject::Create(n)->transform()->SetParent(ani->transform(), false);
            ani->AddComponent<engine::Animation>()->AddClip("CumulativeD4_color", 1, true);
        };
    }
    void TearDown() override {
        // The pointer refers to a logic object local to the test body, so it must not outlive the
        // test.
        GameViewLogic::Instance = nullptr;
        ComponentTest::TearDown();
    }
    view_testing::FakeViewFactory factory;
};

TEST_F(ColorPatch, PatchComesFromTheLevelsFactoryAndGoesBackOnReuse) {
    GameViewLogic logic(nullptr, &factory);
    GameViewLogic::Instance = &logic;
    auto* c = root->AddComponent<ColorItemViewCom>();
    // Zero asks for no patch, so the factory is left alone and the field stays null.
    c->setCumulativeD4Patch(0);
    EXPECT_EQ(c->_cumulativeD4Patch, nullptr);
    // 2 does fetch the patch but matches neither overlay, so both end up off; 3 then turns on the
    // second.
    c->setCumulativeD4Patch(2);
    engine::GameObject* patch = c->_cumulativeD4Patch;
    ASSERT_NE(patch, nullptr);
    auto* one = patch->transform()->Find("Ani/SpriteOver01")->gameObject();
    auto* two = patch->transform()->Find("Ani/SpriteOver02")->gameObject();
    EXPECT_FALSE(one->activeSelf());
    EXPECT_FALSE(two->activeSelf());
    c->setCumulativeD4Patch(3);
    EXPECT_TRUE(two->activeSelf());
    c->setCumulativeD4PatchPos(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(patch->transform()->localPosition().y, 0.25f);
    c->playPathLoopAni();
    EXPECT_TRUE(patch->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animation>()->isPlaying());
    // Returns the view to the factory and drops the pointer, hence one recycle and a null field.
    c->reuse();
    EXPECT_EQ(c->_cumulativeD4Patch, nullptr);
    EXPECT_EQ(factory.recycles, 1);
}

TEST_F(ColorPatch, WithoutARunningLevelTheComponentStopsItsAnimationsAndDoesNothingElse) {
    auto* c = root->AddComponent<ColorItemViewCom>();
    auto* ani = Obj("ani")->AddComponent<engine::Animation>();
    ani->AddClip("loop", 1, true);
    ani->Play("loop");
    // The fixture's factory exists but is not installed in GameViewLogic, so the getter falls back
    // to stopping animations. The empty request list confirms that the factory was not reached.
    c->setCumulativeD4Patch(1);
    EXPECT_EQ(c->_cumulativeD4Patch, nullptr);
    EXPECT_FALSE(ani->isPlaying());
    EXPECT_TRUE(factory.requests.empty());
}

}  // namespace color_item_view_com_test
}  // namespace
}  // namespace Core
