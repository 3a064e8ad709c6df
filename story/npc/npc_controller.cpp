/*
 * Drives one character: moves and turns go through an action queue, speech, fades and props
 * through helper objects, and animation clips into the animator's named slots. init ties it to a
 * scene object and Dispose releases what it holds. A clip change takes three steps: SetupAnimClip
 * finds or loads the clip, SetClipOverride notes it for a slot, and ApplyOverrides sends the whole
 * list to the animator. Update fires delayed slot triggers and then, unless paused, advances the
 * queue.
 */
#include "story/npc/npc_controller.h"

#include "engine/animator.h"
#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "storyworld/world/npc_anim_group.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

// The given state decides whether the first ShowNpc or HideNpc does anything: a controller created
// as Show ignores ShowNpc until it has been hidden.
NpcController::NpcController(NowNpcState state, NpcWorldServices world)
    : nowNpcState(state), world_(std::move(world)) {}

NpcController::~NpcController() = default;

// Can be called again for another object: the old clips and the old prop holder are released
// first. With a null root, or one without an Animator, the pointers stay null and the methods that
// need them do nothing.
void NpcController::init(int32_t ID, engine::Transform* r) {
    root = r;
    npcID = ID;
    npcTalk = storyworld::NPCTalkBalloon();
    npcTalk.root = r;
    npcAnimator = NPCAnimator();
    _NpcActionManager.Init(this);
    forbidRandomAction = 0;
    stop();
    if (npcHandObject) npcHandObject->Dispose();
    npcHandObject = std::make_unique<NpcHandObject>(root, world_.handObjects);
    npcAnimator.ActionDel = [this] { StopMove(); };
    materialModifier = nullptr;
    npcAnimator.animator = nullptr;
    if (root && root->gameObject()) {
        materialModifier = root->gameObject()->GetComponent<MaterialPropertyModifier>();
        if (auto* animator = root->gameObject()->GetComponent<engine::Animator>()) {
            animator->applyRootMotion = true;
            animator->cullingMode = 0;
            npcAnimator.animator = animator;
        }
    }
    // The animator's own slots, none overridden yet.
    ReleaseAllNpcAnim();
    animOver = npcAnimator.animator;
    clipOverrides = AnimationClipOverrides(animOver ? static_cast<int32_t>(animOver->slots().size()) : 0);
    // The pairs follow the animator's slot order, so a position in this list is the slot index
    // used everywhere below. A null clip means that the slot is not overridden.
    if (animOver)
        for (const auto& slot : animOver->slots()) clipOverrides.pairs().emplace_back(slot.clipName, nullptr);
    _needRemoveTmp.reserve(16);
    // Triggers queued for the previous animator must not fire on the new one.
    pendingSlotTriggers_.clear();
}

void NpcController::Dispose() {
    if (root) quickDestroyBalloon();
    // Nothing of the queue may call back into a controller that is going.
    _NpcActionManager.StopAction();
    ReleaseAllNpcAnim();
    pendingSlotTriggers_.clear();
    // This callback captures the controller, so it is cleared before the controller can go away.
    npcAnimator.ActionDel = nullptr;
    npcAnimator.onTurnBeInterrupt = nullptr;
    if (npcHandObject) npcHandObject->Dispose();
    npcHandObject.reset();
}

// A repeated call returns early, so a fade that is already running does not start over.
void NpcController::ShowNpc(double t) {
    if (nowNpcState == NowNpcState::Show) return;
    homeNpcResumeBalloon();
    nowNpcState = NowNpcState::Show;
    _paused = false;
    SetFadeShaderEffect(t, NPCFadeType::Appear);
    if (npcHandObject) npcHandObject->Show();
}

// Pausing keeps Update from advancing the action queue but does not empty it, so a move that was
// under way can go on after ShowNpc.
void NpcController::HideNpc(double t) {
    if (nowNpcState == NowNpcState::Hide) return;
    quickDestroyBalloon();
    nowNpcState = NowNpcState::Hide;
    _paused = true;
    SetFadeShaderEffect(t, NPCFadeType::Disappear);
    if (npcHandObject) npcHandObject->Hide();
}

void NpcController::talk(const std::string& sentence, float duration, bool showLeft, engine::Vector2 offset, bool isQuit,
                         bool isShock) {
    // A sentence for a paused character is dropped, not kept for later.
    if (_paused || sentence.empty()) return;
    npcTalk.homeNpcTalk(npcID, sentence, duration, showLeft, offset.x, offset.y, isQuit, isShock);
}

void NpcController::Update(float deltaTime) {
    // Slot triggers wait for frames, paused or not.
    if (!pendingSlotTriggers_.empty()) [[unlikely]] RunPendingSlotTriggers();
    if (_paused) return;
    _NpcActionManager.Update(deltaTime);
}

// Counts each entry down by one per call. AwaitAnimator starts at 2, so the first Update leaves 1
// and the second reaches 0 and fires.
void NpcController::RunPendingSlotTriggers() {
    for (size_t i = 0; i < pendingSlotTriggers_.size();) {
        if (--pendingSlotTriggers_[i].framesLeft > 0) {
            ++i;
            continue;
        }
        // The name is moved out first because erase destroys the entry. The index stays where it
        // is, since the next entry slides into this place.
        const std::string slot = std::move(pendingSlotTriggers_[i].slot);
        pendingSlotTriggers_.erase(pendingSlotTriggers_.begin() + static_cast<std::ptrdiff_t>(i));
        if (npcAnimator.animator) npcAnimator.animator->SetTrigger(slot);
    }
}

void NpcController::moveTo(engine::Vector2 targetPosition, int32_t moveType, std::function<void()> onEnd) {
    npcMoveType = moveType;
    _NpcActionManager.Moveto(NpcAction::MyParameter{targetPosition, moveType, 0}, std::move(onEnd));
}

// The turn starts from the move's end callback, so it cannot begin while the character is still
// walking.
void NpcController::moveToThenRotateTo(engine::Vector2 targetPosition, float targetRotation, int32_t moveType) {
    moveTo(targetPosition, moveType, [this, targetRotation] { SpotTurn(targetRotation, nullptr); });
}

void NpcController::moveToThenDestroy(engine::Vector2 targetPosition, int32_t moveType) {
    moveTo(targetPosition, moveType, [this] { NpcDirectDestroy(); });
}

// The controller does not delete itself but asks the world to remove it by id. Keep this the last
// step, since the removal may end the controller's life.
void NpcController::NpcDirectDestroy() {
    if (world_.removeNpc) world_.removeNpc(npcID);
}

void NpcController::SpotTurn(float targetRotation, std::function<void()> onEnd) {
    _NpcActionManager.RotationTo(targetRotation, std::move(onEnd));
}

// Sets the angle directly on the rotation action instead of queueing a turn as SpotTurn does.
// Without that action or a root it does nothing.
void NpcController::setRotation(float r) {
    if (auto* turn = _NpcActionManager.RotationAction(); turn && root) turn->SetRotation(r);
}

void NpcController::stop() { _NpcActionManager.EndAction(); }

void NpcController::ForceStop() { _NpcActionManager.StopAction(); }

void NpcController::NpcIdle() {
    if (npcAnimator.animator) npcAnimator.animator->CrossFade("Idle", 0.1f);
}

void NpcController::ResetNpcState() {
    stop();
    npcAnimator.ResetAnimatorState();
}

// The start value is fixed and not read from the material, so a fade begun halfway through another
// jumps to 0 or 1 first. Appear with t = 2 runs from 0 to 1 in 2 seconds.
void NpcController::SetFadeShaderEffect(double t, NPCFadeType fadeType) {
    if (fadeType == NPCFadeType::None || !materialModifier) return;
    TweenParam p;
    p.From = fadeType == NPCFadeType::Appear ? 0.0f : 1.0f;
    p.To = fadeType == NPCFadeType::Appear ? 1.0f : 0.0f;
    p.Duration = static_cast<float>(t);
    p.EaseType = engine::Ease::Linear;
    p.MaterialAbility = 1;
    materialModifier->Tween(p, nullptr);
}

void NpcController::SetWaterShaderEffect(NPCWaterType waterType, NpcWaterParam* param) {
    if (waterType == NPCWaterType::None || !materialModifier) return;
    materialModifier->Set(waterType == NPCWaterType::InWater ? 1.0f : 0.0f, 4, param);
}

// State 0 means that the task leaves the character alone. The animation number is used as a group
// id, so a whole set of slots may change, not just one clip.
void NpcController::ApplyTaskState(const NpcTaskState& state, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    if (state.NpcState == 0) return;
    if (state.Animation >= 1) ReplaceAnimationClip4Cache(state.Animation, assetRequestPack);
    if (state.HandObjectID > 0) {
        HandObjectParam p;
        p.NpcName = npcID;
        p.HandObjId = state.HandObjectID;
        p.ActionType = static_cast<int32_t>(HandObjectActionType::FadeIn);
        SetupHandObject4Cache(p, assetRequestPack);
    }
}

void NpcController::SetDirtyShaderEffect(double t, NPCDirtyType dirtyType) {
    if (dirtyType == NPCDirtyType::None || !materialModifier) return;
    TweenParam p;
    p.From = dirtyType == NPCDirtyType::Dirty ? 0.0f : 1.0f;
    p.To = dirtyType == NPCDirtyType::Dirty ? 1.0f : 0.0f;
    p.Duration = static_cast<float>(t);
    p.EaseType = engine::Ease::Linear;
    p.MaterialAbility = 2;
    materialModifier->Tween(p, nullptr);
}

// ---- clip slots ----

bool NpcController::SetupAnimClip(const std::string& name, const std::string& slot, int32_t state,
                                  AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    // An unknown slot is turned down before anything is loaded, so no request has to be given
    // back. On success the change is merely noted, and the caller still has to call
    // ApplyOverrides.
    const int32_t slotIndex = clipOverrides.GetOverrideClipIndex(slot);
    if (slotIndex < 0) return false;
    auto it = _loadedAnimationClips.find(name);
    NpcAnimClipHandle* handle = it != _loadedAnimationClips.end() ? it->second.get() : nullptr;
    // Clips are kept by name, so a second request reuses the handle together with the state from
    // its first load. The new state argument is then ignored.
    if (!handle) {
        AssetBundleMgr::AssetRequestHandle* request = nullptr;
        // With a pack, the clip has to be loaded already, and a failed Get has its use count given
        // back. Without one, a direct load has to be finished at once or it is released, and the
        // check below relies on Release clearing the pointer.
        if (assetRequestPack) {
            engine::AssetRequestPtr r = assetRequestPack->Get(name, true);
            if (r && r->isDone() && r->succeeded())
                request = AssetBundleMgr::AssetRequestHandle::Clone(std::move(r));
            else
                assetRequestPack->RevertUseCount(name);
        } else {
            request = AssetBundleMgr::AssetRequestHandle::Load(name);
            if (request && !(request->Request() && request->Request()->isDone() && request->Request()->succeeded()))
                AssetBundleMgr::AssetRequestHandle::Release(request);
        }
        if (!request) {
            engine::LogConsole::Write(engine::LogType::Error, "NpcController - SetupAnimClip LoadAssetCache " + name +
                                                                  " failed, NPC ID: " + std::to_string(npcID) +
                                                                  ", Slot: " + slot + ", State: " + std::to_string(state));
            return false;
        }
        auto made = std::make_unique<NpcAnimClipHandle>();
        made->Init(request, state);
        handle = made.get();
        _loadedAnimationClips.emplace(name, std::move(made));
    }
    SetClipOverride(slotIndex, handle);
    return true;
}

// Keeps at most one handle per slot. The previous holder gets index -1, which lets ReleaseNpcAnim
// drop it later, and a handle that already holds the slot needs no change.
void NpcController::SetClipOverride(int32_t slotIndex, NpcAnimClipHandle* animClipHandle) {
    for (auto& [name, h] : _loadedAnimationClips) {
        if (h->SlotIndex() != slotIndex) continue;
        if (h.get() == animClipHandle) return;
        h->RefreshSlotIndex(-1);
    }
    const engine::AssetRequestPtr& r = animClipHandle->Handle() ? animClipHandle->Handle()->Request() : nullptr;
    const auto* asset = r ? dynamic_cast<const engine::Asset*>(r->asset()) : nullptr;
    // An asset of another kind counts as no clip, which leaves the slot without an override.
    const engine::Asset* clip = asset && asset->kind() == kAnimationClipKind ? asset : nullptr;
    clipOverrides.SetOverrideClip(slotIndex, clip);
    animClipHandle->RefreshSlotIndex(slotIndex);
}

void NpcController::ApplyOverrides() {
    if (!animOver) return;
    std::vector<engine::Animator::Slot> list;
    list.reserve(clipOverrides.pairs().size());
    for (const auto& [slot, clip] : clipOverrides.pairs()) list.push_back({slot, clip ? clip->name() : std::string()});
    animOver->ApplyOverrides(list);
}

// Swaps a single clip. Outside the base group the slot's trigger is fired two updates later, and
// in the base group animation 1 resets the animator instead.
void NpcController::SingleReplaceAnimationClip4Cache(int32_t animationId, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    storyworld::NpcAnimGroup* table = world_.animGroupOf ? world_.animGroupOf(npcID) : nullptr;
    const auto* row = table ? table->GetAnimGroup4Id(animationId) : nullptr;
    if (!animOver || !row) return;
    const std::string slot = row->SlotInfo() ? row->SlotInfo()->str() : std::string();
    SetupAnimClip(row->Name() ? row->Name()->str() : std::string(), slot, row->State(), assetRequestPack);
    ApplyOverrides();
    if (row->GroupID() != table->BaseAnimGroupId())
        AwaitAnimator(slot);
    else if (animationId == 1)
        npcAnimator.ResetAnimatorState();
}

void NpcController::ReplaceAnimationClip4Cache(int32_t groupId, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    storyworld::NpcAnimGroup* table = world_.animGroupOf ? world_.animGroupOf(npcID) : nullptr;
    if (!animOver || !table) return;
    const auto [first, count] = table->GetAnimGroupRange(groupId);
    // A range starting at 4 with count 3 visits rows 4, 5 and 6. Rows of another group are
    // skipped, and the animator gets the list once at the end rather than after each clip.
    for (int32_t i = first; count > 0 && i < first + count; ++i) {
        const auto* row = table->GetAnimGroup4Index(i);
        if (!row || row->GroupID() != groupId) continue;
        SetupAnimClip(row->Name() ? row->Name()->str() : std::string(), row->SlotInfo() ? row->SlotInfo()->str() : std::string(),
                      row->State(), assetRequestPack);
    }
    ApplyOverrides();
}

void NpcController::PlayAnimaClip(const std::string& name, const std::string& slot) {
    const int32_t index = clipOverrides.GetOverrideClipIndex(slot);
    if (index < 0) return;
    const engine::Asset* now = clipOverrides.GetOverrideClip(index);
    auto it = _loadedAnimationClips.find(name);
    // The clip is already in this slot, so it is not applied again.
    if (now && it != _loadedAnimationClips.end() && it->second->SlotIndex() == index) return;
    // State 1 exempts the clip from ReleaseNpcAnim, so it stays loaded after it loses its slot.
    SetupAnimClip(name, slot, 1, nullptr);
    ApplyOverrides();
}

void NpcController::AwaitAnimator(const std::string& slotInfo) { pendingSlotTriggers_.push_back({2, slotInfo}); }

// Frees clips that hold no slot. The names are collected first, because erasing inside the loop
// would invalidate its iterator.
void NpcController::ReleaseNpcAnim() {
    _needRemoveTmp.clear();
    for (auto& [name, h] : _loadedAnimationClips)
        if (h->SlotIndex() < 0 && h->State() != 1) {
            h->OnReset4EnterObjectPool();
            _needRemoveTmp.push_back(name);
        }
    for (const std::string& name : _needRemoveTmp) _loadedAnimationClips.erase(name);
}

void NpcController::ReleaseAllNpcAnim() {
    // The slots keep their clips until another list is applied.
    for (auto& [slot, clip] : clipOverrides.pairs()) clip = nullptr;
    for (auto& [name, h] : _loadedAnimationClips) h->OnReset4EnterObjectPool();
    _loadedAnimationClips.clear();
}

// Returns a member list that the next call refills, with one entry per slot in slot order and null
// where nothing is overridden.
const std::vector<const engine::Asset*>& NpcController::getCurNPCAnimClip() {
    curAnimClip.clear();
    for (const auto& [slot, clip] : clipOverrides.pairs()) curAnimClip.push_back(clip);
    return curAnimClip;
}

}  // namespace story
