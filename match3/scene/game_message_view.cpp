#include "match3/scene/game_message_view.h"

#include <atomic>
#include <exception>
#include <string>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {
// Set with each post: most steps find nothing queued and take no lock.
constinit std::atomic<bool> g_posted{false};
}  // namespace

std::mutex& GameMessageView::mutex() {
    static std::mutex m;
    return m;
}

std::deque<std::function<void()>>& GameMessageView::queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

void GameMessageView::PostMain(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(mutex());
    queue().push_back(std::move(action));
    g_posted.store(true, std::memory_order_release);
}

namespace {
// Runs the taken actions in order and drops them; returns how many ran.
size_t GameMessageViewRunTaken(std::deque<std::function<void()>>& taken) {
    for (auto& action : taken) {
        try {
            action();
        } catch (const std::exception& e) {
            Match3LogBridge::LogError(std::string("GameMessageView.PostMain action failed: ") + e.what());
        } catch (...) {
            Match3LogBridge::LogError("GameMessageView.PostMain action failed");
        }
    }
    const size_t n = taken.size();
    taken.clear();
    return n;
}
}  // namespace

size_t GameMessageView::Drain() {
    // Most steps find nothing queued; an empty deque still allocates, so
    // only a non-empty queue is taken. A post this read misses is drained at
    // the next step.
    if (!g_posted.load(std::memory_order_acquire)) return 0;
    std::unique_lock<std::mutex> lock(mutex());
    g_posted.store(false, std::memory_order_relaxed);
    if (queue().empty()) return 0;
    // The queue swaps with a deque kept between drains: cleared, it keeps its
    // block, so neither side allocates again. A drain inside an action takes
    // a deque of its own.
    thread_local std::deque<std::function<void()>> kept;
    thread_local bool keptInUse = false;
    if (keptInUse) {
        std::deque<std::function<void()>> taken;
        taken.swap(queue());
        lock.unlock();
        return GameMessageViewRunTaken(taken);
    }
    kept.swap(queue());
    lock.unlock();
    keptInUse = true;
    // Emptied also when the run is cut short, so no action waits there to
    // come back with the next swap.
    struct Release {
        std::deque<std::function<void()>>& taken;
        bool& inUse;
        ~Release() {
            taken.clear();
            inUse = false;
        }
    } release{kept, keptInUse};
    return GameMessageViewRunTaken(kept);
}

size_t GameMessageView::Pending() {
    std::lock_guard<std::mutex> lock(mutex());
    return queue().size();
}

void GameMessageView::ClearForTests() {
    std::lock_guard<std::mutex> lock(mutex());
    queue().clear();
    g_posted.store(false, std::memory_order_relaxed);
}

}  // namespace Core
