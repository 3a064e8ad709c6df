/*
 * Drives a robot player through levels handed out by a test-task server and reports each result
 * back. RunTestLevelTask starts the cycle: RequestTask fetches JSON, TakeTask turns it into
 * fields, and QueueLevelChange into an order that Update hands to the robot. The level's end
 * states lead to SendSuccess or SendFail, whose replies ask for the next task. The req flag is up
 * while a work request is out and keeps Update from sending another. Update must be called
 * repeatedly, as it also runs delayed moves, retries and the idle timeout. Logged errors take a
 * side path through CatchError.
 */
#include "qa/net_robot_mode.h"

#include <arpa/inet.h>

#include <charconv>
#include <ctime>

#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/web_request.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/ab_test_logic_bridge.h"
#include "match3/bridge/system_info_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/bridge/time_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/scene/game_message_view.h"
#include "match3/view/game_view_logic.h"
#include "runtime/platform/base64.h"

namespace Core::QA {

namespace {

// Leaves out untouched on refusal, so a caller's default survives. 3.0 is refused because the JSON
// library holds it as a float, and 2147483648 because it does not fit 32 bits.
bool readInt(const nlohmann::ordered_json& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    const int64_t i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return false;
    out = static_cast<int32_t>(i);
    return true;
}

// Keeps empty parts: "1;;3" gives "1", "" and "3". An empty text gives one empty part, so the
// result has at least one element.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The whole text must be the number, so "12a" and " 12" both fail. With "12a" out has already been
// set to 12 when false is returned, so out counts only when the result is true.
bool wholeInt(const std::string& t, int32_t& out) {
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && ec == std::errc() && p == t.data() + t.size();
}

// The text holds only digits and dashes, so it passes through FormBody's unescaped pairs unharmed.
std::string startTimeText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H-%M-%S", &tm);
    return buf;
}

}  // namespace

// self_ is a shared pointer to a pointer to this object. Request and log callbacks hold it weakly,
// so they can tell whether the object still exists before they use it.
NetRobotMode::NetRobotMode() : self_(std::make_shared<NetRobotMode*>(this)) {}

// The log sink exists only after RunTestLevelTask and the Success listener only after a
// post-success state, hence the two guards. _robot is read here, so it must be null or still
// alive. Dropping self_ turns request and log callbacks that are still pending into no-ops.
NetRobotMode::~NetRobotMode() {
    if (isInit) engine::LogConsole::RemoveSink(sink_);
    if (successToken_ != 0 && _robot != nullptr && _robot->_logic != nullptr)
        _robot->_logic->gameViewEvents.Success.remove(successToken_);
    self_.reset();
}

// ---- pure pieces ----

bool NetRobotMode::IsIpAddress(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, the larger of the two results inet_pton can write.
    unsigned char buf[16];
    return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

// Takes literal addresses only: a host name gives an empty text. IPv6 goes in brackets so that its
// own colons are not mistaken for the one before the port. The result ends in a slash because Post
// appends the endpoint name directly.
std::string NetRobotMode::BaseUrl(const std::string& host, int32_t port) {
    unsigned char buf[16];
    const std::string p = ":" + std::to_string(port) + "/Test/";
    if (inet_pton(AF_INET, host.c_str(), buf) == 1) return "http://" + host + p;
    if (inet_pton(AF_INET6, host.c_str(), buf) == 1) return "http://[" + host + "]" + p;
    return {};
}

// The test-task server reads the pairs as written: no value is escaped
// (Base64's '+', '/' and '=' and the error report's JSON go as they are).
std::string NetRobotMode::FormBody(const Params& params) {
    std::string body;
    for (const auto& [name, value] : params) {
        if (!body.empty()) body += '&';
        body += name;
        body += '=';
        body += value;
    }
    return body;
}

// to_chars gives the shortest text that reads back as the same float, with a dot whatever the
// locale: 0.5f becomes "0.5".
std::string NetRobotMode::FloatText(float value) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

// Returns an empty text on success, otherwise the reason for the first bad key found. An absent
// key leaves its field as Task{} made it. After a failure out may be partly filled, so the caller
// has to drop it, as TakeTask does.
std::string NetRobotMode::ReadTask(const nlohmann::ordered_json& task, Task& out) {
    out = Task{};
    if (!task.is_object()) return "the task is not a JSON object";
    auto wrong = [](const char* key, const char* form) { return std::string("task key \"") + key + "\" must be " + form; };
    auto intKey = [&](const char* key, int32_t& field) -> std::string {
        auto it = task.find(key);
        if (it == task.end()) return {};
        return readInt(*it, field) ? std::string() : wrong(key, "an integer");
    };
    auto boolKey = [&](const char* key, bool& field) -> std::string {
        auto it = task.find(key);
        if (it == task.end()) return {};
        if (!it->is_boolean()) return wrong(key, "true or false");
        field = it->get<bool>();
        return {};
    };
    std::string e;
    if (auto it = task.find("level"); it != task.end()) {
        int32_t level = 0;
        if (!readInt(*it, level)) return wrong("level", "an integer");
        out.level = level;
    }
    if (!(e = intKey("step", out.step)).empty()) return e;
    out.randomTest = false;
    if (!(e = boolKey("randomTest", out.randomTest)).empty()) return e;
    if (auto it = task.find("timeScale"); it != task.end()) {
        // Read from its text: a number or a string holding one.
        const std::string t = it->is_string() ? it->get<std::string>() : it->is_number() ? it->dump() : std::string();
        float f = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), f);
        // The text must be used up completely: 1.5 and "1.5" pass, "1.5x" stops short of the end,
        // and true or null leaves t empty.
        if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return wrong("timeScale", "a number");
        out.timeScale = f;
    }
    if (auto it = task.find("randomProps"); it != task.end()) {
        if (!it->is_object()) return wrong("randomProps", "an object");
        out.toolJson = *it;
    }
    if (!(e = intKey("testTaskGroup", out.testTaskGroup)).empty()) return e;
    if (!(e = intKey("round", out.round)).empty()) return e;
    if (!(e = boolKey("ddaOpen", out.ddaOpen)).empty()) return e;
    if (auto it = task.find("toolRate"); it != task.end()) {
        // The JSON library keeps integers and floats apart, so 0.5 and 1.0 pass here while a plain
        // 1 is refused.
        if (!it->is_number_float() || !engine::JsonNumber<float>(*it))
            return wrong("toolRate", "a number with a decimal point");
        out.toolRate = *engine::JsonNumber<float>(*it);
    }
    if (!(e = intKey("shakeNum", out.shakeNum)).empty()) return e;
    if (auto it = task.find("abType"); it != task.end()) {
        if (!it->is_object()) return wrong("abType", "an object");
        // Each key is an id written as text, such as "12". A value that is not a string is kept as
        // its JSON text, so 2 and "2" both arrive as "2".
        for (const auto& [key, value] : it->items()) {
            int32_t id = 0;
            if (!wholeInt(key, id)) return wrong("abType", "keyed by test content ids");
            out.abType.emplace_back(id, value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
    if (!(e = boolKey("postSuccessOpen", out.postSuccessOpen)).empty()) return e;
    if (auto it = task.find("activity"); it != task.end()) {
        if (!it->is_string()) return wrong("activity", "a text");
        // Parts that are not integers are skipped, not refused: "3;x;;7" keeps "3" and "7". The
        // text is stored, since setIssue is given a string.
        for (const std::string& part : split(it->get<std::string>(), ';')) {
            int32_t id = 0;
            if (wholeInt(part, id)) out.activity.push_back(part);
        }
    }
    if (!(e = intKey("checkTag", out.checkTag)).empty()) return e;
    return {};
}

int32_t NetRobotMode::UseStep() const {
    return _robot != nullptr && _robot->_logic != nullptr ? _robot->_logic->gameViewData.useStep : 0;
}

// A _step of -1 means the task fixed no step count. The total is then worked out from the running
// level: 12 used and 8 left give 20. With no robot or logic to ask, -1 itself is returned.
int32_t NetRobotMode::LevelStep() const {
    if (_step != -1) return _step;
    if (_robot == nullptr || _robot->_logic == nullptr) return _step;
    const GameViewData& d = _robot->_logic->gameViewData;
    return d.useStep + d.leftStep;
}

// Puts together up to two parts: the level's facts when level is given, and the error when
// condition is given. With neither, the result is "{}". A condition without a stack trace still
// gets an empty "stackTrace" key.
std::string NetRobotMode::ReportText(const LevelPart* level, const std::string* condition, const std::string* stackTrace) {
    // Written by hand: "stepTime" repeats, which a JSON object value cannot hold.
    std::string doc = "{";
    auto key = [&](const char* name) {
        // Before the first key the document is just "{", so a length above 1 means a comma is due.
        if (doc.size() > 1) doc += ',';
        doc += '"';
        doc += name;
        doc += "\":";
    };
    // dump throws on invalid UTF-8 by default. The replace handler puts in a substitute character,
    // so a garbled log line still yields a report.
    auto text = [](const std::string& t) { return nlohmann::json(t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    if (level != nullptr) {
        key("info");
        doc += level->info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        key("ip");
        doc += text(level->ip.empty() ? std::string("Unknown") : level->ip);
        // Writes the gaps between recorded times, so n times give n - 1 keys: 2, 3.5 and 4 give
        // 1.5 and 0.5. One time or none gives no key.
        for (size_t i = 1; i < level->stepTime.size(); ++i) {
            key("stepTime");
            doc += FloatText(level->stepTime[i] - level->stepTime[i - 1]);
        }
        key("operlog");
        // Pasted in without quotes or checks, so operlog must already be valid JSON.
        doc += level->operlog.empty() ? "null" : level->operlog;
    }
    if (condition != nullptr) {
        key("condition");
        doc += text(*condition);
        key("stackTrace");
        doc += text(stackTrace != nullptr ? *stackTrace : std::string());
    }
    doc += '}';
    return doc;
}

std::string NetRobotMode::ReportDocument(const std::string* condition, const std::string* stackTrace) const {
    GameLogic* logic = _robot != nullptr ? _robot->boundLogic() : nullptr;
    // Without a bound logic there is no level to describe, so the report holds the error alone.
    if (logic == nullptr) return ReportText(nullptr, condition, stackTrace);
    LevelPart level;
    level.info["time"] = _startTime;
    level.info["level"] = _nowLevel;
    level.info["randomTest"] = _randomTest;
    level.info["step"] = LevelStep();
    level.info["useStep"] = UseStep();
    // With no firstIpv4 function the address stays empty, and ReportText writes "Unknown" for it.
    level.ip = firstIpv4 ? firstIpv4() : std::string();
    level.stepTime = stepTime;
    level.operlog = logic->operLog.ToJson();
    return ReportText(&level, condition, stackTrace);
}

// ---- requests ----

void NetRobotMode::Post(const std::string& endpoint, const Params& params,
                        std::function<void(bool ok, const std::string& body)> done) {
    const std::string body = FormBody(params);
    if (onSend) onSend(endpoint, body);
    auto request = engine::WebRequest::Post(_url + endpoint, std::vector<uint8_t>(body.begin(), body.end()),
                                            {{"Accept", kAccept}, {"Content-Type", kContentType}});
    request->SetTimeouts(connectTimeoutMs, requestTimeoutMs);
    // The request may finish after this object is gone, so the weak pointer is locked before any
    // member is touched. The done callbacks capture a plain this and depend on that check.
    std::weak_ptr<NetRobotMode*> weak = self_;
    request->OnCompleted([weak, endpoint, done = std::move(done)](engine::WebRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        NetRobotMode& mode = **self;
        // Only a 2xx status counts as success. Another status still reaches onReply with its code,
        // while no answer at all is passed on as 0.
        const bool ok = r.answered() && r.responseCode() >= 200 && r.responseCode() < 300;
        if (mode.onReply) mode.onReply(endpoint, r.answered() ? r.responseCode() : 0);
        if (!ok) {
            // Kept because WorkRequestFailed quotes it in serverLost.
            mode.lastFailure_ = r.answered() ? "status " + std::to_string(r.responseCode()) : r.error();
            // Written as a warning because the sink passes on only errors and exceptions. A failed
            // post therefore does not cause another error report, which could fail in turn.
            engine::LogConsole::Write(engine::LogType::Warning, "test server " + endpoint + " failed: " + mode.lastFailure_);
        }
        // Called after a failure too, with ok false, so each caller decides how to go on.
        if (done) done(ok, std::string(r.data().begin(), r.data().end()));
    });
    request->Send();
}

// The sink is added on the first call only, while the start time and the task request are renewed
// on each call. The isOn check keeps a repeated call from running turnOnOrOff on a robot that is
// already on.
void NetRobotMode::RunTestLevelTask() {
    if (!isInit) {
        isInit = true;
        std::weak_ptr<NetRobotMode*> weak = self_;
        sink_ = engine::LogConsole::AddSink([weak](engine::LogType type, std::string_view message) {
            if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
            // The first line is the message; what follows, its trace (the message itself without one).
            const std::string text(message);
            const size_t nl = text.find('\n');
            std::string condition = text.substr(0, nl);
            // CatchError ignores an empty trace, so a one-line message stands in for its own
            // trace.
            std::string trace = nl == std::string::npos ? text : text.substr(nl + 1);
            GameMessageView::PostMain([weak, type, condition = std::move(condition), trace = std::move(trace)] {
                if (auto self = weak.lock()) (*self)->CatchError(condition, trace, type);
            });
        });
    }
    _startTime = startTimeText();
    RequestTask();
    if (_robot != nullptr && !_robot->isOn()) _robot->turnOnOrOff();
}

// Waiting tasks are used before the server is asked, which is how the copies queued for a checked
// level get played. Every path has to lower req again, or Update would stop at its req check and
// send nothing more.
void NetRobotMode::RequestTask() {
    TestGameAssertBridge::NewLevel();
    req = true;
    lastReqTime = now();
    lastActivity_ = lastReqTime;
    if (!tasks.empty()) {
        req = false;
        TakeTask();
        return;
    }
    Post("GetTestLevel", {}, [this](bool ok, const std::string& body) {
        req = false;
        if (!ok) return WorkRequestFailed("GetTestLevel", [this] { RequestTask(); });
        failedRequests_ = 0;
        // Depth is checked before parsing, and a body nested too deeply becomes a discarded value.
        // The parser, told not to throw, gives the same for malformed JSON, so the one is_object
        // test covers both.
        const auto j = JsonDepthWithin(body) ? nlohmann::ordered_json::parse(body, nullptr, false)
                                             : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        if (!j.is_object()) {
            // An answer that is not an object means there is no work. Nothing is retried here:
            // Update asks again once REQ_OVER_TIME_UNIT has passed since lastActivity_.
            noTask = true;
            return;
        }
        if (onTask) onTask(j);
        _checkTag = false;
        tasks.push_back(j);
        int32_t n = 0;
        // checkTag is the number of runs: 3 queues the task and two copies, so the level is played
        // three times. At 1 or below, or without the key, it is played once and _checkTag stays
        // false.
        if (auto it = j.find("checkTag"); it != j.end() && readInt(*it, n) && n > 1) {
            _checkTag = true;
            for (int32_t i = 1; i < n; ++i) tasks.push_back(j);
        }
        TakeTask();
    });
}

void NetRobotMode::TakeTask() {
    if (tasks.empty()) return;
    const nlohmann::ordered_json json = std::move(tasks.front());
    tasks.pop_front();
    _checkTextureTag = false;
    Task task;
    if (const std::string fault = ReadTask(json, task); !fault.empty()) {
        // The whole task is dropped with its repeats; the period brings the next request.
        tasks.clear();
        _checkTag = false;
        const std::string condition = "test task refused: " + fault;
        engine::LogConsole::Write(engine::LogType::Warning, condition);
        // The marker gets the report past CatchError's filter for repeats, and the refused JSON
        // takes the place of a stack trace.
        CatchError(condition + std::string(" ") + kNeedSend, json.dump(), engine::LogType::Error);
        return;
    }
    // The old level is saved before the new one is set, because the check callbacks are told
    // whether the two differ. They differ when this task changes the level and are equal on its
    // repeats. A task without a level keeps the current one.
    _preLevel = _nowLevel;
    if (task.level) _nowLevel = *task.level;
    noTask = _nowLevel < 0;
    // Repeats of a level keep the seed drawn for it, while a change of level forces a new draw.
    if (_preLevel != _nowLevel) {
        _checkSeed = 0;
        _checkSeedDrawn = false;
    }
    _step = task.step;
    _randomTest = task.randomTest;
    _timeScale = task.timeScale;
    _toolJson = task.toolJson;
    _testTaskGroup = task.testTaskGroup;
    _round = task.round;
    _ddaOpen = task.ddaOpen;
    _toolRate = task.toolRate;
    _shakeNum = task.shakeNum;
    _postSuccessOpen = task.postSuccessOpen;
    // The robot gets its mode, rate and test groups before the level change is queued, so they are
    // in place when Update starts the level.
    if (_robot != nullptr) {
        _robot->robotPlayerMode = _randomTest ? RobotPlayerModel::Random : RobotPlayerModel::Smart;
        _robot->toolRate = _toolRate;
        for (const auto& [id, group] : task.abType)
            if (_robot->_onChangeABTest) _robot->_onChangeABTest(id, group);
    }
    for (const std::string& issue : task.activity) GameLogic::setIssue(issue, true);
    if (_randomTest) {
        QueueLevelChange(false);
    } else {
        // Pending like the task request: the period does not ask for another task meanwhile.
        AskIncomeConfig();
    }
}

// Holds a smart run back until the server has answered. Only success matters, as the body is not
// used.
void NetRobotMode::AskIncomeConfig() {
    req = true;
    Post("GetInComeConfig", {}, [this](bool ok, const std::string&) {
        req = false;
        if (!ok) return WorkRequestFailed("GetInComeConfig", [this] { AskIncomeConfig(); });
        failedRequests_ = 0;
        QueueLevelChange(true);
    });
}

// Counts failures in a row across both work requests, and a success of either sets the count to 0.
// Below kRequestTries the request is kept for Update to repeat after RETRY_DELAY: with a limit of
// 3, the first two failures are retried and the third fills serverLost. From then on Update sends
// no requests.
void NetRobotMode::WorkRequestFailed(const std::string& endpoint, std::function<void()> again) {
    if (++failedRequests_ < kRequestTries) {
        retry_ = std::move(again);
        retryAt_ = now() + RETRY_DELAY;
        return;
    }
    retry_ = nullptr;
    serverLost = "the test-task server " + _url + " did not answer " + std::to_string(failedRequests_) + " " +
                 endpoint + " requests in a row (the last: " + lastFailure_ + ")";
}

// Copies the current task's fields into an order for Update. A negative level queues nothing, so
// the next request comes from the idle timeout.
void NetRobotMode::QueueLevelChange(bool smart) {
    if (_nowLevel < 0) return;
    LevelOrder order;
    order["level"] = _nowLevel;
    order["step"] = _step;
    order["timeScale"] = _timeScale;
    order["ddaOpen"] = _ddaOpen;
    order["toolJson"] = _toolJson;
    order["shakeNum"] = _shakeNum;
    if (_checkTag) {
        // A checked smart run uses seed 1. A checked random run uses a number drawn once per
        // level, from 0 to 99 unless drawCheckSeed supplies it.
        int32_t seed = 1;
        if (!smart) {
            // A flag of its own is needed because 0 is a possible draw and cannot also mean "not
            // drawn yet".
            if (!_checkSeedDrawn) {
                _checkSeed = drawCheckSeed ? drawCheckSeed() : std::uniform_int_distribution<int32_t>(0, 99)(seedDraw_);
                _checkSeedDrawn = true;
            }
            seed = _checkSeed;
        }
        order["seed"] = seed;
        order["checkTag"] = true;
        // Every run of a checked level draws the same moves.
        if (_robot != nullptr && seed != 0) _robot->_randomSeed = static_cast<uint32_t>(seed);
    }
    queue.push_back(std::move(order));
}

// Works in a fixed order: a queued level change takes up the whole call, then comes a move that is
// due, then server work. Moves go on while a request is out or after the server is lost, and only
// the requests stop.
void NetRobotMode::Update() {
    if (!queue.empty()) {
        LevelOrder order = std::move(queue.front());
        queue.clear();
        // A move timed for the former level must not be played in the new one. Lowering
        // levelReported_ lets the new level send its own report.
        moveAt_.reset();
        levelReported_ = false;
        lastActivity_ = now();
        TestGameAssertBridge::NewLevel();
        if (_robot != nullptr && _robot->_changeLevelAction) _robot->_changeLevelAction(order);
        return;
    }
    if (moveAt_ && now() >= *moveAt_) {
        moveAt_.reset();
        MakeMove();
    }
    if (!serverLost.empty() || req) return;
    if (retry_) {
        if (now() < retryAt_) return;
        // Moved out and cleared before the call, because the repeated request may store a new
        // retry_, which clearing afterwards could wipe.
        std::function<void()> again = std::move(retry_);
        retry_ = nullptr;
        again();
        return;
    }
    // Level starts, moves and task requests all renew lastActivity_, so this fires when a level
    // has stalled or the last request brought no task.
    if (now() - lastActivity_ > REQ_OVER_TIME_UNIT) RequestTask();
}

// Sets only the time, and Update makes the move once MOVE_DELAY has passed. Another call before
// then starts the wait again.
void NetRobotMode::OnInSwapAndCanTouch() {
    if (_robot == nullptr || !_robot->isOn()) return;
    moveAt_ = now() + MOVE_DELAY;
}

void NetRobotMode::MakeMove() {
    if (_robot == nullptr || !_robot->isOn()) return;
    if (_robot->_logic != nullptr && _robot->_logic->gameViewData.isNeedEnterToolState) return;
    // In a checked level the first call makes no move: it sets _checkTextureTag and starts the
    // board check. OnTextureChecked then calls back here, and with the tag set the move is played.
    // TakeTask lowers the tag, so the check runs once per task.
    if (!_checkTag || _checkTextureTag) {
        TestGameAssertBridge::AssertRemoveTimeInterval("step");
        TestGameAssertBridge::AssertTimeInterval("step", OVER_TIME_UNIT);
        RecordMoveTime();
        lastActivity_ = now();
        // The lambda copies the robot pointer instead of capturing this, so it depends on the
        // robot's lifetime and not on this object's.
        TestGameRobot* robot = _robot;
        _robot->InSwapAndCanTouch([robot] { TestGameAssertBridge::AssertStepViewCall(robot->boundLogic()); });
        return;
    }
    _checkTextureTag = true;
    if (_robot->_checkTextureSame) _robot->_checkTextureSame(_preLevel != _nowLevel);
    else OnTextureChecked(true);
}

// A mismatch is reported but does not end the level: the move that was held back is made either
// way.
void NetRobotMode::OnTextureChecked(bool same) {
    // Marked, so every mismatch is reported, not only the first of its kind.
    if (!same) CatchError(std::string("board screen differs from the previous run ") + kNeedSend, "CheckTexture", engine::LogType::Error);
    MakeMove();
}

void NetRobotMode::RecordMoveTime() {
    // A record made before any step is used empties the list, so times from the former level do
    // not mix in. The end states add a last time, which gives the final move its duration in the
    // report.
    if (UseStep() == 0) stepTime.clear();
    stepTime.push_back(TimeBridge::time());
}

// Gives extra form pairs for the result reports, or none without a robot, a callback or a JSON
// object. Strings go without quotes and other values as JSON text, so 7 becomes "7".
NetRobotMode::Params NetRobotMode::Statistics() const {
    Params out;
    if (_robot == nullptr || !_robot->_detailsCallBack) return out;
    const nlohmann::ordered_json details = _robot->_detailsCallBack();
    if (!details.is_object()) return out;
    for (const auto& [k, v] : details.items()) out.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
    return out;
}

void NetRobotMode::SendSuccess() {
    // The success state and the level-success event may both come: one report per level.
    if (levelReported_) return;
    levelReported_ = true;
    Params p{{"level", std::to_string(_nowLevel)},
             {"time", _startTime},
             {"deviceId", SystemInfoBridge::deviceUniqueIdentifier()},
             {"step", std::to_string(LevelStep())},
             {"useStep", std::to_string(UseStep())},
             {"randomTest", _randomTest ? "True" : "False"},
             {"round", std::to_string(_round)},
             {"testTaskGroup", std::to_string(_testTaskGroup)}};
    for (auto& s : Statistics()) p.push_back(std::move(s));
    p.emplace_back("data", Base64::Encode(ReportDocument()));
    p.emplace_back("ab", ABTestLogicBridge::GetLevelDataGroupPrefix());
    p.emplace_back("bonusCoin", std::to_string(bonusCoinNum ? bonusCoinNum() : 0));
    // Raised before the post so that the idle timeout cannot ask for a task while the report is
    // out. The reply leads to RequestTask whether it succeeded or not, so a lost report does not
    // stop the cycle.
    req = true;
    Post("TestLevelSuccess", p, [this](bool, const std::string&) { RequestTask(); });
}

// Shares levelReported_ with SendSuccess, so a level sends one result, whichever comes first. As
// there, the reply brings the next task.
void NetRobotMode::SendFail() {
    if (levelReported_) return;
    levelReported_ = true;
    Params p{{"level", std::to_string(_nowLevel)},
             {"ab", ABTestLogicBridge::GetLevelDataGroupPrefix()},
             {"round", std::to_string(_round)},
             {"testTaskGroup", std::to_string(_testTaskGroup)}};
    for (auto& s : Statistics()) p.push_back(std::move(s));
    p.emplace_back("data", Base64::Encode(ReportDocument()));
    req = true;
    Post("TestLevelFail", p, [this](bool, const std::string&) { RequestTask(); });
}

void NetRobotMode::BoardLogCheck() {
    // The argument is true when the current task changed the level, as on the first of several
    // runs, and false on the repeats, which have an earlier run to be compared with.
    if (_checkTag && _robot != nullptr && _robot->_checkGameLogicSame) _robot->_checkGameLogicSame(_preLevel != _nowLevel);
}

// Turns the states that end a level into reports. SwapState is ignored here, as moves are timed
// through OnInSwapAndCanTouch.
void NetRobotMode::OnEnterState(StateName state) {
    if (_robot == nullptr || !_robot->isOn() || state == StateName::SwapState) return;
    switch (state) {
        case StateName::FailState:
            RecordMoveTime();
            SendFail();
            BoardLogCheck();
            break;
        case StateName::PostSuccessState:
            if (_robot->_logic != nullptr) {
                LevelEvent<>& success = _robot->_logic->gameViewEvents.Success;
                // The event is emptied before the listener is added, so entering this state again
                // does not stack a second one.
                success.clear();
                // The token is kept so that the destructor can remove the listener, which captures
                // a plain this.
                successToken_ = success.add([this] {
                    RecordMoveTime();
                    SendSuccess();
                    BoardLogCheck();
                });
                if (GameLogic* logic = _robot->boundLogic(); logic != nullptr && logic->ViewCenter)
                    logic->ViewCenter->AddMessage({PostSuccessStruct{}});
            }
            break;
        case StateName::SuccessState:
            RecordMoveTime();
            // With _postSuccessOpen set, the report is left to the Success listener added in the
            // post-success state.
            if (_postSuccessOpen) break;
            SendSuccess();
            BoardLogCheck();
            break;
        default: break;
    }
}

// Takes errors from the log sink and from direct calls. Repeats are judged by the trace alone, so
// two different messages with the same trace give one report. A message holding kNeedSend skips
// that filter and is not remembered.
void NetRobotMode::CatchError(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    if (condition.empty() || stackTrace.empty()) return;
    try {
        if (condition.find(kNeedSend) == std::string::npos) {
            for (const std::string& seen : stackTraces)
                if (seen == stackTrace) return;
            stackTraces.push_back(stackTrace);
        }
        // Sent with no callback and without raising req, so an error report neither holds up the
        // task cycle nor moves it on.
        Post("TestLevelError",
             {{"testTaskGroup", std::to_string(_testTaskGroup)},
              {"level", std::to_string(_nowLevel)},
              {"ab", ABTestLogicBridge::GetLevelDataGroupPrefix()},
              {"data", ReportDocument(&condition, &stackTrace)}},
             nullptr);
    } catch (...) {
        // A report that cannot be made is not the level's fault.
    }
}

}  // namespace Core::QA
