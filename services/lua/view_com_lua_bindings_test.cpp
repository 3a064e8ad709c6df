// The item view components the level's screens drive from Lua, through the
// game's own Lua host: each class's face as a script uses it.
#include "services/lua/view_com_lua_bindings.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "match3/view/builder_view_com.h"
#include "match3/view/level_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/wind_mill_view_com.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace view_com_lua_bindings_test {

// Boots the host on top of the base fixture, so that the bindings are reached through global() and
// doString just as game scripts reach them.
class ViewComLua : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        engine::FrameDriver::Reset();
        // The script goes into the boot bundle before the host boots, and being empty it adds
        // nothing of its own to the tests' globals.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "");
        host().BootingUpInit();
    }
    void TearDown() override {
        engine::FrameDriver::Reset();
        LuaManager::ResetForTests();
        LuaHostTest::TearDown();
    }
    // The text is put after "return", so it must be an expression, not a statement, and must yield
    // at least one value for [0] to exist.
    Lua::LuaValue Eval(const std::string& expr) { return host().doString("return " + expr)[0]; }
    static Core::SpritePtr Named(const char* n) { return std::make_shared<const engine::Sprite>(n); }
};

TEST_F(ViewComLua, TheBoosterMachineCyclesItsToolPictures) {
    auto* go = engine::GameObject::Create("booster");
    auto* image = engine::GameObject::Create("image");
    auto* shown = image->AddComponent<engine::Image>();
    auto* booster = go->AddComponent<Core::BoosterMachineViewCom>();
    // The component draws on the Image of another object, so the test watches that Image through
    // shown.
    booster->spriteGo = image;
    booster->toolSpriteList = {Named("hammer"), Named("glove"), Named("shuffle")};
    host().global().Set("booster", booster);
    host().doString(R"(
        seen = {}
        booster:Reset()
        for i = 1, 4 do booster:ChangedTool(); seen[#seen + 1] = booster.curIndex end
        names = {}
        for _, s in ipairs(booster.toolSpriteList) do names[#names + 1] = s.name end
    )");
    // Three pictures and four changes: the index leaves 0, runs 1, 2, wraps to 0 and ends at 1.
    EXPECT_EQ(Eval("table.concat(seen, ',')").AsString(), "1,2,0,1");
    EXPECT_EQ(Eval("table.concat(names, ',')").AsString(), "hammer,glove,shuffle");
    // Index 1 counts from zero in the C++ list, hence the second picture.
    EXPECT_EQ(shown->sprite->name(), "glove");
    // One picture stays at 0.
    host().doString("booster.toolSpriteList = { booster.toolSpriteList[3] } booster:Reset() booster:ChangedTool()");
    // Lua counts from 1, so toolSpriteList[3] was "shuffle"; in a list of one, the step from 0
    // wraps straight back to 0.
    EXPECT_EQ(Eval("booster.curIndex").AsInteger(), 0);
    EXPECT_EQ(shown->sprite->name(), "shuffle");
}

TEST_F(ViewComLua, FontOutlineWindmillAndTipFaces) {
    auto* go = engine::GameObject::Create("text");
    auto* font = go->AddComponent<Core::ChangeFontViewCom>();
    auto* outline = go->AddComponent<Core::MyOutline>();
    outline->effectDistance = {2, -2};
    auto* tip = go->AddComponent<Core::TokenDoubleTipCom>();
    auto* windmill = go->AddComponent<Core::WindMillCollectViewCom>();
    // setCollectSprite is later called with 4 and must pick "mill4", the second entry, so the
    // number is not a plain list index.
    windmill->windMillCollectSpriteList = {Named("mill3"), Named("mill4")};
    // Builds the chain copy, Ani, Ani, wind, with the renderer on the innermost object; the script
    // passes only the outermost one.
    auto* copy = engine::GameObject::Create("copy");
    auto* ani = engine::GameObject::Create("Ani");
    ani->transform()->SetParent(copy->transform());
    auto* ani2 = engine::GameObject::Create("Ani");
    ani2->transform()->SetParent(ani->transform());
    auto* wind = engine::GameObject::Create("wind");
    wind->transform()->SetParent(ani2->transform());
    auto* windRenderer = wind->AddComponent<engine::SpriteRenderer>();
    auto g = host().global();
    g.Set("font", font);
    g.Set("outline", outline);
    g.Set("tip", tip);
    g.Set("windmill", windmill);
    g.Set("copy", copy);
    host().doString(R"(
        font.font = "Title_SDF"
        glyph = { {0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1} }
        drawn = outline:ModifyVertices(glyph)
        tip.hideDay = 5
        windmill:setCollectSprite(copy, 4)
    )");
    EXPECT_EQ(font->font, "Title_SDF");
    // Eight outline passes of six vertices each beneath the glyph, which comes last.
    EXPECT_EQ(Eval("#drawn").AsInteger(), 54);
    // Vertex 54 is the glyph's own last point {0, 1}, so its y must come back unshifted.
    EXPECT_DOUBLE_EQ(Eval("drawn[54][2]").AsNumber(), 1.0);
    // The first vertex is an outline copy of {0, 0}, moved by the effect distance of 2; math.abs
    // leaves open which side the first pass draws.
    EXPECT_DOUBLE_EQ(Eval("math.abs(drawn[1][1])").AsNumber(), 2.0);
    EXPECT_EQ(windRenderer->spriteName(), "mill4");
    // hideDay is 5, so the limit is 432000 seconds: exactly that has not passed, one second more
    // has, and a negative difference counts by its size.
    EXPECT_FALSE(Eval("tip:IsTimePass(5 * 86400)").AsBool());
    EXPECT_TRUE(Eval("tip:IsTimePass(5 * 86400 + 1)").AsBool());
    EXPECT_TRUE(Eval("tip:IsTimePass(-(5 * 86400 + 1))").AsBool());
    // maxShowCount keeps its default here; a count of 2 is still within the limit and 3 is not.
    EXPECT_TRUE(Eval("tip:IsCountPass(2)").AsBool());
    EXPECT_FALSE(Eval("tip:IsCountPass(3)").AsBool());
}

}  // namespace view_com_lua_bindings_test
}  // namespace
}  // namespace Services
