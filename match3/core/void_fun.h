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
    // Nearly every chain holds one: it lives in place, so a fresh action's first
    // callback needs no vector of its own.
    void add(std::function<void()>&& fn) {
        if (!fn) return;
        if (!first_)
            first_ = std::move(fn);
        else
            rest_.push_back(std::move(fn));
    }
    void invoke() {
        if (!first_) return;
        first_();
        // Index loop: a callback may add to the chain it is run from.
        for (std::size_t i = 0; i < rest_.size(); ++i) rest_[i]();
    }
    void clear() {
        first_ = nullptr;
        rest_.clear();
    }
    // The first is empty only when the whole chain is.
    bool empty() const { return !first_; }
    std::size_t size() const { return first_ ? 1 + rest_.size() : 0; }

private:
    std::function<void()> first_;
    std::vector<std::function<void()>> rest_;
};

}  // namespace Core
