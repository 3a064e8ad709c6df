// A level with several kinds of groups, played twice from the same record
// and the same script, leaves the same trace.

#include <gtest/gtest.h>

#include <sstream>

#include "match3/effects/groups/hard_blanket_item_group.h"
#include "match3/effects/groups/pot_stand_item_group.h"
#include "match3/effects/groups/rainbow_tube_item_group.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace group_replay_test {

using namespace testing;

// Builds the level, runs the script and returns one string per snapshot: 13 for each of the three
// moves and one at the end, 40 in all. The fixtures are local, so a second call starts from a new
// level.
std::vector<std::string> Play() {
    FakeMembers members;
    ViewParams params;
    params.set(ItemType::RainbowTubePipe, {{"HitDuration", 0.05f}});
    params.set(ItemType::RainbowTube, {{"DelayRunDestroy", 0.1f}});
    GroupLevel level({"###.....", "#.#.....", "#.#.....", "........", "######..", "........", "##.##...", "........"},
                     [](LevelData& d) {
                         // The order of the records decides the index used below: this tube is 0
                         // and the one in column 2 is 1.
                         AddRecord<LevelData::RainbowTubeItemData>(d, ItemType::RainbowTube, {{0, 0}, {1, 0}, {2, 0}})
                             .color = 1;
                         AddRecord<LevelData::RainbowTubeItemData>(d, ItemType::RainbowTube, {{0, 2}, {1, 2}, {2, 2}})
                             .color = 3;
                         AddRecord<LevelData::DirPathItemData>(d, ItemType::HardBlanket, {{4, 0}, {4, 1}, {4, 2}});
                         AddRecord<LevelData::DirPathItemData>(d, ItemType::HardBlanket, {{4, 3}, {4, 4}, {4, 5}});
                         AddRecord<LevelData::PotStandItemData>(d, ItemType::PotStand, {{6, 0}, {6, 1}}).initState = 1;
                         AddRecord<LevelData::PotStandItemData>(d, ItemType::PotStand, {{6, 3}, {6, 4}}).initState = 0;
                     });
    level.goals.movesLeft = 9;
    std::vector<std::string> trace;
    auto snapshot = [&] {
        std::ostringstream out;
        for (const std::string& row : BoardRows(level.L())) out << row << '/';
        for (int32_t r = 0; r < level.L().rows; ++r)
            for (int32_t c = 0; c < level.L().cols; ++c)
                for (ItemType t : {ItemType::RainbowTube, ItemType::RainbowTubePipe, ItemType::HardBlanket, ItemType::PotStand})
                    if (Item* it = level.cell(r, c)->getItemByType(t))
                        out << ToInt(t) << '@' << r << ',' << c << ':' << it->level() << ':'
                            << static_cast<int>(it->itemStage()) << ' ';
        trace.push_back(out.str());
    };
    auto tube = [&](int i) { return level.group<RainbowTubeItemGroup>(EItemGroup::EIGRainbowTubeGroup, i); };
    auto blanket = [&](int i) { return level.group<HardBlanketItemGroup>(EItemGroup::EIGHardBlanket, i); };
    const HitProperty bomb(HitSource::Bomb, ColorType::None, HitSource::None, 11);
    for (int move = 0; move < 3; ++move) {
        level.inFrame([&] {
            // Each move has a tube hit guid of its own, 20, 21 and 22, and move % 2 strikes tube
            // 0, 1 and 0.
            tube(move % 2)->RainbowTubeOnHit(HitProperty(HitSource::Bomb, ColorType::None, HitSource::None, 20 + move));
            // Columns 1 and 4 are the second cell of their blanket, so CalculateLevel gives 0 and
            // onHit cuts it to one cell. Move 2 finds blanket 0 already cut; the cell is off its
            // path, which gives 0 again.
            blanket(move % 2)->blanket()->setLevel(blanket(move % 2)->CalculateLevel({4, 1 + 3 * (move % 2)}));
            blanket(move % 2)->onHit(bomb);
        });
        for (int f = 0; f < 12; ++f) {
            level.frame();
            snapshot();
        }
        level.useStep();
        level.stablePhase();
        snapshot();
        level.nextSwap();
    }
    // A fly-off lasts about 1.1 s, or 69 frames of 16 ms, so 80 frames let the last blanket go
    // before the final snapshot.
    level.frames(80);
    snapshot();
    return trace;
}

TEST(GroupReplay, ALevelWithSeveralGroupsReplaysToTheSameTrace) {
    const std::vector<std::string> first = Play();
    const std::vector<std::string> second = Play();
    // The loop indexes both traces by the length of the first, so the sizes have to match before
    // it runs.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
    // The groups did act: the trace changes along the way.
    EXPECT_NE(first.front(), first.back());
}

}  // namespace group_replay_test
}  // namespace
}  // namespace Core
