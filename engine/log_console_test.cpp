#include "engine/log_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

TEST(LogConsole, CaptureSeesLinesOfEveryKindAndStopsAfterScope) {
    {
        ScopedLogCapture cap;
        LogConsole::Write(LogType::Log, "hello");
        LogConsole::Write(LogType::Error, "bad");
        EXPECT_TRUE(cap.Contains("hello"));
        EXPECT_EQ(cap.Count(LogType::Error), 1u);
        EXPECT_EQ(cap.Lines().size(), 2u);
    }
    ScopedLogCapture later;
    EXPECT_TRUE(later.Lines().empty());
}

// The capture keeps its lines' texts side by side in one buffer: a fragment
// never matches across two lines, and lines after a clear read whole.
TEST(LogConsole, CapturedLinesStayApartAndReadWholeAfterAClear) {
    ScopedLogCapture cap;
    LogConsole::Write(LogType::Log, "a long first line, past any short string");
    cap.Clear();
    LogConsole::Write(LogType::Warning, "hel");
    LogConsole::Write(LogType::Log, "lo");
    EXPECT_FALSE(cap.Contains("hello"));
    EXPECT_FALSE(cap.Contains("first"));
    EXPECT_TRUE(cap.Contains("lo"));
    const auto lines = cap.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, LogType::Warning);
    EXPECT_EQ(lines[0].text, "hel");
    EXPECT_EQ(lines[1].type, LogType::Log);
    EXPECT_EQ(lines[1].text, "lo");
    EXPECT_EQ(cap.Count(LogType::Warning), 1u);
}

TEST(LogConsole, ASinkMayRemoveItselfAndLogAgainWhileALineIsDelivered) {
    ScopedLogCapture before;
    int calls = 0;
    int self = 0;
    self = LogConsole::AddSink([&](LogType, std::string_view m) {
        ++calls;
        LogConsole::RemoveSink(self);
        LogConsole::Write(LogType::Warning, std::string("again ") + std::string(m));
    });
    ScopedLogCapture after;
    LogConsole::Write(LogType::Log, "first");
    LogConsole::Write(LogType::Log, "second");
    EXPECT_EQ(calls, 1);
    // Every sink present when a line was written got it, in the order added:
    // the nested line reaches the later sink before the line that caused it.
    auto texts = [](const ScopedLogCapture& cap) {
        std::vector<std::string> out;
        for (const auto& line : cap.Lines()) out.push_back(line.text);
        return out;
    };
    EXPECT_EQ(texts(before), (std::vector<std::string>{"first", "again first", "second"}));
    EXPECT_EQ(texts(after), (std::vector<std::string>{"again first", "first", "second"}));
}

// A sink is destroyed after the console lets go of its lock, so whatever it
// holds may log as it goes (a log file closing, say) without a deadlock.
TEST(LogConsole, ASinkWhoseEndLogsIsRemovedAndItsLastLineDelivered) {
    struct LogsAtEnd {
        ~LogsAtEnd() { LogConsole::Write(LogType::Warning, "closing"); }
    };
    ScopedLogCapture cap;
    auto held = std::make_shared<LogsAtEnd>();
    const int handle = LogConsole::AddSink([held](LogType, std::string_view) {});
    held.reset();
    LogConsole::Write(LogType::Log, "line");
    EXPECT_EQ(cap.Count(LogType::Warning), 0u);
    LogConsole::RemoveSink(handle);
    EXPECT_TRUE(cap.Contains("line"));
    EXPECT_EQ(cap.Count(LogType::Warning), 1u);
}

TEST(LogConsole, TheEchoLevelKeepsLessSeriousLinesOffStandardErrorButSinksGetEveryLine) {
    struct Case {
        LogLevel level;
        std::string echoed;
    };
    for (const Case& c : std::vector<Case>{{LogLevel::Info, "[I] i\n[W] w\n[E] e\n[A] a\n[X] x\n"},
                                           {LogLevel::Warning, "[W] w\n[E] e\n[A] a\n[X] x\n"},
                                           {LogLevel::Error, "[E] e\n[A] a\n[X] x\n"}}) {
        LogConsole::SetEchoLevel(c.level);
        std::vector<std::string> sunk;
        const int sink = LogConsole::AddSink([&](LogType, std::string_view m) { sunk.emplace_back(m); });
        ::testing::internal::CaptureStderr();
        for (const auto& [type, text] : std::vector<std::pair<LogType, const char*>>{{LogType::Log, "i"},
                                                                                    {LogType::Warning, "w"},
                                                                                    {LogType::Error, "e"},
                                                                                    {LogType::Assert, "a"},
                                                                                    {LogType::Exception, "x"}})
            LogConsole::Write(type, text);
        const std::string echoed = ::testing::internal::GetCapturedStderr();
        LogConsole::RemoveSink(sink);
        LogConsole::SetEchoLevel(LogLevel::Info);
        EXPECT_EQ(echoed, c.echoed);
        EXPECT_EQ(sunk, (std::vector<std::string>{"i", "w", "e", "a", "x"}));
    }
}

TEST(LogConsoleThreaded, LinesFromManyThreadsAreAllDelivered) {
    ScopedLogCapture cap;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 250; ++i) LogConsole::Write(LogType::Log, "x");
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(cap.Count(LogType::Log), 1000u);
}

// Lines are delivered while other threads add and remove sinks: every line
// reaches the sink present throughout, and a list replaced mid-delivery is
// freed only after its last reader (the sanitizer trees see a reader of a
// freed list).
TEST(LogConsoleThreaded, SinksComeAndGoWhileLinesAreDelivered) {
    ScopedLogCapture cap;
    std::atomic<bool> stop{false};
    std::atomic<int> heard{0};
    std::thread churn([&] {
        while (!stop.load()) {
            const int h = LogConsole::AddSink([&](LogType, std::string_view) { heard.fetch_add(1); });
            LogConsole::RemoveSink(h);
        }
    });
    std::vector<std::thread> ts;
    for (int t = 0; t < 3; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 2000; ++i) LogConsole::Write(LogType::Log, "y");
        });
    for (auto& t : ts) t.join();
    stop.store(true);
    churn.join();
    EXPECT_EQ(cap.Count(LogType::Log), 6000u);
    EXPECT_LE(heard.load(), 6000);
}

}  // namespace engine
