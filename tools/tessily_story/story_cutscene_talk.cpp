/*
 * Turns what happens around a running cut-scene into JSON lines. The constructor registers one
 * observer per id in GameEventDef, Watch hooks the skip button callback and the two music hooks of
 * a timeline manager, and Frame, called once per frame, looks for the video skip canvas and for
 * new audio recorder entries. All of them work on one heap-held State, which the callbacks capture
 * by reference, and print through its Say, which stamps the time. The destructor therefore takes
 * the observers and the music overrides back before State goes.
 */
#include "tools/tessily_story/story_cutscene_talk.h"

#include <any>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "engine/button.h"
#include "engine/audio.h"
#include "engine/color.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/video_player.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "story/dialogs/dialog_module.h"
#include "story/entry/hook_override.h"
#include "story/tasks/task_top_tips_data.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/video_timeline_clip.h"
#include "storyworld/transitions/black_screen_animation_data.h"
#include "storyworld/transitions/full_screen_renderer_info.h"
#include "tools/tessily_story/story_page_screens.h"

using Core::Event::GameEventDef;

namespace {

constexpr int kCutsceneTalkVideoSkipFrames = 60;

// Rounds seconds to whole milliseconds so that lines stay short: 1.23456 becomes 1235 / 1000 =
// 1.235.
double CutsceneTalkTime(double t) { return std::round(t * 1000) / 1000; }

// An event's data as JSON; a value of a kind not listed here shows as "?".
nlohmann::ordered_json CutsceneTalkValue(const std::any& v) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches
    // the exact stored type only. An int64_t is thus never taken by the int32_t test, and a new
    // kind needs a test of its own.
    if (const auto* b = std::any_cast<bool>(&v)) return *b;
    if (const auto* i = std::any_cast<int32_t>(&v)) return *i;
    if (const auto* u = std::any_cast<uint32_t>(&v)) return *u;
    if (const auto* l = std::any_cast<int64_t>(&v)) return *l;
    if (const auto* f = std::any_cast<float>(&v)) return std::round(*f * 1000) / 1000;
    if (const auto* d = std::any_cast<double>(&v)) return std::round(*d * 1000) / 1000;
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    if (const auto* c = std::any_cast<const char*>(&v)) return std::string(*c);
    if (const auto* c = std::any_cast<engine::Color>(&v)) return {c->r, c->g, c->b, c->a};
    if (const auto* t = std::any_cast<storyworld::BlackScreenTextType>(&v)) return static_cast<int32_t>(*t);
    if (const auto* b = std::any_cast<story::BlackBorder>(&v)) return static_cast<int32_t>(*b);
    if (const auto* t = std::any_cast<story::TaskTopTipsData>(&v))
        return nlohmann::ordered_json{{"position", t->position}, {"tasks", t->taskIds}, {"icons", t->icons}};
    // An empty pointer still gives a screen, -1, while an empty Transform below gives JSON null.
    if (const auto* r = std::any_cast<storyworld::FullScreenRendererInfoPtr>(&v))
        return nlohmann::ordered_json{{"screen", *r ? (*r)->screenType : -1}};
    if (const auto* t = std::any_cast<engine::Transform*>(&v))
        return *t ? nlohmann::ordered_json{{"object", (*t)->gameObject()->name()}} : nlohmann::ordered_json();
    return "?";
}

}  // namespace

struct CutsceneTalkRun::State {
    std::function<double()> now;
    Line line;
    std::vector<uint32_t> observers;
    story::TimelineManager* manager = nullptr;
    // Frames left until the video's skip is pressed; -1 while no countdown runs.
    int videoSkipIn = -1;
    // Index of the first audio recorder entry that Frame has not looked at yet.
    size_t audioEvents = 0;
    // The entry's music, each pause and resume printed first; the entry's put back when the run ends.
    std::optional<story::HookOverride<std::function<void()>>> pauseMusic, resumeMusic;

    // Takes the object by value, as it adds to it and then moves it on. The time comes last in the
    // line because ordered_json keeps insertion order.
    void Say(nlohmann::ordered_json j) {
        j["time"] = CutsceneTalkTime(now());
        line(std::move(j));
    }
};

CutsceneTalkRun::CutsceneTalkRun(std::function<double()> now, Line line) : _state(std::make_unique<State>()) {
    _state->now = std::move(now);
    _state->line = std::move(line);
    State& s = *_state;
    auto* bus = Core::Event::EventManager::Instance();
    for (const auto& entry : GameEventDef::All()) {
        const uint32_t id = entry.value;
        const std::string name(entry.name);
        // The id and name are copied because they are locals of the loop. State is captured by
        // reference, which holds because it stays at one heap address until the destructor has
        // unregistered the observer.
        s.observers.push_back(bus->RegisterObserver(id, [&s, id, name](Core::Event::GameEvent& e) {
            nlohmann::ordered_json data;
            // The page screens' reader gets the first try; only when it declines is the data
            // listed value by value.
            if (!StoryPageEventData(e, data)) {
                data = nlohmann::ordered_json::array();
                for (const auto& v : e.Data()) data.push_back(CutsceneTalkValue(v));
            }
            s.Say({{"step", "event"}, {"id", id}, {"name", name}, {"data", data}});
            // The overlay screen answers with the material its shader declares.
            if (id == GameEventDef::ShowFullScreen && !e.Data().empty())
                if (const auto* info = std::any_cast<storyworld::FullScreenRendererInfoPtr>(&e.Data()[0]); info && *info) {
                    auto m = std::make_shared<engine::Material>("SampleOverlay");
                    m->SetVector("_MaskArgs", {});
                    m->SetVector("_StartPosition", {});
                    m->SetColor("_Color", engine::Color::clear());
                    m->SetFloat("_AlphaValue", -1);
                    (*info)->Init(m);
                }
        }));
    }
}

// The observers go first, since an event raised later would call into a freed State. The bus may
// already be gone by then, so it is tested.
CutsceneTalkRun::~CutsceneTalkRun() {
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t id : _state->observers) bus->UnRegisterObserver(id);
    _state->pauseMusic.reset();
    _state->resumeMusic.reset();
}


// May be called again with another manager: the manager and the skip callback are replaced, but
// the music overrides are put in only once, so a pause is not printed twice.
void CutsceneTalkRun::Watch(story::TimelineManager& manager) {
    State& s = *_state;
    s.manager = &manager;
    // Assigns over whatever callback was there, so a callback set by the run after this call would
    // silence these lines.
    manager.timelineSkip->enableSkipButtonAction = [&s](bool enable) {
        s.Say({{"step", "skip button"}, {"action", enable ? "enable" : "disable"}});
    };
    // The entry's music, each pause and resume printed first.
    if (!s.pauseMusic)
        s.pauseMusic.emplace(story::VideoTimelineMusic::Pause, [&s] {
            s.Say({{"step", "music"}, {"action", "pause"}});
            // Passes the call on to the function that was in the hook before, which may be empty.
            if (const auto& real = s.pauseMusic->real()) real();
        });
    if (!s.resumeMusic)
        s.resumeMusic.emplace(story::VideoTimelineMusic::Resume, [&s] {
            s.Say({{"step", "music"}, {"action", "resume"}});
            if (const auto& real = s.resumeMusic->real()) real();
        });
    // Starts at the recorder's present end, so sounds played before Watch are not printed.
    s.audioEvents = engine::AudioRecorder::Events().size();
}

void CutsceneTalkRun::Frame() {
    State& s = *_state;
    engine::GameObject* canvas = engine::GameObject::Find("CGSkipCanvas");
    if (canvas == nullptr) {
        // Without the canvas the countdown is dropped, so the next video gets its full wait.
        s.videoSkipIn = -1;
    } else if (s.videoSkipIn < 0) {
        // The frame that first sees the canvas only arms the count; the press comes 60 calls
        // later, when the count falls from 1 to 0.
        s.videoSkipIn = kCutsceneTalkVideoSkipFrames;
    } else if (--s.videoSkipIn == 0) {
        if (engine::Button* button = story::VideoTimelineBehaviour::SkipButtonOf(canvas)) {
            // Pressed before the line is written, so "to" is the director's time after the skip.
            button->onClick.Invoke();
            s.Say({{"step", "video skip"},
                   {"to", s.manager && s.manager->Director() ? CutsceneTalkTime(s.manager->Director()->time) : 0.0}});
        }
    }
    // The index also moves past entries other than "play", so each entry is looked at once.
    const auto& events = engine::AudioRecorder::Events();
    for (; s.audioEvents < events.size(); ++s.audioEvents)
        if (events[s.audioEvents].what == "play")
            s.Say({{"step", "sound"}, {"clip", events[s.audioEvents].clip}});
}
