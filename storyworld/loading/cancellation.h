#pragma once
// A cancellation flag a loader hands to its asynchronous steps; each step
// reads it after every wait. Main thread.

namespace storyworld {

class Cancellation {
public:
    void Cancel() { _cancelled = true; }
    void Reset() { _cancelled = false; }
    bool IsCancellationRequested() const { return _cancelled; }

private:
    bool _cancelled = false;
};

}  // namespace storyworld
