#pragma once
// The dialog clip of a cut-scene: when it starts it hands its dialog to the
// dialog module and holds the cut-scene, at once (a plain clip, which jumps
// past its own length when the dialog finishes) or at its end while the
// dialog is still open (an end-pause clip, held by the pause points). Each
// line of the dialog may start action sub-timelines. Before the cut-scene
// plays it names the portraits, bubbles and pictures of its rows, and the
// keys of the clips inside its action timelines, for the cut-scene's pack.
//
// A finish that comes after its cut-scene was stopped (and another one
// began) neither moves the director nor resumes the newer cut-scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/bundles/asset_operator_reference.h"
#include "engine/timeline.h"
#include "story/dialogs/dialog_view_npc_position.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct TimelineReaderKinds;
class DialogEntryData;

struct DialogAction {
    std::shared_ptr<engine::TimelineAsset> timelineAsset;
    std::string timelineAssetName;
    // Seconds after each end before the action plays again; 0 or less: once.
    float loop = 0;

    // An optional count on the action's loaded timeline. Every holder owns a
    // count of its own: a copy (a playing behaviour made from the clip's
    // template) takes another, and whatever is still held goes with the action.
    DialogAction() = default;
    DialogAction(const DialogAction& o) : timelineAsset(o.timelineAsset), timelineAssetName(o.timelineAssetName), loop(o.loop) {
        if (AssetBundleMgr::AssetOperatorReference* r = o._assetOperatorReference.get()) _assetOperatorReference = r->Acquire();
    }
    DialogAction(DialogAction&&) noexcept = default;
    DialogAction& operator=(DialogAction o) noexcept {
        ReleaseOperatorReference();
        timelineAsset = std::move(o.timelineAsset);
        timelineAssetName = std::move(o.timelineAssetName);
        loop = o.loop;
        _assetOperatorReference = std::move(o._assetOperatorReference);
        return *this;
    }
    ~DialogAction() { ReleaseOperatorReference(); }

    const AssetBundleMgr::AssetHandle& OperatorReference() const { return _assetOperatorReference; }
    // Takes over the holder's count; one held before is released.
    void SetOperatorReference(AssetBundleMgr::AssetHandle reference) {
        ReleaseOperatorReference();
        _assetOperatorReference = std::move(reference);
    }
    // Lowers the count once; nothing without one.
    void ReleaseOperatorReference() {
        if (_assetOperatorReference) AssetBundleMgr::AssetOperatorReference::Release(_assetOperatorReference);
        _assetOperatorReference = AssetBundleMgr::AssetHandle();
    }
    void UpdateAsset() { timelineAssetName = timelineAsset ? timelineAsset->name : std::string(); }

private:
    AssetBundleMgr::AssetHandle _assetOperatorReference;
};

// The actions started together when one line begins.
struct DialogActions {
    std::vector<DialogAction> actions;
};

// One dialog step with two action timelines and the portraits' settings, for
// the authoring tools; nothing plays it.
struct DialogTimelineData {
    int32_t index = -1;
    std::shared_ptr<engine::TimelineAsset> dialogAction;
    float loop = -1.0f;
    std::shared_ptr<engine::TimelineAsset> dialogAction1;
    float loop1 = -1.0f;
    std::string leftShowImage;
    bool leftHideImage = false;
    int32_t leftShowAni = 0;
    std::string rightShowImage;
    bool rightHideImage = false;
    int32_t rightShowAni = 0;
};

struct DialogBehaviour : engine::PlayableBehaviour {
    int32_t dialogId = 0;
    // By the line's position in the block.
    std::vector<DialogActions> actions;
    BlackBorder isCloseBlackBorder = BlackBorder::None;
    bool isEndPause = false;
    int32_t _pausedId = -1;
    int32_t _timeLineInstanceId = 0;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    // Lets go of the count every action of every line holds.
    void OnPlayableDestroy(engine::Playable& playable) override;
    // Hands the block to the dialog module and arranges the hold and the
    // resume; the choice clip plays its answers through it too.
    void PlayDialog(int32_t instanceId, engine::Playable& playable, engine::PlayableDirector* director);
    std::vector<std::shared_ptr<engine::TimelineAsset>> GetAllDialogActions() const;
    void SetCurrentPausedID(int32_t id) { _pausedId = id; }
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    // The actions of one line, started beside the cut-scene.
    void OnSay(int32_t lineIndex) const;
};

class DialogClip : public AddressableClip, public ICutsceneKind, public IEndPauseClip {
public:
    DialogBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::DialogClip; }
    bool isEndPause() const override { return template_.isEndPause; }
    void SetPausedId(int32_t id) override { template_._pausedId = id; }
    bool CheckIsEmptyClip() const { return template_.dialogId == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    const std::vector<std::shared_ptr<engine::TimelineAsset>>& GetTimelineAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;

    // The keys of a dialog's rows, in row order (repeats kept).
    static void CollectDialogKeys(int32_t dialogId, std::vector<std::string>& keys);
    // The keys of one row: portraits, the expression bubble, picture objects.
    static void CollectDialogRowKeys(const DialogEntryData& row, std::vector<std::string>& keys);
    // The keys of the clips inside action timelines, one clip after the other,
    // each clip told the timeline it sits in and the cut-scene's instance id.
    static Framework::Tasks::Task<void> CollectActionAssets(
        const std::vector<std::shared_ptr<engine::TimelineAsset>>& timelines, std::vector<std::string>& keys,
        int32_t instanceId);

private:
    std::vector<ClipAsset> _clipAssets;
    std::vector<std::shared_ptr<engine::TimelineAsset>> _timelineAssets;
};

class DialogTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::DialogTrack; }
};

// The stored kinds "DialogTrack" and "DialogClip".
void RegisterDialogClipKinds(TimelineReaderKinds& kinds);
// The fields of a dialog behaviour (dialogId, actions, isCloseBlackBorder,
// isEndPause) from a stored template; the choice clip's answers share them.
void ReadDialogBehaviour(const nlohmann::json& t, int depth, DialogBehaviour& out);

}  // namespace story
