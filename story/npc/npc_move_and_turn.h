/*
 * RealMoveAndTurn works out where the walker is on the path and how far it may turn;
 * NPCMoveAndTurn owns it together with the path and applies the results to the root. The walker
 * writes through set_position and set_objRotation, and its end callback leads to onMoveIsEnd,
 * which calls the function given to StartWalk. Update has to be called each frame, and
 * zbOnStateEnter and zbOnStateExit when the animator enters or leaves a turn state.
 */
#pragma once
// A stand-alone mover: walks a character root along a smoothed path and
// turns it, by an animated rotation or by the animator's turn on the spot,
// without the action queue. Nothing in the game drives one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/transform.h"
#include "engine/vector.h"
#include "story/npc/npc_animator.h"
#include "storyworld/navigation/bezier_path.h"

namespace story {

class NPCMoveAndTurn;

enum class NavigationType : int32_t { None = 0, RAW = 1, HUMEN = 2 };

class RealMoveAndTurn {
public:
    // Degrees per call of updateTurn, not per second. A half turn toward a fixed target takes 180
    // / 20 = 9 calls, which fits in the 12 of maxCounter.
    static constexpr float startSpeed = 20.0f;
    static constexpr float pathingSpeed = 10.0f;

    virtual ~RealMoveAndTurn() = default;
    void init(NPCMoveAndTurn* owner, storyworld::BezierPath* path, float speed, std::function<void()> cd);
    void update(float deltaTime) {
        moveAndDegreeMessage(deltaTime);
        updatePosition();
        updateTurn();
    }
    void moveAndDegreeMessage(float deltaTime);
    void updatePosition();
    virtual void updateTurn();
    void realTurn(float target, float max);

    engine::Vector2 targetPosition;
    float targetDegrees = 0;
    NPCMoveAndTurn* npcMoveAndTurn = nullptr;
    // Borrowed from the owner, which destroys the walker before it replaces or drops the path.
    storyworld::BezierPath* bezierpath = nullptr;
    float moveSpeed = 1;
    std::function<void()> cd;
    bool isStarted = false, isPathing = false, isEnd = false;
    int32_t startCounter = 0;
    int32_t maxCounter = 12;
};

class NPCMoveAndTurn {
public:
    enum class TurnState : int32_t { Null = 0, ESingleTurn = 1, MoveAndTurn = 2 };

    NPCMoveAndTurn(engine::Transform* r, NPCAnimator* animator) : root(r), npcAnimator(animator) {}
    virtual ~NPCMoveAndTurn() = default;

    virtual NavigationType NavType() const { return NavigationType::HUMEN; }
    void zbOnStateEnter(const std::string& custom);
    void zbOnStateExit(const std::string& custom);
    engine::Vector3 position() const { return root->position(); }
    // The given z is ignored and -1 used instead, so the 0 passed by the walker has no effect.
    void set_position(engine::Vector3 p) { root->SetPosition({p.x, p.y, -1.0f}); }
    virtual float rotation() const { return rotationY; }
    virtual void set_rotation(float r) { homeNpcSetRotation(r); }
    virtual float objRotation() const { return rotation(); }
    virtual void set_objRotation(float r) { TurnRotation(r); }
    // True from setBezierPath until homeNpcStop, so also before StartWalk and after arrival.
    bool isMoving() const { return bezierpath != nullptr; }
    virtual void homeNpcSetRotation(float r);
    virtual void TurnRotation(float r);
    void AnimRotation(float r);
    virtual void homeNpcStop();
    void clearPathing() { needTurnOnCompletPath = needDestoryOnCompletPath = false; }
    virtual void moveToThenRotateTo(const std::vector<engine::Vector2>& path, float targetRotation);
    virtual void setBezierPath(const std::vector<engine::Vector2>& path);
    // Walks the current path at a speed; onEnd once at its end.
    void StartWalk(float speed, std::function<void()> onEnd);
    virtual void homeNpcSpotTurn(float targetRotation);
    virtual void onMoveIsEnd();
    void ResetMoveAndTurn() { isSpotTurn = false; }
    virtual void Update(float deltaTime);
    void updateSpotTurn();
    void animationTurn(float R);

    // Borrowed, and used without a null check. npcAnimator may be null; a spot turn then updates
    // the recorded facing but plays nothing.
    engine::Transform* root;
    NPCAnimator* npcAnimator;
    std::unique_ptr<RealMoveAndTurn> realMoveAndTurn;
    TurnState EturnState = TurnState::Null;
    // Counts turns triggered by animationTurn and not yet ended by zbOnStateExit.
    int32_t isTuring = 0;
    float rotationY = 0;
    float slope = -30;
    std::unique_ptr<storyworld::BezierPath> bezierpath;
    float moveSpeed00 = 1, moveSpeed01 = 1, moveSpeed02 = 1, moveSpeed03 = 1, moveSpeed04 = 1;
    int32_t npcMoveType = 0;
    // The last target passed to AnimRotation. It starts at 0, so a first request for 0 starts no
    // slerp.
    float lastRotationY = 0;
    engine::Quaternion quTarget;
    bool isAnimRotation = false;
    bool needTurnOnCompletPath = false;
    float needTurnOnCompletPathDegree = 0;
    bool needDestoryOnCompletPath = false;
    bool isSpotTurn = false;
    float spotTurnDegree = 0;
    float delta = 0;
    std::function<void()> _onMoveEnd;
};

}  // namespace story
