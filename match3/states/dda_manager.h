#pragma once
// The logic side of the difficulty adjustment: applies the scripts' answers
// to the running level, records them for replays, runs the per-move
// production check and keeps the per-goal progress the scripts read.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "match3/core/insertion_ordered_map.h"
#include "match3/states/dda_target_progress.h"

namespace Core {

class DDAData;
class GameLogic;

class DDAManager {
public:
    static DDAManager& Instance();

    // Called by the level's constructor: production is checked at every
    // entry of fall-and-match once a move is used.
    void SetLogic(GameLogic* level);
    // Asks the scripts (main thread).
    void CheckDDA(int32_t kind);
    // Applies an answer (logic side); kinds 2 to 7, only while open.
    void OnDDATrigger(int32_t kind, const DDAData& record);
    void SetDDAOpenLog(bool open);
    void DDAProduceCheck();

    // One tracker per current goal of the level.
    void InitDDAProgress();
    void SetLogicInited() { InitDDAProgress(); }
    void DDACollectProgress(int32_t targetId, int32_t count);
    // Mean progress of the current goals, 0 to 1. On the logic's own thread
    // (or with no level) it is measured now; from another thread while the
    // logic runs on its worker, it is the measure the logic took when it last
    // entered a state, since the goals change under a live read.
    float GetDDATargetsProgress();
    void ResetDDA();

    GameLogic* logic() const { return _logic; }
    int32_t trackerCount() const { return static_cast<int32_t>(_ddaTargetProgresses.size()); }

    bool ddaOpenLog = false;
    // Off until the level scene first opens it; the scene and the QA scene
    // switch it from the main thread.
    std::atomic<bool> ddaOpen{false};

private:
    // One measure of the goals: each goal's progress, the goals that had no
    // tracker, and their mean.
    struct Measure {
        std::vector<std::pair<int32_t, float>> goals;
        std::vector<int32_t> lost;
        float mean = 1.0f;
    };
    void MeasureProgress(Measure& m);
    void TakeStateMeasure();
    float Report(const Measure& m);

    GameLogic* _logic = nullptr;
    int32_t stateEnterToken_ = 0;
    InsertionOrderedMap<int32_t, std::unique_ptr<IDDATargetProgress>> _ddaTargetProgresses;
    std::mutex stateMeasureLock_;
    Measure stateMeasure_;
    Measure nextMeasure_;  // logic thread only
};

}  // namespace Core
