#pragma once
// A program's own behaviour of a story-world hook for a scope: the hook the
// entry installed is kept, reachable as real(), and put back at the end.

#include <utility>

namespace story {

template <class Hook>
class HookOverride {
public:
    HookOverride(Hook& slot, Hook with) : slot_(slot), real_(slot) { slot_ = std::move(with); }
    ~HookOverride() { slot_ = std::move(real_); }
    HookOverride(const HookOverride&) = delete;
    HookOverride& operator=(const HookOverride&) = delete;

    const Hook& real() const { return real_; }

private:
    Hook& slot_;
    Hook real_;
};

}  // namespace story
