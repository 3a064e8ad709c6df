/*
 * Creates a "HomeCamera" object with its controller and samples it each time the time manager
 * calls Frame. Frame follows the timeline manager's director: Collect turns a new playable asset
 * into a flat list of watched clips, and later frames compare the director's time with that list
 * and hand finished clips to Line. The list belongs to one asset, so a clip is told at most once
 * per collection.
 */
#include "tools/tessily_story/story_cutscene_camera.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "story/timeline/avatar_clip.h"
#include "story/timeline/camera_controller_clip.h"
#include "story/timeline/fade_npc_clip.h"
#include "story/timeline/stop_clip.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "tools/shared/line_writer.h"

namespace {

// Three decimals, halves away from zero: 1.23456 becomes 1234.56, rounds to 1235 and prints as
// 1.235.
double CameraWatchRound(double t) { return std::round(t * 1000) / 1000; }

struct CameraWatchClip {
    const char* kind;
    std::string track;
    double start, end;
    bool stop;
    bool done = false;
};

// Null means the clip is not watched and Collect drops it. The first matching cast wins, so a
// derived type would have to be tested before its base.
const char* CameraWatchKind(const engine::PlayableAsset* a) {
    if (dynamic_cast<const story::CameraControllerClip*>(a)) return "camera";
    if (dynamic_cast<const story::ExpressionBalloonClip*>(a)) return "expression";
    if (dynamic_cast<const story::FadeNpcClip*>(a)) return "fade";
    if (dynamic_cast<const story::NpcWaterClip*>(a)) return "water";
    if (dynamic_cast<const story::AvatarClip*>(a)) return "avatar";
    if (dynamic_cast<const story::DayNightStartClip*>(a)) return "day-night start";
    if (dynamic_cast<const story::DayNightEndClip*>(a)) return "day-night end";
    if (dynamic_cast<const story::StopClip*>(a)) return "stop";
    return nullptr;
}

}  // namespace

class CutsceneCameraWatch {
public:
    CutsceneCameraWatch(story::TimelineManager& manager, std::function<double()> now)
        : _manager(manager), _now(std::move(now)) {
        _object = engine::GameObject::Create("HomeCamera");
        _object->transform()->SetPosition({0, 0, storyworld::BaseCameraController::DefaultZ});
        _object->AddComponent<engine::Camera>()->orthographicSize = 5;
        _controller = _object->AddComponent<storyworld::BaseCameraController>();
        _controller->DefaultSize = 5;
        _controller->setOrthographicSize(5);
        // Registered last, since Frame reads _controller. The callback holds a bare this, so the
        // destructor cancels it before anything else goes.
        _updater = Core::Manager::TimeManager::Instance()->updater([this] { Frame(); });
    }
    ~CutsceneCameraWatch() {
        if (_updater) _updater->cancel();
        engine::Tweening::KillAll();
        engine::Object::DestroyImmediate(_object);
    }
    CutsceneCameraWatch(const CutsceneCameraWatch&) = delete;
    CutsceneCameraWatch& operator=(const CutsceneCameraWatch&) = delete;

private:
    void Frame() {
        // The run's engine frame has moved the camera's tweens and fixed step.
        engine::PlayableDirector* director = _manager.Director();
        if (!director) return;
        if (director->playableAsset != _watched) Collect(director->playableAsset);
        const bool live = director->isPlaying();
        for (auto& c : _clips) {
            if (c.done) continue;
            // A stop clip counts once the director stands still at or past its start; other kinds
            // count only while it plays. With an end of 2.0, the camera is sampled on the first
            // playing frame whose time is 2.0 or more.
            if (c.stop && !live && director->time >= c.start) {
                c.done = true;
                Line({{"step", "stop clip"}, {"track", c.track}, {"at", c.start}, {"time", CameraWatchRound(director->time)}});
            } else if (!c.stop && live && director->time >= c.end) {
                c.done = true;
                const engine::Vector3 p = _controller->CameraPos();
                Line({{"step", "camera"}, {"clip", c.kind}, {"track", c.track}, {"end", c.end},
                      {"x", CameraWatchRound(p.x)}, {"y", CameraWatchRound(p.y)},
                      {"size", CameraWatchRound(_controller->GetCurCameraSize())}});
            }
        }
    }
    void Collect(const std::shared_ptr<engine::PlayableAsset>& asset) {
        // Holding the asset keeps its address in use, so Frame's pointer test cannot take a new
        // asset for the old one. An asset that is no timeline is also remembered, with an empty
        // list, and not examined again every frame.
        _watched = asset;
        _clips.clear();
        auto* tl = dynamic_cast<const engine::TimelineAsset*>(asset.get());
        if (!tl) return;
        for (const auto& track : tl->outputs())
            for (const auto& clip : track->clips)
                if (const char* kind = CameraWatchKind(clip.asset.get()))
                    _clips.push_back({kind, track->name, clip.start, clip.end,
                                      dynamic_cast<const story::StopClip*>(clip.asset.get()) != nullptr});
    }
    void Line(nlohmann::ordered_json j) {
        j["now"] = CameraWatchRound(_now());
        tools::LineWriter::Write(j.dump());
    }

    // Held by reference: the manager must outlive the watch.
    story::TimelineManager& _manager;
    std::function<double()> _now;
    engine::GameObject* _object = nullptr;
    storyworld::BaseCameraController* _controller = nullptr;
    std::shared_ptr<Core::Manager::ICancel> _updater;
    std::shared_ptr<engine::PlayableAsset> _watched;
    std::vector<CameraWatchClip> _clips;
};

std::shared_ptr<CutsceneCameraWatch> WatchCutsceneCamera(story::TimelineManager& manager, std::function<double()> now) {
    return std::make_shared<CutsceneCameraWatch>(manager, std::move(now));
}
