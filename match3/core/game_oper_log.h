#pragma once
// The replay record of one level attempt: the settings the level started
// with and everything that came from outside the logic (swaps and taps,
// boosters handed out, used and cancelled, continues, added moves, difficulty
// adjustments, pauses of the booster state), each with the move count and
// the generator's state at that moment. Saved as compact JSON at the end of
// every logic frame that added to it; logic thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

struct BaseRobotCmd {
    int32_t step = 0;  // moves used when logged
    int64_t seed = 0;  // the level generator's state when logged
};

struct RobotPlayerCmd : BaseRobotCmd {
    int32_t row = 0;
    int32_t col = 0;
    int32_t dir = 0;   // 1 left, 2 up, 3 right, 4 down, 5 none
    int32_t tool = 0;  // 0 a swap or tap, 1..4 a booster used, 101..104 deselected
    int32_t inSwapNum = 0;
    std::string ToString() const;
};

struct RobotAddToolCmd : BaseRobotCmd {
    int32_t toolType = 0;
    int32_t addStep = 0;
    int32_t index = 0;
    bool isUnlimited = false;
    int32_t row = 0;
    int32_t col = 0;
    std::string ToString() const;
};

struct RobotFailBackCmd : BaseRobotCmd {
    int32_t value1 = 0;               // moves added
    std::vector<int32_t> value2;      // extra boosters bought
    int32_t value3 = 0;               // the continue's source
    std::string ToString() const;
};

struct RobotDDACmd : BaseRobotCmd {
    int32_t ddaType = 0;
    int32_t inSwapNum = 0;
    std::vector<int32_t> values;
};

enum class AddStepEnum : int32_t { Normal = 0, AD = 1, Bouns = 2 };

struct RobotAddStepCmd : BaseRobotCmd {
    int32_t value1 = 0;  // AddStepEnum
    int32_t value2 = 0;  // moves added
};

struct RobotPauseToolStateCmd : BaseRobotCmd {
    int32_t inSwapNum = 0;
    int32_t from = 0;
    int32_t value = 0;  // 1 paused, 2 resumed
};

class GameOperLog {
public:
    // The live values every command carries: moves used and the generator's state.
    using LiveValues = std::function<std::pair<int32_t, int64_t>()>;
    // Stores the record; answers whether it was written.
    using Writer = std::function<bool(const GameOperLog&)>;

    std::string version;
    int32_t levelId = 0;
    int32_t bonusLevel = 0;
    std::string levelDataGroupPrefix;
    int64_t levelType = 0;
    int32_t step = 0;
    int32_t seed = 0;
    int32_t failCount = 0;
    std::vector<int32_t> issueList;
    int32_t logicFrameRate = 0;
    bool isNewMatch = false;
    std::string superPinwheelType;
    std::string viewLods;
    int32_t maxInfiniteStepLevel = 0;
    std::string activitySymbol;
    bool startWithDoubleFiveItemTag = false;
    std::vector<RobotPlayerCmd> logs;
    std::vector<RobotAddToolCmd> tools;
    std::vector<RobotFailBackCmd> failBacks;
    std::vector<RobotDDACmd> dda;
    std::vector<RobotAddStepCmd> addSteps;
    std::vector<RobotPauseToolStateCmd> guidePauseTools;

    bool needSave = false;
    bool saveTag = true;

    LiveValues liveValues;
    Writer writer;

    void onUseStep(RowCol first, RowCol second, int32_t inSwapNum);
    // `cells` are the touched cells (the first one, and the second for a direction).
    void onUseTool(const std::vector<RowCol>& cells, int32_t tool, int32_t inSwapNum);
    void OnCancelTool(int32_t tool, int32_t inSwapNum);
    void onPauseToolState(int32_t inSwapNum, int32_t from, bool paused);
    void onAddTool(int32_t toolType, int32_t row, int32_t col, int32_t index, bool isUnlimited, int32_t addStep);
    void onFailBack(int32_t addStep, const std::vector<int32_t>* extraTools, int32_t source);
    void onDDATrigger(int32_t ddaType, int32_t inSwapNum, std::vector<int32_t> values);
    void onAddStep(int32_t kind, int32_t addStep);
    void OnFail();
    // At the end of a logic frame: writes the record when it changed and
    // saving is on. `needSave` clears unless the writer reports a failed
    // write, which is tried again at the next frame.
    void Save();

    std::string ToJson() const;
    // Reads a record's text; missing keys keep their defaults, unknown keys
    // are ignored. False (and the record untouched) when the text is not a
    // JSON object of the right shape.
    bool FromJson(const std::string& text);

private:
    void Stamp(BaseRobotCmd& cmd) const;
};

class GameOperLogUtils {
public:
    static std::string getLogString(const GameOperLog& log) { return log.ToJson(); }
    // Writes the text to "<persistent data>/Logs/<local time>.inLevel.txt";
    // answers the path, empty when it could not be written.
    static std::string SaveLog(const GameOperLog& log, const std::string& persistentDataPath);
    // "<persistentDataPath>/Logs/<local time><suffix>", the folder made if missing.
    static std::string LogFilePath(const std::string& persistentDataPath, const std::string& suffix);
};

}  // namespace Core
