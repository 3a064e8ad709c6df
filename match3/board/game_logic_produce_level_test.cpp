#include "match3/board/game_logic_produce_level.h"

#include <gtest/gtest.h>

#include "match3/items/game_item.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/produce_rule.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace game_logic_produce_level_test {

using testing::MakeLevel;
using testing::RunningLevel;

// The board scan takes each id's test once; it must count what the produce
// rule's count (every item asked one by one) gives, for every kind of test:
// colours, line, wrap and colour-bomb pieces, plain types, a held piece, and
// ids with no test.
TEST(ProduceLevelCount, EveryProduceIdCountsAsAskingEachItem) {
    auto record = MakeLevel({"12rcfb*y", "34561234", "56123412", "21#x3456"});
    record->stack[2][0] = StackDataId::IceBall1;
    record->stack[2][3] = StackDataId::Cage1;
    RunningLevel level(record.get());
    GameLogic* logic = level.logic.get();
    ASSERT_TRUE(level.cell(2, 0)->item()->hasChildItem());

    int32_t matched = 0;
    for (int32_t id = -1; id <= ProduceItemDataId::Max + 1; ++id) {
        const int32_t want = PQRule::CountOnBoard(logic, id);
        EXPECT_EQ(GameLogicProduceLevel::CountOnBoard(logic, id), want) << "produce id " << id;
        if (want > 0) ++matched;
    }
    // The board holds pieces of many ids, so the table above is not all zeros.
    EXPECT_GE(matched, 8);
}

}  // namespace game_logic_produce_level_test
}  // namespace
}  // namespace Core
