/*
 * Checks that text queued from several threads comes out of the logger complete and with its bytes
 * unchanged, and that time-stamp conversions agree with a fixed clock. The first test drives the
 * service from OpenFile through Append to OnDestroy and reads the file back afterwards. The second
 * installs a manual clock set three hours ahead of UTC, so its results do not depend on the
 * machine's time zone.
 */
#include "runtime/logging/file_logger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "runtime/logging/date_time_utilities.h"
#include "runtime/logging/wall_clock.h"

namespace fs = std::filesystem;

namespace {
namespace file_logger_test {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Texts still queued when the service is destroyed reach the file too.
TEST(FileLoggerThreaded, WritesTheExactUtf8OfTheQueuedTexts) {
    fs::path file = fs::temp_directory_path() / ("tessily_file_logger_" + std::to_string(::getpid()) + ".log");
    fs::remove(file);  // a killed run with this process id may have left it
    {
        FileLogger logger;
        logger.Init();
        EXPECT_TRUE(logger.IsInitialized());
        logger.OpenFile(file.string());
        std::vector<std::thread> writers;
        // The four threads queue the same text, so the order in which they interleave does not
        // show: 4 x 100 calls must give 400 copies.
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&logger] {
                for (int i = 0; i < 100; ++i) logger.Append("日志");
            });
        for (auto& w : writers) w.join();
        // Queued after the joins, so its place in the file is last.
        logger.Append("结束\n");
        logger.OnDestroy();
    }
    std::string expected;
    for (int i = 0; i < 400; ++i) expected += "日志";
    expected += "结束\n";
    EXPECT_EQ(ReadFile(file), expected);
    fs::remove(file);
}

TEST(DateTimeUtilities, UnixTimeStamps) {
    using Global::DateTime;
    using Global::DateTimeKind;
    Global::ManualWallClock clock(0, 3 * 3600 * 1000);
    Global::ScopedWallClock scope(clock);
    DateTime oneSecond = DateTime::FromParts(1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc);
    EXPECT_EQ(DateTimeUtilities::DateTimeToTimeStamp(oneSecond), 1);
    EXPECT_EQ(DateTimeUtilities::DateTimeToLongTimeStamp(oneSecond), 1000);
    EXPECT_EQ(DateTimeUtilities::DateTimeToTimeStamp(oneSecond.AddMilliseconds(999)), 1);  // cut, not rounded
    // A local time counts by its universal instant.
    DateTime local = DateTime::FromParts(1970, 1, 1, 3, 0, 2, 0, DateTimeKind::Local);
    // 03:00:02 local less the three-hour offset is 00:00:02 UTC, hence 2.
    EXPECT_EQ(DateTimeUtilities::DateTimeToTimeStamp(local), 2);

    DateTime epoch = DateTimeUtilities::TimeStampToDateTime(0);
    EXPECT_EQ(epoch.Kind(), DateTimeKind::Local);
    EXPECT_EQ(epoch.Hour(), 3);
    EXPECT_EQ(epoch.ToUniversalTime(), DateTimeUtilities::timeStampStartTime());
    EXPECT_EQ(DateTimeUtilities::LongTimeStampToDateTime(1500).Millisecond(), 500);
    clock.SetUtcMs(1234567);
    EXPECT_EQ(DateTimeUtilities::CurrentUnixMs(), 1234567);
}

}  // namespace file_logger_test
}  // namespace
