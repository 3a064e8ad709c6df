// The audio service's two maps: first row of an id wins, unknown ids play as
// themselves, base sounds have no module.

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "tables/sound_tables.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace sound_tables_test {

TEST(SoundEffectMap, RedirectsByFirstRowAndPlaysOtherIdsAsThemselves) {
    testing::TableFolder folder;
    folder.Put(SoundEffectMap::kTableName, samples::SoundEffects({{10, 1001}, {10, 2002}, {11, 0}, {std::nullopt, 77}}));
    SoundEffectMap map(folder.manager);
    EXPECT_EQ(map.getAudioId(10), 1001);
    EXPECT_EQ(map.getAudioId(11), 0);   // silenced
    EXPECT_EQ(map.getAudioId(0), 77);   // a row without Id redirects 0
    EXPECT_EQ(map.getAudioId(12), 12);  // no row
    EXPECT_EQ(map.Count(), 3u);
}

TEST(SoundEffectMap, AMissingOrEmptyTableLeavesEveryIdAsItselfAndIsTriedAgain) {
    testing::TableFolder folder;
    SoundEffectMap map(folder.manager);
    engine::ScopedLogCapture log;
    EXPECT_EQ(map.getAudioId(10), 10);
    EXPECT_TRUE(log.Contains("FlatbufferObjManager.GetObject Warning: SoundEffect/SoundEffect.bin"));
    // Delivered later: the next resolution builds the map.
    folder.Put(SoundEffectMap::kTableName, samples::SoundEffects({{10, 5}}));
    EXPECT_EQ(map.getAudioId(10), 5);

    testing::TableFolder empty;
    empty.Put(SoundEffectMap::kTableName, samples::SoundEffects({}));
    SoundEffectMap none(empty.manager);
    EXPECT_EQ(none.getAudioId(3), 3);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(AudioConfigMap, FirstRowWinsSilentlyAndRowsWithoutModulesAreBaseSounds) {
    testing::TableFolder folder;
    folder.Put(AudioConfigMap::kTableName,
               samples::AudioConfigs({{5, std::nullopt}, {6, std::vector<std::string>{}}, {7, std::vector<std::string>{"Farm"}},
                                      {5, std::vector<std::string>{"Late"}}}));
    AudioConfigMap map(folder.manager);
    engine::ScopedLogCapture log;
    ASSERT_TRUE(map.InitAudioConfig());
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(map.Count(), 3u);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_TRUE(AudioConfigMap::IsBaseSound(*map.Find(5)));  // the first row, not the later one with a module
    EXPECT_TRUE(AudioConfigMap::IsBaseSound(*map.Find(6)));
    EXPECT_FALSE(AudioConfigMap::IsBaseSound(*map.Find(7)));
    EXPECT_EQ(map.Find(8), nullptr);
    EXPECT_EQ(AudioConfigMap::AssetKey(7), "Audio_7");
}

}  // namespace sound_tables_test
}  // namespace
}  // namespace tables
