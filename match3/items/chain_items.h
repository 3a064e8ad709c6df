#pragma once
// Pieces of a chain that go off like a fuse: when one dies its partners die
// after it, one step at a time. Button walls and power links spread to the
// touching pieces of their link number; a candy cane runs from the dying
// part to the end of its path. While a chain burns, the columns of its
// doomed pieces hold: nothing falls into them until the chain has left.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/core/dir_utility.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"
#include "match3/level/record_arena.h"

namespace Core {

class GameCell;
class GameLogic;
class ICandyCaneItemGroup;

// What the button wall and the power link share; Self names the link number,
// the diagonals, the fuse delay and the cell mark.
template <class Self, ItemType Type>
class LinkedChainItem : public FixedItem<Self, Type>, public ILevelSubIncome {
public:
    LinkedChainItem() { this->isLineItem_ = true; }
    // Index ids of the group paths that include this piece.
    std::vector<uint8_t> addIndexGroup;
    // The link number: pieces with one number are one chain; -1 for none.
    int32_t linkNum = -1;
    bool isForbid = false;
    AroundDir aroundDirs = AroundDir::None;

    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(Self& copy) const;
    static Self* getChainItem(int32_t row, int32_t col);
    // The cell above holds a non-chain piece that does not fall.
    static bool checkTopItemForbidFall(int32_t row, int32_t col);
    void initItemDir();
    AroundDir getItemDir() const;
    void GetViewData() override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    // Exactly at level 0 the piece holds its column.
    void execItemLogic(HitProperty hitProperty) override;
    // The fuse step is scheduled, the piece goes, its column is released when the chain has left it.
    void execDestroy(HitProperty hitProperty) override;
    // Hits the touching pieces of the number with 3005 (each under a fresh hit id).
    static void noticeGroupExplode(int32_t row, int32_t col, int32_t number);
    void addForbidFall();
    // Releases the column this chain number holds once no piece of it is left there.
    void checkColForbidEnd(int32_t number);
    void reuse() override;
};

class BombWallItem : public LinkedChainItem<BombWallItem, ItemType::Buttons> {
public:
    static constexpr bool kDiagonals = true;
    // 88 gives level 5, any other id the id minus 35.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    int32_t& BombWallNum() { return linkNum; }
    void addButtonGroup(uint8_t id) { addIndexGroup.push_back(id); }
    static BombWallItem* getBombWallItem(int32_t row, int32_t col) { return getChainItem(row, col); }
    static float StepDelay();
    static int32_t& Mark(GameCell* cell);
    static const char* IncomeName() { return "Button_Decay"; }
};

class PowerLinkItem : public LinkedChainItem<PowerLinkItem, ItemType::PowerLink> {
public:
    static constexpr bool kDiagonals = false;
    // Ids 362 to 364 give levels 1 to 3.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    int32_t& PowerLinkNum() { return linkNum; }
    void addPowerLinkGroup(uint8_t id) { addIndexGroup.push_back(id); }
    static PowerLinkItem* getPowerLinkItem(int32_t row, int32_t col) { return getChainItem(row, col); }
    static float StepDelay();
    static int32_t& Mark(GameCell* cell);
    static const char* IncomeName() { return "PowerLink_Decay"; }
};

// A part of a candy cane, owned by its group in path order.
class CandyCaneItem : public FixedItem<CandyCaneItem, ItemType::CandyCane>, public ILevelSubIncome {
public:
    CandyCaneItem() { isLineItem_ = true; }
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandyCaneItem> getItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(CandyCaneItem& copy) const { copy.init(row(), col(), level(), true); }

    int32_t groupId = 0;
    bool isForbid = false;
    int32_t lastLevel = 0;
    bool isHead = false;

    ICandyCaneItemGroup* candyCaneGroup() const;
    CandyCaneItem* getCandyCaneItem(int32_t row, int32_t col, bool isSelfCount) const;
    static bool checkTopItemForbidFall(int32_t row, int32_t col);
    const ArenaVector<RowCol>* getPath() const;
    int32_t getPathIndex() const;
    int32_t getCandyCaneIndex() const;
    static Dir getDirection(RowCol a, RowCol b);
    int32_t getAroundDir(int32_t level) const;
    Dir getPathDir();
    void GetViewData() override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void execItemLogic(HitProperty hitProperty) override;
    // It and every later part become unhittable; the fuse goes on to the next part.
    void execDestroy(HitProperty hitProperty) override;
    void addForbidFall();
    void checkColForbidEnd();
    void reuse() override;

private:
    bool isUnhittablePartOfGroup(const CandyCaneItem* part) const;
};

}  // namespace Core
