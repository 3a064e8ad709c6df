/*
 * Checks the glow components on bare objects with named sprites, so an expectation can tell by
 * name which image was chosen or that a renderer is empty. The cases cover reuse of a piece,
 * choice of art from the view data, and the sprite for each kind of special. Components are wired
 * by hand where a scene would otherwise assign their fields.
 */
#include "match3/view/glow_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/items/special_items.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace glow_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class Glow : public ComponentTest {};

TEST_F(Glow, EnablingClearsHintAndGlowButKeepsTheirNodes) {
    // The piece starts inactive so that its renderers can be assigned before SetActive(true) runs
    // OnEnable, which clears through them.
    auto* go = Obj("piece", nullptr, false);
    auto* c = go->AddComponent<GlowViewCom>();
    c->glowSpriteRender = Ren("glow"), c->swapTipSpriteRender = Ren("tip");
    c->glowSpriteImg = Spr("glowArt"), c->swapTipSpriteImg = Spr("tipArt");
    go->SetActive(true);
    c->showSwapTip();
    // Stands in for a hint that has become visible; the second showSwapTip must bring the alpha
    // back to 0.
    c->swapTipSpriteRender->color = engine::Color(1, 1, 1, 1);
    c->showSwapTip();
    EXPECT_EQ(NameOf(c->swapTipSpriteRender), "tipArt");
    EXPECT_FLOAT_EQ(c->swapTipSpriteRender->color.a, 0.0f);
    c->showGlow();
    // Switching off and on again imitates reuse of the piece, with both hint and glow showing at
    // that moment.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(NameOf(c->swapTipSpriteRender), "");
    EXPECT_EQ(NameOf(c->glowSpriteRender), "");
    // Only the sprites are cleared; the hint's node stays active.
    EXPECT_TRUE(c->swapTipSpriteRender->gameObject()->activeSelf());
}

TEST_F(Glow, ColourAndLineVariantsChooseTheirArtBeforeTheBase) {
    auto* color = root->AddComponent<ColorGlowViewCom>();
    color->swapTipSpriteImg = Spr("keep");
    color->swapTipSpriteImgColor3 = Spr("tip3"), color->glowSpriteImgColor3 = Spr("glow3");
    ViewDatabases d;
    // 7 lies just past the six colours, so the image set beforehand must survive.
    d.AddValue(ViewDatabasesKey::Color, 7);
    color->initView(d);
    EXPECT_EQ(color->swapTipSpriteImg->name(), "keep");
    // Adding the same key again replaces the 7, and index 3 - 1 = 2 selects the third image of
    // each list.
    d.AddValue(ViewDatabasesKey::Color, 3);
    color->initView(d);
    EXPECT_EQ(color->swapTipSpriteImg->name(), "tip3");
    EXPECT_EQ(color->glowSpriteImg->name(), "glow3");

    auto* line = root->AddComponent<LineGlowViewCom>();
    line->swapTipSpriteImg1 = Spr("one"), line->swapTipSpriteImg2 = Spr("two");
    d.AddValue(ViewDatabasesKey::Dir, Dir::Right);
    line->initView(d);
    EXPECT_EQ(line->swapTipSpriteImg->name(), "two");
    // With no direction in the data the first image is chosen, replacing the second one from the
    // call before.
    line->initView(ViewDatabases{});
    EXPECT_EQ(line->swapTipSpriteImg->name(), "one");
}

TEST_F(Glow, SwapEffectSpritesBySpecialKind) {
    auto* c = root->AddComponent<EffectSwapViewCom>();
    // All eight sprites get different names, so a mix-up between row and column or between bomb
    // and glow shows in the result.
    c->bombBombSprite = Spr("bb"), c->bombColSprite = Spr("bc"), c->bombRowSprite = Spr("br"), c->bombFourSprite = Spr("bf");
    c->glowBombSprite = Spr("gb"), c->glowColSprite = Spr("gc"), c->glowColRowSprite = Spr("gcr"), c->glowFourSprite = Spr("gf");
    auto column = LineItem::getItem(LineType::Column, 0, 0, false, false);
    auto row = LineItem::getItem(LineType::Row, 0, 0, false, false);
    auto bomb = BombItem::getItem(0, 0, false, false);
    auto four = FourItem::getItem(0, 0, false, false);
    auto five = FiveItem::getItem(0, 0, false, false);
    EXPECT_EQ(c->getBombSprite(column.get())->name(), "bc");
    // The glow pairing is pinned on purpose: a column gives "gcr" and a row gives "gc", while the
    // bomb sprites follow their names.
    EXPECT_EQ(c->getGlowSprite(column.get())->name(), "gcr");
    EXPECT_EQ(c->getBombSprite(row.get())->name(), "br");
    EXPECT_EQ(c->getGlowSprite(row.get())->name(), "gc");
    EXPECT_EQ(c->getBombSprite(bomb.get())->name(), "bb");
    EXPECT_EQ(c->getGlowSprite(four.get())->name(), "gf");
    // A five special has no sprite in this component, and a null item is accepted and gives null
    // too.
    EXPECT_EQ(c->getBombSprite(five.get()), nullptr);
    EXPECT_EQ(c->getGlowSprite(nullptr), nullptr);

    auto* five2 = root->AddComponent<FiveItemViewCom>();
    five2->glowSpriteRender = Ren("g"), five2->circleSpriteRender1 = Ren("c1"), five2->circleSpriteRender2 = Ren("c2");
    five2->glowSpriteImg = Spr("G"), five2->circleSpriteImg1 = Spr("C1"), five2->circleSpriteImg2 = Spr("C2");
    five2->setActive(true);
    EXPECT_EQ(NameOf(five2->circleSpriteRender2), "C2");
    five2->setActive(false);
    // The inherited glow is cleared by the same call that clears the circles.
    EXPECT_EQ(NameOf(five2->glowSpriteRender), "");

    auto* anim = root->AddComponent<FiveAnimController>();
    anim->anim = Obj("animator")->AddComponent<engine::Animator>();
    anim->TriggertoEndAnim();
    // Called by hand in place of the animation reaching its end, since setting the trigger alone
    // does not set the flag.
    anim->FiveAnimEndCallback();
    EXPECT_EQ(anim->anim->triggers(), std::vector<std::string>{"toEndAnim"});
    EXPECT_TRUE(anim->isEnd());
}

}  // namespace glow_view_com_test
}  // namespace
}  // namespace Core
