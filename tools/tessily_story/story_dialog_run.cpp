/*
 * Plays the dialogs that an id names without a real screen. It reads the test cut-scene, points
 * the tables and stored cut-scenes at the content folder, puts a DialogTest component on a scene
 * object and steps frames by hand until the scene stops playing or the frame limit is reached.
 * StoryDialogScreen stands in for the dialog box: its controller is plugged into the DialogModule,
 * and the loop passes taps and the closing between the two.
 */
#include "tools/tessily_story/story_dialog_run.h"

#include <filesystem>
#include <iostream>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "story/dialogs/dialog_controller.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_test_scene.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"
#include "tools/shared/story_dialog_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDialogRunFrame = 1.0f / 30;

// Clears the process-wide state a run leaves behind. Both exits after the scene object is made
// call it, once that object is destroyed.
void DialogRunEnd() {
    story::StoryWorldEntry::UseStoredCutscenes("");
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
}

}  // namespace

int RunStoryDialogs(const std::string& assets, int64_t id) {
    const fs::path file = fs::path(assets) / "cutscenes" / "dialog_test.json";
    std::string text;
    // This failure and the parse failure below return before any shared state is set, so they need
    // no DialogRunEnd.
    if (!engine::FileReader::ReadAll(file.string(), text)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return 1;
    }
    std::string error;
    auto asset = story::TimelineAssetReader::TryRead(text, error);
    if (!asset) {
        std::cerr << "tessily_story: " << file.string() << ": " << error << "\n";
        return 1;
    }
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance();
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    tables.SetApplicationDataPath(assets);
    // Time moves only when the step's callback advances this clock. It is declared before the
    // scope that puts it in use, so it outlives that scope.
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock useClock(clock);
    // The viewer's cut-scene needs no assets beyond its tables and texts.
    story::StoryWorldEntry::UseStoredCutscenes((fs::path(assets) / "cutscenes").string());
    // The viewer plays without a task line: its finish marker acts all the same.
    const story::HookOverride noTaskLine(story::FinishTimelineBehaviour::TaskLineReady, std::function<bool()>([] { return true; }));

    // The viewer's scene object, its component started at once.
    engine::GameObject* sceneObject = engine::GameObject::Create("DialogTest");
    story::DialogTest& scene = *sceneObject->AddComponent<story::DialogTest>(asset, assets, tables);
    scene.Start();
    if (!scene.TryGetDialogList(id, scene.dialogList()) || scene.dialogList().empty()) {
        std::cerr << "tessily_story: no dialog of " << id << " in " << assets << "\n";
        engine::Object::DestroyImmediate(sceneObject);
        DialogRunEnd();
        return 1;
    }
    auto& manager = story::TimelineManager::Get();
    story::DialogModule& module = manager.GetTrackModule<story::DialogModule>();
    StoryDialogScreen view(module);
    module.dialogController = view.controller();
    view.controller()->onNextClickCallback = [&module] { module.OnNextClick(); };
    bool closing = false;
    // The result is kept but not awaited; the loop below has to step the frames that let it go on.
    auto started = scene.PlayTask();
    // Ten seconds of frames per dialog bound the run.
    const int limit = static_cast<int>(scene.dialogList().size()) * 300 + 300;
    int frame = 0;
    // Three dialogs allow 3 * 300 + 300 = 1200 frames, which is 40 s of virtual time.
    for (; frame < limit && scene.isPlaying(); ++frame) {
        story::StoryFrame::Step(kDialogRunFrame, [&clock](float s) { clock.Advance(s); });
        view.Step(kDialogRunFrame);
        // One branch runs per frame, the finish first: a finished dialog starts the closing, later
        // frames wait until the controller is no longer busy, and only then does the module hear
        // OnFinish. No tap is sent while the box closes.
        if (view.TakeFinished()) {
            // The box closes before the cut-scene goes on.
            closing = true;
            view.controller()->PlayRemoveAnimAsync(module.blackBorder, module.DialogBlockEntry());
        } else if (closing) {
            if (!view.controller()->busy()) {
                closing = false;
                module.OnFinish();
            }
        } else if (view.waiting()) {
            view.Tap();
        }
    }
    // Read before StopTask, so that a run cut off by the frame limit is not taken for a finished
    // one.
    const bool done = !scene.isPlaying();
    scene.StopTask();
    // The controller comes from the local view, so the module lets go of it before the scene is
    // torn down.
    module.dialogController = nullptr;
    engine::Object::DestroyImmediate(sceneObject);
    DialogRunEnd();
    if (!done) {
        std::cerr << "tessily_story: the dialogs did not finish\n";
        return 1;
    }
    return 0;
}
