/*
 * Runs the sprite, transform, colour, drawing order, swap and lightning clips on views from the
 * fixture and reads the outcome back from the nodes. A test hangs named child nodes on a bound
 * view, fills a ViewDatabases where the clip needs board data, and passes a spec whose node names
 * and params must match those children. Clips that start at 0 are checked right after Run, while a
 * later start needs Step calls before its effect can be seen. A view is removed at the end of its
 * test or loop pass.
 */
#include "match3/scene/clips/transform_clip_view_exec_clips.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/renderer.h"
#include "match3/board/game_logic.h"
#include "match3/scene/clips/testing/clip_fixture.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/sprite_view_com.h"

namespace Core {
namespace {
namespace transform_clip_view_exec_clips_test {

using clip_testing::ClipSpec;
using K = ActionClipEnum;
using D = ViewDatabasesKey;

class TransformClips : public clip_testing::ClipTest {};

// The swap effect's six nodes: the component, sprite and glow of each pair, the animation.
struct SwapEffect {
    EffectSwapViewCom* com;
    // In the order the clip names them: 0 is sprite A, 1 its glow, 2 sprite B, 3 its glow.
    engine::SpriteRenderer* r[4];
    engine::Animation* anim;
};

// The tag becomes part of the node names, so tag 1 makes Swap1, R0_1 to R3_1 and Anim1. The caller
// has to build the clip's node list from the same tag, or the clip looks for nodes that do not
// exist.
SwapEffect MakeSwapEffect(View* v, int tag) {
    SwapEffect e{};
    const std::string p = std::to_string(tag);
    e.com = clip_testing::Child(v, "Swap" + p)->AddComponent<EffectSwapViewCom>();
    const char* names[] = {"bombBomb", "bombCol", "bombRow", "bombFour", "glowBomb", "glowCol", "glowColRow", "glowFour"};
    // Runs parallel to names, so both lists must keep the same order: index 2 puts the sprite
    // called bombRow into bombRowSprite. The tests compare sprite names, so a slip here would show
    // up as a wrongly dressed pair.
    SpritePtr* slots[] = {&e.com->bombBombSprite, &e.com->bombColSprite, &e.com->bombRowSprite, &e.com->bombFourSprite,
                          &e.com->glowBombSprite, &e.com->glowColSprite, &e.com->glowColRowSprite, &e.com->glowFourSprite};
    for (int i = 0; i < 8; ++i) *slots[i] = std::make_shared<engine::Sprite>(names[i]);
    for (int i = 0; i < 4; ++i)
        e.r[i] = clip_testing::Child(v, "R" + std::to_string(i) + "_" + p)->AddComponent<engine::SpriteRenderer>();
    e.anim = clip_testing::Child(v, "Anim" + p)->AddComponent<engine::Animation>();
    // A swap along a row is expected to play the first clip and a swap along a column the second,
    // so the node carries both.
    e.anim->AddClip("effect_bombbombswap", 1.0f);
    e.anim->AddClip("effect_bombbombswap02", 1.0f);
    return e;
}

TEST_F(TransformClips, SwapEffectOfTwoSpecialsIsDressedAndTurnedByTheirPlaces) {
    struct Case {
        const char* name;
        ItemType self;
        int32_t row, col, otherRow, otherCol;
        ItemType other;
        std::vector<std::string> sprites;  // A, glow A, B, glow B
        std::string animation;
        float angle;
    };
    // Both sides of two swaps. A bomb is expected on pair B whichever side runs the clip, so the
    // line or the four lands on pair A even when it is the partner. The angle tells the sides
    // apart: 0 for the left or lower special, 180 for the right or upper one.
    const Case cases[] = {
        {"row line left of a bomb", ItemType::Line, 2, 3, 2, 4, ItemType::Bomb,
         {"bombRow", "glowColRow", "bombBomb", "glowBomb"}, "effect_bombbombswap", 0.0f},
        {"the bomb of that swap", ItemType::Bomb, 2, 4, 2, 3, ItemType::Line,
         {"bombCol", "glowCol", "bombBomb", "glowBomb"}, "effect_bombbombswap", 180.0f},
        {"upper of a column swap", ItemType::Four, 2, 3, 3, 3, ItemType::Bomb,
         {"bombFour", "glowFour", "bombBomb", "glowBomb"}, "effect_bombbombswap02", 180.0f},
        {"lower of a column swap", ItemType::Bomb, 3, 3, 2, 3, ItemType::Four,
         {"bombFour", "glowFour", "bombBomb", "glowBomb"}, "effect_bombbombswap02", 0.0f},
    };
    int tag = 0;
    for (const Case& c : cases) {
        auto v = Bound();
        SwapEffect e = MakeSwapEffect(v.get(), ++tag);
        const std::string p = std::to_string(tag);
        ViewDatabases d;
        d.row = c.row;
        d.col = c.col;
        d.itemType = c.self;
        // False for a bomb or a four. In the first case the line is the view's own item and this
        // flag gives bombRow; in the second the line is the partner, whose flag below is false,
        // and the same pair shows bombCol.
        d.AddValue(D::LineIsRow, c.self == ItemType::Line);
        d.AddValue(D::SwapWithItemRow, c.otherRow);
        d.AddValue(D::SwapWithItemCol, c.otherCol);
        d.AddValue(D::HasSwapWithItem, true);
        d.AddValue(D::SwapWithItemLineIsRow, false);
        d.AddValue(D::SwapWithItemType, c.other);
        // The order of the nodes carries their meaning: the component that holds the sprites, then
        // A, glow A, B and glow B, then the animation.
        Run(v.get(), {K::SetBombEffectClip, 0, 0, {"Swap" + p, "R0_" + p, "R1_" + p, "R2_" + p, "R3_" + p, "Anim" + p}, {}},
            d);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e.r[i]->spriteName(), c.sprites[static_cast<size_t>(i)]) << c.name << i;
        EXPECT_TRUE(e.anim->GetState(c.animation)->enabled) << c.name;
        EXPECT_FLOAT_EQ(v->rotation(), c.angle) << c.name;
        // The view is expected on its own item's cell, not halfway between the two: the bomb of
        // the second case sits at column 4 while its partner is at column 3.
        const Point cell = logic->getXY(c.row, c.col);
        EXPECT_FLOAT_EQ(v->x(), cell.x) << c.name;
        v->remove();
    }
}

// The specials' swap effect as content gives it: the sprites are fields of
// the template's EffectSwapViewCom, found by the clip on its node.
TEST_F(TransformClips, TheSwapEffectTemplateDressesItsPairs) {
    // The field names must match the members of EffectSwapViewCom, and both animation clips are
    // listed although this swap along a row plays just the first.
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "SwapEffect", "children": [
        {"name": "swap", "components": ["EffectSwapViewCom"],
         "fields": {"EffectSwapViewCom": {"bombBombSprite": "bombBomb", "bombColSprite": "bombCol",
                                          "bombRowSprite": "bombRow", "bombFourSprite": "bombFour",
                                          "glowBombSprite": "glowBomb", "glowColSprite": "glowCol",
                                          "glowColRowSprite": "glowColRow", "glowFourSprite": "glowFour"}}},
        {"name": "a", "components": ["SpriteRenderer"]}, {"name": "glowA", "components": ["SpriteRenderer"]},
        {"name": "b", "components": ["SpriteRenderer"]}, {"name": "glowB", "components": ["SpriteRenderer"]},
        {"name": "Ani", "components": ["Animation"],
         "fields": {"Animation": {"clips": [{"name": "effect_bombbombswap"}, {"name": "effect_bombbombswap02"}]}}}]})");
    auto v = Bound();
    engine::GameObject* effect = clip_testing::FromTemplate(v.get(), tree);
    ViewDatabases d;
    d.row = 2;
    d.col = 3;
    d.itemType = ItemType::Line;
    d.AddValue(D::LineIsRow, true);
    d.AddValue(D::SwapWithItemRow, 2);
    d.AddValue(D::SwapWithItemCol, 4);
    d.AddValue(D::HasSwapWithItem, true);
    d.AddValue(D::SwapWithItemLineIsRow, false);
    d.AddValue(D::SwapWithItemType, ItemType::Bomb);
    // The nodes are given as paths from the view, so they start with the name of the template's
    // root. The data repeats the first case of the test above, a row line at column 3 and a bomb
    // at column 4, and the same four sprites are expected.
    Run(v.get(),
        {K::SetBombEffectClip, 0, 0, {"SwapEffect/swap", "SwapEffect/a", "SwapEffect/glowA", "SwapEffect/b",
                                       "SwapEffect/glowB", "SwapEffect/Ani"}, {}},
        d);
    // Looks a child up from the template's root, so its names go without the SwapEffect prefix
    // that the clip's paths need.
    auto sprite = [effect](const char* n) {
        return effect->transform()->Find(n)->gameObject()->GetComponent<engine::SpriteRenderer>()->spriteName();
    };
    EXPECT_EQ(sprite("a"), "bombRow");
    EXPECT_EQ(sprite("glowA"), "glowColRow");
    EXPECT_EQ(sprite("b"), "bombBomb");
    EXPECT_EQ(sprite("glowB"), "glowBomb");
    EXPECT_TRUE(effect->transform()->Find("Ani")->gameObject()->GetComponent<engine::Animation>()->GetState(
        "effect_bombbombswap")->enabled);
    v->remove();
}

TEST_F(TransformClips, LightningSpansTheTwoCells) {
    auto v = Bound();
    ViewDatabases d;
    d.row = 2;
    d.col = 2;
    d.AddValue(D::SelectItemRow, 2);
    d.AddValue(D::SelectItemCol, 5);
    // With no params the lightning is centred between the view's cell, column 2, and the selected
    // cell, column 5.
    Run(v.get(), {K::LightningShapeClip, 0, 0, {}, {}}, d);
    const Point s = logic->getXY(2, 2), e = logic->getXY(2, 5);
    EXPECT_FLOAT_EQ(v->x(), (s.x + e.x) * 0.5f);
    // Belongs to a span of three columns; moving either cell means working out this number again.
    EXPECT_FLOAT_EQ(v->scaleX(), 0.9375f);
    EXPECT_FLOAT_EQ(v->rotation(), 0.0f);  // from the start toward the end, on the right
    // With the param 1 the view stays on the start cell instead of the midpoint.
    Run(v.get(), {K::LightningShapeClip, 0, 0, {}, {"1"}}, d);
    EXPECT_FLOAT_EQ(v->x(), s.x);
    // Starting at column 6 with the end still at column 5 reverses the direction. The sign counts
    // in the check below: -180 and 180 are the same turn but not equal floats.
    d.col = 6;  // the end now lies to the left
    Run(v.get(), {K::LightningShapeClip, 0, 0, {}, {}}, d);
    EXPECT_FLOAT_EQ(v->rotation(), -180.0f);
    v->remove();
}

TEST_F(TransformClips, ScheduledSettersChangeTheViewAndItsNodesAtTheirStart) {
    auto v = Bound();
    engine::GameObject* a = Child(v.get(), "A");
    auto* sprite = a->AddComponent<engine::SpriteRenderer>();
    auto* list = v->getSceneObject()->AddComponent<SpriteViewCom>();
    // Two sprites, so that picking index 1 can be told from falling back to the first entry.
    list->sprites.push_back(std::make_shared<engine::Sprite>("zero"));
    list->sprites.push_back(std::make_shared<engine::Sprite>("one"));
    // Read before the clips run, because the depth change is relative. Two names in the node list
    // at 0.1 each give z + 0.2, so the None entry counts as well.
    const float z = v->z();
    // The params are indices into the view's sprite list and pair up with the nodes: A takes index
    // 1, the sprite called one. The 0.5 is the offset later seen in offsetX.
    Run(v.get(), {K::ChangeSpriteClip, 0.25f, 0, {"A", "None"}, {"1", "0"}, 0.5f, 0.25f, 0.1f});
    Run(v.get(), {K::SetScaleClip, 0.25f, 0, {"A"}, {"2", "3", "4"}});
    // The bars enclose the numbers of one vector, here x 1.5 and y -2.
    Run(v.get(), {K::TriggerSetLocalPositionClip, 0.25f, 0, {"A"}, {"|1.5||-2|"}});
    // The angle stands first in the node list, ahead of the nodes it applies to.
    Run(v.get(), {K::SetRotationClip, 0.25f, 0, {"45", "A"}, {}});
    Run(v.get(), {K::SetSpriteRectClip, 0.25f, 0, {"A"}, {"0.5", "0.75"}});
    // Here four node entries hold red, green, blue and alpha, and the node names follow them.
    Run(v.get(), {K::TriggerSetColorClip, 0.25f, 0, {"1", "0", "0", "0.5", "A"}, {}});
    // The first step ends before 0.25, so nothing may have changed yet; the second one passes it
    // and the six clips take effect.
    Step();
    EXPECT_EQ(sprite->spriteName(), "");
    Step();
    EXPECT_EQ(sprite->spriteName(), "one");
    EXPECT_FLOAT_EQ(v->offsetX(), 0.5f);
    EXPECT_NEAR(v->z(), z + 0.2f, 1e-6f);  // the depth offset once per node
    EXPECT_EQ(a->transform()->localScale(), (engine::Vector3{2, 3, 4}));
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().y, -2.0f);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite->size.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    v->remove();
}

TEST_F(TransformClips, DrawingOrderMinusOneRestoresTheDefaultAndABadOneLogsAndUsesZero) {
    // Loaded before the view is bound with id 700; the same id gives the default order that -1 is
    // compared with.
    LoadTables({}, {{700, 700, 7, ""}});
    auto v = Bound(700);
    engine::ScopedLogCapture log;
    Run(v.get(), {K::TriggerSetZOrderClip, 0, 0, {}, {"3"}});
    EXPECT_EQ(v->zOrder(), 3);
    // The order is still 3 from the clip before, so this has to replace a set value and not merely
    // leave a fresh view alone.
    Run(v.get(), {K::TriggerSetZOrderClip, 0, 0, {}, {"-1"}});
    EXPECT_EQ(v->zOrder(), EngineViewZOrder::getZOrder(static_cast<EngineViewId>(700)));
    Run(v.get(), {K::TriggerSetZOrderClip, 0, 0, {}, {"x"}});
    EXPECT_EQ(v->zOrder(), 0);
    EXPECT_TRUE(log.Contains("zOrder error x"));
    // A null view is named in the engine's log.
    ViewDatabases d;
    d.itemHashCode = 12;
    // With no view to ask, the hash in the message can come just from the data, which is why it is
    // set to 12 here.
    Run(nullptr, {K::TriggerSetZOrderClip, 0, 0, {}, {"3"}}, d);
    EXPECT_TRUE(log.Contains("view is null hashcode 12"));
    v->remove();
}

}  // namespace transform_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
