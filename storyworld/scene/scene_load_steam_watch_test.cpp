// The stream load stopwatch log: one line per mark with the milliseconds
// since Begin, written under the user's data folder in a file named by the
// date with its separators replaced, and emptied for the next load.

#include "storyworld/scene/scene_load_steam_watch.h"

#include <gtest/gtest.h>

#include "data/storage/user_data_folder.h"
#include "engine/file_reader.h"
#include "engine/testing/scratch_dir.h"

namespace storyworld {
namespace {
namespace scene_load_steam_watch_test {

struct ReadableStopwatch final : ISliceStopwatch {
    explicit ReadableStopwatch(double* now) : now_(now) {}
    void Restart() override { start_ = *now_; }
    void Stop() override {}
    double ElapsedMilliseconds() const override { return *now_ - start_; }
    double* now_;
    double start_ = 0;
};

TEST(SceneLoadSteamWatchTest, MarksAreWrittenToADatedFileAndCleared) {
    const auto root = engine::testing::ScratchDir("steam_watch_");
    const std::string previous = storage::UserDataFolder::Get();
    storage::UserDataFolder::Set(root.string());
    double now = 100;
    SceneLoadSteamWatch watch(std::make_unique<ReadableStopwatch>(&now), [] { return std::string("12/31/2026 08:14:55"); });
    watch.Begin();
    watch.Watch("collect");
    now += 12.7;
    watch.Watch("placed 3");
    const std::string path = watch.End();
    EXPECT_EQ(path, (root / "StreamLoadWatch" / "streamloadLog_12_31_2026_08_14_55.txt").string());
    std::string text;
    ASSERT_TRUE(engine::FileReader::ReadAll(path, text));
    EXPECT_EQ(text, "collect,t = 0 ms\nplaced 3,t = 12 ms\n");
    EXPECT_TRUE(watch.Lines().empty());
    storage::UserDataFolder::Set(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace scene_load_steam_watch_test
}  // namespace
}  // namespace storyworld
