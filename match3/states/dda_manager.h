#pragma once
// The difficulty manager's hold on the running level. The adjustments
// themselves come with the difficulty rules; the level engine only hands the
// level over, starts its progress and resets it.

#include <cstdint>
#include <mutex>

namespace Core {

class GameLogic;

class DDAManager {
public:
    static DDAManager& Instance();

    void SetLogic(GameLogic* level);
    // One progress tracker per current target of the level.
    void InitDDAProgress(int32_t targetCount);
    void ResetDDA();

    GameLogic* logic() const { return logic_; }
    int32_t trackerCount() const { return trackers_; }

private:
    GameLogic* logic_ = nullptr;
    int32_t trackers_ = 0;
};

}  // namespace Core
