#pragma once
// Delayed steps of the view clips: a callback that runs once the frame time
// added up reaches its delay, optionally filed under a view so that stopping
// the view's clip actions (its removal) drops it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/pools/main_thread_pool.h"

namespace Core {

class View;

class ViewClipAction : public IReusable {
public:
    static MainThreadActionPool<ViewClipAction>& ObjectPool();

    // Null callback: nothing. A delay within 0.01 s of zero runs the callback at once.
    static ViewClipAction* GetAction(float delay, std::function<void()> callback);
    // Filed under the view. Without a view the callback runs at once only when callOnStop.
    static ViewClipAction* GetAction(float delay, View* view, bool callOnStop, std::function<void()> callback);
    // As above with callOnStop false; nothing at all without a view.
    static ViewClipAction* GetAction(float delay, View* view, std::function<void()> callback);

    int32_t guid = 0;
    float delay = 0;
    float elapsed = 0;
    View* view = nullptr;
    bool callOnStop = false;
    bool finished = false;
    std::function<void()> callback;

    void Update(float deltaTime);
    // Ends it early; the callback runs only when callOnStop.
    void Stop();
    void reuse() override;
};

class ViewClipActionManager {
public:
    static void Add(const std::shared_ptr<ViewClipAction>& action);
    static void StopActionByView(View* view);
    static void Update();
    static void Clear();
    static float debugClock() { return debugTime_; }
    static std::size_t RunningCount() { return running_().size(); }

private:
    static void Finish(ViewClipAction* action);
    static std::vector<std::shared_ptr<ViewClipAction>>& running_();
    static std::vector<ViewClipAction*>& removals_();
    static std::unordered_map<const View*, std::vector<ViewClipAction*>>& byView_();
    static inline float debugTime_ = 0;
    static inline bool updating_ = false;
};

}  // namespace Core
