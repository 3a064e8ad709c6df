// The stall watchdog: detection on a virtual clock, the record file, and the
// real checking task against a busy main thread.

#include "runtime/core/engine_thread_detect.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/core/thread_pool.h"

namespace fs = std::filesystem;
using Global::EngineThreadDetect;

namespace {
namespace engine_thread_detect_test {

// The checking task runs on the test thread, which is also the main thread.
struct ManualDetect : EngineThreadDetect {
    // Init calls this to queue the task. Left empty, the loop runs only when a test calls
    // CheckMainThread, which then returns once OnDestroy has cleared the playing flag.
    void StartChecking() override {}
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class EngineThreadDetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine::testing::ScratchDir("tessily_detect_");
        fs::remove_all(dir);
        // Set before a service is made, because the record path is built from this directory.
        engine::Application::SetPersistentDataPath(dir.string());
        engine::LogConsole::SetEcho(false);
        IntervalMonitor::Reset();
    }
    void TearDown() override {
        IntervalMonitor::SetMsgSink(nullptr);
        IntervalMonitor::Reset();
        // The fault hook is static, so it is removed here even when a test ends early on a failed
        // assertion.
        engine::AtomicFileWriter::SetFaultHook(nullptr);
        fs::remove_all(dir);
    }
    std::vector<EngineThreadDetect::DetectMsg> Records() {
        return EngineThreadDetect::ParseRecords(ReadText(EngineThreadDetect::RecordPath()));
    }
    fs::path dir;
};

// A main thread that runs a frame every 16 ms of virtual time, except inside
// the stall windows; stage texts are posted at their times.
struct Scenario {
    // Half-open: with {1000, 8000} there is no frame at 1000, and frames run again at 8000.
    struct Stall {
        int64_t from, to;
    };
    ManualDetect d;
    int64_t vt = 0, end = 0;
    std::vector<Stall> stalls;
    std::vector<std::pair<int64_t, std::string>> msgs;
    size_t nextMsg = 0;

    bool Stalled(int64_t t) const {
        for (const Stall& s : stalls)
            if (t >= s.from && t < s.to) return true;
        return false;
    }
    void Run() {
        // The watchdog's sleep is the only thing that moves time. Each call plays the main thread
        // for that many milliseconds and then returns, so the loop sees the frame counter as if
        // both had run side by side. A sleep of 100 plays ticks at 0, 16 and so on up to 96, seven
        // in all.
        d.SetSleep([this](int ms) {
            for (int64_t t = vt; t < vt + ms; t += 16) {
                while (nextMsg < msgs.size() && msgs[nextMsg].first <= t) d.SetMsg(msgs[nextMsg++].second);
                // Texts are posted even inside a stall; only the frame count stands still.
                if (!Stalled(t)) d.Update();
            }
            vt += ms;
            // Ends the loop from within its own sleep. This does not deadlock, because an injected
            // sleeper is called before the sleep mutex is taken.
            if (vt >= end) d.OnDestroy();
        });
        d.Init();
        d.CheckMainThread();
    }
};

TEST_F(EngineThreadDetectTest, OnlyStallsCoveringAWholeCycleAreRecorded) {
    struct Case {
        int64_t from, length;
        size_t records;
    };
    // Checks fall on multiples of 3000 ms while nothing is recorded. The stall from 2999 to 5989
    // just misses: the window from 3000 to 6000 still gets a frame at its last tick, 5992. The
    // stall from 1234 to 7234 fills that same window and is recorded.
    const Case cases[] = {
        {500, 2900, 0}, {2999, 2990, 0}, {0, 6000, 1}, {1234, 6000, 1}, {2999, 6000, 1}, {4000, 9500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stall at " << c.from << " for " << c.length);
        fs::remove_all(dir);
        Scenario s;
        s.msgs = {{0, "Start: GameState SwapState@ Home "}};
        s.stalls = {{c.from, c.from + c.length}};
        s.end = 30000;
        s.Run();
        auto records = Records();
        ASSERT_EQ(records.size(), c.records);
        if (c.records) {
            // The stage text has no bar of its own, so what follows the last bar is the whole
            // text.
            EXPECT_EQ(records[0].Msg.substr(records[0].Msg.rfind('|') + 1), "Start: GameState SwapState@ Home ");
            float total = std::stof(records[0].TotalTime);
            // 3 s for the cycle, then 0.1 s per step until the main thread ran.
            EXPECT_GE(total, 3.0f);
            // A stall from 0 to 6000 counts 3 s at the first check and 30 steps of 0.1 s, so 6.0
            // against a bound of 6.2. The slack covers step and rounding error.
            EXPECT_LE(total, c.length / 1000.0f + 0.2f);
        }
        EXPECT_FALSE(s.d.isRecording());
    }
}

TEST_F(EngineThreadDetectTest, OneRecordPerStageTextAndNoneBeforeAnyText) {
    Scenario s;
    // Each stall lasts 7 s, long enough to contain a full 3 s window wherever the checks fall. The
    // number of records therefore depends on the texts alone.
    s.stalls = {{1000, 8000}, {12000, 19000}, {24000, 31000}, {36000, 43000}};
    // No text during the first stall; "A" spans two stalls; "B" gets one.
    s.msgs = {{9000, "Start: A@ Home "}, {33000, "Start: B@ Home "}};
    s.end = 50000;
    s.Run();
    auto records = Records();
    // The first stall has no text to report. In the third, the serial of "A" equals the one
    // already written, so it is skipped; posting "B" raises the serial and lets the fourth
    // through.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].Msg.find("|Start: A@ Home "), std::string::npos);
    EXPECT_NE(records[1].Msg.find("|Start: B@ Home "), std::string::npos);
}

TEST_F(EngineThreadDetectTest, PauseSuspendsDetection) {
    Scenario s;
    s.msgs = {{0, "Start: A@"}};
    s.stalls = {{1000, 20000}};
    s.end = 25000;
    // Set before Run, since Init leaves the pause flag as it is. The loop then only sleeps in
    // steps of 100 ms until the end, and the 19 s stall is not looked at.
    s.d.Pause(true);
    s.Run();
    EXPECT_TRUE(Records().empty());
}

TEST_F(EngineThreadDetectTest, RecordFileIsReadAtStartAndEmptied) {
    struct Case {
        const char* name;
        // No value means that no file is created, which is distinct from an empty file.
        std::optional<std::string> file;
        size_t records;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", std::string(), 0},
        {"junk only", std::string("no separator here\n"), 0},
        {"two lines", std::string("1700000000|Blocking TotalTime : 4.2|x\njunk\n1700000001|other\r\n"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        if (c.file) {
            fs::create_directories(fs::path(EngineThreadDetect::RecordPath()).parent_path());
            // The temporary stream closes at the end of this statement, so the bytes are in the
            // file before Init reads it.
            std::ofstream(EngineThreadDetect::RecordPath(), std::ios::binary) << *c.file;
        }
        ManualDetect d;
        d.Init();
        if (!c.file || c.file->empty()) {
            EXPECT_FALSE(d.PreDetectMsgs.has_value());
        } else {
            // A file with text but no valid line still gives a value, holding an empty list; only
            // a missing or empty file gives none.
            ASSERT_TRUE(d.PreDetectMsgs.has_value());
            ASSERT_EQ(d.PreDetectMsgs->size(), c.records);
        }
        if (c.records) {
            const auto& m = *d.PreDetectMsgs;
            EXPECT_EQ(m[0].EventTime, "1700000000");
            EXPECT_EQ(m[0].TotalTime, "4.2");
            EXPECT_EQ(m[0].Msg, "1700000000|Blocking TotalTime : 4.2|x");
            EXPECT_EQ(m[1].EventTime, "1700000001");
            EXPECT_EQ(m[1].TotalTime, "0.0");
            EXPECT_EQ(m[1].Msg, "1700000001|other");
        }
        // Init creates the directory and an empty file, so this holds for the missing case too.
        ASSERT_TRUE(fs::exists(EngineThreadDetect::RecordPath()));
        EXPECT_EQ(ReadText(EngineThreadDetect::RecordPath()), "");
        d.OnDestroy();
    }
}

TEST_F(EngineThreadDetectTest, RecordLineRoundTripsThroughTheReader) {
    std::string line = EngineThreadDetect::RecordLine(1700000000, 6.1f, "End: GameState @ Home ");
    EXPECT_EQ(line, "1700000000|Blocking TotalTime : 6.1|End: GameState @ Home ");
    auto back = EngineThreadDetect::ParseRecords(line);
    // The line has no newline at its end, which the reader accepts.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].TotalTime, "6.1");
    // A whole number of seconds is written without a decimal part, so the field is "3" and not
    // "3.0".
    EXPECT_EQ(EngineThreadDetect::RecordLine(5, 3.0f, "a").substr(0, 25), "5|Blocking TotalTime : 3|");
}

TEST_F(EngineThreadDetectTest, ThreadedStageTextsComeFromTheMainThreadOnly) {
    ManualDetect d;
    d.Init();
    // The monitor builds the text and hands it to the sink that Init installed, so this covers the
    // path that stage texts take to the service.
    IntervalMonitor::Begin(IntervalMonitor::HomeSection);
    IntervalMonitor::Begin(IntervalMonitor::GameState, "SwapState");
    EXPECT_EQ(d.msg(), "Start: GameState SwapState@ Home ");
    // Both calls come from a foreign thread and must be ignored, the clearing one as well as the
    // text. The join makes the check below run after them.
    std::thread([&] {
        d.SetMsg("from a pool thread");
        d.SetMsg("");
    }).join();
    EXPECT_EQ(d.msg(), "Start: GameState SwapState@ Home ");
    d.SetMsg("");
    EXPECT_EQ(d.msg(), "");
    d.OnDestroy();
    IntervalMonitor::Begin(IntervalMonitor::GameEnd);  // the sink is gone with the service
    EXPECT_EQ(d.msg(), "");
}

TEST_F(EngineThreadDetectTest, KilledRecordWriteLeavesTheOldFile) {
    const std::string old = "1700000000|Blocking TotalTime : 4.2|x\n";
    ManualDetect d;
    d.Init();
    // Written after Init, which would have emptied the file.
    std::ofstream(EngineThreadDetect::RecordPath(), std::ios::binary) << old;
    d.SetMsg("Start: A@");
    // A separate process is needed because the write is ended by a real kill. The child has its
    // own copy of the service, and the fault hook it sets does not exist in the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies right before the new file would replace the old one.
        engine::AtomicFileWriter::SetFaultHook([](engine::AtomicFileWriter::Step step, const std::string&) {
            if (step == engine::AtomicFileWriter::Step::Rename) raise(SIGKILL);
            return 0;
        });
        d.MessageRecordSave();
        // Reached only if the kill did not happen. It leaves without running the test framework's
        // exit code in the child.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal shows that the child got as far as the rename step; a normal exit would
    // make the comparison below meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadText(EngineThreadDetect::RecordPath()), old);
    d.MessageRecordSave();  // a whole write appends
    auto records = Records();
    // The old line and the new one: the save reads the file back and adds to it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Msg.substr(records[1].Msg.rfind('|') + 1), "Start: A@");
    d.OnDestroy();
}

TEST_F(EngineThreadDetectTest, FailedRecordWriteIsLoggedAndKeepsRecording) {
    Scenario s;
    s.msgs = {{0, "Start: A@"}};
    s.stalls = {{0, 7000}};
    s.end = 9000;
    engine::ScopedLogCapture log;
    // Makes the write step report a full disk. The hook is in place before Run, so it also covers
    // the write in Init.
    engine::AtomicFileWriter::SetFaultHook([](engine::AtomicFileWriter::Step step, const std::string&) {
        return step == engine::AtomicFileWriter::Step::Write ? ENOSPC : 0;
    });
    s.Run();
    bool logged = false;
    for (const auto& l : log.Lines())
        logged |= l.type == engine::LogType::Error && l.text.rfind("CheckMainThread ", 0) == 0;
    EXPECT_TRUE(logged);
}

// The real pool task against a main thread that keeps posting texts and
// running frames (the thread sanitizer build checks the shared fields).
TEST_F(EngineThreadDetectTest, ThreadedPoolTaskRunsBesideTheMainThread) {
    EngineThreadDetect d;
    // Shared with the task, whose last step may come after the test.
    auto sleeps = std::make_shared<std::atomic<int>>(0);
    // Replaces the real intervals with 1 ms, so many cycles fit into a short test.
    d.SetSleep([sleeps](int) {
        sleeps->fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    d.Init();
    // Stops after 50 sleeps of the task, or after 2000 rounds if the task is slow to start.
    for (int i = 0; i < 2000 && sleeps->load() < 50; ++i) {
        // Frames run in 60 of every 100 rounds. The other 40 last at least 8 ms, several sleeps of
        // the task, so it meets stalls as well as running frames.
        if (i % 100 < 60) d.Update();
        if (i % 7 == 0) d.SetMsg("Start: S" + std::to_string(i) + "@");
        // Paused for rounds 281 to 299 of every 300, so the flag changes while the task reads it.
        d.Pause(i % 300 > 280);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    d.OnDestroy();
    // Shows that the pool really ran the task; without this the test could pass with no second
    // thread involved.
    EXPECT_GT(sleeps->load(), 0);
    // The task ends before the test: at the process's exit it would still
    // run while the statics it uses go. Two minutes only stop a hang.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!Framework::Tasks::ThreadPool::Idle() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    EXPECT_TRUE(Framework::Tasks::ThreadPool::Idle());
}

}  // namespace engine_thread_detect_test
}  // namespace
