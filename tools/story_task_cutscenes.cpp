/*
 * Plays task cut-scenes under script control. The constructor points the timeline modules at JSON
 * files in the cut-scene folder, Install gives a Lua machine the bindings, and PlayFrames advances
 * the clock, timers, timelines, posted work and dialog screen by a fixed step until the script's
 * condition holds. The timeline modules are shared singletons, so the destructor removes them and
 * clears the static pack loader.
 */
#include "tools/story_task_cutscenes.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>

#include "engine/file_reader.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_module_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "story/tasks/task_timeline_module_lua.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"
#include "tools/story_dialog_screen.h"
#include "tools/story_scripts.h"

namespace fs = std::filesystem;

namespace {

constexpr float kTaskCutsceneFrame = 1.0f / 30;
// 1800 frames, which at 1/30 second each is 60 seconds of cut-scene time, however long they take
// to run.
constexpr int kTaskCutsceneMaxFrames = 30 * 60;

struct StoryCutscenes {};

// A cut-scene name from a task row names one file of the cut-scene folder, nothing else.
bool TaskCutsceneName(const std::string& name) {
    // The first-character test refuses ".." and the loop refuses path separators: "a.b-1" passes,
    // "a/b" does not.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace

StoryTaskCutscenes::StoryTaskCutscenes(std::string assets) : _assets(std::move(assets)) {
    // The cut-scenes come as stored timelines from the content folder; they need no asset pack.
    story::TimelineManager::LoadPack = [](const std::vector<std::string>&) { return nullptr; };
    story::TaskTimelineModule::Get().hooks.loadAsset =
        [folder = fs::path(_assets) / "cutscenes"](const std::string& name) -> std::shared_ptr<engine::TimelineAsset> {
        if (!TaskCutsceneName(name)) {
            std::cerr << "tessily_story: refused the cut-scene name \"" << name << "\"\n";
            return nullptr;
        }
        std::string text, error;
        // A file that cannot be read gives null without a message, while one that reads but does
        // not parse is reported below.
        if (!engine::FileReader::ReadAll((folder / (name + ".json")).string(), text)) return nullptr;
        auto asset = story::TimelineAssetReader::TryRead(text, error);
        if (!asset) std::cerr << "tessily_story: cut-scene " << name << ": " << error << "\n";
        if (asset && asset->name.empty()) asset->name = name;
        return asset;
    };
    _screen = std::make_unique<StoryDialogScreen>(story::TimelineManager::Get().GetTrackModule<story::DialogModule>());
}

StoryTaskCutscenes::~StoryTaskCutscenes() {
    // The controller is detached before the screen is destroyed, so the dialog module no longer
    // refers to it by then. With no manager left there is nothing to detach or stop.
    if (story::TimelineManager* m = story::TimelineManager::Existing()) {
        m->GetTrackModule<story::DialogModule>().dialogController = nullptr;
        m->Stop();
    }
    _screen.reset();
    story::TimelineManager::LoadPack = nullptr;
    Global::Singleton::RemoveInstance<story::TaskTimelineModule>();
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
}

void StoryTaskCutscenes::Install(Lua::Env& lua) {
    story::InstallDialogBindings(lua);
    story::InstallTaskTimelineBindings(lua);
    InstallStoryScripts(lua, (fs::path(_assets) / "Lua").string());
    // The bound functions keep this plain pointer, so scripts must not call them once this object
    // is gone.
    StoryDialogScreen* screen = _screen.get();
    Lua::Class<StoryCutscenes>(lua, "StoryCutscenes")
        .StaticProperty("DialogScreen", [screen] { return screen->controller(); })
        .Static("PlayFrames", [screen](std::function<bool()> done) {
            auto& clock = Global::FrameClock::Default();
            auto* timers = Core::Manager::TimeManager::Instance();
            // The condition is asked after each step, so at least one frame passes even if it
            // already holds, and false means the frame limit ran out. Posted work runs after the
            // timelines, so what they post to it is handled in the same frame, before the screen
            // steps.
            for (int frame = 0; frame < kTaskCutsceneMaxFrames; ++frame) {
                clock.Advance(kTaskCutsceneFrame);
                if (timers) timers->Update();
                if (story::TimelineManager* m = story::TimelineManager::Existing()) m->Step(kTaskCutsceneFrame);
                if (Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>())
                    story::FreedomTimelinePlayable::Instance().Step(kTaskCutsceneFrame);
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
                screen->Step(kTaskCutsceneFrame);
                if (done()) return true;
            }
            return false;
        });
}
