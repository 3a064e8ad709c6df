#pragma once
// The page clips of a cut-scene. An open-UI clip freezes the cut-scene, hides
// the skip button (and the characters), opens a completion, share or other
// page 0.2 s later through the page module and, once the page is closed,
// brings the characters back and lets the cut-scene go on past the clip. An
// open-view clip hands the screen to the name editor and goes on when the
// editor calls back. A stop or skip ends either wait.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/open_ui_module.h"
#include "story/timeline/timeline_hold.h"

namespace story {

struct TimelineReaderKinds;

struct OpenUIViewBehaviour : engine::PlayableBehaviour {
    static constexpr float OpenDelay = 0.2f;
    static constexpr float PollDelay = 0.02f;

    OpenUIInfo::OpenUI type = OpenUIInfo::OpenUI::AreaCompleted;
    // Absent or empty: a capture of the main camera's view.
    std::optional<std::string> spriteName;
    OpenUIInfo::SystemType systemType = OpenUIInfo::SystemType::Area;
    bool isOtherUI = false;
    OpenUIInfo::OtherUI otherType = OpenUIInfo::OtherUI::BranchRoomPreviewUI;
    bool HideAllNpc = true;
    int32_t _timeLineInstanceId = 0;

    bool CheckSpriteName() const {
        return isOtherUI || (type == OpenUIInfo::OpenUI::ShareView && systemType == OpenUIInfo::SystemType::BranchRoom);
    }
    bool CheckSystemType() const { return isOtherUI || type != OpenUIInfo::OpenUI::ShareView; }
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class OpenUIViewClip : public AddressableClip, public ICutsceneKind {
public:
    OpenUIViewBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::OpenUiClip; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    bool CheckIsEmptyClip() const { return !template_.spriteName.has_value(); }

private:
    std::vector<ClipAsset> _clipAssets;
};

class OpenUIViewTrack : public AddressableTrack {};

enum class OpenViewType : int32_t { None = 0, CreateUserName = 1, CreatePetDogName = 2, CreatePetCatName = 3 };

struct OpenViewBehaviour : engine::PlayableBehaviour {
    bool _hasRun = false;
    OpenViewType viewType = OpenViewType::None;
    int32_t languageId = 0;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class OpenViewClip : public engine::PlayableAsset {
public:
    OpenViewBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    bool CheckIsEmptyClip() const { return template_.viewType == OpenViewType::None || template_.languageId == 0; }
};

void RegisterOpenUiViewClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
