/*
 * Ties items that share one fate to a group which counts them and acts when the last has done its
 * part. Init reads the cells from the level record and links the items standing there; during play
 * the items report back, and the group moves or drops them in its lists. Street lamps, lamp chains
 * and mailer cells act on the board or raise an event themselves. Button, power-link, book case
 * and cupboard groups only number their parts and keep lists.
 */
#include "match3/effects/groups/linked_item_groups.h"

#include <algorithm>

#include "match3/config/game_config.h"
#include "match3/items/chain_items.h"
#include "match3/items/game_item.h"
#include "match3/items/lamp_items.h"
#include "match3/items/multi_part_items.h"

namespace Core {

namespace {

// The dynamic path wins when a record has both. The result points into the record, so it is good
// only as long as the record lives.
const ArenaVector<RowCol>* CellsOf(const itemData* record) {
    if (record == nullptr) return nullptr;
    if (record->dynamicPath) return &*record->dynamicPath;
    if (record->path) return &*record->path;
    return nullptr;
}

// A false result tells the caller that the item was not listed, which is how the mailer group
// ignores a repeated notice.
bool Erase(std::vector<Item*>& list, Item* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// ---- street lamps ----------------------------------------------------------------

void StreetLampGroup::Init(const ItemGroupInitData& data) {
    // This has to come before initPathItems, which looks up its cells through logic_.
    logic_ = GameLogic::Instance;
    pathData = data.record;
    if (const auto* cells = CellsOf(data.record)) initPathItems(*cells);
}

void StreetLampGroup::initPathItems(std::span<const RowCol> cells) {
    for (RowCol at : cells) {
        GameCell* cell = groups::CellAt(logic_, at);
        GameItem* item = cell != nullptr ? cell->item() : nullptr;
        if (item == nullptr) continue;
        item->InitGroup(this);
        AddItemToGroup(item);
    }
}

void StreetLampGroup::AddItemToGroup(Item* item) {
    if (item == nullptr) return;
    // Both lists are searched, so a lamp stands in one of them at most. Its stage picks the list:
    // a lamp already lit at set-up counts as active from the start.
    if (std::find(m_list.begin(), m_list.end(), item) != m_list.end() ||
        std::find(m_activeList.begin(), m_activeList.end(), item) != m_activeList.end())
        return;
    (item->itemStage() == ItemStage::TriggerStage ? m_activeList : m_list).push_back(item);
}

// A lit lamp moves from the dark list to the active one. With three lamps, one of them lit at
// set-up, the first notice leaves one dark and returns; the second empties the dark list and
// starts the delay.
void StreetLampGroup::ItemNoticeGroup(Item* item, StableExeState) {
    if (Erase(m_list, item)) m_activeList.push_back(item);
    if (!m_list.empty() || m_activeList.empty() || goingOut_) return;
    // Never taken back, so a late notice cannot start a second delay.
    goingOut_ = true;
    // The lamps are found again where they stood: one taken off meanwhile is skipped.
    std::vector<std::pair<RowCol, Item*>> lit;
    // The delayed call works on this copy and does not touch the group. The stored lamp pointer is
    // only compared with what stands in the cell, not followed.
    for (Item* lamp : m_activeList) lit.emplace_back(lamp->getRowCol(), lamp);
    GameLogic* logic = logic_;
    groups::After(logic, GameConfig::StreetLampItemActivedDelayTime, [logic, lit] {
        for (const auto& [at, lamp] : lit) {
            GameCell* cell = groups::CellAt(logic, at);
            GameItem* there = cell != nullptr ? cell->item() : nullptr;
            if (there == lamp) groups::DestroyMember(there);
        }
    });
}

// ---- lamp chains ----------------------------------------------------------------

LampItemGroup::Registry& LampItemGroup::registry() {
    // Made on first use and never deleted, so no destructor runs at program exit.
    static auto* r = new Registry();
    return *r;
}

void LampItemGroup::Init(const ItemGroupInitData& data) {
    Registry& r = registry();
    // Group 0 has to be set up before the others, since it wipes whatever they had entered. This
    // stands ahead of the record check, so a group 0 without a lamp record still clears the
    // previous level's chains.
    if (indexID == 0) r = Registry();
    const auto* record = dynamic_cast<const LevelData::LampItemData*>(data.record);
    if (record == nullptr || !record->path || record->path->empty()) return;
    pathData = record;
    // A chain's number is its place in lampGroupData and lampLeftNumberList, so both must grow
    // together. Records turned away above take no number, and the number can therefore differ from
    // indexID.
    const int32_t index = r.lampGroupIndex;
    r.lampGroupData.push_back(record);
    // A cell listed by two chains belongs to the later one, because its entry is overwritten.
    for (RowCol at : *record->path) r.lampGroupRowColData[GameCell::GetCellKey(at.row, at.col)] = index;
    r.lampLeftNumberList.push_back(static_cast<int32_t>(record->path->size()));
    r.lampGroupIndex += 1;
}

// The registry is shared, so any lamp group can answer for any chain. When the cell is in no
// chain, groupIndex keeps the value the caller gave it.
const LevelData::LampItemData* LampItemGroup::getLampGroupData(RowCol position, int32_t& groupIndex) {
    Registry& r = registry();
    auto it = r.lampGroupRowColData.find(GameCell::GetCellKey(position.row, position.col));
    if (it == r.lampGroupRowColData.end()) return nullptr;
    groupIndex = it->second;
    return r.lampGroupData[static_cast<std::size_t>(it->second)];
}

void LampItemGroup::checkShouldDestroyWholeGroup(RowCol position) {
    Registry& r = registry();
    auto it = r.lampGroupRowColData.find(GameCell::GetCellKey(position.row, position.col));
    if (it == r.lampGroupRowColData.end()) return;
    const auto i = static_cast<std::size_t>(it->second);
    // Each call counts as one lamp lit, whichever cell of the chain it names, so a lamp must
    // report once only. A chain of four goes 3, 2, 1 and is removed at 0.
    r.lampLeftNumberList[i] -= 1;
    if (r.lampLeftNumberList[i] > 0) return;
    GameLogic* logic = GameLogic::Instance;
    // The lamps are looked up by cell at this moment; the registry holds no item pointers.
    for (RowCol at : *r.lampGroupData[i]->path) groups::DestroyMember(groups::ItemAt(logic, at, ItemType::Lamp));
}

// ---- mailer cells -----------------------------------------------------------------

void MailerItemGroup::Init(const ItemGroupInitData& data) {
    logic_ = GameLogic::Instance;
    pathData = data.record;
    if (const auto* cells = CellsOf(data.record)) initPathItems(*cells);
}

void MailerItemGroup::initPathItems(std::span<const RowCol> cells) {
    for (RowCol at : cells) {
        Item* item = groups::ItemAt(logic_, at, ItemType::MailerMap);
        // A cell named twice must be listed once, or the list would never run empty.
        if (item == nullptr || std::find(_mailMapList.begin(), _mailMapList.end(), item) != _mailMapList.end())
            continue;
        _mailMapList.push_back(item);
        item->InitGroup(this);
    }
}

void MailerItemGroup::ItemNoticeGroup(Item* item, StableExeState) {
    // The event fires when the last listed cell reports. A group that found no cells stays silent,
    // because there is nothing to erase.
    if (!Erase(_mailMapList, item) || !_mailMapList.empty() || noticed_) return;
    noticed_ = true;
    if (logic_ != nullptr) logic_->gameEvents.GameNoticeGrass.invoke();
}

// ---- button and power-link chains -------------------------------------------------------

void ButtonsItemGroup::setBombWallNum(int32_t value, int32_t row, int32_t col) {
    // Without a wall on the cell the value is dropped. BombWallNum() hands out a reference, so
    // this replaces the old value and does not add to it.
    if (BombWallItem* wall = BombWallItem::getBombWallItem(row, col)) wall->BombWallNum() = value;
}

void ButtonsItemGroup::Init(const ItemGroupInitData& data) {
    // Only the fixed path counts here; a record with just a dynamic path leaves the group idle.
    if (data.record == nullptr || !data.record->path || data.record->path->empty()) return;
    pathData = data.record;
    path.assign(data.record->path->begin(), data.record->path->end());
    initPathItems(path);
}

void ButtonsItemGroup::initPathItems(std::span<const RowCol> cells) {
    for (RowCol at : cells) {
        if (BombWallItem* wall = BombWallItem::getBombWallItem(at.row, at.col)) {
            wall->initItemDir();
            // The wall stores the chain's index in one byte, so indexID has to be set before Init
            // and fit 0 to 255. A wall on two chains collects both indices.
            wall->addButtonGroup(static_cast<uint8_t>(indexID));
        }
    }
}

void PowerLinkItemGroup::setPowerLinkNum(int32_t value, int32_t row, int32_t col) {
    if (PowerLinkItem* link = PowerLinkItem::getPowerLinkItem(row, col)) link->PowerLinkNum() = value;
}

// Set up like the button chains: fixed path only, with the group keeping its own copy of the
// cells.
void PowerLinkItemGroup::Init(const ItemGroupInitData& data) {
    if (data.record == nullptr || !data.record->path || data.record->path->empty()) return;
    pathData = data.record;
    path.assign(data.record->path->begin(), data.record->path->end());
    initPathItems(path);
}

void PowerLinkItemGroup::initPathItems(std::span<const RowCol> cells) {
    for (RowCol at : cells) {
        if (PowerLinkItem* link = PowerLinkItem::getPowerLinkItem(at.row, at.col)) {
            link->initItemDir();
            // The index is cut to one byte here as well.
            link->addPowerLinkGroup(static_cast<uint8_t>(indexID));
        }
    }
}

}  // namespace Core

namespace Core {

// ---- book cases -------------------------------------------------------------------

void BookCaseItemGroup::Init(const ItemGroupInitData& data) {
    const itemData* record = data.record;
    if (record == nullptr || !record->path.has_value() || record->path->empty()) return;
    pathData = record;
    bookCaseList.clear();
    bookCaseOriList.clear();
    initPathItems(*record->path);
}

void BookCaseItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    for (RowCol at : cells) {
        GameCell* cell = groups::CellAt(logic, at);
        auto* part = cell != nullptr ? dynamic_cast<BookCaseItem*>(cell->item()) : nullptr;
        if (part == nullptr) continue;
        // Each part gets the cells of the whole case, so that it can tell on which sides the case
        // goes on.
        part->initItemDir(cells);
        bookCaseList.push_back(part);
        // Both lists start equal. Hits shorten only bookCaseList; this one keeps every part until
        // the next Init.
        bookCaseOriList.push_back(part);
        part->groupId = indexID;
    }
}

void BookCaseItemGroup::onBookCaseHit(BookCaseItem* part) {
    // The part's level must be lowered before this call. A part hit from level 2 to 1 stays in the
    // live list; one that reaches 0 leaves it.
    if (part == nullptr || part->level() != 0) return;
    auto it = std::find(bookCaseList.begin(), bookCaseList.end(), part);
    if (it != bookCaseList.end()) bookCaseList.erase(it);
}

int32_t BookCaseItemGroup::getGroupLevel() const {
    int32_t sum = 0;
    for (const BookCaseItem* part : bookCaseList) sum += part->level();
    return sum;
}

// ---- cupboards --------------------------------------------------------------------

void CupBoardItemGroup::Init(const ItemGroupInitData& data) {
    if (data.cupBoards == nullptr) return;
    cupBoardDic.clear();
    cupBoardAliveDic.clear();
    int32_t number = 1;
    // The number rises for every record, even one whose cells hold no cupboard, so it always
    // matches the record's place in the level.
    for (const LevelData::BasePathItemData& record : *data.cupBoards) setGroupIndex(number++, record.path);
}

void CupBoardItemGroup::setGroupIndex(int32_t number, std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    for (RowCol at : cells) {
        GameCell* cell = groups::CellAt(logic, at);
        auto* part = cell != nullptr ? dynamic_cast<CupBoardItem*>(cell->item()) : nullptr;
        if (part == nullptr) continue;
        // The entry is made when the first part turns up, so a number without parts has none and
        // the getters return null. It comes before the ownership check: a record whose parts all
        // belong to earlier cupboards gets an empty list instead of null.
        if (static_cast<int32_t>(cupBoardDic.size()) < number && cupBoardDic.find(number) == cupBoardDic.end()) {
            cupBoardDic[number];
            cupBoardAliveDic[number];
        }
        // Zero means not yet claimed, which is why the numbers start at 1. The first record to
        // reach a part keeps it.
        if (part->groupIndex != 0) continue;
        auto all = cupBoardDic.find(number);
        if (all == cupBoardDic.end()) continue;
        all->second.push_back(part);
        cupBoardAliveDic[number].push_back(part);
        part->groupIndex = number;
    }
}

const std::vector<CupBoardItem*>* CupBoardItemGroup::getGroupItems(int32_t number) const {
    auto it = cupBoardDic.find(number);
    return it == cupBoardDic.end() ? nullptr : &it->second;
}

// The pointer leads into the map, so its contents shrink as parts are spent, and the next Init
// makes it invalid.
const std::vector<CupBoardItem*>* CupBoardItemGroup::getAliveItems(int32_t number) const {
    auto it = cupBoardAliveDic.find(number);
    return it == cupBoardAliveDic.end() ? nullptr : &it->second;
}

void CupBoardItemGroup::OnCupBoardItemHit(int32_t number, CupBoardItem* part) {
    auto it = cupBoardAliveDic.find(number);
    if (it == cupBoardAliveDic.end()) return;
    auto at = std::find(it->second.begin(), it->second.end(), part);
    // Only the live list shrinks; cupBoardDic still names all parts of the cupboard.
    if (at != it->second.end()) it->second.erase(at);
}

}  // namespace Core
