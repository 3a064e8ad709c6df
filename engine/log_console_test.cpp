#include "engine/log_console.h"

#include <gtest/gtest.h>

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

}  // namespace engine
