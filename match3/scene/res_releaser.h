#pragma once
// A registry of holders of releasable resources; leaving a scene asks every
// registered holder to let go. Main thread only.

#include <functional>
#include <vector>

namespace Core {

class IResTracker {
public:
    virtual ~IResTracker() = default;
    virtual void release() = 0;
    // A holder that is a scene object answers false once it was destroyed.
    virtual bool isAlive() const { return true; }
};

class ResReleaser {
public:
    static ResReleaser& Instance();

    // The same tracker may be added more than once (and is then released as often).
    void addTracker(IResTracker* tracker) { trackers.push_back(tracker); }
    // Removes the first occurrence.
    void removeTracker(IResTracker* tracker);
    void clearAll() { trackers.clear(); }
    // Dead or null entries are dropped on the way; the others stay registered.
    void releaseAllTracker();

    std::vector<IResTracker*> trackers;
};

}  // namespace Core
