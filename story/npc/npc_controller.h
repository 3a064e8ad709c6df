#pragma once
// The logic side of one story character: show, hide and pause, walking and
// turning through its action queue, animator triggers through its animator
// driver, and the fade of its materials.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storyworld/world/npc_behaviour_hooks.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/vector.h"
#include <tsl/ordered_map.h>

#include "story/npc/animation_clip_overrides.h"
#include "story/npc/npc_action_manager.h"
#include "story/npc/npc_anim_clip_handle.h"
#include "story/npc/npc_animator.h"
#include "story/npc/npc_hand_object.h"
#include "story/npc/npc_task_state.h"
#include "storyworld/world/npc_talk_balloon.h"

class MaterialPropertyModifier;
class NpcWaterParam;
class TurnCallBack;

namespace story {

class LoadAnimationManager;
}  // namespace story

namespace storyworld {
class NpcAnimGroup;
}

namespace story {

// What a character asks of its story world.
struct NpcWorldServices {
    // A walking path from start to end; nothing when there is no way.
    std::function<std::optional<std::vector<engine::Vector2>>(engine::Vector2, engine::Vector2, int32_t)> findPath;
    // The world's walking speeds; null when the world has none.
    LoadAnimationManager* animationTable = nullptr;
    // The character's name (its AddressableName).
    std::function<std::string(int32_t)> npcName;
    // Removes a task's character from the world.
    std::function<void(int32_t)> removeNpc;
    // A character's animation groups; null when it has none.
    std::function<storyworld::NpcAnimGroup*(int32_t)> animGroupOf;
    // The world's hand props; null when it has none.
    const tables::HandObjectIndex* handObjects = nullptr;
    // What the pointers above point into, kept while any copy of the services lives.
    std::shared_ptr<const void> owned;
};

// Over-aligned so the per-frame fields at its front start a cache line.
class alignas(64) NpcController : public storyworld::IWorldNpc {
public:
    enum class NowNpcState : int32_t { Show = 0, Hide = 1 };
    enum class NPCFadeType : int32_t { None = 0, Appear = 1, Disappear = 2 };
    enum class NPCDirtyType : int32_t { None = 0, Dirty = 1, Clean = 2 };
    enum class NPCWaterType : int32_t { None = 0, InWater = 1, Dry = 2 };
    enum NPCState : int32_t { Free = 0, Move = 1, Animation = 2, Task = 4, Record = 8 };

    explicit NpcController(NowNpcState state = NowNpcState::Show, NpcWorldServices world = {});
    virtual ~NpcController();
    NpcController(const NpcController&) = delete;
    NpcController& operator=(const NpcController&) = delete;

    virtual void init(int32_t ID, engine::Transform* root);
    virtual void Dispose();
    void ShowNpc(double t);
    void HideNpc(double t);
    void PauseNpc(bool pause) { _paused = pause; }
    bool Paused() const { return _paused; }
    virtual void Update(float deltaTime);
    virtual void LateUpdate() {}

    // A root without a parent reads and writes its local values directly:
    // every walking character does this each frame.
    engine::Vector3 position() const {
        if (!root) return {};
        return root->parent() ? root->position() : root->localPosition();
    }
    // z is held at -1: the characters stand on one plane.
    void set_position(engine::Vector3 p) {
        if (!root) return;
        if (root->parent())
            root->SetPosition({p.x, p.y, -1.0f});
        else
            root->SetLocalPosition({p.x, p.y, -1.0f});
    }
    engine::Quaternion rotation() const {
        if (!root) return {};
        return root->parent() ? root->rotation() : root->localRotation();
    }
    void set_rotation(engine::Quaternion q) {
        if (root) root->SetRotation(q);
    }

    virtual void moveTo(engine::Vector2 targetPosition, int32_t moveType, std::function<void()> onEnd);
    virtual void moveToThenRotateTo(engine::Vector2 targetPosition, float targetRotation, int32_t moveType);
    virtual void moveToThenDestroy(engine::Vector2 targetPosition, int32_t moveType);
    virtual void NpcDirectDestroy();
    virtual void SpotTurn(float targetRotation, std::function<void()> onEnd);
    virtual void setRotation(float rotation);
    virtual void stop();
    void StopMove() { stop(); }
    virtual void ForceStop();
    virtual void ResetNPCRot() { stop(); }
    bool GetEndPoint(engine::Vector2& endPoint) const { return _NpcActionManager.GetEndPoint(endPoint); }
    virtual void triggerAction(int32_t type) { npcAnimator.homeNpcTriggerAction(type); }
    virtual void setBool(int32_t id, bool value) { npcAnimator.SetBool(id, value); }
    void NpcIdle() override;
    void StopAnimator() { npcAnimator.Stop(); }
    void ResetNpcState();
    virtual void SetFadeShaderEffect(double t, NPCFadeType fadeType);
    void SetDirtyShaderEffect(double t, NPCDirtyType dirtyType);
    // The water look is set at once; param is handed to the water modifier unread.
    void SetWaterShaderEffect(NPCWaterType waterType, NpcWaterParam* param);
    // Sets the character up in its state of a task: the state's animation
    // group into the clip slots and its hand prop faded in. Nothing for a
    // state that places the character bare.
    void ApplyTaskState(const NpcTaskState& state, AssetBundleMgr::AssetRequestPack* assetRequestPack);

    // Balloons: talk is ignored while paused or empty; the rest always goes out.
    void talk(const std::string& sentence, float duration, bool showLeft, engine::Vector2 offset, bool isQuit, bool isShock);
    void think(const std::string& sprite, float duration, bool isQuit) {
        npcTalk.homeNpcThink(std::make_shared<engine::Sprite>(sprite), duration, isQuit);
    }
    void expression(const std::string& name, float duration, bool isShowBalloon, bool isQuit) {
        npcTalk.homeNpcExpression(name, duration, isShowBalloon, isQuit);
    }
    void talkEllipsis(float duration, bool isQuit) { npcTalk.talkEllipsis(duration, isQuit); }
    void quickDestroyBalloon() { npcTalk.quickDestroyNpcBalloon(); }
    void homeNpcPauseBalloon() { npcTalk.homeNpcPauseBalloon(); }
    void homeNpcResumeBalloon() { npcTalk.homeNpcResumeBalloon(); }

    bool SetupHandObject4Cache(const HandObjectParam& param, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
        return npcHandObject && npcHandObject->SetupHandObject4Cache(param, assetRequestPack);
    }
    HandObjectBase* getHandObject(int32_t handObjId) const {
        return npcHandObject ? npcHandObject->HomeNpcGetHandObject(handObjId) : nullptr;
    }
    engine::Transform* getBoneByType(int32_t type) const {
        return npcHandObject ? npcHandObject->HomeNpcGetBoneByType(type) : nullptr;
    }

    // Clip slots. The kind of asset a clip is.
    static constexpr const char* kAnimationClipKind = "anim";
    void SingleReplaceAnimationClip4Cache(int32_t animationId, AssetBundleMgr::AssetRequestPack* assetRequestPack);
    void ReplaceAnimationClip4Cache(int32_t groupId, AssetBundleMgr::AssetRequestPack* assetRequestPack);
    void PlayAnimaClip(const std::string& name, const std::string& slot);
    // False when the slot is unknown or the clip could not be loaded (logged).
    bool SetupAnimClip(const std::string& name, const std::string& slot, int32_t state,
                       AssetBundleMgr::AssetRequestPack* assetRequestPack);
    void SetClipOverride(int32_t slotIndex, NpcAnimClipHandle* animClipHandle);
    // Fires the slot's trigger two frames later.
    void AwaitAnimator(const std::string& slotInfo);
    void ReleaseNpcAnim();
    void ReleaseAllNpcAnim();
    const std::vector<const engine::Asset*>& getCurNPCAnimClip();
    const tsl::ordered_map<std::string, std::unique_ptr<NpcAnimClipHandle>>& LoadedAnimationClips() const {
        return _loadedAnimationClips;
    }

    int32_t NPCID() const { return npcID; }
    const NpcWorldServices& World() const { return world_; }

    // Read every frame and kept together at the front: the root, the pause,
    // the pending slot triggers and the action queue with its walk.
    engine::Transform* root = nullptr;

private:
    struct PendingSlotTrigger {
        int framesLeft;
        std::string slot;
    };
    std::vector<PendingSlotTrigger> pendingSlotTriggers_;
    bool _paused = false;

public:
    NpcActionManager _NpcActionManager;
    storyworld::NPCTalkBalloon npcTalk;
    NPCAnimator npcAnimator;
    std::unique_ptr<NpcHandObject> npcHandObject;
    engine::Animator* animOver = nullptr;
    // The animator's state callbacks; the scripts set it, nothing here does.
    TurnCallBack* turnCallBack = nullptr;
    AnimationClipOverrides clipOverrides;
    MaterialPropertyModifier* materialModifier = nullptr;
    int32_t npcMoveType = 0;
    NowNpcState nowNpcState = NowNpcState::Show;
    int32_t State = Free;
    int32_t forbidRandomAction = 0;

private:
    void ApplyOverrides();

    int32_t npcID = 0;
    tsl::ordered_map<std::string, std::unique_ptr<NpcAnimClipHandle>> _loadedAnimationClips;
    std::vector<std::string> _needRemoveTmp;
    std::vector<const engine::Asset*> curAnimClip;
    void RunPendingSlotTriggers();
    NpcWorldServices world_;
};

}  // namespace story
