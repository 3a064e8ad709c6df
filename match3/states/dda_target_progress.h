#pragma once
// Per-goal progress for the difficulty scripts, 0 to 1. Goals whose count
// moves in large steps (lamps, reels, blankets, curtains, cats, windmills)
// are measured finer from their item groups when the goal covers the whole
// group on the board.

#include <cstdint>
#include <memory>

#include "match3/board/level_mode.h"

namespace Core {

class IDDATargetProgress {
public:
    virtual ~IDDATargetProgress() = default;
    virtual void InitAllProgress(const Target& target) = 0;
    virtual void CollectNum(int32_t count) = 0;
    virtual float GetProgress(const Target& target) = 0;
};

// hasNum / needNum, 1 when nothing is needed.
float DefaultTargetProgress(const Target& target);

// The tracker for a goal id (the default one for ids without a finer measure).
std::unique_ptr<IDDATargetProgress> MakeDDATargetProgress(int32_t targetId);

}  // namespace Core
