/*
 * Moves and turns a character frame by frame. Update first lets RealMoveAndTurn advance along the
 * path and hand position and facing back to its owner, then handles a pending turn on the spot,
 * and last slerps the root toward the requested rotation. rotationY holds the requested facing and
 * changes at once; in a walk or spot turn the root follows later, through the slerp or when the
 * animator leaves its turn state. EturnState decides whether the slerp may run. A path must be set
 * before StartWalk, and it stays held after arrival until homeNpcStop.
 */
#include "story/npc/npc_move_and_turn.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/tween_shortcuts.h"
#include "story/npc/npc_action_manager.h"

namespace story {

void RealMoveAndTurn::init(NPCMoveAndTurn* owner, storyworld::BezierPath* path, float speed, std::function<void()> end) {
    npcMoveAndTurn = owner;
    bezierpath = path;
    moveSpeed = speed;
    cd = std::move(end);
}

void RealMoveAndTurn::moveAndDegreeMessage(float deltaTime) {
    if (!bezierpath) return;
    if (bezierpath->IsStart()) {
        startCounter = 0;
        isStarted = true;
        targetDegrees = bezierpath->getStartDegree();
    }
    if (!bezierpath->isEnd()) {
        isPathing = true;
        bezierpath->forward(moveSpeed, deltaTime);
        targetPosition = bezierpath->targetPoint;
        targetDegrees = bezierpath->targetDegrees;
    }
    // Tested again after forward, so arrival is handled in the same frame. isPathing goes false
    // here, which makes updatePosition skip, so the last point is written directly.
    if (bezierpath->isEnd()) {
        targetPosition = bezierpath->targetPoint;
        npcMoveAndTurn->set_position({targetPosition.x, targetPosition.y, 0});
        isPathing = false;
        // The end is reported once, not on every frame the walker stays there.
        if (!isEnd) {
            isEnd = true;
            // Moved to a local first: the callback may call homeNpcStop, which destroys this
            // object and cd with it. No member may be touched after the call.
            std::function<void()> end = std::move(cd);
            cd = nullptr;
            if (end) end();
        }
    }
}

void RealMoveAndTurn::updatePosition() {
    if (isPathing) npcMoveAndTurn->set_position({targetPosition.x, targetPosition.y, 0});
}

void RealMoveAndTurn::updateTurn() {
    if (isStarted) {
        // The first maxCounter calls use the faster limit, even if a short path has already ended;
        // later calls turn only while pathing.
        ++startCounter;
        if (startCounter <= maxCounter) {
            realTurn(targetDegrees, startSpeed);
            return;
        }
    }
    if (isPathing) realTurn(targetDegrees, pathingSpeed);
}

void RealMoveAndTurn::realTurn(float target, float max) {
    const float a = npcMoveAndTurn->objRotation();
    const float d = limitDegree(target - a);
    if (d == 0) return;
    // Turns by at most max degrees per call, whatever the frame time. With d = 90 and max = 20 the
    // factor is 0.22 and the step 20; with d = 5 the factor is clamped to 1, so the step is 5 and
    // does not overshoot.
    npcMoveAndTurn->set_objRotation(a + d * std::clamp(max / std::fabs(d), 0.0f, 1.0f));
}

void NPCMoveAndTurn::zbOnStateEnter(const std::string& custom) {
    if (custom == "turn" || custom == "BaseToTurn") EturnState = TurnState::ESingleTurn;
}

void NPCMoveAndTurn::zbOnStateExit(const std::string& custom) {
    if (custom != "turn" && custom != "BaseToTurn") return;
    EturnState = TurnState::Null;
    --isTuring;
    root->SetLocalRotation(StandingRotation(slope, rotationY));
}

void NPCMoveAndTurn::homeNpcSetRotation(float r) {
    rotationY = r;
    root->SetLocalRotation(StandingRotation(slope, r));
    // Update slerps only in MoveAndTurn, so this also halts a rotation still under way.
    EturnState = TurnState::Null;
}

void NPCMoveAndTurn::TurnRotation(float r) {
    rotationY = r;
    EturnState = TurnState::MoveAndTurn;
    AnimRotation(r);
}

void NPCMoveAndTurn::AnimRotation(float r) {
    if (r == lastRotationY) return;
    lastRotationY = r;
    quTarget = StandingRotation(slope, r);
    isAnimRotation = true;
}

void NPCMoveAndTurn::homeNpcStop() {
    if (!bezierpath) return;
    // The walker holds a bare pointer to the path, so it is destroyed first. Stopping before the
    // end does not call onEnd.
    realMoveAndTurn.reset();
    bezierpath.reset();
    clearPathing();
}

void NPCMoveAndTurn::setBezierPath(const std::vector<engine::Vector2>& path) {
    realMoveAndTurn.reset();
    bezierpath = std::make_unique<storyworld::BezierPath>(path);
    clearPathing();
}

void NPCMoveAndTurn::moveToThenRotateTo(const std::vector<engine::Vector2>& path, float targetRotation) {
    if (path.size() < 2) return;
    setBezierPath(path);
    // Set after setBezierPath, which clears this flag through clearPathing.
    needTurnOnCompletPath = true;
    needTurnOnCompletPathDegree = targetRotation;
}

void NPCMoveAndTurn::StartWalk(float speed, std::function<void()> onEnd) {
    if (!bezierpath) return;
    _onMoveEnd = std::move(onEnd);
    realMoveAndTurn = std::make_unique<RealMoveAndTurn>();
    realMoveAndTurn->init(this, bezierpath.get(), speed, [this] { onMoveIsEnd(); });
}

void NPCMoveAndTurn::homeNpcSpotTurn(float targetRotation) {
    if (bezierpath) return;
    isSpotTurn = true;
    spotTurnDegree = targetRotation;
}

void NPCMoveAndTurn::onMoveIsEnd() {
    // Emptied before the call, so that a callback which starts a new walk can store its own end
    // function without losing it afterwards.
    std::function<void()> end = std::move(_onMoveEnd);
    _onMoveEnd = nullptr;
    if (end) end();
}

void NPCMoveAndTurn::Update(float deltaTime) {
    if (realMoveAndTurn) {
        realMoveAndTurn->moveAndDegreeMessage(deltaTime);
        // The end callback may have stopped the walk.
        if (realMoveAndTurn) {
            realMoveAndTurn->updatePosition();
            realMoveAndTurn->updateTurn();
        }
    }
    updateSpotTurn();
    if (isAnimRotation && EturnState == TurnState::MoveAndTurn) {
        const engine::Quaternion now = root->localRotation();
        // The absolute value is taken because q and -q are the same rotation. For unit quaternions
        // a dot of 0.999999 is a difference of about 0.16 degrees, so the slerp already ends that
        // close.
        const float dot = std::fabs(engine::Quaternion::Dot(now, quTarget));
        const float angle = dot > 0.999999f ? 0.0f : engine::Quaternion::Angle(now, quTarget);
        if (angle < 0.01f) {
            isAnimRotation = false;
            EturnState = TurnState::Null;
        } else {
            root->SetLocalRotation(engine::Slerp(now, quTarget, deltaTime * 5.0f));
        }
    }
}

void NPCMoveAndTurn::updateSpotTurn() {
    if (bezierpath || !isSpotTurn) return;
    animationTurn(spotTurnDegree);
    // animationTurn has just set rotationY to the target, so with the rotation() of this class one
    // call is enough to clear the request.
    if (std::fabs(limitDegree(rotation()) - limitDegree(spotTurnDegree)) < 0.1f) isSpotTurn = false;
}

void NPCMoveAndTurn::animationTurn(float R) {
    // Taken before rotationY is overwritten below. From 350 to 10 it is 20, the short way round,
    // not -340.
    delta = limitDegree(R - rotationY);
    if (npcAnimator && npcAnimator->animator) {
        engine::Animator* a = npcAnimator->animator;
        ++isTuring;
        a->CrossFade("None", 0.1f, 1);
        a->SetTrigger(NPCAnimator::BaseToTurnID);
        a->SetFloat(NPCAnimator::rotationID, delta);
    }
    rotationY = R;
}

}  // namespace story
