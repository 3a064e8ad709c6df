// The test-task server mode against a Beast server on 127.0.0.1: the bytes
// of each request, the task cycle, checked reruns, error reports and the
// recovery from dropped and slow replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "match3/bridge/system_info_bridge.h"
#include "match3/scene/game_message_view.h"
#include "qa/net_robot_mode.h"
#include "qa/test_game.h"
#include "qa/testing/beast_task_server.h"
#include "qa/testing/levels_dir.h"
#include "runtime/platform/base64.h"

namespace Core::QA {
namespace {
namespace net_robot_mode_test {

using Answer = testing::BeastTaskServer::Answer;
using namespace std::chrono_literals;

// An empty list gives an empty body, with no stray separator, and an empty value still leaves its
// name and '=' behind, as in "&ab=". The bodies are compared as whole strings, so the order of the
// pairs counts too.
TEST(NetRobotModeText, FormBodyWritesNamesAndValuesPlainInOrder) {
    struct Case {
        NetRobotMode::Params params;
        const char* body;
    } cases[] = {
        {{}, ""},
        {{{"level", "5"}, {"step", "-1"}}, "level=5&step=-1"},
        // Base64's '+', '/' and '=' and the JSON of an error report go unescaped.
        {{{"data", "ab+/c=="}, {"ab", ""}}, "data=ab+/c==&ab="},
        {{{"data", R"x({"condition":"a b é","stackTrace":"at X()"})x"}}, R"x(data={"condition":"a b é","stackTrace":"at X()"})x"},
        {{{"time", "2026-12-31-05-00-00"}, {"v", "1.5_*"}}, "time=2026-12-31-05-00-00&v=1.5_*"},
    };
    for (const Case& c : cases) EXPECT_EQ(NetRobotMode::FormBody(c.params), c.body);
}

TEST(NetRobotModeText, BaseUrlBracketsIpv6) {
    EXPECT_EQ(NetRobotMode::BaseUrl("192.168.1.20"), "http://192.168.1.20:9999/Test/");
    EXPECT_EQ(NetRobotMode::BaseUrl("::1", 8080), "http://[::1]:8080/Test/");
    EXPECT_EQ(NetRobotMode::BaseUrl("fe80::2"), "http://[fe80::2]:9999/Test/");
    EXPECT_EQ(NetRobotMode::BaseUrl("example.org"), "");
    EXPECT_EQ(NetRobotMode::BaseUrl("1.2.3.4:80"), "");
    EXPECT_TRUE(NetRobotMode::IsIpAddress("10.0.0.1"));
    EXPECT_FALSE(NetRobotMode::IsIpAddress("local -level 3"));
}

// The forms are strict and differ by key. The rate needs a fraction (0.5 reads, 1 is refused), the
// level must be an integer (3.0 is refused), while the time scale may be a number or a numeric
// string. The level 4294967296 is 2^32, which a 32-bit field would wrap to 0, so it has to be
// refused instead of cut down.
TEST(NetRobotModeText, TaskKeysMustHaveTheirForms) {
    struct Case {
        const char* json;
        const char* faultKey;  // empty: reads
    } cases[] = {
        {R"({})", ""},
        {R"({"level":3,"toolRate":0.5,"timeScale":"2.5","checkTag":2,"randomTest":true})", ""},
        {R"({"toolRate":1})", "toolRate"},
        {R"({"level":3.0})", "level"},
        {R"({"checkTag":2.5})", "checkTag"},
        {R"({"checkTag":"2"})", "checkTag"},
        {R"({"randomTest":1})", "randomTest"},
        {R"({"timeScale":"fast"})", "timeScale"},
        {R"({"randomProps":[1]})", "randomProps"},
        {R"({"abType":{"x":"1"}})", "abType"},
        {R"({"level":4294967296})", "level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        NetRobotMode::Task task;
        const std::string fault = NetRobotMode::ReadTask(nlohmann::ordered_json::parse(c.json), task);
        // The key is looked for with its quotes, so a message that merely contains the word
        // elsewhere does not pass for one that names the key.
        if (*c.faultKey == 0) EXPECT_EQ(fault, "");
        else EXPECT_NE(fault.find(std::string("\"") + c.faultKey + "\""), std::string::npos) << fault;
    }
    NetRobotMode::Task task;
    // Fatal on purpose, since the field checks below mean nothing for a task that did not read.
    ASSERT_EQ(NetRobotMode::ReadTask(nlohmann::ordered_json::parse(
                  R"({"level":7,"timeScale":2,"abType":{"12":"b","3":4},"activity":"5;x;;9","shakeNum":0})"),
                  task),
              "");
    EXPECT_EQ(task.level, 7);
    EXPECT_FALSE(task.randomTest);  // absent: smart
    EXPECT_EQ(task.timeScale, 2.0f);
    // An explicit 0 is kept and does not fall back to the field's default of 100.
    EXPECT_EQ(task.shakeNum, 0);
    // The pairs keep the order of the JSON text, 12 before 3, and are not sorted by id. The number
    // 4 is taken as the text "4".
    EXPECT_EQ(task.abType, (std::vector<std::pair<int32_t, std::string>>{{12, "b"}, {3, "4"}}));
    // The text is split at ';' and the entries that are not numbers are dropped: of "5;x;;9" the
    // "x" and the empty piece go, and 5 and 9 stay.
    EXPECT_EQ(task.activity, (std::vector<std::string>{"5", "9"}));
}

// The times are points in time, but the report holds the gaps between them: 1.0, 1.5 and 3.75 give
// 0.5 and 2.25, so n times make n - 1 entries and the first is just the base. The key repeats
// within one object, so the report is compared as text; a parsed object would keep one entry.
TEST(NetRobotModeText, ReportRepeatsStepTimeAsDifferences) {
    NetRobotMode::LevelPart level;
    level.info["level"] = 5;
    level.stepTime = {1.0f, 1.5f, 3.75f};
    level.operlog = R"({"seed":3})";
    EXPECT_EQ(NetRobotMode::ReportText(&level, nullptr, nullptr),
              R"({"info":{"level":5},"ip":"Unknown","stepTime":0.5,"stepTime":2.25,"operlog":{"seed":3}})");
    // A level won with its first move: one entry.
    level.stepTime = {2.0f, 2.25f};
    level.ip = "10.1.2.3";
    const std::string condition = "boom \"x\"", trace = "at A\nat B";
    EXPECT_EQ(NetRobotMode::ReportText(&level, &condition, &trace),
              R"({"info":{"level":5},"ip":"10.1.2.3","stepTime":0.25,"operlog":{"seed":3},"condition":"boom \"x\"","stackTrace":"at A\nat B"})");
    // Without a level its keys are left out altogether, not written as null, and the same goes for
    // the condition and trace.
    EXPECT_EQ(NetRobotMode::ReportText(nullptr, nullptr, nullptr), "{}");
}

// Runs the mode inside a real robot whose callbacks merely record what they are given, against a
// real local server. Two times are at work: the mode's waits follow the hand-moved clock, while
// HTTP timeouts and settle run in real time.
class NetMode : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        SystemInfoBridge::SetDeviceUniqueIdentifier("dev-1");
        robot.SetChangeLevel([this](const LevelOrder& o) { orders.push_back(o); });
        robot.SetChangeABTest([this](int32_t id, const std::string& v) { abtests.emplace_back(id, v); });
        robot.SetTextureCheck([this](bool reset) { textureResets.push_back(reset); });
        robot.SetGameLogicCheck([this](bool reset) { logicResets.push_back(reset); });
        // The robot owns the mode, and m just borrows it, so m is invalid once TearDown resets the
        // pointer.
        robot.RobotMode = std::make_unique<NetRobotMode>();
        m = static_cast<NetRobotMode*>(robot.RobotMode.get());
        m->setRobot(&robot);
        m->now = [this] { return clock; };
        // Short enough that the 3000 ms reply of the slow-reply test runs into it.
        m->requestTimeoutMs = 1'500;
        m->SetOrder(server.base());
        // These are the standing answers; a test queues its own with Then, and those are used up
        // first. The "null" for a task is no object, so a mode that asks beyond the queued tasks
        // is told there is none and comes to rest.
        server.Serve("GetInComeConfig", {200, "{}"});
        server.Serve("TestLevelSuccess", {200, "ok"});
        server.Serve("TestLevelFail", {200, "ok"});
        server.Serve("TestLevelError", {200, "ok"});
        server.Serve("GetTestLevel", {200, "null"});
    }
    // The mode goes first, while the clock and server it uses still exist. Requests it left behind
    // are then waited for, because the in-flight count belongs to the process and not to a
    // fixture: a leftover would hold up the next test's settle.
    void TearDown() override {
        robot.RobotMode.reset();
        engine::WebRequest::WaitForCompletions(10);
        GameMessageView::ClearForTests();
        engine::LogConsole::SetEcho(true);
    }
    // Delivers answers and drained log lines until the server has seen n requests and none is in flight.
    void settle(size_t n) {
        // The deadline uses the real clock, as the test's own clock stands still in here and would
        // never reach it.
        const auto deadline = std::chrono::steady_clock::now() + 120s;  // a hang guard only
        while (std::chrono::steady_clock::now() < deadline) {
            engine::WebRequest::WaitForCompletions(0.05);
            GameMessageView::Drain();
            // The count is a lower bound. A request sent while an answer is handled is already in
            // flight when this is checked, so chains are followed to their end: settle(3) may
            // return with 4 requests. With a count already reached, the call still shows whether
            // something more was sent.
            if (server.requests().size() >= n && engine::WebRequest::InFlightCount() == 0 && GameMessageView::Pending() == 0)
                return;
        }
        ADD_FAILURE() << "only " << server.requests().size() << " requests";
    }
    // The ready-for-input wait of one move, then the move (or the screen check).
    void readyForInput() {
        m->OnInSwapAndCanTouch();
        // One millisecond past MOVE_DELAY (1000 ms). The wait starts at the call above and ends in
        // the Update below, so the clock has to move between the two.
        clock += 1001ms;
        m->Update();
    }

    // Declared before the robot and so destroyed after it, since members go in reverse order.
    testing::BeastTaskServer server;
    TestGameRobot robot;
    NetRobotMode* m = nullptr;
    // Moves only when a test adds to it, which lets a test step over the 300 s period at once and
    // stop just short of it.
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();
    std::vector<LevelOrder> orders;
    std::vector<std::pair<int32_t, std::string>> abtests;
    std::vector<bool> textureResets, logicResets;
};

// The task's parts go two ways. The player, the tool rate and the A/B values are set on the robot
// as soon as the answer is handled, before Update; the rest becomes a level order that waits in
// the queue until Update hands it out.
TEST_F(NetMode, RandomTaskRequestBytesAndLevelOrder) {
    server.Then("GetTestLevel", {200, R"({"level":12,"randomTest":true,"step":30,"timeScale":1.5,"randomProps":{"3":2},)"
                                      R"("ddaOpen":true,"shakeNum":5,"toolRate":0.25,"abType":{"101":"B"}})"});
    m->RunTestLevelTask();
    settle(1);
    ASSERT_GE(server.requests().size(), 1u);
    const auto first = server.requests()[0];
    EXPECT_EQ(first.target, "/Test/GetTestLevel");
    EXPECT_EQ(first.body, "");
    auto header = [&](const char* name) {
        for (const auto& [n, v] : first.headers)
            if (n == name) return v;
        return std::string();
    };
    EXPECT_EQ(header("Accept"), NetRobotMode::kAccept);
    EXPECT_EQ(header("Content-Type"), NetRobotMode::kContentType);
    EXPECT_TRUE(robot.isOn());
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Random);
    EXPECT_EQ(robot.toolRate, 0.25f);
    EXPECT_EQ(abtests, (std::vector<std::pair<int32_t, std::string>>{{101, "B"}}));
    m->Update();
    ASSERT_EQ(orders.size(), 1u);
    // The server's "randomProps" arrives under "toolJson", and an unchecked task has neither a
    // seed nor a check mark in its order.
    EXPECT_EQ(orders[0].dump(), R"({"level":12,"step":30,"timeScale":1.5,"ddaOpen":true,"toolJson":{"3":2},"shakeNum":5})");
    // A random task goes straight to its level; the income config is asked for by smart tasks.
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"GetTestLevel"}));
}

TEST_F(NetMode, SuccessAndFailureReportsAreByteExact) {
    robot.SetDetailsCallBack([] {
        nlohmann::ordered_json d;
        d["profiler"] = "a&b";
        d["fps"] = 60;
        return d;
    });
    server.Then("GetTestLevel", {200, R"({"level":3,"randomTest":true,"round":2,"testTaskGroup":7})"});
    server.Then("GetTestLevel", {200, R"({"randomTest":false})"});
    m->RunTestLevelTask();
    settle(1);
    m->Update();
    m->OnEnterState(StateName::SuccessState);
    m->OnEnterState(StateName::SuccessState);  // one report per level
    settle(3);  // the report, then the next task: its level repeats, smart asks for the income first
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[1].endpoint(), "TestLevelSuccess");
    // The details of the callback are spliced in as pairs of their own, in the order it wrote
    // them. The "a&b" goes in unescaped, and the start time is read from the mode because the test
    // cannot foretell it.
    EXPECT_EQ(reqs[1].body, "level=3&time=" + m->_startTime +
                                "&deviceId=dev-1&step=-1&useStep=0&randomTest=True&round=2&testTaskGroup=7"
                                "&profiler=a&b&fps=60&data=e30=&ab=&bonusCoin=0");
    EXPECT_EQ(reqs[2].endpoint(), "GetTestLevel");
    EXPECT_EQ(reqs[3].endpoint(), "GetInComeConfig");
    m->Update();
    m->Update();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1]["level"], 3);  // no "level": the previous one
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Smart);
    m->OnEnterState(StateName::FailState);
    settle(6);
    EXPECT_EQ(server.requests()[4].endpoint(), "TestLevelFail");
    // Round and group are 0 here although the task before had 2 and 7: keys missing from a task go
    // back to their defaults, and the level alone is carried over. This body also orders its keys
    // differently from the success report.
    EXPECT_EQ(server.requests()[4].body, "level=3&ab=&round=0&testTaskGroup=0&profiler=a&b&fps=60&data=e30=");
}

TEST_F(NetMode, PostSuccessOpenHoldsTheReport) {
    server.Then("GetTestLevel", {200, R"({"level":3,"randomTest":true,"postSuccessOpen":true})"});
    m->RunTestLevelTask();
    settle(1);
    m->Update();
    m->OnEnterState(StateName::SuccessState);
    // One request has been seen already, so this returns quickly; a report sent by the line above
    // would be in flight, be waited for and show up in the list below.
    settle(1);
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"GetTestLevel"}));
}

TEST_F(NetMode, CheckTagRunsTheLevelThreeTimesWithOneSeed) {
    int taskLines = 0;
    m->onTask = [&](const nlohmann::ordered_json&) { ++taskLines; };
    server.Then("GetTestLevel", {200, R"({"level":8,"randomTest":true,"checkTag":3})"});
    m->RunTestLevelTask();
    settle(1);
    std::vector<int32_t> seeds;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Starts the next run from the queue; the first pass takes the run the server's answer put
        // there, the later ones take the repeats.
        m->Update();
        ASSERT_EQ(orders.size(), static_cast<size_t>(run + 1));
        EXPECT_EQ(orders.back()["checkTag"], true);
        seeds.push_back(orders.back()["seed"].get<int32_t>());
        // The draw is not replaced here and may give 0. In that case the right side is the robot's
        // own value, so the comparison applies to seeds other than 0.
        EXPECT_EQ(robot._randomSeed, static_cast<uint32_t>(seeds.back() == 0 ? robot._randomSeed : seeds.back()));
        readyForInput();  // the first move of a checked run is the screen check
        // The recording callback never answers the screen check, so no move follows it and the run
        // is ended by hand.
        m->OnEnterState(StateName::FailState);
        // One task request plus one report for each run so far: 2, 3, then 4. After the last run
        // the fresh task request follows the report's answer and is waited for as well.
        settle(static_cast<size_t>(2 + run));
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(seeds[1], seeds[2]);
    // A level new to the mode is not compared; the runs after it are.
    EXPECT_EQ(textureResets, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(logicResets, (std::vector<bool>{true, false, false}));
    // Three failure reports, then a fresh task request: the repeats came from the queue.
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"GetTestLevel", "TestLevelFail", "TestLevelFail", "TestLevelFail",
                                                            "GetTestLevel"}));
    EXPECT_EQ(taskLines, 1) << "one task from the server, whatever its runs";
}

// A level that plays longer than the re-request period keeps its task: the
// period counts from its last move, and only a level that stops moving is
// given up for a new request.
TEST_F(NetMode, ALevelPlayingPastThePeriodKeepsItsReport) {
    server.Then("GetTestLevel", {200, R"({"level":2,"randomTest":true})"});
    server.Then("GetTestLevel", {200, R"({"level":3,"randomTest":true})"});
    m->RunTestLevelTask();
    settle(1);
    m->Update();
    ASSERT_EQ(orders.size(), 1u);
    // Each round adds 1.001 s and 20 s, so 40 rounds make about 840 s, far beyond the 300 s
    // period, while the gap after a move stays near 20 s.
    for (int move = 0; move < 40; ++move) {
        readyForInput();
        clock += 20s;
        m->Update();
    }
    settle(1);
    m->Update();
    EXPECT_EQ(orders.size(), 1u) << "the level was cut off by a new task";
    m->OnEnterState(StateName::FailState);
    settle(3);
    ASSERT_GE(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[1].endpoint(), "TestLevelFail");
    // Eight characters cover "level=2&"; the '&' keeps a level such as 20 from matching.
    EXPECT_EQ(server.requests()[1].body.substr(0, 8), "level=2&");
    // The next level stops moving: the period brings a new request.
    m->Update();
    ASSERT_EQ(orders.size(), 2u);
    readyForInput();
    // The count starts at the move just made: 299 s is still inside the period, and the 2 s added
    // below bring it to 301.
    clock += 299s;
    m->Update();
    settle(3);
    EXPECT_EQ(server.requests().size(), 3u);
    clock += 2s;
    m->Update();
    settle(4);
    EXPECT_EQ(server.endpoints().back(), "GetTestLevel");
}

// A check seed drawn as 0 is kept like any other: drawn again, the later
// runs would play other boards and report a mismatch that is not one.
TEST_F(NetMode, ACheckSeedDrawnAsZeroIsKeptForTheLevelsRuns) {
    // The values differ, so a second draw would show twice: as another seed in an order and as a
    // shorter list at the end.
    std::vector<int32_t> draws = {0, 98, 17};
    m->drawCheckSeed = [&] {
        const int32_t d = draws.front();
        draws.erase(draws.begin());
        return d;
    };
    server.Then("GetTestLevel", {200, R"({"level":8,"randomTest":true,"checkTag":3})"});
    m->RunTestLevelTask();
    settle(1);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        m->Update();
        ASSERT_EQ(orders.size(), static_cast<size_t>(run + 1));
        EXPECT_EQ(orders.back()["seed"].get<int32_t>(), 0);
        readyForInput();
        m->OnEnterState(StateName::FailState);
        settle(static_cast<size_t>(2 + run));
    }
    EXPECT_EQ(draws.size(), 2u) << "one draw for the level's runs";
}

// Both calls report the same mismatch, which the once-per-trace rule would cut to one report. The
// marker in the text is what lets the second one through.
TEST_F(NetMode, TextureMismatchIsReportedEveryTime) {
    server.Then("GetTestLevel", {200, R"({"level":8,"randomTest":true,"checkTag":2})"});
    m->RunTestLevelTask();
    settle(1);
    m->OnTextureChecked(false);
    m->OnTextureChecked(false);
    settle(3);
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[1].endpoint(), "TestLevelError");
    EXPECT_NE(reqs[2].body.find("[@##NeedSend##@]"), std::string::npos) << reqs[2].body;
}

// The request itself succeeded and only its content was refused, so the short retry after a failed
// request does not apply. The next try waits for the full period, counted from the request: none
// at 299 s, one at 301 s.
TEST_F(NetMode, WrongTaskFormIsReportedAndAskedAgainAfterThePeriod) {
    server.Then("GetTestLevel", {200, R"({"level":4,"toolRate":1})"});
    m->RunTestLevelTask();
    settle(2);
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"GetTestLevel", "TestLevelError"}));
    m->Update();
    EXPECT_TRUE(orders.empty());
    clock += 299s;
    m->Update();
    settle(2);
    EXPECT_EQ(server.requests().size(), 2u);
    clock += 2s;
    m->Update();
    settle(3);
    EXPECT_EQ(server.endpoints().back(), "GetTestLevel");
}

// Such a task reads without a fault, so no error report is sent; it just starts nothing, and the
// server is asked again once the period is over.
TEST_F(NetMode, NegativeLevelStartsNothing) {
    server.Then("GetTestLevel", {200, R"({"level":-1,"randomTest":true})"});
    m->RunTestLevelTask();
    settle(1);
    m->Update();
    EXPECT_TRUE(orders.empty());
    clock += 301s;
    m->Update();
    settle(2);
    EXPECT_EQ(server.endpoints(), (std::vector<std::string>{"GetTestLevel", "GetTestLevel"}));
}

TEST_F(NetMode, DroppedAndSlowRepliesRecover) {
    server.Then("GetTestLevel", {200, "", true});
    // Held back for 3000 ms against the fixture's 1500 ms timeout, so this try fails as the
    // dropped one did. Two failures stay below kRequestTries (4), and the server does not count as
    // lost.
    server.Then("GetTestLevel", {200, R"({"level":2,"randomTest":true})", false, 3000ms});
    server.Then("GetTestLevel", {200, R"({"level":2,"randomTest":true})"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 0) m->RunTestLevelTask();
        else m->Update();
        settle(static_cast<size_t>(attempt + 1));
        EXPECT_FALSE(m->req) << attempt;
        // The clock has not moved since the failure, so this Update must not ask again; the jump
        // of 301 s below is what makes the next try due.
        m->Update();
        EXPECT_TRUE(orders.empty());
        clock += 301s;
    }
    m->Update();
    settle(3);
    m->Update();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["level"], 2);
}

TEST_F(NetMode, ErrorsAreReportedOncePerTraceMarkedAlways) {
    // With a negative level no level is running, which keeps the level's part out of the reports
    // and leaves just the condition and trace to compare.
    server.Then("GetTestLevel", {200, R"({"level":-1,"randomTest":true})"});
    m->RunTestLevelTask();
    settle(1);
    const std::string marked = std::string("again ") + NetRobotMode::kNeedSend;
    m->CatchError("boom", "at Foo()", engine::LogType::Error);
    // Dropped even though its condition is new, because the trace alone decides whether an error
    // has been reported.
    m->CatchError("boom 2", "at Foo()", engine::LogType::Exception);
    m->CatchError("warn", "at Bar()", engine::LogType::Warning);
    m->CatchError(marked, "at Foo()", engine::LogType::Error);
    m->CatchError(marked, "at Foo()", engine::LogType::Error);
    // Through the log: the message's first line, then its trace.
    engine::LogConsole::Write(engine::LogType::Error, "from the log\nat Baz()");
    engine::LogConsole::Write(engine::LogType::Error, "from the log\nat Baz()");
    // One task request and four reports: "boom", the two marked ones and the first of the two log
    // lines, whose twin has the same trace.
    settle(5);
    // The reports are sent side by side: compared as a sorted list.
    std::vector<std::string> bodies;
    for (const auto& r : server.requests())
        if (r.endpoint() == "TestLevelError") bodies.push_back(r.body);
    std::sort(bodies.begin(), bodies.end());
    auto report = [](const std::string& doc) { return "testTaskGroup=0&level=-1&ab=&data=" + doc; };
    std::vector<std::string> expected{
        report(R"x({"condition":"boom","stackTrace":"at Foo()"})x"),
        report(R"x({"condition":"from the log","stackTrace":"at Baz()"})x"),
        report(R"x({"condition":"again [@##NeedSend##@]","stackTrace":"at Foo()"})x"),
        report(R"x({"condition":"again [@##NeedSend##@]","stackTrace":"at Foo()"})x"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bodies, expected);
}

TEST_F(NetMode, AnIpOrderChoosesTheModeWithItsPort) {
    const bool remote = TestGameRobot::remoteModes;
    TestGame::isAvailable = true;
    {
        // Without the remote modes an IP order takes nothing from the network.
        TestGameRobot::remoteModes = false;
        TestGameRobot off;
        off.SetTestUrl("127.0.0.1");
        EXPECT_EQ(dynamic_cast<NetRobotMode*>(off.RobotMode.get()), nullptr);
    }
    TestGameRobot::remoteModes = true;
    TestGameRobot r;
    r.testServerPort = server.port();
    r.SetTestUrl("127.0.0.1");
    // Put back before the fatal check below, which would leave the test early and hand the changed
    // setting on to later tests.
    TestGameRobot::remoteModes = remote;
    TestGame::isAvailable = false;
    auto* mode = dynamic_cast<NetRobotMode*>(r.RobotMode.get());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->_url, server.base());
    // Choosing the mode has already sent the first task request, since nothing else in this test
    // asks the server; it is waited for while the robot still exists.
    settle(1);
}

// The scene plays the server's tasks: a won level is reported a success, a
// lost one a failure, the two runs of a checked task replay one board (no
// mismatch report), and each level's line comes with its report, before the
// next task, under the player its task asked for.
TEST(NetModeScene, EachRunIsReportedAsItEndedWithItsLine) {
    engine::LogConsole::SetEcho(false);
    testing::BeastTaskServer server;
    server.Then("GetTestLevel", {200, R"({"level":1,"randomTest":true,"step":20,"testTaskGroup":1,"round":1})"});
    server.Then("GetTestLevel", {200, R"({"level":2,"randomTest":false,"testTaskGroup":1,"round":2})"});
    server.Then("GetTestLevel", {200, R"({"level":3,"randomTest":true,"step":15,"testTaskGroup":1,"round":3,"checkTag":2})"});
    server.Serve("GetTestLevel", {200, "null"});
    for (const char* endpoint : {"GetInComeConfig", "TestLevelSuccess", "TestLevelFail", "TestLevelError"})
        server.Serve(endpoint, {200, "{}"});
    const bool remote = TestGameRobot::remoteModes;
    TestGameRobot::remoteModes = true;
    // Kept outside the block because the hooks refer to these lists and they are checked after the
    // game is gone.
    std::vector<std::string> events;
    std::vector<LevelResult> plays;
    engine::ScopedLogCapture log;
    {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        options.iterationsPerStep = 50;
        TestGame game(options);
        game.testGameRobot()->testServerPort = server.port();
        game.StartRobotTest("127.0.0.1");
        auto* mode = dynamic_cast<NetRobotMode*>(game.testGameRobot()->RobotMode.get());
        ASSERT_NE(mode, nullptr);
        // The scene's time, as the robot program counts it.
        const auto origin = NetRobotMode::Clock::now();
        // Time is frames run times the fixed step, so the delay before a move passes as fast as
        // frames can be computed. With a step of 0.02 s, for instance, the one-second delay would
        // take 50 frames.
        mode->now = [&game, origin] {
            return origin + std::chrono::duration_cast<NetRobotMode::Clock::duration>(
                                std::chrono::duration<double>(static_cast<double>(game.totalFrames) * engine::Time::fixedDeltaTime()));
        };
        mode->drawCheckSeed = [] { return 70; };
        // Answers are handled when the loop below delivers them, so a hook set after the start
        // still sees the first task.
        mode->onTask = [&](const nlohmann::ordered_json& task) { events.push_back("task " + task["level"].dump()); };
        mode->onSend = [&](const std::string& endpoint, const std::string&) {
            // A prefix test that leaves out the requests for work. An error report would pass it,
            // so the exact list at the end also proves that none was sent.
            if (endpoint.rfind("TestLevel", 0) == 0) events.push_back(endpoint);
        };
        game.onLevelResult = [&](const LevelResult& r) {
            plays.push_back(r);
            events.push_back("play " + std::to_string(r.level) + " " + r.player + (r.success ? " won" : " lost"));
        };
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (game.error().empty() && std::chrono::steady_clock::now() < deadline) {
            engine::WebRequest::DeliverCompleted();
            // All four are needed: the server has no more tasks, no request is open or in flight,
            // and no repeat of a checked level is still queued.
            if (mode->noTask && !mode->req && engine::WebRequest::InFlightCount() == 0 && mode->queue.empty()) break;
            const int64_t before = game.totalFrames;
            game.FixedUpdate();
            // A step that did not advance the frame count means the scene is waiting, so the loop
            // sleeps up to 5 ms for an answer instead of spinning.
            if (game.totalFrames == before) engine::WebRequest::WaitForCompletions(0.005);
        }
        EXPECT_EQ(game.error(), "");
        EXPECT_TRUE(mode->noTask) << "the run did not end";
    }
    TestGameRobot::remoteModes = remote;
    engine::WebRequest::WaitForCompletions(10);
    GameMessageView::ClearForTests();
    engine::LogConsole::SetEcho(true);
    ASSERT_GE(plays.size(), 3u);
    // The third level may end either way. The outcome of its first run sets what is expected, and
    // the second run must then match it.
    const std::string third = plays[2].success ? "TestLevelSuccess" : "TestLevelFail";
    const std::string thirdPlay = plays[2].success ? "play 3 random won" : "play 3 random lost";
    EXPECT_EQ(events, (std::vector<std::string>{"task 1", "TestLevelSuccess", "play 1 random won",  //
                                                "task 2", "TestLevelFail", "play 2 smart lost",     //
                                                "task 3", third, thirdPlay, third, thirdPlay}));
    // The checked runs played one board: the scene's screen comparer found the second run's drawings alike.
    EXPECT_TRUE(log.Contains("对比信息, 最大颜色相差 = 0 num == 0"));
    EXPECT_FALSE(log.Contains("图片不一致"));
    ASSERT_EQ(plays.size(), 4u);
    // The two results must agree in all but the play field, which is copied over before the texts
    // are compared.
    EXPECT_EQ(plays[3].ToJson().dump(), [&] {
        LevelResult r = plays[2];
        r.play = plays[3].play;
        return r.ToJson().dump();
    }());
}

}  // namespace net_robot_mode_test
}  // namespace
}  // namespace Core::QA
