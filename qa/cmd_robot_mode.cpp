/*
 * Turns a text order such as "local -level 3;5 -repeat 2" into settings and leads the robot
 * through the levels it names. OrderFault tests an order and describes the first fault; SetOrder
 * does not call it, but resets the run's settings and applies what parses. RunTestLevelTask packs
 * the current settings into the queue, and Update hands one entry per call to the robot. When a
 * level ends, OnLevelEnd picks the next one and queues it until the repeats are used up.
 */
#include "qa/cmd_robot_mode.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "match3/board/game_logic.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/view/game_view_logic.h"

namespace Core::QA {

namespace {

// Text of nothing but white space gives an empty string. The cast to unsigned char is needed
// because isspace is undefined for negative values.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// With dropEmpty false there is at least one part, even for empty text, so callers may read
// element 0 unchecked. "5;" then gives "5" and "". With dropEmpty true the result can be empty.
std::vector<std::string> split(const std::string& s, char sep, bool dropEmpty) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        std::string part = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!dropEmpty || !part.empty()) out.push_back(std::move(part));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The whole text as a number, else none (the setting stays as it was).
bool parseInt(const std::string& t, int32_t& out) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Checking that parsing stopped at the end refuses "12a"; a number too large for int32_t fails
    // through ec. out is written only on success.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return false;
    out = v;
    return true;
}

// from_chars also takes "nan" and "inf", so a caller that needs a range must test for it.
bool parseFloat(const std::string& t, float& out) {
    float v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return false;
    out = v;
    return true;
}

// Only lower case matches, which ParseOptions provides by lowering the whole order.
bool parseBool(const std::string& t, bool& out) {
    if (t == "true") out = true;
    else if (t == "false") out = false;
    else return false;
    return true;
}

}  // namespace

// "local -Level 3;5 -seed 7" is cut at each "-" and gives level = "3;5" and seed = "7". Since the
// cut ignores context, a value cannot contain "-", and values are lowered along with the keys.
std::vector<std::pair<std::string, std::string>> CMDRobotMode::ParseOptions(const std::string& order) {
    std::string text = trim(order);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::pair<std::string, std::string>> options;
    for (const std::string& piece : split(text, '-', false)) {
        const std::vector<std::string> parts = split(piece, ' ', true);
        // This drops "local" itself and keys without a value. Words after the second are ignored
        // too, which is why OrderFault looks at the raw pieces.
        if (parts.size() < 2) continue;
        // A key given again takes its later value, in the first key's place.
        auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == parts[0]; });
        if (it != options.end()) it->second = parts[1];
        else options.emplace_back(parts[0], parts[1]);
    }
    return options;
}

// Checks only that a value has the right form for its key; ranges are left to OrderFault. An
// unknown key is not valid.
bool CMDRobotMode::IsValidOption(const std::string& key, const std::string& value) {
    int32_t i = 0;
    float f = 0;
    bool b = false;
    if (key == "seed" || key == "step" || key == "repeat") return parseInt(value, i);
    if (key == "speed" || key == "toolrate") return parseFloat(value, f);
    if (key == "ddaopen" || key == "ddatest") return parseBool(value, b);
    if (key == "ai") return true;
    // The depth is tested first so that text nested too deeply never reaches the parser. With
    // exceptions turned off, parse returns a discarded value for bad JSON instead of throwing.
    if (key == "props")
        return JsonDepthWithin(value) && !nlohmann::ordered_json::parse(value, nullptr, false).is_discarded();
    if (key == "level") {
        const std::vector<std::string> ends = split(value, ';', false);
        int32_t a = 0, c = 0;
        return (ends.size() == 1 && parseInt(ends[0], a)) || (ends.size() == 2 && parseInt(ends[0], a) && parseInt(ends[1], c));
    }
    if (key == "activity") {
        // Empty parts are kept here, so "1;;2" is refused, whereas LocalCmdProgress would skip the
        // gap.
        for (const std::string& id : split(value, ';', false))
            if (!parseInt(id, i)) return false;
        return true;
    }
    if (key == "abtest") {
        // Each entry needs a number before its first colon; the text after the colon is not looked
        // at.
        for (const std::string& entry : split(value, ';', false)) {
            const size_t colon = entry.find(':');
            if (colon == std::string::npos || !parseInt(entry.substr(0, colon), i)) return false;
        }
        return true;
    }
    return false;
}

namespace {

// Why a "props" value is not a tool map the level can hand out; empty when it is.
std::string toolsFault(const std::string& value) {
    // OrderFault calls this after IsValidOption, so the value is known to parse. It may still be
    // another kind of JSON, such as a list or a bare number.
    const auto tools = nlohmann::ordered_json::parse(value, nullptr, false);
    if (!tools.is_object()) return "-props must be a JSON object of tool type to count, e.g. {\"1\":2}";
    if (tools.size() > CMDRobotMode::MaxToolKinds)
        return "-props names more than " + std::to_string(CMDRobotMode::MaxToolKinds) + " tools";
    for (const auto& [type, count] : tools.items()) {
        int32_t t = 0, n = 0;
        if (!parseInt(type, t) || t < 0) return "-props tool type \"" + type + "\" is not a tool number";
        // Going through the text and parseInt refuses a count like 3000000000 instead of cutting
        // it down to 32 bits. A count written as a string, "2", is accepted as well.
        const bool number = count.is_number_integer() && parseInt(count.dump(), n);
        const bool text = count.is_string() && parseInt(count.get<std::string>(), n);
        if (!number && !text) return "-props count of tool " + type + " is not a whole number";
        if (n < 0 || n > CMDRobotMode::MaxToolCount)
            return "-props count of tool " + type + " must lie between 0 and " + std::to_string(CMDRobotMode::MaxToolCount);
    }
    return "";
}

std::string between(const std::string& key, int64_t low, int64_t high) {
    return "-" + key + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

}  // namespace

// Returns an empty string for an order that can be run, else a message about the first fault. The
// shape of the text is checked before ParseOptions is used, because that drops incomplete pieces
// silently.
std::string CMDRobotMode::OrderFault(const std::string& order) {
    if (LeadingOrderWord(order) != OrderWord::Local || order.find('-') == std::string::npos)
        return "the order must start with \"local\" and give options as -key value";
    std::string text = trim(order);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The text the options do not take: anything beside "local" before the first option, a
    // key without a value (a negative number splits so), a second word after a value.
    const std::vector<std::string> pieces = split(text, '-', false);
    if (split(pieces[0], ' ', true) != std::vector<std::string>{"local"})
        return "unexpected text \"" + trim(pieces[0]) + "\" before the first option";
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::vector<std::string> parts = split(pieces[i], ' ', true);
        if (parts.empty()) return "a lone \"-\" (values hold no \"-\"; numbers are not negative)";
        // "-seed -5" is cut into "seed " and "5", so it is reported here as a seed without a
        // value.
        if (parts.size() == 1) return "-" + parts[0] + " has no value (values hold no \"-\"; numbers are not negative)";
        if (parts.size() > 2) return "unexpected text \"" + parts[2] + "\" after -" + parts[0] + " " + parts[1];
    }
    bool hasLevel = false;
    for (const auto& [key, value] : ParseOptions(order)) {
        // Long values are cut to 40 characters to keep the message readable.
        if (!IsValidOption(key, value))
            return "bad option -" + key + " " + (value.size() > 40 ? value.substr(0, 40) + "..." : value);
        int32_t n = 0;
        float f = 0;
        if (key == "level") {
            hasLevel = true;
            const std::vector<std::string> ends = split(value, ';', false);
            int32_t a = 0, b = 0;
            // The results of parseInt can be ignored from here on, since IsValidOption has already
            // parsed the same text.
            parseInt(ends[0], a);
            // A single level counts as a range from itself to itself, so the checks below serve
            // both forms.
            b = a;
            if (ends.size() == 2) parseInt(ends[1], b);
            if (a < 1 || a > MaxLevel || b < 1 || b > MaxLevel) return "-level: levels are numbered from 1 to " + std::to_string(MaxLevel);
            if (b < a) return "-level " + value + ": a range runs from its first level up to its last";
        } else if (key == "seed") {
            // n starts at 0, so it would be refused here even if nothing had been parsed.
            if (parseInt(value, n); n < 1) return "-seed must be above 0";
        } else if (key == "repeat") {
            if (parseInt(value, n); n < 1 || n > MaxRepeat) return between(key, 1, MaxRepeat);
        } else if (key == "step") {
            if (parseInt(value, n); n < 1 || n > MaxSteps) return between(key, 1, MaxSteps);
        } else if (key == "toolrate") {
            // NaN fails both comparisons.
            if (parseFloat(value, f); !(f >= 0 && f <= 1)) return "-toolrate must lie between 0 and 1";
        } else if (key == "speed") {
            // Infinity fails the upper limit and zero the lower one.
            if (parseFloat(value, f); !(f > 0 && f <= 100)) return "-speed must lie above 0 and at most 100";
        } else if (key == "ai") {
            // IsValidOption lets through whatever text follows -ai, so the number is checked here.
            if (!parseInt(value, n) || n < 0) return "-ai must be 1 (the smart player) or another whole number (the random one)";
        } else if (key == "props") {
            if (std::string why = toolsFault(value); !why.empty()) return why;
        }
    }
    if (!hasLevel) return "no level given: use -level N or -level A;B";
    return "";
}

// Applies the options on top of the current settings without resetting them first. A number or
// flag that does not parse leaves its setting as it was, and unknown keys are passed over.
void CMDRobotMode::LocalCmdProgress(const std::string& order) {
    for (const auto& [key, value] : ParseOptions(order)) {
        if (key == "ai") {
            if (_robot != nullptr) _robot->robotPlayerMode = value == "1" ? RobotPlayerModel::Smart : RobotPlayerModel::Random;
        } else if (key == "seed") {
            parseInt(value, _seed);
        } else if (key == "ddaopen") {
            parseBool(value, _ddaOpen);
        } else if (key == "ddatest") {
            parseBool(value, _ddaTest);
        } else if (key == "speed") {
            parseFloat(value, _timeScale);
        } else if (key == "props") {
            if (!JsonDepthWithin(value)) continue;
            auto parsed = nlohmann::ordered_json::parse(value, nullptr, false);
            if (!parsed.is_discarded()) _toolJson = std::move(parsed);
        } else if (key == "toolrate") {
            parseFloat(value, _toolRate);
        } else if (key == "level") {
            const std::vector<std::string> ends = split(value, ';', false);
            int32_t a = 0, b = 0;
            if (ends.size() == 1 && parseInt(ends[0], a)) {
                // Only the current level is set. After SetOrder the range stays at -1, and
                // OnLevelEnd then plays this level again for each repeat.
                _nowLevel = a;
            } else if (ends.size() == 2 && parseInt(ends[0], a) && parseInt(ends[1], b)) {
                _nowLevel = _startLevel = a;
                _endLevel = b;
            }
        } else if (key == "activity") {
            for (const std::string& id : split(value, ';', true)) {
                int32_t n = 0;
                // The number is parsed only as a test; the id is kept as text for SetOrder to
                // switch on.
                if (parseInt(id, n)) activityIssues.push_back(id);
            }
        } else if (key == "abtest") {
            for (const std::string& entry : split(value, ';', true)) {
                const size_t colon = entry.find(':');
                int32_t id = 0;
                if (colon == std::string::npos || !parseInt(entry.substr(0, colon), id)) continue;
                // Takes effect at once, while the remaining options are still being read. Entries
                // without a number and colon are skipped, and the others still apply.
                if (_robot != nullptr && _robot->_onChangeABTest) _robot->_onChangeABTest(id, entry.substr(colon + 1));
            }
        } else if (key == "step") {
            parseInt(value, _step);
        } else if (key == "repeat") {
            parseInt(value, _repeat);
        }
    }
}

void CMDRobotMode::SetOrder(const std::string& order) {
    // Options the order leaves out keep these values, so they do not carry over from the order
    // before.
    _nowLevel = _startLevel = _endLevel = _step = _seed = -1;
    _timeScale = 1;
    _toolJson = nullptr;
    _ddaOpen = false;
    _repeat = 1;
    _toolRate = 0;
    finished = false;
    // Levels still waiting from the former order must not start under the new one. The issue list
    // is emptied too, because LocalCmdProgress only appends to it.
    queue.clear();
    activityIssues.clear();
    LocalCmdProgress(order);
    for (const std::string& id : activityIssues) GameLogic::setIssue(id, true);
    if (_robot != nullptr) _robot->toolRate = _toolRate;
}

// Copies the settings as they are now, so later changes do not reach a level already queued.
void CMDRobotMode::RunTestLevelTask() {
    LevelOrder order;
    order["level"] = _nowLevel;
    order["step"] = _step;
    order["timeScale"] = _timeScale;
    order["ddaOpen"] = _ddaOpen;
    order["toolJson"] = _toolJson;
    order["stepsToolJson"] = _stepsToolJson;
    order["seed"] = _seed;
    order["ddaTest"] = _ddaTest;
    queue.push_back(std::move(order));
}

void CMDRobotMode::Update() {
    if (queue.empty()) return;
    // The order is taken off the queue before the callback runs, so a callback that queues more
    // levels or sets a new order cannot disturb it.
    LevelOrder order = std::move(queue.front());
    queue.pop_front();
    TestGameAssertBridge::NewLevel();
    if (_robot != nullptr && _robot->_changeLevelAction) _robot->_changeLevelAction(order);
}

void CMDRobotMode::OnInSwapAndCanTouch() {
    if (_robot == nullptr || !_robot->isOn() || _robot->_logic == nullptr) return;
    if (_robot->_logic->gameViewData.isNeedEnterToolState) return;
    // The callback holds the robot rather than this object and asks for the bound logic only when
    // it runs. The robot must still exist at that time.
    TestGameRobot* robot = _robot;
    _robot->InSwapAndCanTouch([robot] { TestGameAssertBridge::AssertStepViewCall(robot->boundLogic()); });
}

void CMDRobotMode::OnEnterState(StateName state) {
    if (_robot == nullptr || !_robot->isOn()) return;
    if (state == StateName::FailState) {
        OnLevelEnd(false);
    } else if (state == StateName::PostSuccessState && _robot->_logic != nullptr) {
        LevelEvent<>& success = _robot->_logic->gameViewEvents.Success;
        // Clearing first keeps one handler however often the state is entered; stacked handlers
        // would count a single win several times. It also removes handlers others have added to
        // this event.
        success.clear();
        success.add([this] { OnLevelEnd(true); });
        // Sent only after the handler is in place, so a success event that follows from the
        // message finds it.
        if (GameLogic* logic = _robot->boundLogic(); logic != nullptr && logic->ViewCenter)
            logic->ViewCenter->AddMessage({PostSuccessStruct{}});
    }
}

// With "3;4" and two repeats the levels run 3, 4, 3, 4. After each 4 the level becomes 5, passes
// the end and returns to 3 while _repeat drops, and at 0 the run is finished. With _ddaTest on, a
// lost level within the range is played again without moving on.
void CMDRobotMode::OnLevelEnd(bool isSuccess) {
    // Late end events are ignored until SetOrder clears the flag.
    if (finished) return;
    if (!(_ddaTest && !isSuccess) && _nowLevel <= _endLevel) ++_nowLevel;
    if (_nowLevel > _endLevel) {
        // A range of one level (5;5) starts again at that level, not past it.
        if (0 <= _startLevel && _startLevel <= _endLevel) _nowLevel = _startLevel;
        --_repeat;
        if (_repeat < 1) {
            finished = true;
            return;
        }
    }
    RunTestLevelTask();
}

}  // namespace Core::QA
