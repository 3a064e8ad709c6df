/*
 * Keeps one list of systems for both points, in the order they were added; Run calls those of the
 * point asked for. Dropping a subscription only empties its entry, and the next Add erases the
 * emptied ones.
 */
#include "engine/player_loop.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Entry {
    uint64_t id;
    PlayerLoop::Point point;
    std::function<void()> system;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Starts at 1 because id 0 marks a subscription that holds nothing.
uint64_t nextId = 1;

}  // namespace

PlayerLoop::Subscription& PlayerLoop::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Drops the system held so far; otherwise it would keep running with no subscription left
        // to stop it.
        Reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void PlayerLoop::Subscription::Reset() {
    if (id_ == 0) return;
    auto& entries = Entries();
    // Cleared rather than erased: a system may drop itself while the loop runs.
    for (auto& e : entries)
        if (e.id == id_) e.system = nullptr;
    id_ = 0;
}

PlayerLoop::Subscription PlayerLoop::Add(Point point, std::function<void()> system) {
    auto& entries = Entries();
    std::erase_if(entries, [](const Entry& e) { return !e.system; });
    const uint64_t id = nextId++;
    entries.push_back({id, point, std::move(system)});
    return Subscription(id);
}

void PlayerLoop::Run(Point point) {
    auto& entries = Entries();
    const size_t count = entries.size();
    // Indexed rather than iterated, since an Add from a system may reallocate or shrink the
    // vector.
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i].point != point || !entries[i].system) continue;
        auto system = entries[i].system;  // a copy: the system may drop itself
        system();
    }
}

}  // namespace engine
