#pragma once
// A multicast notification that observers subscribe to with a handle.
// Observers run in subscription order; one removed during a delivery is not
// called afterwards, one added during a delivery waits for the next one.
// An observer that throws is logged and the others still run. Adding and
// removing are safe from any thread; delivery runs on the caller's thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/guarded_call.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // label names the event in exception lines.
    explicit Event(std::string label = "event") : label_(std::move(label)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns a handle above 0 for Remove; an empty handler is not added (0).
    int Add(Handler handler) {
        if (!handler) return 0;
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(handler);
        std::lock_guard<std::mutex> lock(mutex_);
        slot->id = nextId_++;
        slots_.push_back(slot);
        return slot->id;
    }

    // False when the handle is not subscribed.
    bool Remove(int handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == handle) {
                (*it)->alive.store(false);
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : slots_) s->alive.store(false);
        slots_.clear();
    }

    size_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return slots_.size();
    }

    // Whether the handle is still subscribed.
    bool Contains(int handle) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& s : slots_)
            if (s->id == handle) return true;
        return false;
    }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            snapshot = slots_;
        }
        for (auto& s : snapshot) {
            if (!s->alive.load()) continue;
            GuardedCall(label_, [&] { s->fn(args...); });
        }
    }

private:
    struct Slot {
        int id = 0;
        std::atomic<bool> alive{true};
        Handler fn;
    };
    std::string label_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Slot>> slots_;
    int nextId_ = 1;
};

}  // namespace engine
