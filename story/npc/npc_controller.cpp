#include "story/npc/npc_controller.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

NpcController::NpcController(NowNpcState state, NpcWorldServices world)
    : nowNpcState(state), world_(std::move(world)) {}

NpcController::~NpcController() = default;

void NpcController::init(int32_t ID, engine::Transform* r) {
    root = r;
    npcID = ID;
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
}

void NpcController::Dispose() {
    // Nothing of the queue may call back into a controller that is going.
    _NpcActionManager.StopAction();
    npcAnimator.ActionDel = nullptr;
    npcAnimator.onTurnBeInterrupt = nullptr;
    if (npcHandObject) npcHandObject->Dispose();
    npcHandObject.reset();
}

void NpcController::ShowNpc(double t) {
    if (nowNpcState == NowNpcState::Show) return;
    nowNpcState = NowNpcState::Show;
    _paused = false;
    SetFadeShaderEffect(t, NPCFadeType::Appear);
    if (npcHandObject) npcHandObject->Show();
}

void NpcController::HideNpc(double t) {
    if (nowNpcState == NowNpcState::Hide) return;
    nowNpcState = NowNpcState::Hide;
    _paused = true;
    SetFadeShaderEffect(t, NPCFadeType::Disappear);
    if (npcHandObject) npcHandObject->Hide();
}

void NpcController::Update(float deltaTime) {
    if (_paused) return;
    _NpcActionManager.Update(deltaTime);
}

engine::Vector3 NpcController::position() const { return root ? root->position() : engine::Vector3{}; }

void NpcController::set_position(engine::Vector3 p) {
    if (root) root->SetPosition({p.x, p.y, -1.0f});
}

engine::Quaternion NpcController::rotation() const { return root ? root->rotation() : engine::Quaternion{}; }

void NpcController::set_rotation(engine::Quaternion q) {
    if (root) root->SetRotation(q);
}

void NpcController::moveTo(engine::Vector2 targetPosition, int32_t moveType, std::function<void()> onEnd) {
    npcMoveType = moveType;
    _NpcActionManager.Moveto(NpcAction::MyParameter{targetPosition, moveType, 0}, std::move(onEnd));
}

void NpcController::moveToThenRotateTo(engine::Vector2 targetPosition, float targetRotation, int32_t moveType) {
    moveTo(targetPosition, moveType, [this, targetRotation] { SpotTurn(targetRotation, nullptr); });
}

void NpcController::moveToThenDestroy(engine::Vector2 targetPosition, int32_t moveType) {
    moveTo(targetPosition, moveType, [this] { NpcDirectDestroy(); });
}

void NpcController::NpcDirectDestroy() {
    if (world_.removeNpc) world_.removeNpc(npcID);
}

void NpcController::SpotTurn(float targetRotation, std::function<void()> onEnd) {
    _NpcActionManager.RotationTo(targetRotation, std::move(onEnd));
}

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

}  // namespace story
