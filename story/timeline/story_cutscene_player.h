#pragma once
// The story library's cut-scene player behind engine::CutscenePlayer, for
// the layers below it (the gift preview, the content-module loader, the
// scene shell): it reads the asset's stored form and hands it to
// TimelineManager. A prepared asset is kept so that Play plays the very
// timeline whose clips received the instance id.

#include <memory>
#include <string>

#include "engine/cutscene_player.h"
#include "engine/timeline.h"

namespace story {

class StoryCutscenePlayer final : public engine::CutscenePlayer {
public:
    void PrepareAssetsAsync(const engine::Object* asset, std::function<void()> done) override;
    void Play(const engine::Object* asset, std::function<void()> onPlay, StopCallback onStop) override;
    void Stop() override;
    bool isPlaying() const override;
    std::optional<std::vector<int32_t>> timelineNpcs() const override;
    void SetIsEmptyAssetName(bool empty) override;
    void SetPreviewTimelineType(int32_t type) override;

    // The stored form of the asset (the kept one when it is the prepared asset), or null with the reason logged.
    std::shared_ptr<engine::TimelineAsset> Read(const engine::Object* asset);

private:
    const engine::Object* _preparedObject = nullptr;
    std::string _preparedText;
    std::shared_ptr<engine::TimelineAsset> _prepared;
};

// Installs the one player (idempotent).
void InstallCutscenePlayer();

// The asset key of a task's cut-scene: "Cutscenes/<task id>".
std::string TaskCutsceneKey(int32_t taskId);
// Prepares and plays a task's cut-scene on the installed player; done runs at
// its real end, at once when the task has no cut-scene or it is refused.
void PlayTaskCutscene(int32_t taskId, std::function<void()> done);

}  // namespace story
