#pragma once
// A chain of callbacks with no arguments and no result, run in the order they
// were added. Clearing keeps the chain's storage for the next use.

#include <functional>
#include <utility>
#include <vector>

namespace Core {

class VoidFun {
public:
    // Taken from a temporary: a callback passes through here on every action added.
    void add(std::function<void()>&& fn) {
        if (fn) fns_.push_back(std::move(fn));
    }
    void invoke() {
        // Index loop: a callback may add to the chain it is run from.
        for (std::size_t i = 0; i < fns_.size(); ++i) fns_[i]();
    }
    void clear() { fns_.clear(); }
    bool empty() const { return fns_.empty(); }
    std::size_t size() const { return fns_.size(); }

private:
    std::vector<std::function<void()>> fns_;
};

}  // namespace Core
