/*
 * Readies the stored cut-scene folder, the task cut-scene module and a dialog screen in the
 * constructor, offers them to Lua in Install, and takes them down in the destructor. Scripts drive
 * the playback through PlayFrames: each round moves the story by one frame, then the dialog
 * screen, then asks the script whether it is done. The Lua bindings hold this object and its
 * screen as plain pointers, so both must outlive every script call into them.
 */
#include "tools/shared/story_task_cutscenes.h"

#include <filesystem>
#include <functional>
#include <iostream>

#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_module_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "story/tasks/task_timeline_module_lua.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_manager.h"
#include "tools/shared/story_dialog_screen.h"
#include "tools/shared/story_scripts.h"

namespace fs = std::filesystem;

namespace {

constexpr float kTaskCutsceneFrame = 1.0f / 30;
// 30 * 60 = 1800 frames of 1/30 s make 60 s of virtual time, so a condition that never comes true
// ends the loop instead of hanging the script.
constexpr int kTaskCutsceneMaxFrames = 30 * 60;

struct StoryCutscenes {};

// The task line's virtual clock.
void AdvanceClock(float seconds) { Global::FrameClock::Default().Advance(seconds); }

}  // namespace

StoryTaskCutscenes::StoryTaskCutscenes(std::string assets, StoryDialogScreen::LineSink lines) : _assets(std::move(assets)) {
    // The cut-scenes come as stored timelines from the content folder; the
    // task cut-scene module is up from here on.
    story::StoryWorldEntry::UseStoredCutscenes((fs::path(_assets) / "cutscenes").string());
    story::TaskTimelineModule::Get();
    _screen = std::make_unique<StoryDialogScreen>(story::TimelineManager::Get().GetTrackModule<story::DialogModule>(),
                                                  std::move(lines));
}

StoryTaskCutscenes::~StoryTaskCutscenes() {
    // The dialog module lets go of the controller and the manager stops while the screen still
    // exists, so neither reaches into it after the reset below.
    if (story::TimelineManager* m = story::TimelineManager::Existing()) {
        m->GetTrackModule<story::DialogModule>().dialogController = nullptr;
        m->Stop();
    }
    _screen.reset();
    story::StoryWorldEntry::UseStoredCutscenes("");
    // These singletons would otherwise carry this object's timeline state on into whatever uses
    // them next.
    Global::Singleton::RemoveInstance<story::TaskTimelineModule>();
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
}

void StoryTaskCutscenes::Install(Lua::Env& lua) {
    story::InstallDialogBindings(lua);
    story::InstallTaskTimelineBindings(lua);
    InstallStoryScripts(lua, (fs::path(_assets) / "Lua").string());
    StoryDialogScreen* screen = _screen.get();
    Lua::Class<StoryCutscenes>(lua, "StoryCutscenes")
        .StaticProperty("DialogScreen", [screen] { return screen->controller(); })
        .Static("PlayFrames", [this, screen](std::function<bool()> done) {
            // done is asked after the step, so a condition that already holds still costs one
            // frame.
            for (int frame = 0; frame < kTaskCutsceneMaxFrames; ++frame) {
                // The frame's timers and timeline players are the registry's services.
                if (_onFrame)
                    _onFrame(kTaskCutsceneFrame);
                else
                    story::StoryFrame::Step(kTaskCutsceneFrame, AdvanceClock);
                screen->Step(kTaskCutsceneFrame);
                if (done()) return true;
            }
            return false;
        });
}
