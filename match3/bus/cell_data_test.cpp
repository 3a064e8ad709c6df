/*
 * Builds small cells from raw item type numbers and checks the cover test and the sort order,
 * including the results for an empty cell.
 */
#include "match3/bus/cell_data.h"

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace cell_data_test {

CellData With(std::initializer_list<int32_t> types) {
    CellData cell;
    for (int32_t t : types) cell.itemDatas.push_back(ItemData{static_cast<ItemType>(t), 1});
    cell.Sort();
    return cell;
}

TEST(CellData, CoversAreTheCoverLayerButTheRosePieces) {
    struct Case {
        std::initializer_list<int32_t> types;
        bool cover;
    };
    // 80006 and 80007 both exceed 70000, so only the rose exception makes their row false; in the
    // next row the scan passes 80006 and answers at 90001.
    const Case cases[] = {
        {{70002, 40001, 1}, true},  // a curtain over the piece
        {{80006, 80007, 1}, false},
        {{80006, 90001}, true},
        {{70000, 40001}, false},  // the layer starts above 70000
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(With(c.types).isHasCoverGameItem(), c.cover);
}

TEST(CellData, SortedHighestTypeFirst) {
    // Sorted to 70002, 40001, 2, 1.
    CellData cell = With({1, 40001, 70002, 2});
    ASSERT_EQ(cell.itemDatas.size(), 4u);
    EXPECT_EQ(cell.getTopItem().itemType, ItemType::CurtainMap);
    EXPECT_EQ(cell.itemDatas[3].itemType, ItemType::NormalMap);
    EXPECT_EQ(CellData{}.getTopItem(), ItemData{});
}

}  // namespace cell_data_test
}  // namespace
}  // namespace Core
