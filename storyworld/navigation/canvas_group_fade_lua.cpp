/*
 * Registers the three fade components as script classes in a Lua environment, with small lambdas
 * that forward to the C++ calls. The shared lookup and fields are added first by one template,
 * which returns the class so that each fade can chain its own methods after them.
 */
#include "storyworld/navigation/canvas_group_fade_lua.h"

#include <functional>

#include "engine/game_object.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/navigation/canvas_group_fade.h"

namespace storyworld {

namespace {

using FadeDone = std::function<void()>;

// The fields every fade shares, and its lookup on an object.
template <class T>
Lua::Class<T>& FadeCommon(Lua::Class<T>& c) {
    // T must have all four float fields. Get gives nil for a null object or one without the
    // component. Since end is a Lua keyword, scripts have to write f["end"].
    return c.Static("Get", [](engine::GameObject* go) { return go ? go->GetComponent<T>() : nullptr; })
        .Property("delay", [](T* f) { return f->delay; }, [](T* f, float v) { f->delay = v; })
        .Property("duration", [](T* f) { return f->duration; }, [](T* f, float v) { f->duration = v; })
        .Property("start", [](T* f) { return f->start; }, [](T* f, float v) { f->start = v; })
        .Property("end", [](T* f) { return f->end; }, [](T* f, float v) { f->end = v; });
}

}  // namespace

// The Class objects are locals; what they register stays in env after they are gone.
void InstallFadeBindings(Lua::Env& env) {
    Lua::Class<CanvasGroupFade> group(env, "CanvasGroupFade");
    FadeCommon(group)
        .Method("exec", [](CanvasGroupFade* f, FadeDone cb) { f->exec(std::move(cb)); })
        .Method("set", [](CanvasGroupFade* f, float alpha) { f->set(alpha); })
        .Method("Reset", [](CanvasGroupFade* f, float start, float end, float duration, float delay) { f->Reset(start, end, duration, delay); })
        .Method("Cancel", [](CanvasGroupFade* f) { f->Cancel(); });
    Lua::Class<ImageFade> image(env, "ImageFade");
    FadeCommon(image).Method("Stop", [](ImageFade* f) { f->Stop(); });
    Lua::Class<TextFade> text(env, "TextFade");
    // A script may call exec with no argument: the fade runs and the empty callback is tested
    // before use.
    FadeCommon(text)
        .Property("endAlpha", [](TextFade* f) { return f->endAlpha; }, [](TextFade* f, float v) { f->endAlpha = v; })
        .Method("exec", [](TextFade* f, FadeDone cb) { f->exec(std::move(cb)); })
        .Method("set", [](TextFade* f, float alpha) { f->set(alpha); })
        .Method("Cancel", [](TextFade* f) { f->Cancel(); });
}

}  // namespace storyworld
