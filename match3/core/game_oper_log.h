#pragma once
// The replay record of a level attempt: how the level was started and every
// used move with the generator's state and the logic time, so an interrupted
// level can be resumed and a replay compared move by move. The host installs
// the writer that stores it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

class GameOperLog {
public:
    struct StepEntry {
        int32_t useStepNum = 0;
        int64_t seed = 0;       // the level generator's state at the move
        int32_t frame = 0;      // logic time in ms
        RowCol cell{};          // first cell of the move
        int32_t direction = 0;  // AroundDir toward the second cell
        int32_t enterSwapNum = 0;
    };
    struct FailBackEntry {
        int32_t step = 0;
        std::vector<int32_t> tools;
        int32_t source = 0;
    };
    // One booster or tool operation: kind, cells, the swap-state entry count and its own value
    // (start-booster index and step, pause source and whether paused).
    struct ToolEntry {
        int32_t kind = 0;  // 0 start booster, 1 tool used, 2 tool put down, 3 pause
        int32_t tool = 0;
        std::vector<RowCol> cells;
        int32_t enterSwapNum = 0;
        int32_t value = 0;
        bool flag = false;
    };
    using Writer = std::function<void(const GameOperLog&)>;

    bool saveTag = true;
    std::string version;
    int32_t levelId = 0;
    int32_t levelType = 0;
    std::string levelDataGroupPrefix;
    int32_t seed = 0;
    int32_t step = 0;
    int32_t bonusLevel = 0;
    bool startWithDoubleFiveItemTag = false;
    std::string activitySymbol;
    int32_t maxInfiniteStepLevel = 0;
    bool isNewMatch = false;
    std::string viewLods;
    int32_t logicFrameRate = 1;
    std::vector<int32_t> issueList;
    std::string superPinwheelType;

    int32_t failCount = 0;
    bool needSave = false;
    std::vector<StepEntry> steps;
    std::vector<FailBackEntry> failBacks;

    void onUseStep(const StepEntry& entry) {
        steps.push_back(entry);
        needSave = true;
    }
    // A continue after a failure; the failure itself was counted when the fail state was entered.
    void onFailBack(int32_t stepNum, std::vector<int32_t> tools, int32_t source) {
        failBacks.push_back({stepNum, std::move(tools), source});
        needSave = true;
    }
    void onAddTool(int32_t type, int32_t row, int32_t col, int32_t index, bool isUnlimited, int32_t stepNum) {
        toolOps.push_back({0, type, {RowCol(row, col)}, index, stepNum, isUnlimited});
        needSave = true;
    }
    void onUseTool(const std::vector<RowCol>& cells, int32_t toolCode, int32_t enterSwapNum) {
        toolOps.push_back({1, toolCode, cells, enterSwapNum, 0, false});
        needSave = true;
    }
    // A tool put down; logged with its code plus 100.
    void OnCancelTool(int32_t toolCode, int32_t enterSwapNum) {
        toolOps.push_back({2, toolCode + 100, {}, enterSwapNum, 0, false});
        needSave = true;
    }
    void onPauseToolState(int32_t enterSwapNum, int32_t from, bool paused) {
        toolOps.push_back({3, 0, {}, enterSwapNum, from, paused});
        needSave = true;
    }
    std::vector<ToolEntry> toolOps;

    // Writes the record when saving is on and it changed since the last save.
    void Save() {
        if (!needSave) return;
        needSave = false;
        if (saveTag && writer) writer(*this);
    }

    Writer writer;
};

}  // namespace Core
