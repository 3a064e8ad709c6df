#pragma once
// Parts of a larger piece drawn over several cells (book cases, cupboards,
// rose conveyors). Each part is a one-cell item with its own level; hits wear
// the parts down but none leaves on its own: the whole piece goes at once
// when its last part is spent. Rose conveyor parts also step along their path
// after every used move.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/core/dir_utility.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;
class IBookCaseItemGroup;
class IRoseConveyorItemGroup;

// What the three parts share: fixed, line items, never destroyed by their cell.
template <class Self, ItemType Type>
class MultiPartItem : public FixedItem<Self, Type>, public IWholeIncome {
public:
    MultiPartItem() { this->isLineItem_ = true; }
    bool IsUseUniversalDestroy() const override { return false; }
};

class BookCaseItem : public MultiPartItem<BookCaseItem, ItemType::Bookcase>, public ILevelSubIncome {
public:
    // Ids 282 to 285 give levels 1 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<BookCaseItem> getItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(BookCaseItem& copy) const;

    int32_t groupId = 0;
    int32_t lastHitLevel = 0;
    AroundDir aroundDirs = AroundDir::None;

    // The sides on which the path's neighbours of this part lie.
    void initItemDir(std::span<const RowCol> path);
    AroundDir getItemDir(const std::vector<RowCol>& neighbours) const;
    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void checkBoardDestroy();
    void execDestroy(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void reuse() override;

private:
    std::vector<IBookCaseItemGroup*> groups() const;
};

class CupBoardItem : public MultiPartItem<CupBoardItem, ItemType::CupBoard> {
public:
    // Id 161 gives level 1.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CupBoardItem> GetItem(int32_t row, int32_t col, bool isClone);
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(CupBoardItem& copy) const;

    // 1-based number of the cupboard in the level's list, 0 until the group sets it.
    int32_t groupIndex = 0;

    // Connected sides and corners: neighbours of the same cupboard still on the board.
    int32_t getAroundDir() const;
    bool isValidCupBoardItem(int32_t row, int32_t col) const;
    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void checkBoardDestroy();
    void execDestroy(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;
};

class RoseConveyorItem : public MultiPartItem<RoseConveyorItem, ItemType::RoseConveyor>, public ILevelSubIncome {
public:
    // Path directions.
    static constexpr int32_t LeftToRight = 1, RightToLeft = 2, TopToBottom = 3, BottomToTop = 4;

    // Id 294 gives level 2.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<RoseConveyorItem> getItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(RoseConveyorItem& copy) const;

    int32_t groupId = 0;
    int32_t lastHitLevel = 0;
    bool _isSetStableEnd = false;

    void setViewDataBase();
    // One step along the path; isEnd wraps from the last cell to the first under the board mask.
    void moveCell(RowCol from, RowCol to, bool isEnd, int32_t fromDir, int32_t toDir);
    static RowCol GetMoveFromRowCol(int32_t row, int32_t col, int32_t direction);
    static RowCol GetMoveToRowCol(int32_t row, int32_t col, int32_t direction);
    void execItemLogic(HitProperty hitProperty) override;
    void checkConveyorDestroy();
    void execDestroy(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void reuse() override;

private:
    void reportStepEnd();
    std::vector<IRoseConveyorItemGroup*> groups() const;
};

}  // namespace Core
