#include "engine/text_generator.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui_graphics.h"
#include "engine/ui_tree_dump.h"

namespace engine {
namespace {
namespace text_generator_test {

TextGenerationSettings Table(Vector2 extents) {
    TextGenerationSettings s;
    s.font = Font::FixedAdvance("t", 0.5f, {{U'W', 1.0f}});
    s.fontSize = 20;  // 10 wide, 20 high
    s.generationExtents = extents;
    s.pivot = {0, 1};  // upper left at the origin
    return s;
}

TEST(TextGenerator, TagsDrawNothingAndQuadsDrawOne) {
    TextGenerator g;
    ASSERT_TRUE(g.Populate("<color=#ff0000>a b</color><b>c</b><size=40>d</size><quad size=30 width=2 />x<bad>", Table({})));
    // a, b, c, d, quad, x and the five characters of the unknown tag "<bad>" (drawn as text).
    EXPECT_EQ(g.vertexCount(), (6 + 5) * 4);
    ASSERT_EQ(g.quads().size(), 1u);
    EXPECT_EQ(g.quads()[0].vertexStart, 16);
    // Upper left, upper right, lower right, lower left; the tag's colour.
    const auto& v = g.verts();
    EXPECT_FLOAT_EQ(v[0].position.x, 0);
    EXPECT_FLOAT_EQ(v[1].position.x, 10);
    EXPECT_FLOAT_EQ(v[2].position.y, v[3].position.y);
    EXPECT_EQ(v[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(v[8].color, Color::white());
    // The quad is size x width wide; d at size 40 is 20 wide.
    EXPECT_FLOAT_EQ(v[17].position.x - v[16].position.x, 60);
    EXPECT_FLOAT_EQ(v[13].position.x - v[12].position.x, 20);
    // A unit record per UTF-16 unit, tags 0 wide.
    EXPECT_EQ(g.characterCount(), 81);
    EXPECT_FLOAT_EQ(g.characters()[0].charWidth, 0);
    EXPECT_FLOAT_EQ(g.characters()[15].charWidth, 10);
}

TEST(TextGenerator, BreaksLinesByWidth) {
    const struct {
        const char* text;
        float width, height;
        std::vector<int> starts;
        int visible;
    } cases[] = {
        {"aaa bbb ccc", 65, 0, {0, 4, 8}, 11},       // at blanks
        {"aaaaaaaaaa", 45, 0, {0, 4, 8}, 10},        // inside a word that cannot fit
        {"ab\ncd", 1000, 0, {0, 3}, 5},              // line feeds
        {"aaa bbb ccc", 65, 40, {0, 4}, 8},          // two lines fit
        {"WWWW", 35, 0, {0, 1, 2, 3}, 4},            // per-character advances
    };
    for (const auto& c : cases) {
        TextGenerationSettings s = Table({c.width, c.height});
        if (c.height == 0) s.verticalOverflow = VerticalWrapMode::Overflow;
        TextGenerator g;
        g.Populate(c.text, s);
        std::vector<int> starts;
        for (const auto& l : g.lines()) starts.push_back(l.startCharIdx);
        EXPECT_EQ(starts, c.starts) << c.text;
        EXPECT_EQ(g.characterCountVisible(), c.visible) << c.text;
        for (int i = 0; i < g.vertexCount(); ++i) EXPECT_LE(g.verts()[static_cast<size_t>(i)].position.x, c.width + 0.01f) << c.text;
    }
    TextGenerator g;
    EXPECT_FLOAT_EQ(g.GetPreferredWidth("ab <size=40>c</size>\nabcdef", Table({})), 60);
    EXPECT_FLOAT_EQ(g.GetPreferredHeight("aaa bbb ccc", Table({65, 0})), 60);
}

TEST(TextGenerator, AlignsLines) {
    TextGenerationSettings s = Table({100, 100});
    s.textAnchor = TextAnchor::MiddleRight;
    TextGenerator g;
    g.Populate("ab", s);
    EXPECT_FLOAT_EQ(g.verts()[0].position.x, 80);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, -40);
}

TEST(TextGenerator, DejaVuAdvancesAddUp) {
    auto font = Font::BuiltinFallback();
    ASSERT_NE(font, nullptr);
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 32;
    TextGenerator g;
    EXPECT_NEAR(g.GetPreferredWidth("Hello, world", s), font->Measure("Hello, world", 32), 1e-3);
}

TEST(TextGraphic, MeshEffectsAndTheTreeDump) {
    GameObject* go = GameObject::Create("Label");
    go->AddComponent<RectTransform>()->sizeDelta = {35, 100};
    auto* t = go->AddComponent<Text>();
    t->fontSize = 20;
    int marks = 0;
    t->RegisterDirtyLayoutCallback([&] { ++marks; });
    t->SetText("ab cd");
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(t->vertices().size(), 16u);
    auto* shadow = go->AddComponent<Shadow>();
    EXPECT_TRUE(t->verticesDirty());
    // The triangle stream doubled: the shadow first, the glyphs on top.
    ASSERT_EQ(t->vertices().size(), 48u);
    EXPECT_FLOAT_EQ(t->vertices()[0].position.x + 0, t->vertices()[24].position.x + 1);
    shadow->SetEnabled(false);
    EXPECT_EQ(t->vertices().size(), 16u);
    const auto dump = DumpUITree(go);
    EXPECT_EQ(dump["text"], "ab cd");
    EXPECT_EQ(dump["lineCount"], 2);
    Object::DestroyImmediate(go);
}

}  // namespace text_generator_test
}  // namespace
}  // namespace engine
