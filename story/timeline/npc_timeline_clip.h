#pragma once
// The NPC track of a cut-scene: each clip runs one command block for one
// story character when it first starts (make sure it exists and is shown,
// place and turn it, walk it, turn it on the spot, trigger an action, remove
// it, show a balloon). The character's own action queue carries the commands
// out, so a walk goes on after the clip and the cut-scene have ended. Also
// the designer rule that sets clip durations from walking paths and speeds.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/timeline.h"
#include "engine/vector.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_anim_defs.h"
#include "story/timeline/addressable_clip.h"
#include "storyworld/world/npc_anim_group.h"

namespace storyworld {
class NpcAnimGroup;
}

namespace story {

class NpcInfo;

// What the action-length aid asks of the editor: the character's animation
// table and a loader of animation clips by asset name (their lengths, in the
// order loaded; false when the load failed).
struct NpcClipEditorWorld {
    using LoadedClips = std::vector<std::pair<std::string, float>>;
    std::function<storyworld::NpcAnimGroup*(int32_t npcId)> animationTable;
    // Every row of the character table as (addressable name, id), in table order.
    std::function<std::vector<std::pair<std::string, int32_t>>()> npcRows;
    std::function<void(const std::vector<std::string>& assetNames, std::function<void(bool ok, const LoadedClips& clips)> done)>
        loadClips;
};
struct TimelineReaderKinds;

enum class LoadAnim : int32_t { None = 0, LoadAnims = 1 };
enum class NPCBalloonType : int32_t { None = 0, Text = 1, Shock = 2, Sprite = 3 };
// Bit flags.
struct NPCSetStateType {
    enum : int32_t { None = 0, Position = 1, Rotation = 2 };
};
enum class NPCMoveType : int32_t { None = 0, MoveTo = 1 };
enum class NPCRotateType : int32_t { None = 0, RotateTo = 1 };
enum class NPCDestroyAfterMove : int32_t { None = 0, Destroy = 1, DirectDestroy = 2 };
enum class NPCMerinWalkingType : int32_t { MoveSpeedNormal = 0, MoveSpeedFast = 1, MoveSpeedRun = 2 };

// A designer dropdown: (label, value) in display order.
using NpcClipDropdown = std::vector<std::pair<std::string, int32_t>>;
// What a copy or preview button moves between the clip and the live character.
enum class NpcClipLiveValue : int32_t {
    InitialPosition = 0,
    TargetPosition = 1,
    InitialRotation = 2,
    TargetRotation = 3,
    TargetRotationAfterMove = 4,
};

struct NpcTimelineClipData : engine::PlayableBehaviour {
    int32_t npcName = 0;
    NpcInfo* npcInfo = nullptr;
    NpcClipDropdown _npcNameList;
    LoadAnim eLoadAnim = LoadAnim::None;
    int32_t MAGroupID = 0;
    NpcClipDropdown MAList;
    // A ModuleActionPar; 0 none.
    int32_t eAniSeatInfo = 0;
    // WalkingType00 to WalkingType07.
    int32_t nPCWalkingType = 0;
    float WalkingScale = 1;
    NPCBalloonType npcBalloonType = NPCBalloonType::None;
    float balloonDuration = 0;
    bool balloonShowLeft = false;
    engine::Vector2 balloonOffset{};
    int32_t balloonTextId = 0;
    std::vector<int32_t> balloonTextList;
    std::vector<int32_t> shockballoonTextList;
    int32_t npcSetStateType = NPCSetStateType::None;
    engine::Vector2 initialPosition{};
    float initialRotation = 0;
    bool forceIdle = false;
    NPCMoveType npcMoveType = NPCMoveType::None;
    engine::Vector2 targetPosition{};
    NPCMerinWalkingType walkingType = NPCMerinWalkingType::MoveSpeedNormal;
    NPCRotateType npcRotateTypeAfterMove = NPCRotateType::None;
    float targetRotationAfterMove = 0;
    NPCDestroyAfterMove destroyAfterMove = NPCDestroyAfterMove::None;
    NPCRotateType npcRotateType = NPCRotateType::None;
    float targetRotation = 0;
    bool isUpdateDisplayOrder = false;
    bool _hasRun = false;
    int32_t _timeLineInstanceId = 0;
    float ClipLength = 0.2f;

    bool isInitPosition() const { return (npcSetStateType & NPCSetStateType::Position) != 0; }
    bool isInitRotation() const { return (npcSetStateType & NPCSetStateType::Rotation) != 0; }
    bool isMove() const { return npcMoveType != NPCMoveType::None; }
    bool isDestroyAfterMove() const { return isMove() && destroyAfterMove == NPCDestroyAfterMove::Destroy; }
    bool isRotateAfterMove() const { return isMove() && npcRotateTypeAfterMove != NPCRotateType::None; }
    bool isAction() const { return eAniSeatInfo != 0; }
    bool isRotate() const { return !isMove() && npcRotateType != NPCRotateType::None; }
    bool isDirectDestroy() const { return !isMove() && destroyAfterMove == NPCDestroyAfterMove::DirectDestroy; }
    bool isOnlyAction() const { return isAction() && !isMove() && npcRotateType == NPCRotateType::None; }
    float GetCurClipLenght() const { return ClipLength; }
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void ProcessFrame(engine::Playable& playable, const engine::FrameData& info) override;

    // Designer aids. The animation slot an action (a ModuleActionPar) plays; enull for the rest.
    static AniSeatInfo GetAniSeatInfo(int32_t action);
    // ClipLength from the length of the group's clip in the action's slot (the
    // last match wins), then onComplete; 0.2 at once for the immediate actions,
    // which do not call back, and nothing without a group or an animation table.
    void GetNeedAnimationClip4Editor(const NpcClipEditorWorld& world, std::function<void()> onComplete);
    // The row of a character's animation-group table that names an asset
    // (the first one); null when none does.
    static const storyworld::NpcAnimGroup::Row* GetAnimationInfo4Editor(const storyworld::NpcAnimGroup& table,
                                                                       std::string_view assetName);
    // The character dropdown, built from the table once.
    const NpcClipDropdown& NpcNameList(const NpcClipEditorWorld& world);
    // The group dropdown: ("null", -1), then each group of the character's
    // animation table by its first row's GroupIDName, in table order; built
    // on first use.
    const NpcClipDropdown& AnimationGroupList(const NpcClipEditorWorld& world);
    // Rebuilds the group dropdown when the clip applies a group.
    void LoadAnimations(const NpcClipEditorWorld& world);
    // Makes sure the character exists in the current story world (state 0).
    void LoadNpc() const;
    // The copy buttons: the live character's position or facing (degrees
    // 0 to 360) into the clip; the preview buttons: the clip's value onto the
    // live character. False, changing nothing, when it is not loaded.
    bool CopyFromNpc(NpcClipLiveValue value);
    bool PreviewOnNpc(NpcClipLiveValue value) const;

    // The balloon's index into a list of `count` (> 0) ids: the engine's generator unless set.
    static inline std::function<int32_t(int32_t count)> BalloonDraw;
    // The balloon text of an id: the language manager's unless set.
    static inline std::function<std::string(int32_t id)> BalloonText;
    // A forced guide step with a black mask shows; the home guide's answer unless set.
    static inline std::function<bool()> InForcedBlackMaskGuide;

private:
    void RunCommands();
    void ShowBalloon();
    void BuildAnimationGroupList(const NpcClipEditorWorld& world);
};

class NPCTimelineClip : public AddressableClip, public ICutsceneKind {
public:
    NpcTimelineClipData data;
    // Read by nothing at run time.
    int32_t BalloonText = 0;
    NPCBalloonType BalloonType = NPCBalloonType::None;

    CutsceneKind cutsceneKind() const override { return CutsceneKind::NpcClip; }
    int32_t clipCaps() const override { return ClipCaps::Blending; }
    int32_t npcName() const override { return data.npcName; }
    bool CheckIsEmptyClip() const;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    // Designer tools: the character's assets, its base animations and its group's.
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& clipData) override;

private:
    std::vector<ClipAsset> _clipAssets;
};

// What the duration rule asks of the world.
struct NpcClipDurationWorld {
    // A walking path from one point to another for a character; none when there is no way.
    std::function<std::optional<std::vector<engine::Vector2>>(engine::Vector2, engine::Vector2, int32_t)> findPath;
    // The character's walking speed of a walking type (GetNeedNewAnimationSpeed).
    std::function<float(int32_t npcId, int32_t walkingType)> speed;
};

class NewNpcTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::NpcTrack; }

    static constexpr float kTurnAfterMoveSeconds = 1.334f;
    // Sets the durations of the track's NPC clips (their ends) from their walks and commands.
    void updateClipDuration(const NpcClipDurationWorld& world);
    static void CalcPath(const std::vector<engine::Vector2>& points, const std::vector<engine::TimelineClip*>& clips,
                         const NpcClipDurationWorld& world);
    // The first speed of the walking type in the character's list; 1 when none
    // matches, or (logged) when the character has no list or its speed is no
    // positive number.
    static float GetNeedNewAnimationSpeed(const std::string& npcName,
                                          const tsl::ordered_map<std::string, std::vector<NPC::Tools::MoveSpeed>>& moveSpeedDic,
                                          int32_t walkingType);
};

void RegisterNpcTimelineClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
