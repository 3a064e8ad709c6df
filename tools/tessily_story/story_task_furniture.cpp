/*
 * Reports on the furniture of a running world as JSON lines, partly by itself and partly at a Lua
 * script's request. Event observers write the style choice's lines as its events arrive, while
 * Step compares the blinking furniture with what it last reported and writes only the differences.
 * The Lua calls work as a pair: Begin stores the style of the nodes and moves the camera, and End
 * compares the styles of that moment with the stored ones. All of them share one State, which the
 * observers and Lua functions reach by plain pointer, so the object must outlive any call from the
 * script.
 */
#include "tools/tessily_story/story_task_furniture.h"

#include <cmath>
#include <iostream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "story/entry/story_world_host.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/world/isometric_world.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/story_world_furniture.h"
#include "ui/effects/story_twinkle_world.h"

namespace {

// Seconds per frame while Begin waits for the camera; 16 of them make about 0.53 seconds.
constexpr float kTaskFurnitureFrame = 1.0f / 30;
// Frames a camera move to a furniture takes (its half second), and one more.
constexpr int kTaskFurnitureCameraFrames = 16;

// An empty type that only serves as the template argument for the Lua class.
struct StoryTaskFurnitureLua {};

double TaskFurnitureRound(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

void TaskFurniturePut(const nlohmann::ordered_json& j) { tools::LineWriter::Write(j.dump()); }

}  // namespace

struct StoryTaskFurniture::State {
    // Not owned; the host must outlive this object.
    story::StoryWorldHost* host = nullptr;
    std::function<void(float)> frame;
    // The styles at the last Begin. End leaves them in place, so a second End compares with the
    // same Begin.
    NodeStyles before;
    // Each furniture seen blinking, and whether it blinks now.
    std::map<int64_t, bool> blinking;
    std::vector<uint32_t> observers;

    // Asked of the host on each use instead of being kept, and may be null.
    storyworld::IsometricWorld* World() const { return host->World(); }
};

StoryTaskFurniture::StoryTaskFurniture(story::StoryWorldHost& host, std::function<void(float dt)> frame)
    : s_(std::make_unique<State>()) {
    s_->host = &host;
    s_->frame = std::move(frame);
    State* s = s_.get();
    auto* bus = Core::Event::EventManager::Instance();
    using Ev = Core::Event::GameEventDef;
    // The choice as its screen meets it: the styles it offers, then the one confirmed
    // (waiting while a cut-scene plays, applied once it is over).
    s->observers.push_back(bus->RegisterObserver(Ev::ThreeInOneEnter, [](Core::Event::GameEvent&) {
        storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
        TaskFurniturePut({{"event", "choice"}, {"step", "open"}, {"group", choice.FnId()}, {"styles", choice.fIds()}});
    }));
    s->observers.push_back(bus->RegisterObserver(Ev::ThreeInOneConfirm, [s](Core::Event::GameEvent&) {
        storyworld::IsometricWorld* w = s->World();
        // Without a world or its choice data the line is still written, with group 0 and index -1.
        const storyworld::ThreeInOneData* data = w ? w->ThreeInOne() : nullptr;
        const storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
        TaskFurniturePut({{"event", "choice"}, {"step", "confirm"}, {"group", data ? data->CurFnId : 0},
                          {"index", data ? data->CurSelectIdx : -1}, {"waiting", !choice.preConfirmList().empty()}});
    }));
}

// The observers go before the State does, because the confirm observer holds a pointer to it.
StoryTaskFurniture::~StoryTaskFurniture() {
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t o : s_->observers) bus->UnRegisterObserver(o);
}

// Furniture 7 starting to blink is new to the map, so the last loop adds it and writes "on" true.
// While it blinks nothing is written; when it stops, the middle loop writes false. Its entry
// stays, so a later restart is written by the middle loop and the last one skips it.
void StoryTaskFurniture::Step() {
    State& s = *s_;
    storyworld::IsometricWorld* w = s.World();
    // Without a scene the remembered blinks stay as they are; a change is told at the first step
    // that has one again.
    if (w == nullptr || w->Scene() == nullptr) return;
    std::map<int64_t, bool> now;
    for (const std::vector<int64_t>& area : WorldNodeStyles(*w))
        for (int64_t fid : area) {
            storyworld::Attachment* a = fid > 0 ? w->Scene()->GetFssAttachmentById(fid) : nullptr;
            // An attachment found under this id but carrying another Fid is passed over.
            const auto* twinkle = a && a->Fid == fid ? a->gameObject()->GetComponent<StoryTwinkleAttachment>() : nullptr;
            // Only blinking furniture is entered, so absence means it is still or no longer there.
            // An id held by several nodes counts once.
            if (twinkle && twinkle->ShouldTwinkle()) now[fid] = true;
        }
    for (auto& [fid, on] : s.blinking) {
        const bool blinks = now.count(fid) != 0;
        if (blinks == on) continue;
        on = blinks;
        TaskFurniturePut({{"event", "twinkle"}, {"fid", fid}, {"on", on}});
    }
    for (const auto& [fid, on] : now)
        if (s.blinking.emplace(fid, true).second) TaskFurniturePut({{"event", "twinkle"}, {"fid", fid}, {"on", true}});
}

void StoryTaskFurniture::Install(Lua::Env& lua) {
    State* s = s_.get();
    Lua::Class<StoryTaskFurnitureLua>(lua, "StoryTaskFurniture")
        // The task's furniture brought into view as the game brings it: the
        // camera to the furniture its first record sets up; false when the task
        // names none or the camera has no place for it.
        .Static("Begin",
                [s](int32_t task) {
                    storyworld::IsometricWorld* w = s->World();
                    // Taken ahead of the checks below, so End has styles to compare with even when
                    // Begin returns false.
                    s->before = w ? WorldNodeStyles(*w) : NodeStyles{};
                    storyworld::BaseCameraController* camera = s->host->CameraController();
                    if (w == nullptr || camera == nullptr || w->SceneData == nullptr) return false;
                    const std::optional<TaskFurnitureRecords> found = TaskFurniture(*w, task);
                    if (!found || found->records.empty()) return false;
                    // The furniture is whatever style the first record's node holds at this
                    // moment.
                    const int64_t fid =
                        w->SceneData->GetFnProperty(found->area, found->records.front().FnIndex, storyworld::FnPropertyType::Style);
                    const bool moved = camera->MoveToFurnitureIdPos(fid);
                    // The frames run even when the camera refused the move. Work posted to the
                    // main thread is run after each one, since this loop holds the thread until it
                    // ends.
                    for (int frame = 0; frame < kTaskFurnitureCameraFrames; ++frame) {
                        s->frame(kTaskFurnitureFrame);
                        Framework::Tasks::MainThreadContext::Instance().RunPosted();
                    }
                    // Read after the frames, so the line tells where the camera came to stand and
                    // not where it set out.
                    const engine::Vector3 at = camera->CameraPos();
                    TaskFurniturePut({{"event", "camera"}, {"task", task}, {"fid", fid}, {"moved", moved},
                                      {"position", {TaskFurnitureRound(at.x), TaskFurnitureRound(at.y)}}});
                    return moved;
                })
        // The nodes whose style changed since the task's Begin.
        .Static("End", [s](int32_t task) {
            // Without a world no "built" line is written. The task number only labels the line;
            // the comparison uses the last Begin, whichever task that was for.
            storyworld::IsometricWorld* w = s->World();
            if (w == nullptr) return;
            TaskFurniturePut({{"event", "built"}, {"task", task}, {"built", BuiltFurniture(*w, s->before, WorldNodeStyles(*w))}});
        });
}
