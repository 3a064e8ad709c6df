/*
 * Tests guide rows against the player's progress and traces why a row was refused. Collect must
 * run first: it copies the progress into fields, and Compare reads those fields for level, stars
 * and skip. Compare goes through its conditions in a fixed order and stops at the first that
 * fails; the level and star conditions are interval texts, parsed anew by TryContain on each call.
 * Failed level tests are kept in levelCompareResults, written by Compare and cleared by Collect.
 */
#include "match3/guide/home/data_comparator.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "match3/guide/home/guide_debugger.h"
#include "runtime/core/config.h"
#include "runtime/platform/ab_test_logic.h"

namespace Core {

namespace {

constexpr double kTolerance = 0.001;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A decimal number in invariant notation: sign, digits with one point, exponent.
std::optional<double> ParseDecimal(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // from_chars takes a leading minus but no plus, so "+20" is passed on as "20".
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A text such as 1e999 has the right shape but overflows a double; from_chars reports that and
    // the bound counts as malformed.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// To 2 decimals, halves to even.
double Round2(double v) { return std::nearbyint(v * 100.0) / 100.0; }

// The view points into the loaded table's buffer and must not outlive it. A missing string stays
// none, which the range tests read as no condition.
std::optional<std::string_view> Text(const flatbuffers::String* s) {
    if (s == nullptr) return std::nullopt;
    return s->string_view();
}

}  // namespace

// One byte per row id, starting at 0 for not failed. A negative length gives an empty memory. The
// collector may still be null here; Collect and Compare look it up again.
DataComparator::DataComparator(int32_t length)
    : collector(GuideLuaSlots::DataCollector()),
      levelCompareResults(std::vector<uint8_t>(static_cast<size_t>(length > 0 ? length : 0), 0)) {}

void DataComparator::Collect() {
    if (!collector) collector = GuideLuaSlots::DataCollector();
    GuideProgress p;
    if (collector) p = collector->collect();
    currentLevel = p.currentLevel;
    starCount = p.starCount;
    skip = p.skip;
    pass = p.pass;
    extraId = p.extraId;
    // A remembered failure depends on the number built from currentLevel and extraId, so a change
    // in either makes it stale.
    if ((currentLevel != lastLevel || extraId != lastExtraId) && levelCompareResults)
        std::fill(levelCompareResults->begin(), levelCompareResults->end(), 0);
    levelDataType.clear();
    if (AbTestLogic* ab = AbTestLogic::GetInstance()) {
        // Keeps the first letter in lower case: "Cx" becomes "c". Compare wants an exact match, so
        // a row's type must be written as that single small letter.
        if (auto type = ab->GetLevelDataType(); type && !type->empty())
            levelDataType = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>((*type)[0]))));
    }
    lastLevel = currentLevel;
    lastExtraId = extraId;
}

std::optional<bool> DataComparator::TryContain(std::optional<std::string_view> text, double value) {
    if (!text || text->empty()) return true;
    const std::string_view t = *text;
    if (t.size() < 3) return std::nullopt;
    const char open = t.front(), close = t.back();
    if ((open != '[' && open != '(') || (close != ']' && close != ')')) return std::nullopt;
    const size_t comma = t.find(',');
    if (comma == std::string_view::npos || comma == t.size() - 1) return std::nullopt;
    const std::string_view lower = t.substr(1, comma - 1);
    // For "[3,10)" the comma is at 2 and the length is 6, so 6 - 2 - 2 = 2 characters, "10", are
    // taken. A second comma ends up in this part and makes the number unreadable.
    const std::string_view upper = t.substr(comma + 1, t.size() - comma - 2);
    auto bound = [](std::string_view b, bool& open, double& v) {
        if (b.empty() || b == "∞") {
            open = true;
            return true;
        }
        auto parsed = ParseDecimal(b);
        if (!parsed) return false;
        v = Round2(*parsed);
        return true;
    };
    bool lowOpen = false, highOpen = false;
    double lo = 0, hi = 0;
    if (!bound(lower, lowOpen, lo) || !bound(upper, highOpen, hi)) return std::nullopt;
    // The value is rounded like the bounds, so "(2.999,9]" has the lower bound 3.00 and refuses 3.
    const double x = Round2(value);
    if (!lowOpen) {
        if (lo > x) return false;
        if (open == '(' && std::fabs(lo - x) <= kTolerance) return false;
    }
    if (!highOpen) {
        const bool near = std::fabs(hi - x) <= kTolerance;
        if (close == ']' ? !(hi > x || near) : !(hi > x)) return false;
    }
    return true;
}

bool DataComparator::Contain(std::optional<std::string_view> text, double value) {
    return TryContain(text, value).value_or(false);
}

bool DataComparator::RangeHolds(std::optional<std::string_view> text, double value) const {
    const std::optional<bool> holds = TryContain(text, value);
    if (!holds) GuideDebugger::Instance().WriteLine("区间格式错误：" + std::string(*text));
    return holds.value_or(false);
}

// One task in hand out of the row's list is enough. A row that lists none passes before the source
// is asked; with a list, a missing or uninitialised source refuses the row.
bool DataComparator::ContainTask(const GuideDataSchema::GuideData& row) {
    const auto* tasks = row.task();
    if (tasks == nullptr || tasks->size() == 0) return true;
    std::shared_ptr<IGuideTaskSource> source = taskSource;
    if (!source || !source->IsInitialized()) return false;
    for (int32_t id : *tasks) {
        for (int32_t state : {5, 2, 1}) {
            if (source->HasTask(state, id)) return true;
        }
    }
    return false;
}

void DataComparator::LevelMismatch(const GuideDataSchema::GuideData& row) const {
    if (!Config::IsLogOpen()) return;
    GuideDebugger::Instance().WriteLine("关卡不匹配，配置的关卡：" + std::string(Text(row.level()).value_or("")) +
                                        "，当前的关卡：" + std::to_string(currentLevel));
}

bool DataComparator::Compare(const GuideDataSchema::GuideData& row, bool& outSkip) {
    // Set before the first return, since HandleOldGuide reads it after a refusal, whatever the
    // reason.
    outSkip = skip;
    GuideDebugger& trace = GuideDebugger::Instance();
    if (!collector) collector = GuideLuaSlots::DataCollector();
    if (collector && collector->IsPass(row.id(), row.group_id(), row.stage())) {
        trace.WriteLine("引导已经执行过, 忽略");
        return false;
    }
    if (skip) {
        trace.WriteLine("引导被跳过");
        return false;
    }
    const auto wanted = Text(row.level_data_type());
    if (wanted && !wanted->empty() && *wanted != levelDataType) {
        if (Config::IsLogOpen())
            trace.WriteLine("LevelDataType不匹配: 当前的LevelDataType [" + levelDataType + "], 配置的LevelDataType [" +
                            std::string(*wanted) + "]");
        return false;
    }
    if (!ContainTask(row)) {
        if (Config::IsLogOpen()) {
            std::string ids;
            for (int32_t id : *row.task()) ids += std::to_string(id) + ",";
            trace.WriteLine("当前任务中，不包含任务：" + ids);
        }
        return false;
    }
    // A row id outside the memory is still tested, just not remembered.
    const bool remembered = levelCompareResults && row.id() >= 0 &&
                            static_cast<size_t>(row.id()) < levelCompareResults->size();
    if (remembered && (*levelCompareResults)[static_cast<size_t>(row.id())] == 1) {
        LevelMismatch(row);
        return false;
    }
    // An extra level lies between two normal ones: level 8 with extra 2 tests 0.2 + 7 = 7.2,
    // inside "[7,8)". The float error goes away in the rounding of TryContain.
    const float tested = extraId == 0 ? static_cast<float>(currentLevel)
                                      : static_cast<float>(extraId) * 0.1f + static_cast<float>(currentLevel - 1);
    if (!RangeHolds(Text(row.level()), static_cast<double>(tested))) {
        LevelMismatch(row);
        if (remembered) (*levelCompareResults)[static_cast<size_t>(row.id())] = 1;
        return false;
    }
    // Stars can change within a level, so a star failure is not remembered and the test runs again
    // next time.
    if (RangeHolds(Text(row.star()), static_cast<double>(starCount))) return true;
    if (Config::IsLogOpen())
        trace.WriteLine("星星数不匹配，配置的星星数：" + std::string(Text(row.star()).value_or("")) + "，当前的星星数：" +
                        std::to_string(starCount));
    return false;
}

}  // namespace Core
