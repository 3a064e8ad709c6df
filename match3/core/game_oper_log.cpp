/*
 * Records what happens in a level as lists of commands and turns the whole record into JSON and
 * back. A recording call typically builds a command, stamps it with the live step and seed,
 * appends it and sets needSave; Save then passes the log to the writer hook. The keys of the
 * commands are listed once, in Fields, which drives both Writer and Reader, so the two directions
 * stay in line. Reading goes into a fresh log that replaces this one only when every present key
 * was good.
 */
#include "match3/core/game_oper_log.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/atomic_file_writer.h"
#include "match3/core/swap_tip.h"

namespace Core {

using Json = nlohmann::ordered_json;

namespace {

const char* DirWord(int32_t dir) {
    switch (dir) {
        case 1: return "左";
        case 2: return "上";
        case 3: return "右";
        case 4: return "下";
        case 5: return "点击";
        default: return "不知道";
    }
}

const char* ToolWord(int32_t tool) {
    // OnCancelTool stores the tool plus 100, and the remainder folds that back: 103 and 3 give the
    // same word.
    switch (tool % 100) {
        case 1: return "铲子";
        case 2: return "耙子";
        case 3: return "手套";
        case 4: return "吸尘器";
        default: return "不知道";
    }
}

// No spaces between the numbers: 4 and 7 give [4,7], an empty list gives [].
std::string IntList(const std::vector<int32_t>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

// ---- writing ------------------------------------------------------------------

// Each command kind's keys in file order, for writing and reading alike.
template <class V, class C>
void Fields(V& v, C& c) {
    using T = std::remove_const_t<C>;
    // ordered_json keeps the order of insertion, so moving a line here changes the written text;
    // reading looks keys up by name and does not depend on the order.
    v("step", c.step);
    v("seed", c.seed);
    if constexpr (std::is_same_v<T, RobotPlayerCmd>) {
        v("row", c.row);
        v("col", c.col);
        v("dir", c.dir);
        v("tool", c.tool);
        v("inSwapNum", c.inSwapNum);
    } else if constexpr (std::is_same_v<T, RobotAddToolCmd>) {
        v("toolType", c.toolType);
        v("addStep", c.addStep);
        v("index", c.index);
        v("isUnlimited", c.isUnlimited);
        v("row", c.row);
        v("col", c.col);
    } else if constexpr (std::is_same_v<T, RobotFailBackCmd>) {
        v("value1", c.value1);
        v("value2", c.value2);
        v("value3", c.value3);
    } else if constexpr (std::is_same_v<T, RobotDDACmd>) {
        v("ddaType", c.ddaType);
        v("inSwapNum", c.inSwapNum);
        v("values", c.values);
    } else if constexpr (std::is_same_v<T, RobotAddStepCmd>) {
        v("value1", c.value1);
        v("value2", c.value2);
    } else {
        // A command type without a branch above stops the build here instead of being written
        // without its own fields.
        static_assert(std::is_same_v<T, RobotPauseToolStateCmd>);
        v("inSwapNum", c.inSwapNum);
        v("from", c.from);
        v("value", c.value);
    }
}

struct Writer {
    Json& j;
    template <class T>
    void operator()(const char* key, const T& value) {
        j[key] = value;
    }
};

template <class C>
Json ToJ(const C& c) {
    Json j;
    Writer w{j};
    Fields(w, c);
    return j;
}

template <class T>
Json List(const std::vector<T>& v) {
    // A default Json is null; starting from an array writes an empty list as [], which the Reader
    // needs because it refuses anything but an array.
    Json a = Json::array();
    for (const T& c : v) a.push_back(ToJ(c));
    return a;
}

// ---- reading: a present key of the wrong type or range fails the whole read ----

struct Reader {
    const Json& j;
    bool ok = true;

    template <class T>
    void Get(const char* key, T& out) {
        auto it = j.find(key);
        // A missing key is no error: the field keeps the value it had, so a text without that key
        // still loads.
        if (it == j.end()) return;
        // Once ok is false it stays false, and the short circuit leaves the later keys unread.
        ok = ok && Read(*it, out);
    }
    template <class T>
    void operator()(const char* key, T& out) {
        Get(key, out);
    }

    // bool is an integral type too, but this plain overload wins over the template below, so a 0
    // or 1 in the text is refused for a bool field. The type is checked first because get throws
    // on a mismatch.
    static bool Read(const Json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
    static bool Read(const Json& v, std::string& out) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
    template <class I>
        requires std::is_integral_v<I>
    static bool Read(const Json& v, I& out) {
        // The parser keeps non-negative integers as unsigned, so they are compared as such before
        // narrowing. For an int32_t field 2147483647 passes and 2147483648 fails, while -1 takes
        // the signed path below.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(u);
            return true;
        }
        // Fractions end here, and so does 1.0, which the parser holds as a floating-point number.
        if (!v.is_number_integer()) return false;
        const int64_t n = v.get<int64_t>();
        if (n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max()) return false;
        out = static_cast<I>(n);
        return true;
    }
    static bool Read(const Json& v, std::vector<int32_t>& out) {
        if (!v.is_array()) return false;
        // Collected on the side, so that a bad element halfway leaves out as it was.
        std::vector<int32_t> r;
        for (const Json& e : v) {
            int32_t n = 0;
            if (!Read(e, n)) return false;
            r.push_back(n);
        }
        out = std::move(r);
        return true;
    }
    template <class C>
        requires std::is_base_of_v<BaseRobotCmd, C>
    static bool Read(const Json& v, std::vector<C>& out) {
        if (!v.is_array()) return false;
        std::vector<C> r;
        for (const Json& e : v) {
            if (!e.is_object()) return false;
            C c;
            // Each element has a Reader of its own, whose result must be passed up: one bad field
            // in one command refuses the list, and through Get the whole log.
            Reader in{e};
            Fields(in, c);
            if (!in.ok) return false;
            r.push_back(std::move(c));
        }
        out = std::move(r);
        return true;
    }
};

}  // namespace

std::string RobotPlayerCmd::ToString() const {
    return "row " + std::to_string(row) + " col " + std::to_string(col) + " dir " + DirWord(dir) + " tool " +
           ToolWord(tool) + " 是否使用 " + (tool > 100 ? "True" : "False");
}

std::string RobotAddToolCmd::ToString() const {
    return " addTool ToolType " + std::to_string(toolType) + " step " + std::to_string(addStep);
}

std::string RobotFailBackCmd::ToString() const {
    return " failback addStep " + std::to_string(value1) + " addTool" + IntList(value2);
}

void GameOperLog::Stamp(BaseRobotCmd& cmd) const {
    // Without the hook the command keeps the step and seed it was built with. With it, the first
    // value of the pair becomes the step and the second the seed.
    if (!liveValues) return;
    auto [used, state] = liveValues();
    cmd.step = used;
    cmd.seed = state;
}

void GameOperLog::onUseStep(RowCol first, RowCol second, int32_t inSwapNum) {
    RobotPlayerCmd c;
    Stamp(c);
    c.row = first.row;
    c.col = first.col;
    // Only the first cell is stored; the second one survives as the direction between the two.
    c.dir = static_cast<int32_t>(SwapTipDirectionBetween(first, second));
    c.tool = 0;
    c.inSwapNum = inSwapNum;
    logs.push_back(c);
    needSave = true;
}

void GameOperLog::onUseTool(const std::vector<RowCol>& cells, int32_t tool, int32_t inSwapNum) {
    RobotPlayerCmd c;
    Stamp(c);
    if (!cells.empty()) {
        c.row = cells[0].row;
        c.col = cells[0].col;
    }
    // One cell or none counts as a click; from two on, the first pair gives the direction and
    // further cells are ignored. With no cells, row and col also stay as built.
    c.dir = cells.size() >= 2 ? static_cast<int32_t>(SwapTipDirectionBetween(cells[0], cells[1]))
                              : static_cast<int32_t>(SwapTipDirection::Click);
    c.tool = tool;
    c.inSwapNum = inSwapNum;
    logs.push_back(c);
    needSave = true;
}

void GameOperLog::OnCancelTool(int32_t tool, int32_t inSwapNum) {
    RobotPlayerCmd c;
    Stamp(c);
    c.dir = static_cast<int32_t>(SwapTipDirection::Click);
    // The added 100 tells a cancel from a use in the same list, where both keep their order among
    // the moves: cancelling tool 2 is logged as 102.
    c.tool = tool + 100;
    c.inSwapNum = inSwapNum;
    logs.push_back(c);
    needSave = true;
}

void GameOperLog::onPauseToolState(int32_t inSwapNum, int32_t from, bool paused) {
    RobotPauseToolStateCmd c;
    Stamp(c);
    c.inSwapNum = inSwapNum;
    c.from = from;
    // 1 stands for paused and 2 for not paused, so this method never stores 0.
    c.value = paused ? 1 : 2;
    guidePauseTools.push_back(c);
    needSave = true;
}

void GameOperLog::onAddTool(int32_t toolType, int32_t row, int32_t col, int32_t index, bool isUnlimited,
                            int32_t addStep) {
    RobotAddToolCmd c;  // start boosters carry no live values
    c.toolType = toolType;
    c.addStep = addStep;
    c.index = index;
    c.isUnlimited = isUnlimited;
    c.row = row;
    c.col = col;
    tools.push_back(c);
    needSave = true;
}

void GameOperLog::onFailBack(int32_t addStep, const std::vector<int32_t>* extraTools, int32_t source) {
    RobotFailBackCmd c;
    Stamp(c);
    c.value1 = addStep;
    // Null means no extra tools and leaves the list as built; otherwise the list is copied and the
    // caller keeps its own.
    if (extraTools != nullptr) c.value2 = *extraTools;
    c.value3 = source;
    failBacks.push_back(std::move(c));
    needSave = true;
}

void GameOperLog::onDDATrigger(int32_t ddaType, int32_t inSwapNum, std::vector<int32_t> values) {
    RobotDDACmd c;
    Stamp(c);
    c.ddaType = ddaType;
    c.inSwapNum = inSwapNum;
    c.values = std::move(values);
    dda.push_back(std::move(c));
    needSave = true;
}

void GameOperLog::onAddStep(int32_t kind, int32_t addStep) {
    RobotAddStepCmd c;
    Stamp(c);
    // Mind the slots: here value1 is the kind and value2 the amount, whereas onFailBack puts the
    // amount in value1.
    c.value1 = kind;
    c.value2 = addStep;
    addSteps.push_back(c);
    needSave = true;
}

void GameOperLog::OnFail() {
    // A fail adds no command, only to the count, so needSave is what gets it written.
    ++failCount;
    needSave = true;
}

void GameOperLog::Save() {
    if (!saveTag || !needSave || !writer) return;
    // If the writer reports failure the flag stays up, and the next Save tries again.
    if (writer(*this)) needSave = false;
}

// The keys at this level are not covered by Fields: a new one needs its line here and a matching
// Get in FromJson. The flags and hooks are left out, being state of the running log and not of the
// record.
std::string GameOperLog::ToJson() const {
    Json j;
    j["version"] = version;
    j["levelId"] = levelId;
    j["bonusLevel"] = bonusLevel;
    j["levelDataGroupPrefix"] = levelDataGroupPrefix;
    j["levelType"] = levelType;
    j["step"] = step;
    j["seed"] = seed;
    j["failCount"] = failCount;
    j["issueList"] = issueList;
    j["logicFrameRate"] = logicFrameRate;
    j["isNewMatch"] = isNewMatch;
    j["superPinwheelType"] = superPinwheelType;
    j["viewLods"] = viewLods;
    j["maxInfiniteStepLevel"] = maxInfiniteStepLevel;
    j["activitySymbol"] = activitySymbol;
    j["startWithDoubleFiveItemTag"] = startWithDoubleFiveItemTag;
    j["logs"] = List(logs);
    j["tools"] = List(tools);
    j["failBacks"] = List(failBacks);
    j["dda"] = List(dda);
    j["addSteps"] = List(addSteps);
    j["guidePauseTools"] = List(guidePauseTools);
    // Text from outside may hold bytes that are not UTF-8: replace them rather than throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool GameOperLog::FromJson(const std::string& text) {
    // The false turns off exceptions: broken text gives a discarded value, which the next line
    // refuses together with valid JSON that is not an object.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    // Missing keys thus take the values of a new log, not those this log happens to hold.
    GameOperLog r;
    Reader in{j};
    in.Get("version", r.version);
    in.Get("levelId", r.levelId);
    in.Get("bonusLevel", r.bonusLevel);
    in.Get("levelDataGroupPrefix", r.levelDataGroupPrefix);
    in.Get("levelType", r.levelType);
    in.Get("step", r.step);
    in.Get("seed", r.seed);
    in.Get("failCount", r.failCount);
    in.Get("issueList", r.issueList);
    in.Get("logicFrameRate", r.logicFrameRate);
    in.Get("isNewMatch", r.isNewMatch);
    in.Get("superPinwheelType", r.superPinwheelType);
    in.Get("viewLods", r.viewLods);
    in.Get("maxInfiniteStepLevel", r.maxInfiniteStepLevel);
    in.Get("activitySymbol", r.activitySymbol);
    in.Get("startWithDoubleFiveItemTag", r.startWithDoubleFiveItemTag);
    in.Get("logs", r.logs);
    in.Get("tools", r.tools);
    in.Get("failBacks", r.failBacks);
    in.Get("dda", r.dda);
    in.Get("addSteps", r.addSteps);
    in.Get("guidePauseTools", r.guidePauseTools);
    // Nothing has been moved out of this log yet, so a failed read leaves it whole, hooks
    // included.
    if (!in.ok) return false;
    // Only the serialised fields change; the hooks and flags stay.
    r.needSave = needSave;
    r.saveTag = saveTag;
    // The assignment below overwrites every member, so the hooks must be moved into r first or the
    // log would lose them.
    r.liveValues = std::move(liveValues);
    r.writer = std::move(writer);
    *this = std::move(r);
    return true;
}

std::string GameOperLogUtils::LogFilePath(const std::string& persistentDataPath, const std::string& suffix) {
    const std::string folder = persistentDataPath + "/Logs";
    std::error_code ec;
    // With the error code passed in, a folder that cannot be made does not throw, and the path is
    // returned all the same.
    std::filesystem::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the struct given to it, unlike localtime, which returns a shared one.
    localtime_r(&now, &local);
    char name[64];
    // The fields have fixed widths, so names sort as text in clock order; the result takes 19
    // characters of the 64.
    std::strftime(name, sizeof name, "%Y-%m-%d-%H-%M-%S", &local);
    return folder + "/" + name + suffix;
}

std::string GameOperLogUtils::SaveLog(const GameOperLog& log, const std::string& persistentDataPath) {
    const std::string path = LogFilePath(persistentDataPath, ".inLevel.txt");
    // An empty result means the file was not written; the folder may have been created even then.
    if (!engine::AtomicFileWriter::WriteFile(path, log.ToJson())) return {};
    return path;
}

}  // namespace Core
