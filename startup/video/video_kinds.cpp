#include "startup/video/video_kinds.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/json_read.h"
#include "engine/resources.h"
#include "engine/template_check.h"
#include "engine/timeline.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "runtime/logging/zb_debug.h"
#include "startup/video/cg_players.h"
#include "startup/video/launch_screen_helpers.h"

namespace video {

namespace {

using engine::ComponentFields;
using engine::ComponentRegistry;
using Json = nlohmann::json;
using Known = std::function<bool(std::string_view)>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// "clip": {"name", "length", "frameRate"}.
engine::ComponentField ClipField() {
    engine::ComponentField f;
    f.check = [](const Json& v, const Known&, const Known&) {
        if (!v.is_object()) Fail("not a video clip");
        if (!v.contains("length") || !v["length"].is_number() || v["length"].get<double>() < 0) Fail("a video clip without a length");
        if (v.contains("frameRate") && !(engine::JsonNumber<float>(v["frameRate"]).value_or(0) > 0))
            Fail("a video clip's frame rate is not above 0: " + engine::JsonValueText(v["frameRate"]));
        if (v.contains("name") && !v["name"].is_string()) Fail("a video clip's name is not a text");
    };
    f.apply = [](engine::Component& c, const Json& v, const engine::FieldContext&) {
        auto clip = std::make_shared<engine::VideoClip>();
        clip->name = v.value("name", std::string());
        clip->length = v["length"].get<double>();
        clip->frameRate = v.value("frameRate", 30.0f);
        static_cast<engine::VideoPlayer&>(c).clip = std::move(clip);
    };
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        static_cast<engine::VideoPlayer&>(to).clip = static_cast<const engine::VideoPlayer&>(from).clip;
    };
    return f;
}

// "audioOutputMode": the mode's number.
engine::ComponentField AudioOutputField() {
    engine::ComponentField f;
    f.check = [](const Json& v, const Known&, const Known&) {
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 2) Fail("not an audio output mode (0 to 2)");
    };
    f.apply = [](engine::Component& c, const Json& v, const engine::FieldContext&) {
        static_cast<engine::VideoPlayer&>(c).audioOutputMode = static_cast<engine::VideoPlayer::AudioOutputMode>(v.get<int>());
    };
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        static_cast<engine::VideoPlayer&>(to).audioOutputMode = static_cast<const engine::VideoPlayer&>(from).audioOutputMode;
    };
    return f;
}

engine::GameObject* BuildTemplate(const char* name) {
    const auto text = engine::Resources::LoadText(name);
    if (!text) return nullptr;
    return engine::BuildTemplateText(
        *text, [name](const std::string& fault) { ZBDebug::LogError(std::string("CGPlayer - ") + name + ": " + fault); });
}

}  // namespace

void RegisterVideoKinds() {
    ComponentRegistry::Register<engine::Camera>("Camera");
    ComponentRegistry::Register<engine::AudioListener>("AudioListener");
    ComponentRegistry::Register<engine::AudioSource>("AudioSource");
    ComponentRegistry::Register<engine::PlayableDirector>("PlayableDirector");
    ComponentRegistry::Register<engine::VideoPlayer>("VideoPlayer");
    ComponentFields::Register("VideoPlayer", "clip", ClipField());
    ComponentFields::Register("VideoPlayer", "audioOutputMode", AudioOutputField());
    ComponentFields::Add("VideoPlayer", "playbackSpeed", &engine::VideoPlayer::playbackSpeed);
    ComponentFields::Add("VideoPlayer", "targetCamera", &engine::VideoPlayer::targetCamera);

    ComponentRegistry::Register<CGPlayerController>("CGPlayerController");
    ComponentFields::Add("CGPlayerController", "CGPlayer", &CGPlayerController::CGPlayer);
    ComponentFields::Add("CGPlayerController", "btnObj", &CGPlayerController::btnObj);
    ComponentFields::Add("CGPlayerController", "_camera", &CGPlayerController::_camera);
    ComponentFields::Add("CGPlayerController", "_exitEffect", &CGPlayerController::_exitEffect);
    ComponentRegistry::Register<CGTimelineControl>("CGTimelineControl");
    const std::string t = "CGTimelineControl";
    ComponentFields::Add(t, "curDirector", &CGTimelineControl::curDirector);
    ComponentFields::Add(t, "subtitle", &CGTimelineControl::subtitle);
    ComponentFields::Add(t, "videoPlayer", &CGTimelineControl::videoPlayer);
    ComponentFields::Add(t, "skipBtn", &CGTimelineControl::skipBtn);
    ComponentFields::Add(t, "textSkip", &CGTimelineControl::textSkip);
    ComponentFields::Add(t, "cg_type", &CGTimelineControl::cg_type);
    ComponentFields::Add(t, "timeTarget", &CGTimelineControl::timeTarget);
    ComponentFields::Add(t, "playSpeed", &CGTimelineControl::playSpeed);
    ComponentFields::Add(t, "isShowSubtitle", &CGTimelineControl::isShowSubtitle);
    ComponentRegistry::Register<WXCGPlayerController>("WXCGPlayerController");
    const std::string w = "WXCGPlayerController";
    ComponentFields::Add(w, "btnObj", &WXCGPlayerController::btnObj);
    ComponentFields::Add(w, "_exitEffect", &WXCGPlayerController::_exitEffect);
    ComponentFields::Add(w, "useDataCollection", &WXCGPlayerController::useDataCollection);
    ComponentFields::Add(w, "autoPlay", &WXCGPlayerController::autoPlay);
    ComponentFields::Add(w, "videoURL", &WXCGPlayerController::videoURL);
    ComponentFields::Add(w, "videoData", &WXCGPlayerController::videoData);
    ComponentRegistry::Register<SplashPlay>("SplashPlay");
    ComponentFields::Add("SplashPlay", "DelayTime", &SplashPlay::DelayTime);
    ComponentRegistry::Register<SplashCGPlayer>("SplashCGPlayer");
    ComponentFields::Add("SplashCGPlayer", "CGVideoPlayer", &SplashCGPlayer::CGVideoPlayer);
    ComponentFields::Add("SplashCGPlayer", "CGVideoAudio", &SplashCGPlayer::CGVideoAudio);
    // The launch and account-creation screens' helpers.
    RegisterLaunchScreenKinds();
}

void RegisterVideoTemplates() {
    engine::Resources::RegisterTemplate("CGPlayer", [] { return BuildTemplate("CGPlayer"); });
}

}  // namespace video
