/*
 * Runs the level's own genEffectLogic over a table of match types and checks both the returned
 * piece and the level's tally of made pieces. A type that leaves a piece must give the right kind
 * at the asked cell and raise the tally by one; the others must give null and leave the tally as
 * it was.
 */
#include "match3/effects/gen_effect_logic.h"

#include <gtest/gtest.h>

#include "match3/items/special_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace gen_effect_logic_test {

using testing::ItemLevel;

TEST(GenEffectLogicTest, MatchTypesMakeTheirSpecialAndCountIt) {
    ItemLevel level({"123", "231", "312"});
    GameLogic& L = level.L();
    const std::vector<GameCell*> alongRow = {level.cell(1, 0), level.cell(1, 1), level.cell(1, 2)};
    const std::vector<GameCell*> alongCol = {level.cell(0, 1), level.cell(1, 1), level.cell(2, 1)};
    // A None in made marks a type that leaves nothing; line is compared only for a Line, so the
    // other rows carry Sum.
    struct Case {
        MatchType type;
        const std::vector<GameCell*>* cells;
        ItemType made;
        LineType line;
    };
    for (const Case& c : {Case{MatchType::EffectFour, &alongRow, ItemType::Four, LineType::Sum},
                          Case{MatchType::EffectLine, &alongRow, ItemType::Line, LineType::Column},
                          Case{MatchType::EffectLine, &alongCol, ItemType::Line, LineType::Row},
                          Case{MatchType::EffectBomb, &alongCol, ItemType::Bomb, LineType::Sum},
                          Case{MatchType::EffectFive, &alongRow, ItemType::Five, LineType::Sum},
                          Case{MatchType::Normal, &alongRow, ItemType::None, LineType::Sum},
                          Case{MatchType::Selected, &alongRow, ItemType::None, LineType::Sum},
                          Case{MatchType::Cleaner, &alongRow, ItemType::None, LineType::Sum}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // This has to be a copy: after is bound as a reference, and two references to one live map
        // would always compare equal.
        const auto before = L.levelEliminate->getLevelEliminateEffectNum();
        // Cell (2, 1) is not in alongRow, so the position must come from the arguments and not
        // from the match cells.
        std::shared_ptr<GameItem> special = L.genEffectLogic->genEffect(c.type, 2, 1, *c.cells);
        const auto& after = L.levelEliminate->getLevelEliminateEffectNum();
        if (c.made == ItemType::None) {
            EXPECT_EQ(special, nullptr);
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->itemType, c.made);
        EXPECT_EQ(special->getRowCol(), RowCol(2, 1));
        if (c.made == ItemType::Line) {
            EXPECT_EQ(static_cast<LineItem*>(special.get())->lineType(), c.line);
        }
        // Adds up all kinds, so the check below is on the total made, not on the key the piece was
        // counted under.
        auto count = [](const std::map<int32_t, int32_t>& m) {
            int32_t total = 0;
            for (const auto& [kind, n] : m) total += n;
            return total;
        };
        EXPECT_EQ(count(after), count(before) + 1);
    }
}

}  // namespace gen_effect_logic_test
}  // namespace
}  // namespace Core
