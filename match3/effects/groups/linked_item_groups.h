#pragma once
// Groups whose members take the hits and ask the group about the unit: street
// lamps that go out together once all are lit, the coloured lamps of a chain,
// the mailer floor cells, the wall pieces of button and power-link chains, and
// the parts of book cases and cupboards.

#include <map>
#include <vector>

#include "match3/effects/groups/group_support.h"
#include "match3/effects/item_group_manager.h"
#include "match3/items/item_group.h"

namespace Core {

class BookCaseItem;
class CupBoardItem;
class StreetLampItem;

class StreetLampGroup : public ItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void AddItemToGroup(Item* item) override;
    // A lamp a hit has just lit.
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    const std::vector<Item*>& GetNoActiveStreetLampItemList() const { return m_list; }
    const std::vector<Item*>& GetActiveStreetLampItemList() const { return m_activeList; }

private:
    GameLogic* logic_ = nullptr;
    std::vector<Item*> m_list;
    std::vector<Item*> m_activeList;
    bool goingOut_ = false;
};

// One group per lamp chain; the chains of a level share one registry, emptied
// when the level's first lamp group is built.
class LampItemGroup : public ILampItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    const LevelData::LampItemData* getLampGroupData(RowCol position, int32_t& groupIndex) override;
    void checkShouldDestroyWholeGroup(RowCol position) override;

    struct Registry {
        int32_t lampGroupIndex = 0;
        std::map<int32_t, int32_t> lampGroupRowColData;  // by cell key
        std::vector<const LevelData::LampItemData*> lampGroupData;
        std::vector<int32_t> lampLeftNumberList;
    };
    static Registry& registry();
};

class MailerItemGroup : public ItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    const std::vector<Item*>& mailMapList() const { return _mailMapList; }

private:
    GameLogic* logic_ = nullptr;
    std::vector<Item*> _mailMapList;
    bool noticed_ = false;
};

class ButtonsItemGroup : public ItemGroup, public IButtonsItemGroup {
public:
    void setBombWallNum(int32_t value, int32_t row, int32_t col) override;
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    std::vector<RowCol> path;
};

class PowerLinkItemGroup : public ItemGroup, public IPowerLinkItemGroup {
public:
    void setPowerLinkNum(int32_t value, int32_t row, int32_t col) override;
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    std::vector<RowCol> path;
};

// A book case: its parts decide when the case goes; the group keeps the lists.
class BookCaseItemGroup : public IBookCaseItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void onBookCaseHit(BookCaseItem* part) override;
    int32_t getGroupLevel() const;
    const std::vector<BookCaseItem*>& getGroupItem() const { return bookCaseList; }
    const std::vector<BookCaseItem*>& getOriGroupItem() const { return bookCaseOriList; }
    const std::vector<BookCaseItem*>& fullList() const override { return bookCaseOriList; }
    const std::vector<BookCaseItem*>& liveList() const override { return bookCaseList; }

private:
    std::vector<BookCaseItem*> bookCaseList;
    std::vector<BookCaseItem*> bookCaseOriList;
};

// Every cupboard of the level by its 1-based number; a part listed by two
// records belongs to the first.
class CupBoardItemGroup : public ICupBoardItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void setGroupIndex(int32_t number, std::span<const RowCol> cells);
    const std::vector<CupBoardItem*>* getGroupItems(int32_t number) const override;
    const std::vector<CupBoardItem*>* getGroupAliveItems(int32_t number) const { return getAliveItems(number); }
    const std::vector<CupBoardItem*>* getAliveItems(int32_t number) const override;
    void OnCupBoardItemHit(int32_t number, CupBoardItem* part) override;

private:
    std::map<int32_t, std::vector<CupBoardItem*>> cupBoardDic;
    std::map<int32_t, std::vector<CupBoardItem*>> cupBoardAliveDic;
};

}  // namespace Core
