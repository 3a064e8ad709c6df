#include "match3/view/view_clip_action.h"

#include <algorithm>
#include <cmath>

#include "match3/core/game_status.h"
#include "match3/core/hash_code_generator.h"

namespace Core {

MainThreadActionPool<ViewClipAction>& ViewClipAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<ViewClipAction>();
    return *p;
}

namespace {
std::shared_ptr<ViewClipAction> Make(float delay, View* view, bool callOnStop, std::function<void()> callback) {
    auto a = ViewClipAction::ObjectPool().getItem();
    a->delay = delay;
    a->elapsed = 0;
    a->guid = ViewGUIDGenerator::GenGUID();
    a->view = view;
    a->callOnStop = callOnStop;
    a->finished = false;
    a->callback = std::move(callback);
    return a;
}
}  // namespace

ViewClipAction* ViewClipAction::GetAction(float delay, std::function<void()> callback) {
    if (!callback) return nullptr;
    if (std::fabs(delay) <= 0.01f) {
        callback();
        return nullptr;
    }
    auto a = Make(delay, nullptr, false, std::move(callback));
    ViewClipActionManager::Add(a);
    return a.get();
}

ViewClipAction* ViewClipAction::GetAction(float delay, View* view, bool callOnStop, std::function<void()> callback) {
    if (!callback) return nullptr;
    if (view == nullptr) {
        if (callOnStop) callback();
        return nullptr;
    }
    if (std::fabs(delay) <= 0.01f) {
        callback();
        return nullptr;
    }
    auto a = Make(delay, view, callOnStop, std::move(callback));
    ViewClipActionManager::Add(a);
    return a.get();
}

ViewClipAction* ViewClipAction::GetAction(float delay, View* view, std::function<void()> callback) {
    if (view == nullptr) return nullptr;
    return GetAction(delay, view, false, std::move(callback));
}

void ViewClipAction::Update(float deltaTime) {
    if (finished) return;
    elapsed += deltaTime;
    if (elapsed < delay) return;
    finished = true;
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
}

void ViewClipAction::Stop() {
    if (finished) return;
    finished = true;
    auto cb = std::move(callback);
    callback = nullptr;
    if (callOnStop && cb) cb();
}

void ViewClipAction::reuse() {
    callback = nullptr;
    view = nullptr;
    delay = elapsed = 0;
    callOnStop = false;
    finished = false;
    guid = 0;
}

std::vector<std::shared_ptr<ViewClipAction>>& ViewClipActionManager::running_() {
    static auto* v = new std::vector<std::shared_ptr<ViewClipAction>>();
    return *v;
}

std::vector<ViewClipAction*>& ViewClipActionManager::removals_() {
    static auto* v = new std::vector<ViewClipAction*>();
    return *v;
}

std::unordered_map<const View*, std::vector<ViewClipAction*>>& ViewClipActionManager::byView_() {
    static auto* m = new std::unordered_map<const View*, std::vector<ViewClipAction*>>();
    return *m;
}

void ViewClipActionManager::Add(const std::shared_ptr<ViewClipAction>& action) {
    running_().push_back(action);
    if (action->view != nullptr) byView_()[action->view].push_back(action.get());
}

void ViewClipActionManager::Finish(ViewClipAction* action) {
    if (action->view != nullptr) {
        auto it = byView_().find(action->view);
        if (it != byView_().end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), action), list.end());
        }
        action->view = nullptr;
    }
    removals_().push_back(action);
}

void ViewClipActionManager::StopActionByView(View* view) {
    if (view == nullptr) return;
    auto it = byView_().find(view);
    if (it == byView_().end() || it->second.empty()) return;
    std::vector<ViewClipAction*> list;
    list.swap(it->second);
    auto& running = running_();
    for (ViewClipAction* a : list) {
        a->view = nullptr;
        auto& rem = removals_();
        rem.erase(std::remove(rem.begin(), rem.end(), a), rem.end());
        auto pos = std::find_if(running.begin(), running.end(), [a](const auto& p) { return p.get() == a; });
        std::shared_ptr<ViewClipAction> keep;
        if (pos != running.end()) {
            keep = *pos;
            // During an update the slot is emptied, not erased, so the walk stays valid.
            if (updating_)
                pos->reset();
            else
                running.erase(pos);
        }
        a->Stop();
        if (keep && keep->pool != nullptr) keep->pool->recycle(keep);
    }
    list.clear();
    it->second.swap(list);
}

void ViewClipActionManager::Update() {
    // The fixed-step length: the engine's delta inside the step, and the same
    // for each of the replay's repeated steps.
    const float dt = GameStatus::deltaTime.load(std::memory_order_relaxed);
    debugTime_ += dt;
    auto& running = running_();
    updating_ = true;
    // Actions added by a callback wait for the next update.
    const std::size_t n = running.size();
    for (std::size_t i = 0; i < n; ++i) {
        ViewClipAction* a = running[i].get();
        if (a == nullptr || a->finished) continue;
        a->Update(dt);
        if (a->finished && running[i] != nullptr) Finish(a);
    }
    updating_ = false;
    auto& rem = removals_();
    if (rem.empty() && std::none_of(running.begin(), running.end(), [](const auto& p) { return p == nullptr; })) return;
    static auto* scratch = new std::vector<std::shared_ptr<ViewClipAction>>();
    auto& gone = *scratch;
    auto out = running.begin();
    for (auto& p : running) {
        if (p != nullptr && std::find(rem.begin(), rem.end(), p.get()) == rem.end()) {
            *out++ = std::move(p);
        } else if (p != nullptr) {
            gone.push_back(std::move(p));
        }
    }
    running.erase(out, running.end());
    rem.clear();
    for (auto& g : gone)
        if (g->pool != nullptr) g->pool->recycle(g);
    gone.clear();
}

void ViewClipActionManager::Clear() {
    debugTime_ = 0;
    auto running = std::move(running_());
    running_().clear();
    removals_().clear();
    byView_().clear();
    for (auto& a : running) {
        if (a == nullptr) continue;
        a->finished = true;
        if (a->pool != nullptr) a->pool->recycle(a);
    }
}

}  // namespace Core
