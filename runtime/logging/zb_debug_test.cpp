/*
 * Checks the static logger ZBDebug by comparing whole output lines as text, which works because
 * the time comes from a hand-set clock and the console lines are captured. The fixture fixes the
 * time at 10:59:33.123, records what reaches the console and names a scratch folder. The logger's
 * switches, prefix, paths and handlers are static and outlive a test, so the fixture's destructor
 * sets them back. The tests go from line layout and gating through exception reports and timing to
 * collected reports and log files. The last test does without the fixture and collects from four
 * threads at once.
 */
#include "runtime/logging/zb_debug.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log_console.h"
#include "runtime/core/config.h"
#include "runtime/core/background_file_writer.h"
#include "runtime/logging/date_time.h"
#include "runtime/logging/wall_clock.h"

namespace fs = std::filesystem;
using engine::LogType;
using engine::ScopedLogCapture;
using Global::DateTime;
using Global::DateTimeKind;
using Global::ManualWallClock;

namespace {
namespace zb_debug_test {

// 2026-12-18 10:59:33.123 local time, UTC+8.
constexpr int64_t kOffsetMs = 8 * 3600 * 1000;
// Takes the parts as a clock face and then subtracts the eight hours: 10:59:33.123 local becomes
// 02:59:33.123 UTC. The manual clock gets the same offset, so its local time shows the given parts
// again.
int64_t UtcOf(int h, int m, int s, int ms) {
    return DateTime::FromParts(2026, 12, 18, h, m, s, ms, DateTimeKind::Utc).FaceMs() - kOffsetMs;
}

// Binary mode keeps line ends as they were written, so results can be compared exactly. A file
// that cannot be opened reads as empty text and shows up as a mismatch.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ZBDebugTest : public ::testing::Test {
protected:
    // Leftovers of an earlier run are removed here. The folder is gone afterwards, so the code
    // under test has to create the parent folders of whatever it writes.
    ZBDebugTest() : clock(UtcOf(10, 59, 33, 123), kOffsetMs), clockScope(clock) {
        dir = engine::testing::ScratchDir("tessily_zbdebug_");
        fs::remove_all(dir);
    }
    // Runs before the members are destroyed, so the manual clock and the capture still serve the
    // calls made here. The log file writer is closed before its folder is removed.
    ~ZBDebugTest() override {
        ZBDebug::EnableTime = true;
        ZBDebug::EnableLog = true;
        ZBDebug::UseEngine = true;
        ZBDebug::EnableSave = false;
        ZBDebug::EnableStack = false;
        ZBDebug::Prefix("> ");
        ZBDebug::LogFileDir("");
        ZBDebug::LogFileName("");
        ZBDebug::CloseLogFileWriter();
        ZBDebug::SetupExceptionHandler(nullptr);
        ZBDebug::logTag({});
        ZBDebug::SetPersistentDataPathProvider(nullptr);
        ZBDebug::SetFilter("");
        ZBDebug::SetLogPath("");
        // Writing a report empties the collected entries, so they do not carry over into the next
        // test. The path must not be empty, since an empty one would keep them. The file itself
        // goes with the folder below.
        ZBDebug::GenerateLogReport((dir / "discard.txt").string());
        Config::ResetIsLogOpen();
        fs::remove_all(dir);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto& l : capture.Lines()) out.push_back(l.text);
        return out;
    }
    // Must stay declared before clockScope, which is built from it: members are built in this
    // order and destroyed in reverse.
    ManualWallClock clock;
    Global::ScopedWallClock clockScope;
    ScopedLogCapture capture;
    fs::path dir;
};

TEST_F(ZBDebugTest, LogTimeMatchesItsPattern) {
    // The small values check zero padding, such as 90 ms coming out as 090. The last one lies
    // 30000 days, about 82 years, earlier, so dates before 1970 are covered too. The int64_t
    // factor is needed because 86400000 * 30000 does not fit a 32-bit int.
    for (int64_t utc : {UtcOf(0, 0, 0, 0), UtcOf(1, 2, 3, 4), UtcOf(9, 9, 9, 90), UtcOf(23, 59, 59, 999),
                        UtcOf(12, 30, 0, 500) - 86400000 * int64_t{30000}}) {
        clock.SetUtcMs(utc);
        EXPECT_EQ(ZBDebug::GetLogTime(), Global::StringFormat::Format("{0:HH:mm:ss.fff} ", {DateTime::Now()}));
        // The tagged line writes its stamp on its own path.
        EXPECT_EQ(ZBDebug::GetLogText("T", "m"), ZBDebug::GetLogTime() + "T::" + ZBDebug::Prefix() + "m");
    }
    // The comma operator sets the clock before the stamp is read. Comparing with literal text
    // means this check does not depend on the formatter used above.
    EXPECT_EQ((clock.SetUtcMs(UtcOf(1, 2, 3, 4)), ZBDebug::GetLogTime()), "01:02:03.004 ");
}

// An untagged line puts the prefix before the stamp, while a tagged one runs stamp, tag, "::",
// prefix, message. Tagged lines with format arguments carry no prefix, and with the time off a
// plain tagged line loses it as well. The colour tag wraps the whole line, and its 0.5 channel is
// 127.5 of 255, rounded to 128, hex 80.
TEST_F(ZBDebugTest, GoldenLines) {
    ZBDebug::Log("hello");
    ZBDebug::Log("Net", "hello");
    ZBDebug::LogWarning("Net", "{0}-{1:X2}", {7, 255});
    ZBDebug::LogError("bad");
    ZBDebug::Log("hi", ZBDebug::Color{1, 0.5f, 0, 1});
    ZBDebug::LogFormat("n={0}", {3});
    ZBDebug::Log(42);
    ZBDebug::EnableTime = false;
    ZBDebug::Log("hello");
    ZBDebug::Log("Net", "hello");
    ZBDebug::LogError("Net", "x{0}", {1});
    EXPECT_EQ(ZBDebug::GetLogTime(), "");
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "> 10:59:33.123 hello",
                           "10:59:33.123 Net::> hello",
                           "10:59:33.123 Net::7-FF",
                           "> 10:59:33.123 bad",
                           "<color=#FF8000FF>> 10:59:33.123 hi</color>",
                           "> 10:59:33.123 n=3",
                           "> 10:59:33.123 42",
                           "> hello",
                           "Net::hello",
                           "Net::x1",
                       }));
    auto lines = capture.Lines();
    EXPECT_EQ(lines[2].type, LogType::Warning);
    EXPECT_EQ(lines[3].type, LogType::Error);
}

// A tagged line is put together in an array the thread keeps: a sink that
// logs a tagged line of its own must not change the line the sinks after it
// still read, and a line a millisecond later carries the new stamp.
TEST_F(ZBDebugTest, TaggedLinesStayWholeWhenASinkLogsAndTakeEachMillisecondsStamp) {
    // Looks for the lower-case "outer", which its own line does not contain; otherwise the sink
    // would set itself off without end. It is added after the fixture's capture and before the
    // later one, so one capture reads the outer line before the nested call and the other after
    // it.
    const int inner = engine::LogConsole::AddSink([](LogType, std::string_view text) {
        if (text.find("outer") != std::string_view::npos) ZBDebug::Log("Inner", "from the sink");
    });
    std::vector<std::string> afterInner;
    {
        // This capture gets the nested line first and the outer line second. Had the nested call
        // reused the same array, the outer text would arrive here changed.
        ScopedLogCapture later;
        ZBDebug::Log("Outer", "outer line");
        for (auto& l : later.Lines()) afterInner.push_back(l.text);
    }
    engine::LogConsole::RemoveSink(inner);
    clock.SetUtcMs(UtcOf(10, 59, 33, 124));
    ZBDebug::Log("Net", "next");
    const std::string longer(600, 'x');  // past the thread's array
    ZBDebug::Log("Long", longer);
    EXPECT_EQ(afterInner, (std::vector<std::string>{"10:59:33.123 Inner::> from the sink",
                                                    "10:59:33.123 Outer::> outer line"}));
    // The fixture's capture comes ahead of the nesting sink, so it has the outer line first.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10:59:33.123 Outer::> outer line",
                                                 "10:59:33.123 Inner::> from the sink",
                                                 "10:59:33.124 Net::> next",
                                                 "10:59:33.124 Long::> " + longer}));
}

// Each thread keeps its own copy of the prefix for tagged lines: a change
// must reach the next line of a thread that has logged already, and a prefix
// too long to keep still comes out whole.
TEST_F(ZBDebugTest, TaggedLinesTakeThePrefixSetLastOnEveryThread) {
    // The two promises order the threads. The main thread goes on after the other's first line,
    // and the other logs again only once the prefix is "b> ". Nothing orders the change to "a> "
    // against that first line.
    std::promise<void> firstDone, changed;
    std::thread other([&] {
        ZBDebug::Log("T", "other 1");
        firstDone.set_value();
        changed.get_future().wait();
        ZBDebug::Log("T", "other 2");
    });
    ZBDebug::Prefix("a> ");
    firstDone.get_future().wait();
    ZBDebug::Log("T", "main 1");
    ZBDebug::Prefix("b> ");
    changed.set_value();
    other.join();
    ZBDebug::Log("T", "main 2");
    const std::string longPrefix(100, 'p');
    ZBDebug::Prefix(longPrefix);
    ZBDebug::Log("T", "main 3");
    // A short prefix after the long one must show in the very next line, not the long one and not
    // the "b> " used before it.
    ZBDebug::Prefix("c> ");
    ZBDebug::Log("T", "main 4");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 6u);
    // The other thread's first line raced the first change.
    EXPECT_TRUE(texts[0] == "10:59:33.123 T::> other 1" || texts[0] == "10:59:33.123 T::a> other 1") << texts[0];
    // From the second line on the order is fixed by the promises and the join, so these lines can
    // be compared exactly.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"10:59:33.123 T::a> main 1", "10:59:33.123 T::b> other 2",
                                        "10:59:33.123 T::b> main 2", "10:59:33.123 T::" + longPrefix + "main 3",
                                        "10:59:33.123 T::c> main 4"}));
}

// The prefix is put in front of the format before the arguments are filled in, so its {0} takes
// the first argument: "[{0}] " and "v" with "A" give "[A] v". In the second line both placeholders
// take "B".
TEST_F(ZBDebugTest, PrefixBracesCountAsPlaceholdersInFormats) {
    ZBDebug::Prefix("[{0}] ");
    ZBDebug::EnableTime = false;
    ZBDebug::LogFormat("v", {"A"});
    ZBDebug::LogErrorFormat("w{0}", {"B"});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"[A] v", "[B] wB"}));
}

TEST_F(ZBDebugTest, ColorChannelsRoundHalvesToEven) {
    EXPECT_EQ(ZBDebug::ColorToHex({1, 0.5f, 0, 1}), "FF8000FF");
    // The last two channels stand for 1.5 and 2.5 and both become 2. Rounding halves upwards would
    // have made the last one 03.
    EXPECT_EQ(ZBDebug::ColorToHex({0, 0, 1.5f / 255, 2.5f / 255}), "00000202");
}

// With EnableLog off nothing reaches the console, errors included, yet LogException still calls
// the handler. Hence one report and no lines.
TEST_F(ZBDebugTest, MasterSwitchSilencesLinesButNotReports) {
    int reports = 0;
    ZBDebug::SetupExceptionHandler([&](std::string_view, const ZBDebug::Details*, bool) { ++reports; });
    ZBDebug::EnableLog = false;
    ZBDebug::Log("a");
    ZBDebug::LogError("b");
    ZBDebug::Log("t", "c");
    ZBDebug::LogException("d");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(reports, 1);
}

TEST_F(ZBDebugTest, LogSwitchGatesOrdinaryLinesOnly) {
    // This switch holds back plain lines and warnings, tagged or not, and those written straight
    // through Debug. Errors pass in all three forms; the one from Debug has neither prefix nor
    // stamp.
    Config::IsLogOpen(false);
    EXPECT_FALSE(ZBDebug::LineOpen());
    ZBDebug::Log("quiet");
    ZBDebug::LogWarning("quiet");
    ZBDebug::Log("Tag", "quiet");
    ZBDebug::LogWarning("Tag", "{0}", {1});
    Debug::LogFormat("{0}", {1});
    ZBDebug::LogError("loud");
    ZBDebug::LogError("Tag", "loud");
    Debug::LogErrorFormat("e{0}", {2});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"> 10:59:33.123 loud", "10:59:33.123 Tag::> loud", "e2"}));
    // Past the engine the switch does not apply.
    ZBDebug::UseEngine = false;
    // The switch is still off at this point, so LineOpen is true purely because UseEngine is
    // false.
    EXPECT_TRUE(ZBDebug::LineOpen());
    ZBDebug::UseEngine = true;
    Config::IsLogOpen(true);
    EXPECT_TRUE(ZBDebug::LineOpen());
    // EnableLog outranks the switch: with the switch open again, LineOpen is still false.
    ZBDebug::EnableLog = false;
    EXPECT_FALSE(ZBDebug::LineOpen());
}

TEST_F(ZBDebugTest, WithoutTheEngineInternalLinesGoToStandardOutput) {
    // With UseEngine off, tagged lines, errors and the warning with a context go to standard
    // output, while the plain and the formatted line still arrive in the console capture. The time
    // is off to keep both expected texts short.
    ZBDebug::UseEngine = false;
    ZBDebug::EnableTime = false;
    ::testing::internal::CaptureStdout();
    ZBDebug::Log("console");          // through Debug: still the console
    ZBDebug::LogFormat("fmt{0}", {1});  // through Debug as well
    ZBDebug::Log("Net", "out");
    ZBDebug::LogError("err");
    ZBDebug::LogWarning("warn", LogContext{});
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Net::out\n> err\n> warn\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"> console", "> fmt1"}));
}

// LogException puts the prefix on the message before handing it to the handler, and the console
// line then adds prefix and stamp in front of that, giving "> 10:59:33.123 > crash". A call
// without details hands the handler a null pointer.
TEST_F(ZBDebugTest, ExceptionReportCarriesThePrefixOnceTheLineTwice) {
    std::string received;
    bool local = false;
    const ZBDebug::Details* dict = nullptr;
    ZBDebug::SetupExceptionHandler([&](std::string_view msg, const ZBDebug::Details* d, bool writeLocal) {
        received = std::string(msg);
        local = writeLocal;
        dict = d;
    });
    ZBDebug::LogException("crash");
    EXPECT_EQ(received, "> crash");
    EXPECT_TRUE(local);
    EXPECT_EQ(dict, nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"> 10:59:33.123 > crash"}));

    ZBDebug::Details details{{"k", "v"}};
    // With details given and writeLocal false, the message arrives without a prefix. The handler
    // sees the caller's own details object, not a copy.
    ZBDebug::LogException("m", &details, false);
    EXPECT_EQ(received, "m");
    EXPECT_EQ(dict, &details);
    EXPECT_FALSE(local);
}

TEST_F(ZBDebugTest, RepeatWindowForwardsAKeyOnlyAfterTwentySeconds) {
    std::vector<int64_t> forwardedAt;
    int64_t start = clock.UtcNowMs();
    ZBDebug::SetupExceptionHandler([&](std::string_view, const ZBDebug::Details*, bool) {
        forwardedAt.push_back((clock.UtcNowMs() - start) / 1000);
    });
    // The call at 0 s is forwarded, and those at 10 and 20 s are held back. The one at 21 s passes
    // because more than 20 s have gone by since the last forwarded call; exactly 20 is not enough.
    // Held-back calls do not restart the window, or 21 would fail as well.
    for (int s : {0, 10, 20, 21}) {
        clock.SetUtcMs(start + s * 1000);
        ZBDebug::LogExceptionWithoutWriting("key", "boom", nullptr, true);
    }
    clock.SetUtcMs(start + 22 * 1000);
    // Another key has its own window, so it passes one second after the first key did.
    ZBDebug::LogExceptionWithoutWriting("other", "boom", nullptr, true);
    EXPECT_EQ(forwardedAt, (std::vector<int64_t>{0, 21, 22}));
    // Calls held back from the handler still write their error line, so all five calls count here,
    // while logTag holds one entry for each of the two keys.
    EXPECT_EQ(capture.Count(LogType::Error), 5u);
    EXPECT_EQ(ZBDebug::logTag().size(), 2u);
}

TEST_F(ZBDebugTest, WatchPerformanceLogsSecondsWithSevenDecimals) {
    bool ran = false;
    ZBDebug::WatchPerformance([&] {
        ran = true;
        // 12345600 ns are 0.0123456 s, which needs all seven decimals. The same step moves the
        // stamp from 33.123 to 33.135.
        clock.AdvanceNs(12345600);
    });
    EXPECT_TRUE(ran);
    // A null action is allowed and measures zero. The given text replaces the default one, so no
    // "s" follows the number.
    ZBDebug::WatchPerformance("took {0}", nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].type, LogType::Warning);
    EXPECT_EQ(capture.Lines()[0].text, "> 10:59:33.135 执行耗费时间: 0.0123456s");
    EXPECT_EQ(capture.Lines()[1].text, "> 10:59:33.135 took 0.0000000");
    // An exception from the action passes through to the caller and no timing line is written, so
    // the count stays at two.
    EXPECT_THROW(ZBDebug::WatchPerformance([] { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(capture.Lines().size(), 2u);
}

// The start notice goes to the console but does not become an entry, so the report says there is
// none. Its folder "r" does not exist beforehand and is made on writing.
TEST_F(ZBDebugTest, ReportOfNoEntries) {
    ZBDebug::StartLogOutput();
    ZBDebug::EndLogOutput((dir / "r" / "report.txt").string());
    EXPECT_EQ(ReadFile(dir / "r" / "report.txt"), "\n无日志信息");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"> 10:59:33.123 开始收集日志输出",
                                                 "> 10:59:33.123 停止收集日志输出: " + (dir / "r" / "report.txt").string()}));
}

TEST_F(ZBDebugTest, ReportCountsErrorsAndWarnings) {
    ZBDebug::StartLogOutput();
    ZBDebug::OnLogMessageReceivedThreaded("first", "", LogType::Log);
    // Of the four entries this is the one written out in the report; the plain line and the
    // warnings appear in the totals alone. The stack trace is split at its line break into two
    // array items.
    ZBDebug::OnLogMessageReceivedThreaded("broken", "at A\nat B", LogType::Error);
    ZBDebug::OnLogMessageReceivedThreaded("w1", "", LogType::Warning);
    ZBDebug::OnLogMessageReceivedThreaded("w2", "", LogType::Warning);
    EXPECT_EQ(ZBDebug::CollectedCount(), 4u);

    ZBDebug::GenerateLogReport("");  // nothing, entries kept
    EXPECT_EQ(ZBDebug::CollectedCount(), 4u);

    fs::path report = dir / "report.txt";
    ZBDebug::GenerateLogReport(report.string());
    const std::string errorJson =
        "{\n"
        "    \"time\": \"2026-12-18-10:59:33.123 \",\n"
        "    \"message\": \"broken\",\n"
        "    \"stackTrace\": [\n"
        "        \"at A\",\n"
        "        \"at B\"\n"
        "    ],\n"
        "    \"type\": 0\n"
        "}";
    // The shares are of all entries: 1 of 4 is 25.00%, 2 of 4 is 50.00%. Writing the report
    // empties the collection.
    EXPECT_EQ(ReadFile(report), errorJson + "\n总计: 4, 错误: 1(25.00%), 警告: 2(50.00%)");
    EXPECT_EQ(ZBDebug::CollectedCount(), 0u);
}

TEST_F(ZBDebugTest, FilteredCollectionAndMirrorFile) {
    fs::path mirror = dir / "mirror.json";
    // The filter ignores case, so "NET" lets "network up" and "Net down" through. What it rejects
    // is missing from both the collection and the mirror file.
    ZBDebug::SetFilter("NET");
    ZBDebug::SetLogPath(mirror.string());
    ZBDebug::OnLogMessageReceivedThreaded("net before start", "", LogType::Log);  // idle: ignored
    ZBDebug::StartLogOutput();
    ZBDebug::OnLogMessageReceivedThreaded("ui click", "", LogType::Log);
    ZBDebug::OnLogMessageReceivedThreaded("network up", "", LogType::Log);
    ZBDebug::OnLogMessageReceivedThreaded("Net down", "", LogType::Error);
    // The mirror file is written in the background, so the test waits for the writer before
    // reading it.
    BackgroundFileWriter::WaitIdle();
    EXPECT_EQ(ZBDebug::CollectedCount(), 2u);
    std::string text = ReadFile(mirror);
    EXPECT_NE(text.find("network up"), std::string::npos);
    EXPECT_NE(text.find("}{"), std::string::npos);  // entries joined without separator
    EXPECT_EQ(text.find("ui click"), std::string::npos);
    // A pattern that does not compile is reported at once by SetFilter, not later when a message
    // comes in.
    EXPECT_THROW(ZBDebug::SetFilter("("), std::regex_error);
}

TEST_F(ZBDebugTest, RunLogFileIsOpenedOnceAndAppended) {
    ZBDebug::LogToFile("ignored while saving is off");
    EXPECT_FALSE(ZBDebug::LogFileWriter());

    ZBDebug::EnableSave = true;
    ZBDebug::SetPersistentDataPathProvider([&] { return (dir / "persist").string(); });
    ZBDebug::LogToFile("line one");
    // Five seconds on, a name made afresh would end in 59_38. The second line still lands in the
    // 59_33 file, since the name is settled when the file is opened.
    clock.AdvanceNs(5'000'000'000);
    ZBDebug::LogToFile("第二行");
    EXPECT_EQ(ZBDebug::LogFileDir(), (dir / "persist").string() + "/ZBDebugLog/");
    EXPECT_EQ(ZBDebug::LogFileName(), "2026_12_18T10_59_33.log");
    EXPECT_EQ(ReadFile(dir / "persist" / "ZBDebugLog" / "2026_12_18T10_59_33.log"), "line one\n第二行\n");
}

TEST_F(ZBDebugTest, UnreadablePersistentFolderWritesAnErrorLine) {
    ZBDebug::EnableSave = true;
    // The provider's exception is caught inside LogToFile and turned into an error line, so the
    // caller sees no throw. No writer is opened, and the expected line has a prefix but no stamp.
    ZBDebug::SetPersistentDataPathProvider([]() -> std::string { throw std::runtime_error("no storage"); });
    ZBDebug::LogToFile("lost");
    EXPECT_FALSE(ZBDebug::LogFileWriter());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].type, LogType::Error);
    EXPECT_EQ(capture.Lines()[0].text, "> 读取持久化数据路径失败: no storage");
}

TEST_F(ZBDebugTest, ProfilerFileAndWriteLog) {
    ZBDebug::LogFileDir((dir / "logs").string() + "/");
    // The file name is the time, an underscore and the given name. LogFileName then returns this
    // file's name, and the console notice gives its full path.
    ZBDebug::ProfilerToFile("raw text", "frame");
    fs::path file = dir / "logs" / "2026_12_18T10_59_33_frame.log";
    EXPECT_EQ(ReadFile(file), "raw text");
    EXPECT_EQ(ZBDebug::LogFileName(), "2026_12_18T10_59_33_frame.log");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"> 10:59:33.123 frame保存完成！地址:" + file.string()}));

    ZBDebug::WriteLog((dir / "w" / "out.txt").string(), "第一");
    // WriteLog replaces the content instead of appending, so the first text is gone.
    ZBDebug::WriteLog((dir / "w" / "out.txt").string(), "second");
    EXPECT_EQ(ReadFile(dir / "w" / "out.txt"), "second");
    ZBDebug::WriteLog("", "nothing");
}

// Messages from several threads at once all get their own entry.
TEST(ZBDebugThreaded, CollectionKeepsEveryMessage) {
    // Each thread numbers its messages from its own thousand, such as m2000 to m2499 for the
    // third, so no two texts are alike.
    ZBDebug::StartLogOutput();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                ZBDebug::OnLogMessageReceivedThreaded("m" + std::to_string(t * 1000 + i), "", LogType::Log);
        });
    // Counting starts after the joins, when 4 times 500 messages must have arrived. An entry lost
    // to a race would lower the count.
    for (auto& th : threads) th.join();
    EXPECT_EQ(ZBDebug::CollectedCount(), 2000u);
    // The process id keeps test runs going on at the same time from writing the same file.
    fs::path report = fs::temp_directory_path() / ("tessily_zbdebug_threaded_" + std::to_string(::getpid()) + ".txt");
    ZBDebug::EndLogOutput(report.string());
    EXPECT_EQ(ZBDebug::CollectedCount(), 0u);
    fs::remove(report);
}

}  // namespace zb_debug_test
}  // namespace
