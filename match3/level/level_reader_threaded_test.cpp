// Reading level files on worker threads: the record is built off the main
// thread and handed over complete.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/log_console.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"

namespace {
namespace level_reader_threaded_test {

using namespace level_fixture;

// Index i - 1 holds level_i, so samples[2] in the second test is level_3.
std::vector<std::vector<uint8_t>> SampleBytes() {
    std::vector<std::vector<uint8_t>> all;
    for (int i = 1; i <= 4; ++i) {
        all.push_back(Bytes(ReadText(SourceDir() + "/assets/levels/level_" + std::to_string(i) + ".json"), true));
    }
    return all;
}

TEST(LevelDataReaderThreaded, ConcurrentReadsMatchOneRead) {
    const auto samples = SampleBytes();
    std::vector<std::string> expected;
    for (const auto& bytes : samples) expected.push_back(Describe(*LevelData::Load(bytes, "main")));
    // The range is valid only while the first sample holds at least 100 bytes; the cut copy must
    // be refused by each read.
    std::vector<uint8_t> broken(samples[0].begin(), samples[0].begin() + 100);

    engine::ScopedLogCapture log;
    std::atomic<int> mismatches{0};
    std::atomic<int> errors{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop changes it while workers run; the other captures
        // are references, which hold because join comes before those locals go.
        workers.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                // Neighbouring workers start one sample apart and wrap around, so the same bytes
                // get read from several threads: worker 5 in round 9 takes 14 % 4 = 2.
                const size_t i = static_cast<size_t>(t + round) % samples.size();
                LevelDataLoadResult r = LevelData::TryLoad(samples[i], "worker");
                if (!r || Describe(*r.levelData) != expected[i]) ++mismatches;
                if (!LevelData::TryLoad(broken, "broken")) ++errors;
                // Shared default record, read from every thread.
                if (r && r.levelData->getRandEffectData(-1, -1)->total != 5) ++mismatches;
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(mismatches.load(), 0);
    // 6 workers times 10 rounds give 60 refused reads, and the next line expects one logged error
    // for each.
    EXPECT_EQ(errors.load(), 60);
    EXPECT_EQ(log.Count(engine::LogType::Error), 60u);
}

TEST(LevelDataReaderThreaded, RecordHandedOverFromWorker) {
    const auto samples = SampleBytes();
    // The task borrows samples by reference, so get() must return before samples goes out of
    // scope.
    std::future<std::unique_ptr<LevelData>> pending =
        std::async(std::launch::async, [&] { return LevelData::Load(samples[2], "level_3"); });
    std::unique_ptr<LevelData> d = pending.get();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->levelId, 3);
    ASSERT_EQ(d->generatorGroups.size(), 1u);
    EXPECT_EQ(d->generatorGroups[0].dropRules.size(), 2u);
    // Reset has to bring back the value read from the file, 30, over the 99 written here.
    d->steps = 99;
    d->Reset();
    EXPECT_EQ(d->steps, 30);

    std::future<LevelDataLoadResult> failing = std::async(std::launch::async, [] {
        engine::ScopedLogCapture quiet;
        return LevelData::TryLoad(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}, "garbage");
    });
    LevelDataLoadResult bad = failing.get();
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("level \"garbage\""), std::string::npos) << bad.error;
}

}  // namespace level_reader_threaded_test
}  // namespace
