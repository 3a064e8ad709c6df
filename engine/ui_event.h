#pragma once
// The listener list of a user-interface event. Listeners stored with an
// object template (persistent) stay; RemoveAllListeners drops only those
// added at run time. Invoke runs the persistent ones, then the run-time ones,
// in the order added, over a copy (a listener may change the list).

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... A>
class UIEvent {
public:
    using Listener = std::function<void(A...)>;

    void AddListener(Listener l) {
        if (l) runtime_.push_back(std::move(l));
    }
    // A listener saved with the template.
    void AddPersistentListener(Listener l) {
        if (l) persistent_.push_back(std::move(l));
    }
    void RemoveAllListeners() { runtime_.clear(); }
    void Invoke(A... args) const {
        const auto persistent = persistent_;
        const auto runtime = runtime_;
        for (const auto& l : persistent) l(args...);
        for (const auto& l : runtime) l(args...);
    }
    // The template's listeners only (what a copy of the object carries).
    UIEvent PersistentCopy() const {
        UIEvent e;
        e.persistent_ = persistent_;
        return e;
    }
    size_t runtimeCount() const { return runtime_.size(); }
    size_t persistentCount() const { return persistent_.size(); }
    size_t count() const { return runtime_.size() + persistent_.size(); }

private:
    std::vector<Listener> persistent_;
    std::vector<Listener> runtime_;
};

}  // namespace engine
