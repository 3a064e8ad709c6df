/*
 * Publishes the opening video's login service, its players and a few engine types as script
 * classes in one Lua environment. Each Class call opens one type under its script name, and the
 * calls chained to it add methods, properties and fields. Members that can be bound as they stand
 * are given as member pointers, while lambdas adapt callbacks, accessors and plain values. A
 * script gets from the service to a player through Instance and then playerController, and from
 * there works on the player's own fields.
 */
#include "startup/video/video_lua_bindings.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/timeline.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/video/cg_players.h"

namespace {
using Fn = std::function<void()>;
}  // namespace

// The quoted names are what scripts look up, so a C++ member can be renamed here without touching
// a script, while a changed string breaks each script that uses it. The bindings go into the
// environment passed in, so a second environment needs its own call.
void InstallVideoBindings(Lua::Env& env) {
    // What the players' fields hold, as far as the scripts look into them.
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Method("SetActive", [](engine::GameObject* g, bool on) { g->SetActive(on); });
    // Registered with no members: the type gets a script name, but this registration gives a
    // script nothing to read or call on it.
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<engine::Image>(env, "Image");
    // Only a getter is given for text, so this registration offers reading and no setter.
    Lua::Class<engine::Text>(env, "Text").Property("text", [](engine::Text* t) { return t->text; });
    Lua::Class<engine::VideoClip>(env, "VideoClip")
        .Property("name", [](engine::VideoClip* c) { return c->name; })
        .Property("length", [](engine::VideoClip* c) { return c->length; });
    // The cast on clip changes only the pointer's constness. The result still shares ownership
    // with the player's pointer and no clip is copied. It also has the type that PlayVideoClip of
    // CGTimelineControl takes, so a script can read a clip from one player and pass it on.
    Lua::Class<engine::VideoPlayer>(env, "VideoPlayer")
        .Property("clip", [](engine::VideoPlayer* v) { return std::const_pointer_cast<engine::VideoClip>(v->clip); })
        .Method("Play", &engine::VideoPlayer::Play)
        .Method("Pause", &engine::VideoPlayer::Pause)
        .Method("Stop", &engine::VideoPlayer::Stop)
        .Property("isPlaying", [](engine::VideoPlayer* v) { return v->isPlaying(); })
        .Property("time", [](engine::VideoPlayer* v) { return v->time(); });
    // Both numbers are read at the moment of access, so a script that stores one in a local holds
    // a snapshot and must read again to follow the playback.
    Lua::Class<engine::PlayableDirector>(env, "PlayableDirector")
        .Property("time", [](engine::PlayableDirector* d) { return d->time; })
        .Property("duration", [](engine::PlayableDirector* d) { return d->duration; });

    // Instance asks for the singleton inside its getter, so installing the bindings does not
    // itself request the service. RegisterAndExecute needs a lambda that fixes the callback's type
    // to a function taking one bool.
    Lua::Class<CgLoginController>(env, "CgLoginController")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<CgLoginController>(); })
        .Method("Init", &CgLoginController::Init)
        .Method("Enter", &CgLoginController::Enter)
        .Method("Exit", &CgLoginController::Exit)
        .Method("RegisterAndExecute", [](CgLoginController* c, std::function<void(bool)> cb) { c->RegisterAndExecute(std::move(cb)); })
        .Method("SwitchAudioListen", &CgLoginController::SwitchAudioListen)
        .Method("ApplySkip", &CgLoginController::ApplySkip)
        .Method("Enable", &CgLoginController::Enable)
        .Method("IsInitialized", &CgLoginController::IsInitialized)
        .Property("playerController", [](CgLoginController* c) { return c->playerController(); });

    // Fn fixes the finish callback to a function with no arguments and no result. Each Field is
    // given as a pointer to the member, so it reaches the player's present value and not one
    // captured at registration.
    Lua::Class<CGPlayerController>(env, "CGPlayerController")
        .Method("registerFinish", [](CGPlayerController* p, Fn f) { p->registerFinish(std::move(f)); })
        .Method("SetSkipBtnState", &CGPlayerController::SetSkipBtnState)
        .Method("SkipCG", &CGPlayerController::SkipCG)
        .Field("CGPlayer", &CGPlayerController::CGPlayer)
        .Field("CGVideoPlayer", &CGPlayerController::CGVideoPlayer)
        .Field("btnObj", &CGPlayerController::btnObj)
        .Field("_camera", &CGPlayerController::_camera)
        .Field("_exitEffect", &CGPlayerController::_exitEffect);

    // subtitleShown is a method in C++ but a property here, so scripts read it without calling it.
    // PlayVideoClip takes its clip as a shared pointer by value, which keeps the clip alive for
    // the length of the call.
    Lua::Class<CGTimelineControl>(env, "CGTimelineControl")
        .Method("registerFinish", [](CGTimelineControl* t, Fn f) { t->registerFinish(std::move(f)); })
        .Method("setSkipCallBack", [](CGTimelineControl* t, Fn f) { t->setSkipCallBack(std::move(f)); })
        .Method("SkipVideo", &CGTimelineControl::SkipVideo)
        .Method("SpeedUpPlayVideo", &CGTimelineControl::SpeedUpPlayVideo)
        .Method("QuitPlayVideo", &CGTimelineControl::QuitPlayVideo)
        .Method("SpeedUpTimeLine", &CGTimelineControl::SpeedUpTimeLine)
        .Method("GetUILanguageID", &CGTimelineControl::GetUILanguageID)
        .Method("DisableSutitle", &CGTimelineControl::DisableSutitle)
        .Method("PlayVideoClip",
                [](CGTimelineControl* t, std::shared_ptr<engine::VideoClip> clip) { t->PlayVideoClip(std::move(clip)); })
        .Field("curDirector", &CGTimelineControl::curDirector)
        .Field("subtitle", &CGTimelineControl::subtitle)
        .Field("videoPlayer", &CGTimelineControl::videoPlayer)
        .Field("skipBtn", &CGTimelineControl::skipBtn)
        .Field("textSkip", &CGTimelineControl::textSkip)
        .Field("cg_type", &CGTimelineControl::cg_type)
        .Property("subtitleShown", [](CGTimelineControl* t) { return t->subtitleShown(); });

    // This player shares registerFinish, SetSkipBtnState, SkipCG, btnObj and _exitEffect with
    // CGPlayerController, so a script can use these names on either one. Rename a shared name in
    // both registrations or such a script works with one player only.
    Lua::Class<WXCGPlayerController>(env, "WXCGPlayerController")
        .Method("registerPlay", [](WXCGPlayerController* p, Fn f) { p->registerPlay(std::move(f)); })
        .Method("registerFinish", [](WXCGPlayerController* p, Fn f) { p->registerFinish(std::move(f)); })
        .Method("SetSkipBtnState", &WXCGPlayerController::SetSkipBtnState)
        .Method("CGPlay", &WXCGPlayerController::CGPlay)
        .Method("SkipCG", &WXCGPlayerController::SkipCG)
        .Method("Pause", &WXCGPlayerController::Pause)
        .Method("ResumePlay", &WXCGPlayerController::ResumePlay)
        .Method("WXOnFullscreenVideoEnd", &WXCGPlayerController::WXOnFullscreenVideoEnd)
        .Method("WXPlayFullscreenVideo", &WXCGPlayerController::WXPlayFullscreenVideo)
        .Method("WXPlayResourcesFullscreenVideo", &WXCGPlayerController::WXPlayResourcesFullscreenVideo)
        .Field("btnObj", &WXCGPlayerController::btnObj)
        .Field("_exitEffect", &WXCGPlayerController::_exitEffect)
        .Field("useDataCollection", &WXCGPlayerController::useDataCollection)
        .Field("autoPlay", &WXCGPlayerController::autoPlay)
        .Field("videoURL", &WXCGPlayerController::videoURL)
        .Field("videoData", &WXCGPlayerController::videoData);
}
