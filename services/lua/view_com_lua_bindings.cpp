/*
 * Offers the view components to Lua by registering each class with the methods, fields and
 * properties that scripts may use. Most entries bind a member directly; small lambdas step in
 * where a value needs converting, chiefly sprite lists and vertices. ToLua and FromLua carry the
 * lists across the const difference between the components and the Sprite binding.
 */
#include "services/lua/view_com_lua_bindings.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "match3/view/builder_view_com.h"
#include "match3/view/level_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/wind_mill_view_com.h"
#include "services/lua/binding/lua_binding.h"

namespace Services {

namespace {

using LuaSprites = std::vector<std::shared_ptr<engine::Sprite>>;

// The components hold const sprites but the binding is made for plain Sprite, so const is cast
// away; the class offers scripts only a name getter. The result is a new list sharing the same
// sprites: a script that edits it changes the component only by assigning the list back.
LuaSprites ToLua(const Core::SpriteList& list) {
    LuaSprites out;
    for (const auto& s : list) out.push_back(std::const_pointer_cast<engine::Sprite>(s));
    return out;
}

// Const comes back by the pointer conversion, and ownership is shared, so a sprite lives at least
// as long as the list holding it.
Core::SpriteList FromLua(const LuaSprites& list) { return Core::SpriteList(list.begin(), list.end()); }

}  // namespace

void InstallViewComLuaBindings(Lua::Env& env) {
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    using Core::BoosterMachineViewCom;
    // curIndex has a getter only, since the component itself moves it.
    Lua::Class<BoosterMachineViewCom>(env, "BoosterMachineViewCom")
        .Method("Reset", &BoosterMachineViewCom::Reset)
        .Method("ChangedTool", &BoosterMachineViewCom::ChangedTool)
        .Property(
            "toolSpriteList", [](BoosterMachineViewCom* c) { return ToLua(c->toolSpriteList); },
            [](BoosterMachineViewCom* c, LuaSprites v) { c->toolSpriteList = FromLua(v); })
        .Property(
            "toolSpriteBList", [](BoosterMachineViewCom* c) { return ToLua(c->toolSpriteBList); },
            [](BoosterMachineViewCom* c, LuaSprites v) { c->toolSpriteBList = FromLua(v); })
        .Property(
            "spriteGo", [](BoosterMachineViewCom* c) { return c->spriteGo; },
            [](BoosterMachineViewCom* c, engine::GameObject* go) { c->spriteGo = go; })
        .Property("curIndex", [](BoosterMachineViewCom* c) { return c->_curIndex; });
    Lua::Class<Core::ChangeFontViewCom>(env, "ChangeFontViewCom").Field("font", &Core::ChangeFontViewCom::font);
    using Core::MyOutline;
    Lua::Class<MyOutline>(env, "MyOutline")
        .Field("OutlineWidth", &MyOutline::OutlineWidth)
        // The glyph quads as {x, y} points, in order: the outline copies come
        // back beneath them.
        .Method("ModifyVertices", [](MyOutline* o, std::vector<std::vector<double>> points) {
            std::vector<Core::UIVertex> verts;
            for (const auto& p : points) {
                Core::UIVertex v;
                // Missing coordinates count as 0 and further ones are ignored: {5} becomes (5, 0,
                // 0) and {} the origin.
                v.position = {p.size() > 0 ? static_cast<float>(p[0]) : 0.0f, p.size() > 1 ? static_cast<float>(p[1]) : 0.0f, 0};
                verts.push_back(v);
            }
            // The call works on verts in place and may make it longer, so the result is built from
            // verts and not from points.
            o->ModifyVertices(verts);
            std::vector<std::vector<double>> out;
            for (const auto& v : verts) out.push_back({v.position.x, v.position.y});
            return out;
        });
    using Core::WindMillCollectViewCom;
    Lua::Class<WindMillCollectViewCom>(env, "WindMillCollectViewCom")
        .Method("setCollectSprite", &WindMillCollectViewCom::setCollectSprite);
    using Core::TokenDoubleTipCom;
    Lua::Class<TokenDoubleTipCom>(env, "TokenDoubleTipCom")
        .Field("maxShowCount", &TokenDoubleTipCom::maxShowCount)
        .Field("hideDay", &TokenDoubleTipCom::hideDay)
        .Method("IsTimePass", &TokenDoubleTipCom::IsTimePass)
        .Method("IsCountPass", &TokenDoubleTipCom::IsCountPass);
    using Core::PocketWatchItemViewCom;
    // Both entries have getters only; a script reads them but cannot replace them.
    Lua::Class<PocketWatchItemViewCom>(env, "PocketWatchItemViewCom")
        .Property("numGo", [](PocketWatchItemViewCom* c) { return c->numGo; })
        .Property("AddStep", [](PocketWatchItemViewCom* c) { return ToLua(c->AddStep); });
}

}  // namespace Services
