/*
 * Checks ColorManager on real GameLogic objects made from small levels with chosen weights, fixed
 * pieces and start value. Colours does the whole setup, and the tests then read the lists or draw
 * from them. Where the order depends on the shuffle, a test sorts, counts or repeats the draws on
 * a copy of the generator instead of naming an order.
 */
#include "match3/board/color_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "match3/core/match3_exception.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace color_manager_test {

using testing::MakeLevel;

// Runs the two colour steps in the order they depend on. logic keeps using the level record
// through a raw pointer, so record is declared first and destroyed last.
struct Colours {
    explicit Colours(std::vector<int32_t> weights, std::vector<std::string> rows = {"...", "..."}, int32_t seed = 11) {
        record = MakeLevel(rows, seed, std::move(weights));
        logic = std::make_unique<GameLogic>();
        logic->init(record.get());
        logic->colorManager->initRandomColors();
        logic->colorManager->initFixedRandColors();
    }
    ColorManager& cm() { return *logic->colorManager; }
    std::unique_ptr<LevelData> record;
    std::unique_ptr<GameLogic> logic;
};

TEST(ColorManager, WeightsBuildTheDrawListAndTheUsedColours) {
    // The weights add up to six entries: three of colour 1, two of colour 3 and one butterfly,
    // which counts in the draw list but not in existColors.
    Colours c({3, 0, 2, 0, 0, 0, 1});
    EXPECT_EQ(c.cm().existColors, (std::vector<ColorType>{ColorType::Color1, ColorType::Color3}));
    std::map<ColorType, int> counts;
    for (ColorType t : c.cm().randomColors) ++counts[t];
    EXPECT_EQ(c.cm().randomColors.size(), 6u);
    EXPECT_EQ(counts[ColorType::Color1], 3);
    EXPECT_EQ(counts[ColorType::Color3], 2);
    EXPECT_EQ(counts[ColorType::ColorButterFly], 1);
}

TEST(ColorManager, NoWeightsMeanNoColoursAnywhere) {
    Colours c({0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(c.cm().randomColors.empty());
    EXPECT_TRUE(c.cm().existColors.empty());
    for (ColorType t : c.cm().fixedRandomColors) EXPECT_EQ(t, ColorType::None);
    // An empty draw list gives no colour and draws nothing.
    const int64_t before = c.logic->randomizer.seed();
    EXPECT_EQ(c.cm().getRuntimeRandColor(c.logic.get()), ColorType::None);
    EXPECT_EQ(c.logic->randomizer.seed(), before);
}

TEST(ColorManager, LettersTakeUsedColoursThatNoFixedPieceShows) {
    // Colours 2 and 4 stand on the board and colour 6 has no weight, which leaves 1, 3 and 5 for
    // the first three letters. They are sorted before the comparison because their order comes
    // from the shuffle.
    Colours c({1, 1, 1, 1, 1, 0, 0}, {"2.4", "..."});
    std::vector<ColorType> first(c.cm().fixedRandomColors.begin(), c.cm().fixedRandomColors.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<ColorType>{ColorType::Color1, ColorType::Color3, ColorType::Color5}));
    for (int k = 3; k < 6; ++k) EXPECT_EQ(c.cm().getFixedRandColor(k), ColorType::None);
    EXPECT_EQ(c.cm().getFixedColors(), (std::vector<ColorType>{ColorType::Color2, ColorType::Color4}));
}

TEST(ColorManager, ButterflyOnlyGivesNoPlainColourAndTheFactoryRefusesIt) {
    Colours c({0, 0, 0, 0, 0, 0, 4});
    EXPECT_TRUE(c.cm().existColors.empty());
    EXPECT_EQ(c.cm().getFixedRandColor(0), ColorType::None);
    EXPECT_EQ(c.cm().getRuntimeRandColor(c.logic.get()), ColorType::None);
    EXPECT_THROW(ColorItem::newByDataId(1, DataIdSource::UpDownProduce, c.logic.get(), 0, 0), Match3Exception);
}

TEST(ColorManager, RuntimeDrawFollowsTheWeightsAndNeverGivesTheButterfly) {
    // Nine of the fifteen entries are butterflies, so a draw from the full list would soon show
    // one. The six plain entries split 4 to 2, about 4000 and 2000 of the 6000 draws.
    Colours c({4, 2, 0, 0, 0, 0, 9});
    std::map<ColorType, int> counts;
    for (int i = 0; i < 6000; ++i) ++counts[c.cm().getRuntimeRandColor(c.logic.get())];
    EXPECT_EQ(counts.count(ColorType::ColorButterFly), 0u);
    const double ratio = static_cast<double>(counts[ColorType::Color1]) / counts[ColorType::Color2];
    EXPECT_NEAR(ratio, 2.0, 0.2);
}

TEST(ColorManager, RuntimeDrawTakesTheDrawnPlainEntryInShuffledOrder) {
    // Replays depend on the exact entry: the draw indexes the shuffled list
    // with the butterflies left out, one draw per colour. A second setup of
    // the list (another level) must replace what the draws index.
    Colours c({3, 1, 2, 0, 0, 0, 5}, {"...", "..."}, 23);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            // The plain list changes from six entries of colours 1 to 3 to seven of colours 3, 4
            // and 6, so draws from the old list would soon differ.
            c.logic->levelData->startColorWeights = {0, 0, 2, 4, 0, 1, 3};
            c.cm().initRandomColors();
        }
        std::vector<ColorType> plain;
        for (ColorType t : c.cm().randomColors)
            if (t != ColorType::ColorButterFly) plain.push_back(t);
        ASSERT_FALSE(plain.empty());
        // This copy makes the same draws beside the real generator. Equal seeds at the end show
        // that each colour took just one draw.
        Randomizer expected = c.logic->randomizer;
        for (int i = 0; i < 50; ++i) {
            const int32_t k = expected.rand(0, static_cast<int32_t>(plain.size()) - 1);
            ASSERT_EQ(c.cm().getRuntimeRandColor(c.logic.get()), plain[static_cast<size_t>(k)]) << i;
        }
        EXPECT_EQ(c.logic->randomizer.seed(), expected.seed());
    }
}

TEST(ColorManager, SameStartValueGivesSameOrderAndLetters) {
    // Both setups run two shuffles from start value 77, so the letters agree only if the first
    // shuffle used the generator equally in both.
    Colours a({2, 3, 1, 4, 2, 1, 1}, {"...", "..."}, 77), b({2, 3, 1, 4, 2, 1, 1}, {"...", "..."}, 77);
    EXPECT_EQ(a.cm().randomColors, b.cm().randomColors);
    EXPECT_EQ(a.cm().fixedRandomColors, b.cm().fixedRandomColors);
}

TEST(ColorManager, ShortWeightListsReadMissingSlotsAsZero) {
    Colours c({0, 5});
    EXPECT_EQ(c.cm().existColors, std::vector<ColorType>{ColorType::Color2});
    EXPECT_EQ(c.cm().randomColors.size(), 5u);
}

}  // namespace color_manager_test
}  // namespace
}  // namespace Core
