#include "match3/scene/game_message_view.h"

#include <exception>
#include <string>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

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
}

size_t GameMessageView::Drain() {
    // Most steps find nothing queued; an empty deque still allocates, so
    // only a non-empty queue is taken.
    std::unique_lock<std::mutex> lock(mutex());
    if (queue().empty()) return 0;
    std::deque<std::function<void()>> taken;
    taken.swap(queue());
    lock.unlock();
    for (auto& action : taken) {
        try {
            action();
        } catch (const std::exception& e) {
            Match3LogBridge::LogError(std::string("GameMessageView.PostMain action failed: ") + e.what());
        } catch (...) {
            Match3LogBridge::LogError("GameMessageView.PostMain action failed");
        }
    }
    return taken.size();
}

size_t GameMessageView::Pending() {
    std::lock_guard<std::mutex> lock(mutex());
    return queue().size();
}

void GameMessageView::ClearForTests() {
    std::lock_guard<std::mutex> lock(mutex());
    queue().clear();
}

}  // namespace Core
