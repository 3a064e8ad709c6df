// Loading stopwatches on a fake clock: streams and moments, costs, records,
// the "loading" report, a missing table, and recording from two threads.

#include "services/stopwatch/process_stream_watch_manager.h"

#include <gtest/gtest.h>

#include "engine/application.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "services/analytics/data_collect_manager.h"

namespace fs = std::filesystem;
using Row = ProcessStreamWatchManager::Row;

namespace {
namespace process_stream_watch_manager_test {

// Each test gets its own manager, a clock that moves only when the test moves it, and a scratch
// folder standing in for the account folder. The closures given to the manager capture the
// fixture, so they read the current value of now and dir at each call.
class StopwatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        dir = engine::testing::ScratchDir("tessily_psw_");
        fs::remove_all(dir);
        // The file manager writes only inside the application's folders.
        fs::create_directories(dir);
        // Kept so that TearDown can put the process-wide path back for tests that run afterwards
        // in the same program.
        persistent_ = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(dir.string());
        m.ResetForTests();
        // A row is a number, a text and a switch. A last field of 1 turns the number off, as for
        // 1003 and 5, and {0} is filled from the first argument given when the stream begins or
        // the moment is recorded.
        Table({{1, "Start", 0},
               {3, "Level {0}", 0},
               {1001, "Splash", 0},
               {1002, "Splash gone {0}", 0},
               {1003, "off", 1},
               {5, "switched off stream", 1},
               {10825, "LevelStart", 0},
               {10899, "LevelTouch", 0}});
        m.SetClock([this] { return now.load(); });
        m.SetAccountFolder([this] { return dir.string(); });
    }
    void TearDown() override {
        // A test's callback may capture its own locals by reference, so it must be gone before
        // another test reports. The instance is null when no test has called Init.
        if (auto* dc = DataCollectManager::Instance()) dc->SetSendTidyEvent(nullptr);
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetPersistentDataPath(persistent_);
        fs::remove_all(dir);
    }
    std::string persistent_;
    // Packs the rows into the table's byte form and hands over a source holding its own copy, so
    // the manager can read it again after being closed and turned back on.
    void Table(std::vector<Row> rows) {
        std::string bytes = ProcessStreamWatchManager::BuildTable(rows);
        m.SetTableSource([bytes] { return std::optional<std::string>(bytes); });
    }
    ProcessStreamWatchManager m;
    // Milliseconds. Atomic because the two-thread test advances it on one thread while the manager
    // reads it from both.
    std::atomic<int64_t> now{10000};
    fs::path dir;
};

TEST_F(StopwatchTest, CostsCountFromTheFirstMomentAndOnlyFirstsCount) {
    m.BeginStreamWatch(1);
    // Had the clock started at BeginStreamWatch, moment 1001 would stand at 10000 instead of 0.
    now = 20000;  // the clock first runs from the first moment
    ASSERT_TRUE(m.Watch(1, 1001));
    now += 500;
    m.Watch(1, 1002, {"a"});
    now += 400;
    m.Watch(1, 1002, {"b"});
    // Moment 1002 stands at 500 and again at 900. The cost uses the first, 500 - 0; using the last
    // would give 900.
    EXPECT_EQ(m.Cost(1, 1001, 1002, false), 500);
    // A last argument of true keeps the sign, 0 - 500 = -500, while false gives the size of the
    // gap whichever moment is named first.
    EXPECT_EQ(m.Cost(1, 1002, 1001, true), -500);
    EXPECT_EQ(m.Cost(1, 1002, 1001, false), 500);
    EXPECT_EQ(m.Cost(1, 1001, 7777, false), -1);
    EXPECT_EQ(m.Cost(2, 1001, 1002, false), -1);  // not running
    // The offset is the time now, 20900 - 20000 = 900. The call records nothing, as the log
    // checked next has no line for "c".
    EXPECT_EQ(m.GetWatchString(1, 1002, {"c"}), "1002|Splash gone c|900");
    EXPECT_EQ(m.GetWatchLog(1), "1|Start\n1001|Splash|0\n1002|Splash gone a|500\n1002|Splash gone b|900\n1|END");

    // Both records of 1002 go, not just the first, and the stream keeps running with 1001 still in
    // place.
    EXPECT_TRUE(m.ClearData(1, 1002));
    EXPECT_EQ(m.GetWatchLog(1), "1|Start\n1001|Splash|0\n1|END");
    EXPECT_EQ(m.Cost(1, 1001, 1002, false), -1);
    EXPECT_FALSE(m.ClearData(9, 1002));

    // Beginning a running stream keeps its moments and its clock.
    m.BeginStreamWatch(1);
    // The time is now 21000, so the new 1002 stands at 21000 - 20000 = 1000. A restarted clock or
    // a lost 1001 would change that result.
    now += 100;
    m.Watch(1, 1002, {"d"});
    EXPECT_EQ(m.Cost(1, 1001, 1002, false), 1000);
}

TEST_F(StopwatchTest, DescriptionsDecideWhatIsRecorded) {
    engine::ScopedLogCapture log;
    m.BeginStreamWatch(5);  // switched off: not begun
    EXPECT_FALSE(m.IsRunning(5));
    EXPECT_FALSE(m.Watch(5, 1001));
    m.BeginStreamWatch(42);  // no row
    EXPECT_FALSE(m.IsRunning(42));
    m.BeginStreamWatch(3, {"7"});
    EXPECT_TRUE(m.Watch(3, 1003));  // the stream runs; a switched-off moment is not recorded
    EXPECT_TRUE(m.Watch(3, 1002));  // a placeholder without its argument: warned, kept unfilled
    // There is no line for 1003, although Watch returned true for it: the result tells that the
    // stream is running, not that a moment was stored.
    EXPECT_EQ(m.GetWatchLog(3), "3|Level 7\n1002|Splash gone {0}|0\n3|END");
    bool warned = false;
    // rfind with position 0 tests for a prefix. Other lines may be captured too, so the loop looks
    // for at least one matching warning.
    for (const auto& l : log.Lines()) warned |= l.type == engine::LogType::Warning && l.text.rfind("Watch => ", 0) == 0;
    EXPECT_TRUE(warned);
    EXPECT_EQ(m.GetDes(1003), "");
    EXPECT_EQ(m.GetDes(1001), "Splash");

    // With true the stream's description is dropped along with its moments, so the next begin is
    // refused just as for a number without a row.
    m.RemoveStreamWatch(3, true);  // the number leaves the index too
    m.BeginStreamWatch(3, {"8"});
    EXPECT_FALSE(m.IsRunning(3));
}

TEST_F(StopwatchTest, WithoutDescriptionsEveryNumberRecordsAndNothingIsSaved) {
    // With descriptions off, neither 42 nor 99999 needs a row, and their text is left empty
    // between the separators in the log.
    m.needLog(false);
    m.BeginStreamWatch(42);
    EXPECT_TRUE(m.Watch(42, 99999));
    EXPECT_EQ(m.GetWatchLog(42), "42|\n99999||0\n42|END");
    m.EndStreamWatch(42, true);
    EXPECT_FALSE(m.IsRunning(42));
    // The save was asked for with true, yet not even the folder is made.
    EXPECT_FALSE(fs::exists(dir / "ProcessStreamWatch"));
}

TEST_F(StopwatchTest, EndWithSaveWritesTheRecordUnderTheAccountFolder) {
    m.BeginStreamWatch(1);
    m.Watch(1, 1001);
    m.EndStreamWatch(1, true);
    EXPECT_FALSE(m.IsRunning(1));
    // The one record written (its name carries the second it was saved in).
    std::string path;
    // The name depends on the time of the save, so the test finds the file by listing the folder
    // instead of building its path.
    for (const auto& e : fs::directory_iterator(dir / "ProcessStreamWatch")) path = e.path().string();
    ASSERT_FALSE(path.empty());
    // psw_1_MM_dd_yyyy_HH_mm_ss
    std::string name = fs::path(path).filename().string();
    // Only the length is compared, as the date and time differ on each run. This relies on every
    // part being padded to a fixed width.
    ASSERT_EQ(name.size(), std::string("psw_1_12_18_2026_09_34_26").size());
    EXPECT_EQ(name.substr(0, 6), "psw_1_");
    EXPECT_EQ(fs::path(path).parent_path(), dir / "ProcessStreamWatch");
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "1|Start\n1001|Splash|0\n1|END");
    m.BeginStreamWatch(1);  // released streams begin again from nothing
    EXPECT_EQ(m.GetWatchLog(1), "1|Start\n1|END");
}

TEST_F(StopwatchTest, MissingOrBrokenTableTurnsTheManagerOff) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    };
    // No table at all, a table of zero bytes, and bytes that do not form a table must all end in
    // the same state.
    const Case cases[] = {{"missing", std::nullopt}, {"empty", std::string()}, {"junk", std::string("\xff\xff\xff\x7f junk")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.ResetForTests();
        m.SetTableSource([b = c.bytes] { return b; });
        m.BeginStreamWatch(1);
        EXPECT_FALSE(m.isValid());
        EXPECT_FALSE(m.Watch(1, 1001));
        EXPECT_EQ(m.GetWatchLog(1), "");
        EXPECT_EQ(m.Cost(1, 1001, 1002, false), -1);
    }
    // Close also turns it off; the scripts may turn it on again, and the table is read anew.
    m.ResetForTests();
    Table({{1, "Start", 0}, {1001, "Splash", 0}});
    m.BeginStreamWatch(1);
    // Copied before Close so that it can be compared with the id made by the second load.
    std::string firstLoad = m.loadId();
    EXPECT_EQ(firstLoad.size(), 36u);
    m.Close();
    EXPECT_FALSE(m.IsRunning(1));
    m.isValid(true);
    m.BeginStreamWatch(1);
    EXPECT_TRUE(m.Watch(1, 1001));
    EXPECT_NE(m.loadId(), firstLoad);
}

TEST_F(StopwatchTest, CostReportsGoOutAsLoadingEvents) {
    struct Sent {
        std::string name;
        DataCollectManager::Record fields;
        bool ignoreUserId;
    };
    std::vector<Sent> sent;
    DataCollectManager::Init();
    DataCollectManager::Instance()->SetSendTidyEvent(
        [&](const std::string& name, const DataCollectManager::Record& r, bool ignore, bool, const auto&) {
            sent.push_back({name, r, ignore});
        });
    m.SetServerAddresses([] { return std::vector<std::string>{"first:1", "second:2"}; });
    // The list has two addresses, so index 7 falls back to "second:2".
    engine::PlayerPrefs::SetInt("serverIdLocal", 7);  // past the end: the last address
    m.BeginStreamWatch(1);
    m.Watch(1, 1001);
    now += 1234;
    m.Watch(1, 1002);
    // The gap of 1234 ms is sent as seconds, "1.234". The extra values are read in pairs: "a"
    // takes "1", and "b" has no partner and is left out.
    m.RecordWatchCostTime(1, 1001, 1002, "prog_start", true, {"a", "1", "b"});
    // With false, the address and version fields are left out of the event.
    m.RecordWatchCostTime(1, 1002, 1001, "level", false);
    engine::ScopedLogCapture log;
    m.RecordWatchCostTime(1, 1001, 7777, "level", false);  // never recorded: warned, not sent
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "loading");
    EXPECT_TRUE(sent[0].ignoreUserId);
    const auto& f = sent[0].fields;
    EXPECT_EQ(f["loading_type"], "prog_start");
    EXPECT_EQ(f["time_period"], "1.234");
    EXPECT_EQ(f["load_id"], m.loadId());
    EXPECT_EQ(f["addressable"], "second:2");
    EXPECT_TRUE(f.contains("version"));
    EXPECT_EQ(f["a"], "1");
    EXPECT_FALSE(f.contains("b"));
    // Collected in iteration order, so the comparison also pins the order of the fields, with the
    // extra pairs last.
    std::vector<std::string> keys;
    for (auto it = f.begin(); it != f.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"loading_type", "time_period", "load_id", "addressable", "version", "a"}));
    EXPECT_FALSE(sent[1].fields.contains("addressable"));
    EXPECT_FALSE(sent[1].fields.contains("version"));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text, "RecordWatchCostTime level[1001 - 7777] missing");
}

TEST_F(StopwatchTest, ShippedTableDescribesTheCoreStreamsAndMoments) {
    // Without the variable the path is taken from the working directory, and the check for empty
    // content below stops the test if the file was not found there.
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/assets/startup/Resources/ProcessStreamWatch.bytes", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    ASSERT_FALSE(ss.str().empty());
    m.SetTableSource([bytes = ss.str()] { return std::optional<std::string>(bytes); });
    m.Init();
    ASSERT_TRUE(m.isValid());
    for (int32_t id : {1, 3, 1001, 1002, 1008, 10825, 10899}) EXPECT_NE(m.GetDes(id), "") << id;
    m.BeginStreamWatch(1);
    m.Watch(1, 1008, {"GameEnvironment Init"});
    // The result is the argument alone, so the text of row 1008 must be nothing but its
    // placeholder.
    EXPECT_EQ(m.Moments().at(0).des, "GameEnvironment Init");
}

// The save database records from a pool thread while the main thread records too.
TEST_F(StopwatchTest, ThreadedRecordsFromTwoThreadsAtOnce) {
    // Lets the pool thread use 2000 to 2004, which have no rows in the fixture's table.
    m.needLog(false);
    m.BeginStreamWatch(1);
    m.BeginStreamWatch(3);
    std::thread pool([&] {
        for (int i = 0; i < 500; ++i) {
            m.Watch(1, 2000 + i % 5);
            now.fetch_add(1);
        }
    });
    for (int i = 0; i < 500; ++i) {
        m.Watch(3, 10825);
        // The log and the cost are read only to overlap with the other thread's writes. Their
        // values depend on timing and are not checked.
        if (i % 50 == 0) m.GetWatchLog(1);
        m.Cost(1, 2000, 2001, true);
    }
    pool.join();
    size_t one = 0, three = 0;
    // Counted after the join, when no thread is writing. Each thread made 500 records in its own
    // stream, so a smaller count means a record was lost.
    for (const auto& mo : m.Moments()) (mo.streamId == 1 ? one : three)++;
    EXPECT_EQ(one, 500u);
    EXPECT_EQ(three, 500u);
}

}  // namespace process_stream_watch_manager_test
}  // namespace
