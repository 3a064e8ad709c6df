#pragma once
// Delayed callbacks on the view clock of a running level: an action runs its
// callback once the fixed steps it has seen add up to its delay, optionally
// bound to a view so that removing the view stops it. One manager steps them
// all once per view step and stops them per view, per action or all at once
// at the end of the level. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/pools/main_thread_pool.h"

namespace Core {

class View;

// Tags an action so that a group of waiting actions can be stopped together.
enum class ViewClipActionType : int32_t { None = 0, JumpViewClipAction = 1 };

class IClipAction {
public:
    virtual ~IClipAction() = default;
    virtual ViewClipActionType GetViewClipActionType() const = 0;
    virtual void SetViewClipActionType(ViewClipActionType type) = 0;
    virtual void Update(float deltaTime) = 0;
    virtual void Stop() = 0;
    virtual void Destroy() = 0;
    virtual int32_t GetGuid() const = 0;
};

class ViewClipActionManager;

class ViewClipAction final : public IClipAction, public IReusable {
public:
    static MainThreadActionPool<ViewClipAction>& ObjectPool();

    // A null callback makes nothing. A delay within 0.01 s of zero runs the
    // callback at once and makes no action (null).
    static ViewClipAction* GetAction(float delay, bool beStoppedNeedCallback, std::function<void()> callback);
    static ViewClipAction* GetAction(float delay, std::function<void()> callback);
    // Bound to the view; a null view drops the callback.
    static ViewClipAction* GetAction(float delay, View* view, std::function<void()> callback);
    // Bound to the view; with a null view the callback runs at once only when
    // beStoppedNeedCallback.
    static ViewClipAction* GetAction(float delay, View* view, bool beStoppedNeedCallback,
                                     std::function<void()> callback);

    ViewClipActionType viewClipActionType = ViewClipActionType::None;
    int32_t guid = 0;
    // The pool's handle on this instance while it is live; null once destroyed.
    std::shared_ptr<ViewClipAction> referenced;
    // Seconds since creation; keeps growing after the action has ended.
    float actionTime() const;
    bool isEnd = false;
    bool beStoppedNeedCallback = false;
    float delayTime = 0;
    std::function<void()> callback;
    // The stack trace at creation, taken only while logging is on.
    std::string debugInfo;

    ViewClipActionType GetViewClipActionType() const override { return viewClipActionType; }
    void SetViewClipActionType(ViewClipActionType type) override { viewClipActionType = type; }
    void Update(float deltaTime) override;
    // Ends it early; the callback runs only when beStoppedNeedCallback (never twice).
    void Stop() override;
    // Back to the pool; a second call only logs.
    void Destroy() override;
    int32_t GetGuid() const override { return guid; }
    void reuse() override;

private:
    friend class ViewClipActionManager;
    // Runs the callback once the delay is reached (the time already added).
    void fire();
    // The manager's bookkeeping: index in its live list (-1 when not listed,
    // when the time is kept here), queued for removal, and the bound view.
    float ownTime_ = 0;
    int32_t slot_ = -1;
    bool queued_ = false;
    View* view_ = nullptr;
};

class ViewClipActionManager {
public:
    static ViewClipActionManager& Instance();

    void AddAction(ViewClipAction* action);
    void AddViewAndAction(View* view, ViewClipAction* action);
    // Queues an ended action for removal, only when it is live.
    void AddRemoveAction(ViewClipAction* action);
    // Stops the action (its callback when flagged) and removes it at once;
    // nothing when it is already queued for removal.
    void StopAction(ViewClipAction* action);
    // Stops and destroys every action bound to the view, in binding order.
    void StopActionByView(View* view);
    void clearRemoveActions();
    void RemoveActionPost(ViewClipAction* action);
    // One view step of the fixed step length.
    void Update();
    // Destroys everything without running a callback.
    void Clear();
    bool HasAction() const { return liveCount_ > 0; }

    // The live action with that id, or null.
    ViewClipAction* Find(int32_t guid) const;
    std::size_t ActionCount() const { return liveCount_; }
    float debugTime = 0;

private:
    ViewClipActionManager() = default;
    void removeFromActions(ViewClipAction* action);
    void compact();
    friend class ViewClipAction;

    // Live actions in creation order, with their clocks beside them so that a
    // step reads one flat list; a removed one leaves a null slot until the
    // list is compacted, so a pass by index never skips or repeats one.
    struct Slot {
        float actionTime;
        float delayTime;
        ViewClipAction* action;
    };
    std::vector<Slot> actions_;
    std::size_t liveCount_ = 0;
    std::size_t holes_ = 0;
    int32_t passDepth_ = 0;
    std::vector<ViewClipAction*> removeActions_;
    std::unordered_map<const View*, std::vector<ViewClipAction*>> viewAndAction_;
    std::unordered_map<int32_t, ViewClipAction*> viewClipActions_;
};

}  // namespace Core
