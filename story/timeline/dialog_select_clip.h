#pragma once
// The choice clip of a cut-scene: when it starts it holds the cut-scene and
// asks the choice module to show its question; the answer the player picks is
// played as that answer's dialog block at the clip's place, and the cut-scene
// goes on once the screen is done (and a held answer dialog has finished).
// Before the cut-scene plays it names the portraits and icons of its rows,
// the assets of both answer dialogs and those inside their line actions.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/dialog_clip.h"
#include "story/timeline/timeline_hold.h"

namespace story {

struct TimelineReaderKinds;
struct DialogSelectRow;
class DialogEntryData;

struct DialogSelectBehaviour : engine::PlayableBehaviour {
    DialogBehaviour dialogSelectLeft;
    DialogBehaviour dialogSelectRight;
    int32_t dialogSelectId = 0;
    engine::Playable* _playable = nullptr;
    engine::PlayableDirector* _director = nullptr;
    int32_t _timeLineInstanceId = 0;
    ClipLabel label;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    // The action timelines of the left answer, then of the right (lines and actions in order).
    std::vector<std::shared_ptr<engine::TimelineAsset>> GetAllDialogActions() const;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
};

class DialogSelectClip : public AddressableClip {
public:
    DialogSelectBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    const std::vector<std::shared_ptr<engine::TimelineAsset>>& GetTimelineAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    Framework::Tasks::Task<void> CollectDialogAssets(std::vector<std::shared_ptr<DialogEntryData>> rows,
                                                     std::vector<std::string>& keys);
    bool CheckIsEmptyClip() const {
        return template_.dialogSelectLeft.dialogId == 0 || template_.dialogSelectRight.dialogId == 0 ||
               template_.dialogSelectId == 0;
    }

private:
    std::vector<std::shared_ptr<engine::TimelineAsset>> _actionTimelines;
};

void RegisterDialogSelectClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
