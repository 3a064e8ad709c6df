#include "story/npc/npc_action_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_controller.h"

namespace story {

float limitDegree(float d) {
    float r = d - std::floor(d / 360.0f) * 360.0f;
    r = std::clamp(r, 0.0f, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

// The y of Quaternion::eulerAngles alone: every character reads it each frame.
float FacingOf(engine::Quaternion q) {
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sp = std::clamp(-r12, -1.0f, 1.0f);
    float ey;
    if (std::fabs(sp) < 0.9999f)
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    else
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    // atan2 keeps the angle within 180 degrees, so folding it into 0 to 360
    // is one add (fmod by 360 would leave it unchanged).
    float r = ey * (180.0f / 3.14159265358979f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Euler (slope, 0, 0) times Euler (0, facing, 0), multiplied out.
// Every character stands at the same tilt, so its half-angle sine and cosine
// are worked out once.
engine::Quaternion StandingRotation(float slope, float facing) {
    static const float kStandingTilt = -30.0f;
    static const float kStandingTiltHalf = kStandingTilt * (3.14159265358979f / 180.0f) * 0.5f;
    static const float kStandingTiltSin = std::sin(kStandingTiltHalf), kStandingTiltCos = std::cos(kStandingTiltHalf);
    const float hs = slope * (3.14159265358979f / 180.0f) * 0.5f, hf = facing * (3.14159265358979f / 180.0f) * 0.5f;
    const bool usual = slope == kStandingTilt;
    const float sx = usual ? kStandingTiltSin : std::sin(hs), cx = usual ? kStandingTiltCos : std::cos(hs);
    const float sy = std::sin(hf), cy = std::cos(hf);
    return {sx * cy, cx * sy, sx * sy, cx * cy};
}

// --- idle ---

void IdleAction::Init(NpcController* controller) {
    Controller = controller;
    _ENpcAction = ENpcAction::EIdle;
}

void IdleAction::EnterAction(const Data&, Callback) {
    endActionFlag = false;
    Controller->npcAnimator.Idle();
}

// --- walk ---

void NpcMoveAction::Init(NpcController* controller) {
    _controller = controller;
    _ENpcAction = ENpcAction::EMove;
}

void NpcMoveAction::EnterAction(const Data& data, Callback onEnd) {
    endActionFlag = false;
    if (const auto* p = std::get_if<MyParameter>(&data)) _parameter = *p;
    CurSpeedType = _parameter.moveType;
    GetMoveSpeed();
    _onMoveEnd = std::move(onEnd);
    std::optional<std::vector<engine::Vector2>> path;
    const NpcWorldServices& world = _controller->World();
    if (world.findPath) {
        const engine::Vector3 at = _controller->position();
        path = world.findPath({at.x, at.y}, _parameter.targetPos, _controller->NPCID());
    }
    // A walker needs two distinct points: a path that collapses to one is no walk.
    if (path) {
        path->erase(std::unique(path->begin(), path->end()), path->end());
        if (path->size() < 2) path.reset();
    }
    FindPathCallBack(path);
    if (path) {
        _endPoint = path->back();
        _havePath = true;
    } else {
        _havePath = false;
    }
}

void NpcMoveAction::RunMoveEnd() {
    // Taken before the call: a callback that walks again would run a second time, nested.
    Callback end = std::move(_onMoveEnd);
    _onMoveEnd = nullptr;
    if (end) end();
}

void NpcMoveAction::FindPathCallBack(const std::optional<std::vector<engine::Vector2>>& path) {
    if (path) {
        setBezierPath(*path);
        _actionState = NpcActionState::EactionRun;
        _controller->npcAnimator.StartWalking(_parameter.moveType);
        return;
    }
    engine::LogConsole::Write(engine::LogType::Warning, "can't find Path!!!");
    RunMoveEnd();
}

void NpcMoveAction::setBezierPath(const std::vector<engine::Vector2>& path) {
    // The walker of the last walk starts over on the new path, keeping its lists.
    if (!bezierpath) bezierpath = std::move(spareBezierPath_);
    if (bezierpath)
        bezierpath->Reset(path);
    else
        bezierpath = std::make_unique<storyworld::BezierPath>(path);
}

void NpcMoveAction::RetireBezierPath() {
    if (bezierpath) spareBezierPath_ = std::move(bezierpath);
}

void NpcMoveAction::GetMoveSpeed() {
    if (CurSpeedType == LastSpeedType) return;
    const NpcWorldServices& world = _controller->World();
    const LoadAnimationManager* table = world.animationTable;
    if (!table || table->MoveSpeedDic.empty()) moveSpeed = 1;
    const std::string name = world.npcName ? world.npcName(_controller->NPCID()) : std::string();
    if (!table || table->MoveSpeedDic.find(name) == table->MoveSpeedDic.end()) {
        ZBDebug::Log("name" + std::to_string(CurSpeedType) + "__配表没用当前速度值" + name + "__请策划检查！！！");
    } else if (std::optional<float> speed = table->FindSpeed(name, CurSpeedType)) {
        moveSpeed = *speed;
    }
    LastSpeedType = CurSpeedType;
}

// One call per walking character a frame: the steps below are folded into it.
[[gnu::flatten]] void NpcMoveAction::update(float deltaTime) {
    if (endActionFlag) return;
    moveAndDegreeMessage(deltaTime);
    UpdateRot(deltaTime);
}

void NpcMoveAction::moveAndDegreeMessage(float deltaTime) {
    if (!bezierpath) return;
    if (bezierpath->IsStart()) {
        startCounter = 0;
        isStarted = true;
        targetDegrees = bezierpath->getStartDegree();
        _actionState = NpcActionState::EactionRun;
    }
    if (bezierpath->isEnd()) {
        targetPosition = bezierpath->targetPoint;
        position.x = targetPosition.x;
        position.y = targetPosition.y;
        _controller->set_position(position);
        EndAction();
        return;
    }
    isPathing = true;
    bezierpath->forward(moveSpeed, deltaTime);
    targetPosition = bezierpath->targetPoint;
    position.x = targetPosition.x;
    position.y = targetPosition.y;
    _controller->set_position(position);
    targetDegrees = bezierpath->targetDegrees;
}

void NpcMoveAction::UpdateRot(float) {
    if (isStarted) {
        ++startCounter;
        if (startCounter <= maxCounter) {
            moveProcessTurn(targetDegrees, startSpeed);
            return;
        }
    }
    if (isPathing) moveProcessTurn(targetDegrees, pathingSpeed);
}

void NpcMoveAction::moveProcessTurn(float target, float maxDegreesSpeed) {
    const engine::Quaternion now = _controller->rotation();
    if (lastTurnValid_ && lastTurnTarget_ == target && lastTurnSpeed_ == maxDegreesSpeed && now.Equals(lastTurnSet_))
        [[likely]]
        return;
    TurnStep(now, target, maxDegreesSpeed);
}

// Kept out of line so the settled case above stays a few compares.
[[gnu::noinline]] void NpcMoveAction::TurnStep(engine::Quaternion now, float target, float maxDegreesSpeed) {
    const float a = FacingOf(now);
    const float delta = limitDegree(target - a);
    if (delta == 0) return;
    const float step = std::clamp(maxDegreesSpeed / std::fabs(delta), 0.0f, 1.0f);
    _controller->set_rotation(StandingRotation(-30.0f, a + delta * step));
    // Settled: the full remaining turn was taken, so the next step would set this again.
    lastTurnValid_ = step >= 1.0f;
    lastTurnTarget_ = target;
    lastTurnSpeed_ = maxDegreesSpeed;
    lastTurnSet_ = _controller->rotation();
}

void NpcMoveAction::EndAction() {
    if (endActionFlag) return;
    endActionFlag = true;
    isPathing = false;
    isEnd = true;
    RunMoveEnd();
    // A callback that walked again entered this action anew: that walk owns
    // the walker and the animation now, and ending it here would drop it.
    if (!endActionFlag) return;
    _controller->npcAnimator.StopWalking();
    RetireBezierPath();
    _actionState = NpcActionState::EactionEnd;
}

void NpcMoveAction::StopAction() {
    if (endActionFlag) return;
    endActionFlag = true;
    _onMoveEnd = nullptr;
    isPathing = false;
    isEnd = true;
    _controller->npcAnimator.StopWalking();
    RetireBezierPath();
    _actionState = NpcActionState::EactionEnd;
}

void NpcMoveAction::ResetAction() {
    if (!endActionFlag) EndAction();
    RetireBezierPath();
    _actionState = NpcActionState::Enull;
}

// --- turn on the spot ---

void NpcRotationAction::Init(NpcController* controller) {
    _controller = controller;
    _ENpcAction = ENpcAction::ERotation;
}

void NpcRotationAction::EnterAction(const Data& data, Callback) {
    endActionFlag = false;
    _actionState = NpcActionState::EactionRun;
    const float* angle = std::get_if<float>(&data);
    AnimRotation(angle ? *angle : 0.0f);
}

void NpcRotationAction::AnimRotation(float targetRot) {
    const float a = FacingOf(_controller->root->localRotation());
    if (std::fabs(a - targetRot) < 0.01f) return;
    _quTarget = StandingRotation(slope, a);
    NPCAnimator& animator = _controller->npcAnimator;
    animator.SetTrigger(NPCAnimator::BaseToTurnID);
    animator.SetFloat(NPCAnimator::rotationID, limitDegree(targetRot - a));
    animator.onTurnBeInterrupt = [this, targetRot] { SetRotation(targetRot); };
}

void NpcRotationAction::SetRotation(float rotation) {
    const float a = FacingOf(_controller->root->localRotation());
    if (rotation - a > 180.0f)
        rotation -= 360.0f;
    else if (rotation - a < -180.0f)
        rotation += 360.0f;
    rotationY = rotation;
    _controller->root->SetRotation(StandingRotation(slope, rotationY));
}

void NpcRotationAction::RestRotation() { _controller->root->SetRotation(StandingRotation(slope, rotationY)); }

// --- the queue ---

void NpcActionManager::Init(NpcController* controller) {
    _Controller = controller;
    // Fresh actions, set up in the queue's order: idle, walk, turn, plain.
    idle_ = IdleAction();
    move_ = NpcMoveAction();
    rotation_ = NpcRotationAction();
    normal_ = NpcAction();
    for (NpcAction* action : {static_cast<NpcAction*>(&idle_), static_cast<NpcAction*>(&move_),
                              static_cast<NpcAction*>(&rotation_), &normal_})
        action->Init(controller);
    _curNpcAction = nullptr;
    _lastNpcAction = nullptr;
}

NpcAction* NpcActionManager::Action(ENpcAction kind) {
    // A queue not set up yet has no actions to hand out.
    if (!_Controller) return nullptr;
    switch (kind) {
        case ENpcAction::EIdle:
            return &idle_;
        case ENpcAction::ERotation:
            return &rotation_;
        case ENpcAction::EMove:
            return &move_;
        case ENpcAction::ENormalAction:
            return &normal_;
    }
    return nullptr;
}

bool NpcActionManager::CanChangeAction(const NpcAction::Data& data, ENpcAction next) const {
    if (curActionRiority == -1) return true;
    // A request without a move parameter (a turn's bare angle) carries no
    // priority of its own: it counts as 0, the priority every caller gives.
    const auto* p = std::get_if<NpcAction::MyParameter>(&data);
    if ((p ? p->priority : 0) < curActionRiority) return false;
    return !_curNpcAction || static_cast<int32_t>(next) >= static_cast<int32_t>(_curNpcAction->_ENpcAction);
}

void NpcActionManager::ChangeCurAction(const NpcAction::Data& data, ENpcAction next, NpcAction::Callback endAction) {
    if (!CanChangeAction(data, next)) {
        if (endAction) endAction();
        return;
    }
    SetCurAction(data, next, std::move(endAction));
}

void NpcActionManager::SetCurAction(const NpcAction::Data& data, ENpcAction next, NpcAction::Callback actionEnd) {
    NpcAction* action = Action(next);
    if (!action) return;
    // Every request starts a fresh hand-over: a walk that ends after this
    // request goes to idle even when the same walk object ended before,
    // instead of staying current with nothing after it.
    _lastNpcAction = nullptr;
    if (_curNpcAction) _curNpcAction->ResetAction();
    _curNpcAction = action;
    action->EnterAction(data, std::move(actionEnd));
}

void NpcActionManager::HandOver(NpcAction* a) {
    _lastNpcAction = a;
    a->ResetAction();
    NpcAction* next = Action(a->NextAction);
    _curNpcAction = next;
    if (next) next->EnterAction(a->curData, nullptr);
}

bool NpcActionManager::GetEndPoint(engine::Vector2& endPoint) const {
    if (_curNpcAction && _curNpcAction->_ENpcAction == ENpcAction::EMove) {
        const auto* move = static_cast<const NpcMoveAction*>(_curNpcAction);
        endPoint = move->GetEndPoint();
        return move->HaveMovePath();
    }
    endPoint = {0, 0};
    return false;
}

void NpcActionManager::EndAction() {
    if (_curNpcAction) _curNpcAction->EndAction();
}

void NpcActionManager::StopAction() {
    if (_curNpcAction) _curNpcAction->StopAction();
    _curNpcAction = nullptr;
}

void NpcActionManager::zbOnStateEnter(const char* name) {
    if (!name || std::strcmp(name, "BaseToTurn") != 0) return;
    if (_curNpcAction) _curNpcAction->ResetAction();
    _curNpcAction = Action(ENpcAction::ERotation);
}

void NpcActionManager::zbOnStateExit(const char* name) {
    if (!name || std::strcmp(name, "BaseToTurn") != 0) return;
    if (auto* r = RotationAction()) r->RestRotation();
}

}  // namespace story
