/*
 * Exposes the four balloon components to Lua scripts and to object templates through two separate
 * entry points. InstallBalloonBindings works on one Lua::Env: it builds each class with shared
 * helper templates, then adds the members that differ, above all `talk`.
 * RegisterBalloonComponentKinds needs no environment; it records kind names and field pointers
 * with the engine, so a template can create a balloon and wire its parts by name. The Lua lambdas
 * are thin and hold no state, so whatever a script reads or sets lives in the component itself.
 */
#include "story/npc/balloon_lua.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/balloon.h"

namespace story {

namespace {
using BalloonCallback = std::function<void()>;

// Adds the members that all four classes share and returns the same class object, so calls can be
// chained. T must have `quit`, `main` and `duration`, since the lambdas are compiled against it.
template <class T>
Lua::Class<T>& BalloonCommon(Lua::Class<T>& c) {
    // `Get` is static because a script starts from a game object and has no balloon yet. A null
    // object gives null instead of a component lookup.
    return c.Static("Get", [](engine::GameObject* go) { return go ? go->GetComponent<T>() : nullptr; })
        .Method("quit", [](T* b, BalloonCallback onFinish) { b->quit(std::move(onFinish)); })
        .Property("main", [](T* b) { return b->main; }, [](T* b, engine::RectTransform* r) { b->main = r; })
        .Property("duration", [](T* b) { return b->duration; }, [](T* b, float d) { b->duration = d; });
}

// Kept apart from BalloonCommon because BalloonEllipsis is bound without `init` and `stem`; the
// other three classes go through both helpers.
template <class T>
void BalloonInit(Lua::Class<T>& c) {
    c.Method("init", [](T* b, int32_t npcId) { b->init(npcId); })
        .Property("stem", [](T* b) { return b->stem; }, [](T* b, engine::RectTransform* r) { b->stem = r; });
}
}  // namespace

void InstallBalloonBindings(Lua::Env& env) {
    Lua::Class<engine::RectTransform>(env, "RectTransform")
        .Property("gameObject", [](engine::RectTransform* r) { return r->gameObject(); });
    // Image is bound without members: scripts only pass images along, through properties such as
    // `commonImage` and `image`.
    Lua::Class<engine::Image>(env, "Image");
    Lua::Class<engine::Text>(env, "Text").Property("text", [](engine::Text* t) { return t->text; });

    Lua::Class<BalloonText> text(env, "BalloonText");
    BalloonCommon(text);
    BalloonInit(text);
    // The offset comes in as two plain numbers and is joined here, so a script's 10, 20 reaches
    // the component as {10, 20}.
    text.Method("talk",
                [](BalloonText* b, std::string sentence, engine::Transform* target, float ox, float oy, float childDuration,
                   bool showLeft, bool isShock) {
                    b->talk(sentence, target, {ox, oy}, childDuration, showLeft, isShock);
                })
        .Property("text", [](BalloonText* b) { return b->text; }, [](BalloonText* b, engine::Text* t) { b->text = t; })
        .Property("commonImage", [](BalloonText* b) { return b->commonImage; },
                  [](BalloonText* b, engine::Image* i) { b->commonImage = i; })
        .Property("shockImage", [](BalloonText* b) { return b->shockImage; },
                  [](BalloonText* b, engine::Image* i) { b->shockImage = i; });

    Lua::Class<BalloonSprite> sprite(env, "BalloonSprite");
    BalloonCommon(sprite);
    BalloonInit(sprite);
    // The last two flags are fixed to false here and for BalloonExpression, so scripts can choose
    // them on the text balloon alone.
    sprite
        .Method("talk",
                [](BalloonSprite* b, std::shared_ptr<engine::Sprite> s, engine::Transform* target, float ox, float oy,
                   float childDuration) { b->talk(s, target, {ox, oy}, childDuration, false, false); })
        .Property("image", [](BalloonSprite* b) { return b->image; },
                  [](BalloonSprite* b, engine::Image* i) { b->image = i; });

    Lua::Class<BalloonExpression> expression(env, "BalloonExpression");
    BalloonCommon(expression);
    BalloonInit(expression);
    expression
        .Method("talk",
                [](BalloonExpression* b, std::string name, engine::Transform* target, float ox, float oy,
                   float childDuration) { b->talk(name, target, {ox, oy}, childDuration, false, false); })
        .Method("SetShowBalloon", [](BalloonExpression* b, bool show) { b->SetShowBalloon(show); })
        .Property("showTransform", [](BalloonExpression* b) { return b->showTransform; },
                  [](BalloonExpression* b, engine::RectTransform* r) { b->showTransform = r; });

    Lua::Class<BalloonEllipsis> ellipsis(env, "BalloonEllipsis");
    BalloonCommon(ellipsis);
    ellipsis.Method("talk", [](BalloonEllipsis* b, engine::Transform* target, float ox, float oy, float childDuration) {
        b->talk(target, {ox, oy}, childDuration);
    });
}

namespace {

// The body, stem and timing every balloon's template sets.
template <class T>
void BalloonBaseFields(const std::string& kind) {
    using engine::ComponentFields;
    // T is given explicitly because `&BalloonBase::main` names the base class, and the concrete
    // component could not be deduced from it.
    ComponentFields::AddOf<T>(kind, "main", &BalloonBase::main);
    ComponentFields::AddOf<T>(kind, "stem", &BalloonBase::stem);
    ComponentFields::AddOf<T>(kind, "duration", &BalloonBase::duration);
}

}  // namespace

void RegisterBalloonComponentKinds() {
    using engine::ComponentFields;
    // The Has checks keep a second call from registering a kind twice. The field entries further
    // down have no such check and are added on every call.
    if (!engine::ComponentRegistry::Has("BalloonText")) engine::ComponentRegistry::Register<BalloonText>("BalloonText");
    if (!engine::ComponentRegistry::Has("BalloonSprite"))
        engine::ComponentRegistry::Register<BalloonSprite>("BalloonSprite");
    if (!engine::ComponentRegistry::Has("BalloonExpression"))
        engine::ComponentRegistry::Register<BalloonExpression>("BalloonExpression");
    if (!engine::ComponentRegistry::Has("BalloonEllipsis"))
        engine::ComponentRegistry::Register<BalloonEllipsis>("BalloonEllipsis");
    BalloonBaseFields<BalloonText>("BalloonText");
    ComponentFields::Add("BalloonText", "text", &BalloonText::text);
    ComponentFields::Add("BalloonText", "commonImage", &BalloonText::commonImage);
    ComponentFields::Add("BalloonText", "shockImage", &BalloonText::shockImage);
    BalloonBaseFields<BalloonSprite>("BalloonSprite");
    ComponentFields::Add("BalloonSprite", "image", &BalloonSprite::image);
    BalloonBaseFields<BalloonExpression>("BalloonExpression");
    ComponentFields::Add("BalloonExpression", "showTransform", &BalloonExpression::showTransform);
    // Templates set this flag directly as a field, while scripts go through SetShowBalloon.
    ComponentFields::Add("BalloonExpression", "isShowBalloon", &BalloonExpression::isShowBalloon);
    // The ellipsis lists its two fields itself rather than through BalloonBaseFields, which would
    // also add a stem.
    ComponentFields::Add("BalloonEllipsis", "main", &BalloonEllipsis::main);
    ComponentFields::Add("BalloonEllipsis", "duration", &BalloonEllipsis::duration);
}

}  // namespace story
