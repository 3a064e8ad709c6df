/*
 * Connects the engine's cut-scene player interface to the timeline manager: it reads a timeline
 * from an asset's text, prepares and plays it, and hands the stop reason on as a plain number.
 * Read keeps the last timeline, so that preparing and then playing an asset work on the same
 * object. InstallCutscenePlayer sets up the one player and the static hooks through which camera,
 * furniture and transition code ask about cut-scenes. PlayTaskCutscene runs the whole path for a
 * task, from loading the asset to the real end.
 */
#include "story/timeline/story_cutscene_player.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"
#include "storyworld/world/long_tap_furniture_helper.h"

namespace story {

std::shared_ptr<engine::TimelineAsset> StoryCutscenePlayer::Read(const engine::Object* asset) {
    const auto* a = dynamic_cast<const engine::Asset*>(asset);
    if (!a) {
        Debug::LogError("cut-scene refused: the asset is no timeline text");
        return nullptr;
    }
    std::string text = a->text();
    // The pointer and the text must both match. A new asset may sit at an old address, and an
    // asset's text may have changed; either would otherwise bring back a stale timeline.
    if (asset == _preparedObject && text == _preparedText && _prepared) return _prepared;
    std::string error;
    auto tl = TimelineAssetReader::TryRead(text, error);
    if (!tl) {
        Debug::LogError("cut-scene " + a->name() + " refused: " + error);
        return nullptr;
    }
    // A timeline without a name takes the asset's.
    if (tl->name.empty()) tl->name = a->name();
    _preparedObject = asset;
    _preparedText = std::move(text);
    _prepared = tl;
    return tl;
}

// The done callback runs on every path, also when the asset is refused or loading fails. It
// therefore means that preparation is over, not that it succeeded; failures are only logged.
void StoryCutscenePlayer::PrepareAssetsAsync(const engine::Object* asset, std::function<void()> done) {
    auto tl = Read(asset);
    if (!tl) {
        if (done) done();
        return;
    }
    auto task = TimelineManager::Get().PrepareAssetsAsync(tl);
    task.OnCompleted([task, done = std::move(done)] {
        if (task.IsFaulted()) {
            try {
                // An exception pointer gives up its message only when rethrown and caught.
                std::rethrow_exception(task.Exception());
            } catch (const std::exception& e) {
                Debug::LogError(std::string("cut-scene preparation failed: ") + e.what());
            } catch (...) {
                Debug::LogError("cut-scene preparation failed");
            }
        }
        if (done) done();
    });
}

void StoryCutscenePlayer::Play(const engine::Object* asset, std::function<void()> onPlay, StopCallback onStop) {
    auto tl = Read(asset);
    if (!tl) {
        // A refused asset still reports a real finish, with a null director, before Play returns.
        // Callers that wait for the end go on instead of hanging, and onPlay is not called.
        if (onStop) onStop(nullptr, true, static_cast<int32_t>(TimelineStopReason::Error));
        return;
    }
    TimelineManager::PlayCallback play;
    // An empty callback is passed on as empty; wrapping it would give the manager something that
    // looks callable but throws when called.
    if (onPlay) play = [onPlay = std::move(onPlay)](engine::PlayableDirector*) { onPlay(); };
    TimelineManager::StopCallback stop;
    if (onStop)
        stop = [onStop = std::move(onStop)](engine::PlayableDirector* d, bool real, TimelineStopReason r) {
            onStop(d, real, static_cast<int32_t>(r));
        };
    TimelineManager::Get().Play(tl, std::move(play), std::move(stop));
}

void StoryCutscenePlayer::Stop() {
    // With no manager there is nothing to stop, so the call does nothing. The queries below
    // likewise accept a missing manager.
    if (TimelineManager* m = TimelineManager::Existing()) m->Stop();
}

bool StoryCutscenePlayer::isPlaying() const {
    TimelineManager* m = TimelineManager::Existing();
    return m && m->IsPlaying();
}

std::optional<std::vector<int32_t>> StoryCutscenePlayer::timelineNpcs() const {
    TimelineManager* m = TimelineManager::Existing();
    // No value means that there is no manager to ask, which is not the same as an empty list.
    return m ? m->GetTimelineNpcs() : std::nullopt;
}

void StoryCutscenePlayer::SetIsEmptyAssetName(bool empty) { TimelineManager::Get().IsEmptyAssetName = empty; }

void StoryCutscenePlayer::SetPreviewTimelineType(int32_t type) { TimelineManager::Get().PreviewTimelineType = type; }

namespace {

// Gives the task manager only once it exists and is initialized. Asking whether it was created
// comes first, so that a mere query does not create it.
TaskManager* CutscenePlayerTaskLine() {
    if (!Global::Singleton::IsCreateInstance<TaskManager>()) return nullptr;
    TaskManager* tasks = Global::Singleton::GetInstance<TaskManager>().get();
    return tasks && tasks->IsInitialized() ? tasks : nullptr;
}

}  // namespace

void InstallCutscenePlayer() {
    // The engine is given only a pointer, so the player is static and lives as long as the
    // program.
    static StoryCutscenePlayer player;
    engine::CutscenePlayer::Install(&player);
    FinishTimelineBehaviour::TaskLineReady = [] { return CutscenePlayerTaskLine() != nullptr; };
    // Straight on into the next task's pre-cut-scene, the camera stays where the cut-scene left it.
    FinishTimelineBehaviour::ShouldReturnCamera = [] {
        TaskManager* tasks = CutscenePlayerTaskLine();
        // Without a ready task line the answer is false, and the camera is not returned.
        return tasks && !tasks->NeedPlayPreCutscene(TaskTimelineModule::CurrentTaskId());
    };
    FinishTimelineBehaviour::ApplyReturnCamera = [] {
        if (auto* camera = storyworld::BaseCameraController::Root()) camera->ApplyReturnCamera();
    };
    // No pick-one-of-three long tap while a main-line task's cut-scene plays.
    storyworld::LongTapFurnitureHooks::isInMainTask = [] {
        TaskTimelineModule* module = TaskTimelineModule::Existing();
        return module && module->IsInMainTask();
    };
    // A style confirmed inside a cut-scene waits for its end, also while the choice holds the cut-scene.
    storyworld::ThreeInOneManager::IsTimelineFinished = [] {
        TimelineManager* m = TimelineManager::Existing();
        // No manager counts as finished; otherwise a confirmed style would wait for an end that
        // never comes.
        return !m || m->IsFinished();
    };
    // The screen covers turn the skip button off while covered; the effect registry hears the director stop.
    storyworld::TransitionCutsceneHooks::EnableSkipButton = [](bool enable) {
        TimelineManager* m = TimelineManager::Existing();
        // The skip part may be missing even when the manager exists, so both are checked.
        if (m && m->timelineSkip) m->timelineSkip->EnableSkipButton(enable);
    };
    // The scene objects of a cut-scene come from its pre-loaded pack.
    storyworld::TimelineScenePlayableAssetManager::RequestPackOf = [](int32_t id) {
        return TimelineAnalyzer::GetRequestPack(id);
    };
    storyworld::TransitionCutsceneHooks::TimelineDirector = []() -> engine::PlayableDirector* {
        TimelineManager* m = TimelineManager::Existing();
        return m ? m->Director() : nullptr;
    };
}

// Task 12 gives the key Cutscenes/12.
std::string TaskCutsceneKey(int32_t taskId) { return "Cutscenes/" + std::to_string(taskId); }

// Every way without a cut-scene, be it no player, no asset or a refused one, still leads to done,
// so the task can go on.
void PlayTaskCutscene(int32_t taskId, std::function<void()> done) {
    engine::CutscenePlayer* player = engine::CutscenePlayer::Instance();
    std::shared_ptr<engine::Asset> asset;
    if (player) {
        // The callback writes to a local by reference, which holds only because the load finishes
        // before this call returns.
        auto request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
            TaskCutsceneKey(taskId), engine::CutscenePlayer::AssetKind,
            [&asset](engine::Object* a, const engine::AssetRequestPtr&) {
                if (auto* text = dynamic_cast<engine::Asset*>(a))
                    asset = std::make_shared<engine::Asset>(text->name(), text->kind(), text->bytes());
            });
        if (request) request->Release();
    }
    if (!asset) {
        if (done) done();
        return;
    }
    // The asset lives until the cut-scene's real end.
    player->PrepareAssetsAsync(asset.get(), [player, asset, done, taskId] {
        // The mark is set before Play, because Play may report the stop at once for a refused
        // asset. Set afterwards, it would stay on with nothing left to clear it.
        TaskTimelineModule::Get().MarkTaskCutscene(taskId, true);
        // The same asset object goes to preparing and playing, so Read finds the prepared timeline
        // again. The shared pointer held by the callbacks keeps it alive.
        player->Play(asset.get(), nullptr, [asset, done, taskId](engine::PlayableDirector*, bool realFinish, int32_t) {
            // A stop that is not the real finish leaves the task marked and done uncalled; both
            // wait for the real one.
            if (!realFinish) return;
            TaskTimelineModule::Get().MarkTaskCutscene(taskId, false);
            if (done) done();
        });
    });
}

}  // namespace story
