// The test scene's input, tool buttons, board-log compare, log file, memory
// report and step-time statistics.

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/core/game_oper_log.h"
#include "match3/scene/game_scene.h"
#include "match3/states/game_mode.h"
#include "match3/states/tool_logic.h"
#include "match3/view/new_view_manager.h"
#include "qa/test_game.h"
#include "runtime/logging/zb_debug.h"

namespace Core::QA {

namespace {

// Feeds player input to the running level's logic as messages and gathers the scene's reports.
// Touches and tool buttons end in send, which passes them to the logic's ViewCenter; touch starts
// and moves are held back while the view forbids them, and the four tools while the tool logic
// refuses. Log lines wait in _messages under messagesMutex_ until OnSaveLog takes them out and
// writes them. Step times are counted by bucket in spendTimeCollect, which
// GetCollectLogicSpendTimeDetails reports together with frame rate and memory.
template <class T>
void send(GameLogic* logic, std::initializer_list<T> messages) {
    // Without a level or its view center the messages are dropped silently, so callers may pass a
    // null logic. The messages of one call are added together.
    if (logic != nullptr && logic->ViewCenter) logic->ViewCenter->AddMessage(messages);
}

// The checks run from the outside in and stop at the first missing part, so a level that is not
// fully set up counts as one where no tool can be used.
bool canUseTool(GameLogic* logic) {
    return logic != nullptr && logic->gameMode && logic->gameMode->toolLogic && logic->gameMode->toolLogic->isCanUseTool();
}

const char* TypeName(LogMessage::Type type) {
    switch (type) {
        case LogMessage::Type::Error: return "Error";
        case LogMessage::Type::Assert: return "Assert";
        case LogMessage::Type::Warning: return "Warning";
        case LogMessage::Type::Log: return "Log";
        case LogMessage::Type::Exception: return "Exception";
    }
    // Reached only by a value outside the named ones, which is then reported as a plain log line.
    return "Log";
}

// The cast comes before the division, as whole numbers would give 0 for every part smaller than
// the total: 1 of 3 gives 33.33. A total of 0 gives 0.00 and is never divided by.
std::string Percent(int64_t part, int64_t total) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << (total > 0 ? static_cast<double>(part) / total * 100.0 : 0.0);
    return out.str();
}

}  // namespace

// ---- input ---------------------------------------------------------------------

void TestGame::TouchBegin(Point boardPoint) {
    if (!GameScene::ViewForbidTouch()) send(logic_.get(), {OnTouchBeginStruct{boardPoint}});
}

void TestGame::TouchMove(Point boardPoint) {
    if (!GameScene::ViewForbidTouch()) send(logic_.get(), {OnTouchMoveStruct{boardPoint}});
}

// Sent even while the view forbids touches, so a touch that began before the block still gets its
// end.
void TestGame::TouchEnd() { send(logic_.get(), {OnTouchEndStruct{}}); }

void TestGame::useHammer() {
    if (canUseTool(logic_.get())) send(logic_.get(), {UseToolStruct{UseToolType::Hammer}});
}

void TestGame::useRake() {
    if (canUseTool(logic_.get())) send(logic_.get(), {UseToolStruct{UseToolType::Rake}});
}

void TestGame::useGlove() {
    if (canUseTool(logic_.get())) send(logic_.get(), {UseToolStruct{UseToolType::Glove}});
}

void TestGame::useCleaner() {
    // Unlike the other tools this one sends two messages in a single call, the tool first and
    // TipUseBtn after it.
    if (canUseTool(logic_.get()))
        send(logic_.get(), {UseToolStruct{UseToolType::Cleaner}, UseToolStruct{UseToolType::TipUseBtn}});
}

void TestGame::usePlusFive() {
    PlusFiveStruct m;  // eight extra tools None
    m.length = 0;
    m.step = 5;
    m.from = 0;
    // No canUseTool check here: the message goes out whenever there is a logic to take it. A level
    // with 12 steps left has 17 once the message has been handled.
    send(logic_.get(), {m});
}

// ---- checks --------------------------------------------------------------------

void TestGame::CheckGameLogicSame(bool reset) {
    // Emptying the reference makes this call store the current log without comparing it. It
    // happens before the check for a level, so a reset counts even when none is running.
    if (reset) preGameOperLog.clear();
    if (!logic_) return;
    const std::string text = GameOperLogUtils::getLogString(logic_->operLog);
    if (!preGameOperLog.empty() && preGameOperLog != text) ZBDebug::LogError("棋盘出现不一致");
    // The reference moves on after a mismatch as well, so one difference is reported once and not
    // again by the next call on an unchanged log.
    preGameOperLog = text;
}

// ---- logs and statistics -------------------------------------------------------

std::string TestGame::LogMessageText(const LogMessage& message) {
    nlohmann::ordered_json j;
    j["message"] = message.message;
    j["stackTrace"] = message.stackTrace;
    j["type"] = TypeName(message.type);
    return j.dump(4) + "\n";
}

std::string TestGame::MemoryReport() {
    // No scripting heap runs here; the process heap stands for the engine's figures.
    const struct mallinfo2 m = mallinfo2();
    constexpr size_t MB = 1048576;
    // Blocks that malloc maps directly are not part of arena or uordblks, so hblkhd is added to
    // both sums. With arena 100 MB, of which 70 are in use, and 40 MB mapped, the report says 110
    // allocated, 140 in total and 30 unused. The divisions by MB round down.
    const size_t reserved = m.arena + m.hblkhd;
    const size_t allocated = m.uordblks + m.hblkhd;
    return "分配堆内存: 0M, 使用堆内存: 0M, engine分配内存: " + std::to_string(allocated / MB) +
           "M, 总内存: " + std::to_string(reserved / MB) + "M, 未使用内存: " + std::to_string(m.fordblks / MB) + "M";
}

std::string TestGame::OnSaveLog() {
    const std::string path = GameOperLogUtils::LogFilePath(engine::Application::persistentDataPath(), ".txt");
    std::vector<LogMessage> lines;
    {
        std::lock_guard<std::mutex> lock(messagesMutex_);
        // The swap keeps the lock short, so building and writing the text does not hold up threads
        // that log. It also leaves _messages empty, so the next file starts with the lines that
        // came after this one.
        lines.swap(_messages);
    }
    std::string text;
    int64_t errors = 0, warnings = 0;
    for (const LogMessage& m : lines) {
        text += LogMessageText(m);
        // Exceptions count as errors. Asserts are in neither count and show only in the total.
        if (m.type == LogMessage::Type::Error || m.type == LogMessage::Type::Exception) ++errors;
        if (m.type == LogMessage::Type::Warning) ++warnings;
    }
    const auto total = static_cast<int64_t>(lines.size());
    text += "总计：" + std::to_string(total) + "，错误：" + std::to_string(errors) + "（" + Percent(errors, total) +
            "%），警告：" + std::to_string(warnings) + "（" + Percent(warnings, total) + "%）";
    const bool written = engine::AtomicFileWriter::WriteFile(path, text);
    // The replay record of the level is saved whether or not the text file could be written; only
    // the text file decides the returned path, which is empty on failure.
    if (logic_ && logic_->gameMode) GameOperLogUtils::SaveLog(logic_->operLog, engine::Application::persistentDataPath());
    return written ? path : std::string();
}

void TestGame::countStepTime(int64_t nanoseconds) {
    const int64_t ms = nanoseconds / 1000000;
    // A bucket is named by its upper end, which it does not include: 0 to 4 ms give 5, and 7 ms
    // give 7 / 5 * 5 + 5 = 10.
    const int64_t upper = ms / 5 * 5 + 5;
    // Nearly every step falls in the bucket of the step before: counted in place.
    if (auto* entries = upper == lastStepBucket_ ? spendTimeCollect.get_ptr<nlohmann::ordered_json::object_t*>() : nullptr;
        entries != nullptr && lastStepEntry_ < entries->size()) {
        // The remembered place is only a hint, since the object can be changed from outside. It
        // was checked against the size above, and the key is compared before the count is touched.
        auto& [key, count] = *(entries->begin() + static_cast<std::ptrdiff_t>(lastStepEntry_));
        // A bucket's text is a few digits: compared in place, not through a call.
        bool same = key.size() == lastStepKey_.size();
        for (size_t i = 0; same && i < key.size(); ++i) same = key[i] == lastStepKey_[i];
        if (same) {
            // The pointer is null when the count is not stored as an integer; the slow path then
            // gets the entry directly and need not search for it.
            if (auto* n = count.get_ptr<nlohmann::ordered_json::number_integer_t*>()) {
                ++*n;
                return;
            }
            countStepTimeRare(upper, &count);
            return;
        }
    }
    countStepTimeRare(upper, nullptr);
}

void TestGame::countStepTimeRare(int64_t upper, nlohmann::ordered_json* sameBucketCount) {
    // A count set from outside as a float becomes a plain integer.
    if (sameBucketCount != nullptr) {
        *sameBucketCount = sameBucketCount->get<int64_t>() + 1;
        return;
    }
    const std::string bucket = std::to_string(upper);
    auto it = spendTimeCollect.find(bucket);
    // A null spendTimeCollect works too: find gives end, and the assignment by key turns the value
    // into an object, which get_ref below relies on.
    if (it == spendTimeCollect.end()) spendTimeCollect[bucket] = 1;
    else *it = it->get<int64_t>() + 1;
    // The entry's place among the buckets (the object keeps the order buckets came in).
    auto& entries = spendTimeCollect.get_ref<nlohmann::ordered_json::object_t&>();
    // These three describe the same entry and have to be set together, as countStepTime trusts the
    // place only when bucket and key both match.
    lastStepBucket_ = upper;
    lastStepKey_ = bucket;
    lastStepEntry_ = 0;
    while (lastStepEntry_ < entries.size() && (entries.begin() + static_cast<std::ptrdiff_t>(lastStepEntry_))->first != bucket)
        ++lastStepEntry_;
}

nlohmann::ordered_json TestGame::GetCollectLogicSpendTimeDetails() const {
    nlohmann::ordered_json j;
    // The buckets go in as a string that holds JSON, so a reader has to parse that string a second
    // time.
    j["profiler"] = spendTimeCollect.dump();
    j["fps"] = std::to_string(GetAvgFrame());
    j["startMemory"] = startMemory;
    j["endMemory"] = MemoryReport();
    return j;
}

void TestGame::updateDebugUIInfo() {
    gameModeInfo.refreshStep(logic_.get());
    // Written only when they change: this runs at every step of the level.
    const char* effects = NewViewManager::MaskEffect ? "Eff Off" : "Eff On";
    if (showEffectText != nullptr && showEffectText->text != effects) showEffectText->SetText(effects);
    if (!_isShow) return;
    // The total is raised to at least 1 so that a level without frames does not divide by zero.
    // The casts keep the fraction: frame 30 of 120 gives 0.25.
    if (slider != nullptr) slider->value = static_cast<float>(currFrame) / static_cast<float>(std::max(totalFrame, 1));
    if (framesText != nullptr && framesText->text != std::to_string(currFrame)) framesText->SetText(std::to_string(currFrame));
    std::ostringstream shown;
    shown << std::fixed << std::setprecision(2) << speed;
    if (speedText != nullptr && speedText->text != shown.str()) speedText->SetText(shown.str());
}

}  // namespace Core::QA
