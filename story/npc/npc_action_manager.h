#pragma once
// A character's action queue: four reusable actions (idle, turn on the spot,
// walk along a path, a plain action). A request replaces the current action;
// the queue steps the current one each frame and hands an ended action over
// to idle.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/vector.h"
#include "storyworld/navigation/bezier_path.h"

namespace story {

class NpcController;

// Folds an angle into -180 to 180.
float limitDegree(float d);
// The facing of a rotation, in degrees about the vertical axis (0 to 360).
float FacingOf(engine::Quaternion q);
// A character's rotation: the tilt times the facing.
engine::Quaternion StandingRotation(float slope, float facing);

class NpcAction {
public:
    enum class ENpcAction : int32_t { EIdle = 0, ERotation = 1, EMove = 2, ENormalAction = 3 };
    enum class NpcActionState : int32_t { Enull = 0, EactionRun = 1, EactionEnd = 2 };
    struct MyParameter {
        engine::Vector2 targetPos;
        int32_t moveType = 0;
        int32_t priority = 0;
    };
    // A move request carries a parameter, a turn a bare angle.
    using Data = std::variant<std::monostate, MyParameter, float>;
    using Callback = std::function<void()>;

    virtual ~NpcAction() = default;
    virtual void Init(NpcController* /*controller*/) {}
    virtual void EnterAction(const Data& /*data*/, Callback /*onEnd*/) { endActionFlag = false; }
    virtual void update(float /*deltaTime*/) {}
    virtual void EndAction() { endActionFlag = true; }
    virtual void StopAction() { endActionFlag = true; }
    virtual void ResetAction() {}

    NpcActionState _actionState = NpcActionState::Enull;
    ENpcAction _ENpcAction = ENpcAction::ENormalAction;
    ENpcAction NextAction = ENpcAction::EIdle;
    bool endActionFlag = false;
    Data curData;
};

class IdleAction : public NpcAction {
public:
    void Init(NpcController* controller) override;
    void EnterAction(const Data& data, Callback onEnd) override;
    NpcController* Controller = nullptr;
};

// Its per-frame fields come first, right after the base, so a walking
// character's step reads two cache lines of its own here.
class NpcMoveAction : public NpcAction {
public:
    static constexpr float startSpeed = 20.0f;
    static constexpr float pathingSpeed = 10.0f;

    void Init(NpcController* controller) override;
    void EnterAction(const Data& data, Callback onEnd) override;
    void update(float deltaTime) override;
    void EndAction() override;
    void StopAction() override;
    void ResetAction() override;
    void setBezierPath(const std::vector<engine::Vector2>& path);

    void GetMoveSpeed();
    void moveAndDegreeMessage(float deltaTime);
    void UpdateRot(float deltaTime);
    void moveProcessTurn(float targetDegrees, float maxDegreesSpeed);
    void TurnStep(engine::Quaternion now, float targetDegrees, float maxDegreesSpeed);
    void FindPathCallBack(const std::optional<std::vector<engine::Vector2>>& path);
    engine::Vector2 GetEndPoint() const { return _endPoint; }
    bool HaveMovePath() const { return _havePath; }

    // --- read or written every frame ---
    NpcController* _controller = nullptr;
    std::unique_ptr<storyworld::BezierPath> bezierpath;
    float moveSpeed = 1;
    float targetDegrees = 0;
    int32_t startCounter = 0;
    int32_t maxCounter = 12;
    bool isStarted = false;
    bool isPathing = false;
    bool isEnd = false;

private:
    // The last turn step: once the facing has settled, the same target gives
    // the same rotation again, so the step is skipped while nothing moved it.
    bool lastTurnValid_ = false;

public:
    engine::Vector2 targetPosition;
    engine::Vector3 position;

private:
    float lastTurnTarget_ = 0, lastTurnSpeed_ = 0;
    engine::Quaternion lastTurnSet_;

public:
    // --- read when a walk starts or ends ---
    MyParameter _parameter;
    Callback _onMoveEnd;
    int32_t CurSpeedType = 0;
    int32_t LastSpeedType = -1;
    engine::Vector2 _endPoint;
    bool _havePath = false;

private:
    // Runs the end callback once: it is cleared before it is called, so a
    // callback that asks for another walk cannot run again nested.
    void RunMoveEnd();
    // Ends the walk; the walker is kept for the next one.
    void RetireBezierPath();
    std::unique_ptr<storyworld::BezierPath> spareBezierPath_;
};

class NpcRotationAction : public NpcAction {
public:
    void Init(NpcController* controller) override;
    void EnterAction(const Data& data, Callback onEnd) override;
    void AnimRotation(float targetRot);
    void SetRotation(float rotation);
    void RestRotation();

    NpcController* _controller = nullptr;
    float slope = -30;
    float timeCount = 0;
    float targettime = 1;
    engine::Quaternion _quTarget;
    float rotationY = 0;
};

class NpcActionManager {
public:
    using ENpcAction = NpcAction::ENpcAction;

    NpcActionManager() = default;
    // The actions live here and the queue points at them: never copied.
    NpcActionManager(const NpcActionManager&) = delete;
    NpcActionManager& operator=(const NpcActionManager&) = delete;

    void Init(NpcController* controller);
    void ChangeCurAction(const NpcAction::Data& data, ENpcAction next, NpcAction::Callback endAction);
    bool CanChangeAction(const NpcAction::Data& data, ENpcAction next) const;
    void SetCurAction(const NpcAction::Data& data, ENpcAction next, NpcAction::Callback actionEnd);
    void Moveto(const NpcAction::MyParameter& data, NpcAction::Callback endAction) {
        ChangeCurAction(data, ENpcAction::EMove, std::move(endAction));
    }
    void RotationTo(float angle, NpcAction::Callback onEnd) {
        ChangeCurAction(angle, ENpcAction::ERotation, std::move(onEnd));
    }
    // Steps the current action; the walk is called directly, as the action
    // that runs most frames. An action that ended hands over to its next.
    void Update(float deltaTime) {
        NpcAction* a = _curNpcAction;
        if (!a) return;
        if (a == &move_)
            move_.NpcMoveAction::update(deltaTime);
        else
            a->update(deltaTime);
        a = _curNpcAction;
        if (a && a != _lastNpcAction && a->_actionState == NpcAction::NpcActionState::EactionEnd) [[unlikely]]
            HandOver(a);
    }
    bool GetEndPoint(engine::Vector2& endPoint) const;
    void EndAction();
    void StopAction();
    void zbOnStateEnter(const char* name);
    void zbOnStateExit(const char* name);

    NpcAction* CurrentAction() const { return _curNpcAction; }
    NpcAction* Action(ENpcAction kind);
    const NpcAction* Action(ENpcAction kind) const { return const_cast<NpcActionManager*>(this)->Action(kind); }
    NpcMoveAction* MoveAction() { return _Controller ? &move_ : nullptr; }
    const NpcMoveAction* MoveAction() const { return _Controller ? &move_ : nullptr; }
    NpcRotationAction* RotationAction() { return _Controller ? &rotation_ : nullptr; }
    const NpcRotationAction* RotationAction() const { return _Controller ? &rotation_ : nullptr; }

private:
    void HandOver(NpcAction* ended);

    // Read every frame: the current action, the hand-over mark and the walk,
    // one after another (a character's frame stays on a few cache lines).
    NpcAction* _curNpcAction = nullptr;
    NpcAction* _lastNpcAction = nullptr;
    NpcMoveAction move_;
    IdleAction idle_;
    NpcRotationAction rotation_;
    NpcAction normal_;
    NpcController* _Controller = nullptr;

public:
    int32_t curActionRiority = -1;
};

}  // namespace story
