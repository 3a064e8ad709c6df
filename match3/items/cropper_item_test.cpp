// The cropper: its record, collecting by pieces and hammers, the wait before
// its drive, the drive to the board edge, and copies.

#include <gtest/gtest.h>

#include <memory>

#include "match3/board/data_id_maps.h"
#include "match3/items/cropper_item.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace cropper_item_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 1005, kDrive = 3002;

// Appends one record, creating the optional list on first use. The order of calls matters: it
// becomes the order of the records, which the first test reads back as SortId, so the second call
// gives 1.
void Record(LevelData& d, int32_t row, int32_t col, int32_t num, int32_t color) {
    if (!d.CropperItemDatas) d.CropperItemDatas.emplace();
    LevelData::CropperItemData record;
    record.row = row;
    record.col = col;
    record.Num = num;
    record.corlor = color;
    d.CropperItemDatas->push_back(std::move(record));
}

// Creates the cropper through the data id map, so the id picks the direction, and then places it.
// The cell should be one that was given to Record, since number and colour are recorded per cell.
CropperItem* Put(ItemLevel& level, int32_t dataId, int32_t r, int32_t c) {
    auto made = std::static_pointer_cast<CropperItem>(
        DataIdMaps::newByDataId(ItemType::Cropper, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

TEST(Cropper, ARecordWithoutNumberOrColourCollectsSixOfColourSix) {
    ItemLevel level({"###"}, [](LevelData& d) {
        Record(d, 0, 0, 0, 0);
        Record(d, 0, 2, 4, 2);
    });
    auto* first = Put(level, 111, 0, 0);
    auto* second = Put(level, 112, 0, 2);
    // The zeros in the record fall back to 6 pieces and Color6. The level starts at the number
    // still to collect, so it is 6 too.
    EXPECT_EQ(first->TargetNum, 6);
    EXPECT_EQ(first->TargetColorType, ColorType::Color6);
    EXPECT_EQ(first->level(), 6);
    EXPECT_EQ(first->_dir, AroundDir::Right);
    EXPECT_EQ(first->secondCustomData(), static_cast<int32_t>(AroundDir::Right));
    EXPECT_TRUE(first->forbidMatch);
    EXPECT_EQ(second->SortId, 1);
    EXPECT_EQ(second->TargetColorType, ColorType::Color2);
    EXPECT_EQ(second->_dir, AroundDir::Top);
}

TEST(Cropper, PiecesAndHammersFillItAndItsWaitFollowsHowItWasFilled) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::Cropper, {kHit});
    tables.apply();
    ItemLevel level({"###"}, [](LevelData& d) { Record(d, 0, 1, 3, 1); });
    auto* cropper = Put(level, 110, 0, 1);
    // The count goes up by one whatever piece is passed: here it is the cropper itself, further
    // down a null. The level is what remains, 3 - 1 = 2.
    level.inFrame([&] { cropper->GetNeedColor(level.piece(0, 1)); });
    EXPECT_EQ(cropper->curCollectNum, 1);
    EXPECT_EQ(cropper->level(), 2);
    level.hit(kHit, 0, 1, HitProperty(HitSource::Hammer, ColorType::None, HitSource::None, -1));
    EXPECT_EQ(cropper->curCollectNum, 2);  // a hammer counts as one piece
    EXPECT_EQ(cropper->level(), 1);
    level.hit(kHit, 0, 1);  // below level 1: finished at once
    EXPECT_EQ(cropper->curCollectNum, 3);
    EXPECT_TRUE(cropper->CollectEnd());
    EXPECT_EQ(level.piece(0, 1), cropper);  // it stays at level 0
    // Hits took part in filling this one, so its wait is 22 frames, not the 75 of the cropper
    // below.
    EXPECT_FLOAT_EQ(cropper->getDelayTime(), GameLogic::OriFrameToTime(22));
    // Filled by pieces only, the blade is still low: 75 frames.
    ItemLevel other({"#"}, [](LevelData& d) { Record(d, 0, 0, 1, 1); });
    auto* filled = Put(other, 110, 0, 0);
    other.inFrame([&] { filled->GetNeedColor(nullptr); });
    EXPECT_TRUE(filled->CollectEnd());
    EXPECT_FLOAT_EQ(filled->getDelayTime(), GameLogic::OriFrameToTime(75));
}

TEST(Cropper, DrivesToTheEdgeHittingEachCellAndLeaves) {
    HitTables tables;
    tables.hit(kDrive);
    tables.hit(3001);
    tables.row(ItemType::Color, {kDrive});
    tables.apply();
    // Column 2 of 9, facing right: columns 3 to 8 are the path, while columns 0 and 1 lie behind
    // it.
    ItemLevel level({"###123123"}, [](LevelData& d) { Record(d, 0, 2, 1, 1); });
    auto* cropper = Put(level, 111, 0, 2);
    std::vector<int32_t> order;
    level.L().gameEvents.onItemDestroy += [&](Item* item) {
        if (item->itemType == ItemType::Color) order.push_back(item->col());
    };
    // Nothing has been collected yet, so StartMove does not check the count itself; that is left
    // to its caller.
    level.inFrame([&] { cropper->StartMove(); });
    EXPECT_FALSE(cropper->isNotMoving());
    // Ends once the cropper has left its cell. The bound of 200 frames makes a drive that never
    // finishes fail the checks below instead of hanging.
    for (int i = 0; i < 200 && level.piece(0, 2) != nullptr; ++i) level.frame();
    // Ascending columns show that the cells are hit one after another in the direction of the
    // drive, with none skipped.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(level.piece(0, 2), nullptr);
    EXPECT_EQ(cropper->recycleLock(), 0);
}

TEST(Cropper, ACopyIsAnotherObjectWithTheSameState) {
    ItemLevel level({"##"}, [](LevelData& d) { Record(d, 0, 0, 4, 3); });
    auto* cropper = Put(level, 113, 0, 0);
    level.inFrame([&] { cropper->GetNeedColor(nullptr); });
    auto copy = std::static_pointer_cast<CropperItem>(cropper->clone());
    ASSERT_NE(copy.get(), cropper);
    EXPECT_TRUE(copy->isClone);
    // The hash code is shared, so it cannot tell the copy from its source; isClone and the address
    // can.
    EXPECT_EQ(copy->GetHashCode(), cropper->GetHashCode());
    EXPECT_EQ(copy->TargetNum, 4);
    EXPECT_EQ(copy->curCollectNum, 1);
    EXPECT_EQ(copy->TargetColorType, ColorType::Color3);
    EXPECT_EQ(copy->_dir, AroundDir::Bottom);
    // The progress is carried over with the target: 4 - 1 = 3 still to collect.
    EXPECT_EQ(copy->level(), 3);
}

}  // namespace cropper_item_test
}  // namespace
}  // namespace Core
