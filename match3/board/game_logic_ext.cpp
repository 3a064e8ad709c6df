/*
 * Answers questions about the running board from the level passed in; the functions are static and
 * share no state of their own. Cell queries hand a lambda to scan, which walks the level's match
 * rectangle, so new results come row by row, left to right. Goal tests look up a test by target
 * id, and the first one that accepts the item decides. Cover helpers follow subItem links inward
 * from a stack. A goal report takes the item's cell position first, lets the goal's details move
 * it, and then writes it to the message.
 */
#include "match3/board/game_logic_ext.h"

#include <algorithm>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/game_item.h"
#include "match3/items/lamp_items.h"
#include "match3/items/map_items.h"
#include "match3/items/path_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/statue_items.h"
#include "match3/items/walker_items.h"
#include "match3/items/item_group.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/level_mode.h"

namespace Core {

namespace {


// Looks one level down and no further, so a colour under two covers is not found through the outer
// one. The caller must pass a non-null item.
bool HoldsChildOfType(const GameItem* item, int32_t type) {
    return item->hasChildItem() && static_cast<int32_t>(item->subItem()->itemType) == type;
}

bool ProduceIdIsColour(int32_t id) { return id <= 7 || (id >= 17 && id <= 22); }

}  // namespace

// Positions for which getCell gives null are dropped here, so a visitor can use its cell without
// testing it.
template <class Visit>
void GameLogicExt::scan(GameLogic* level, Visit&& visit) {
    // Both bounds are inclusive: min equal to max still visits one line of cells, and max below
    // min visits nothing.
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col)
            if (GameCell* cell = level->getCell(row, col)) visit(cell);
}

std::vector<GameCell*> GameLogicExt::getCellsByType(GameLogic* level, int32_t itemType, bool includeHeld) {
    std::vector<GameCell*> out;
    getCellsByType(level, itemType, out, includeHeld);
    return out;
}

void GameLogicExt::getCellsByType(GameLogic* level, int32_t itemType, std::vector<GameCell*>& list,
                                  bool includeHeld) {
    scan(level, [&](GameCell* cell) {
        bool take = false;
        // With -1 the held-item flag plays no part, and isUsed keeps holes in the board out of the
        // result.
        if (itemType == -1) {
            take = cell->isUsed() && cell->isEmpty();
        } else if (GameItem* item = cell->item()) {
            take = static_cast<int32_t>(item->itemType) == itemType || (includeHeld && HoldsChildOfType(item, itemType));
        }
        // The linear search covers what the caller had in the list as well; those entries keep
        // their place and new cells go behind them.
        if (take && std::find(list.begin(), list.end(), cell) == list.end()) list.push_back(cell);
    });
}

std::vector<RowCol> GameLogicExt::getPosByType(GameLogic* level, int32_t itemType, bool includeHeld) {
    std::vector<RowCol> out;
    scan(level, [&](GameCell* cell) {
        GameItem* item = cell->item();
        bool take = false;
        if (itemType == -1) {
            // There is no isUsed test here, so the board "1#x", "#23" gives three positions where
            // getCellsByType gives two cells.
            take = item == nullptr;
        } else if (item != nullptr) {
            take = static_cast<int32_t>(item->itemType) == itemType || (includeHeld && HoldsChildOfType(item, itemType));
        }
        if (take) out.push_back(cell->getRowCol());
    });
    return out;
}

// The predicate runs on used cells and need not test for that, but it must expect cells without an
// item. Unlike the type query, this appends without looking for duplicates.
void GameLogicExt::getCellsByFunc(GameLogic* level, std::vector<GameCell*>& collection,
                                  const CellPredicate& predicate) {
    scan(level, [&](GameCell* cell) {
        if (cell->isUsed() && predicate(cell)) collection.push_back(cell);
    });
}

std::vector<GameCell*> GameLogicExt::getCellsByEffect(GameLogic* level) {
    std::vector<GameCell*> out;
    getCellsByEffect(level, out);
    return out;
}

void GameLogicExt::getCellsByEffect(GameLogic* level, std::vector<GameCell*>& list) {
    scan(level, [&](GameCell* cell) {
        // Pieces already marked Destroy are listed too; getValidEffectCount leaves them out, so
        // its count can be lower than this list's size.
        if (GameItem* item = cell->item(); item != nullptr && item->isEffect()) list.push_back(cell);
    });
}

int32_t GameLogicExt::getValidEffectCount(GameLogic* level) {
    int32_t n = 0;
    scan(level, [&](GameCell* cell) {
        GameItem* item = cell->item();
        if (item != nullptr && item->isEffect() && !item->containStatus(GameItemStatus::Destroy)) ++n;
    });
    return n;
}

bool GameLogicExt::mapCanTouch(GameLogic* level, int32_t row, int32_t col) {
    GameCell* cell = level->getCell(row, col);
    return cell != nullptr && !cell->isHasCoverGameItem() && !cell->isHidden();
}

int32_t GameLogicExt::getColorItemNums(GameLogic* level, ColorType color) {
    // Counts over the level's own list for the type instead of scanning cells, so the match
    // rectangle sets no limit here. A missing list counts as zero.
    const auto* items = level->GetItems(ItemType::Color);
    if (items == nullptr) return 0;
    return static_cast<int32_t>(
        std::count_if(items->begin(), items->end(), [color](const Item* i) { return i->color() == color; }));
}

int32_t GameLogicExt::getPaintNumsWithColor(GameLogic* level, ColorType color) {
    const auto* items = level->GetItems(ItemType::PaintTube);
    if (items == nullptr) return 0;
    return static_cast<int32_t>(
        std::count_if(items->begin(), items->end(), [color](const Item* i) { return i->color() == color; }));
}

int32_t GameLogicExt::GetGrassMapItemNum(GameLogic* level) { return level->GetItemCount(ItemType::GrassMap); }

bool GameLogicExt::isNeedCollectItem(GameLogic* level, GameItem* item) {
    if (item == nullptr || level->levelMode == nullptr) return false;
    for (const Target& target : level->levelMode->getCurrTargets()) {
        const TargetTest* test = DataIdMaps::IsTargetItemMap().find(target.id);
        // A target id without a registered test is passed over, and later targets still get their
        // turn.
        if (test == nullptr) continue;
        // The return ends the loop even when the matching target is complete: with 2 of 2
        // collected the answer is false, whatever a later target would accept.
        if ((*test)(item) || (item->hasChildItem() && (*test)(item->subItem()))) return !target.isComplete();
    }
    return false;
}

// Works like isNeedCollectItem, except that a map item is tested by itself, with no look at a
// child.
bool GameLogicExt::isNeedCollectMap(GameLogic* level, MapItem* item) {
    if (item == nullptr || level->levelMode == nullptr) return false;
    for (const Target& target : level->levelMode->getCurrTargets()) {
        const TargetTest* test = DataIdMaps::IsTargetItemMap().find(target.id);
        if (test != nullptr && (*test)(item)) return !target.isComplete();
    }
    return false;
}

bool GameLogicExt::IsCanProduce(GameLogic* level, int32_t produceId) {
    // Dog treats only while some dog still walks toward its ball; the dogs are item
    // groups, reached through the slot the group manager fills.
    if (produceId == 76) {
        // A missing group manager, a missing dog list and an empty one all refuse the treat, since
        // any_of over nothing is false. This branch returns before the success test below, so the
        // dogs alone decide for this id.
        const std::vector<ItemGroup*>* dogs =
            level->itemGroups != nullptr ? level->itemGroups->GetItemGroupByGroupType(EItemGroup::EIGDog) : nullptr;
        if (dogs == nullptr) return false;
        return std::any_of(dogs->begin(), dogs->end(),
                           [](ItemGroup* dog) { return dog != nullptr && !dog->IsCompleteAndWaitDead(); });
    }
    // Without a level mode nothing is refused here. After success ids 4 and 18 still pass, while
    // 11 and 14 do not.
    if (level->levelMode != nullptr && level->levelMode->isSuccess() && !ProduceIdIsColour(produceId)) return false;
    return true;
}

StackItem* GameLogicExt::GetDeepestStackItem(StackItem* stack) {
    // isStackItem has to hold before the cast, because subItem gives a plain GameItem. For a cover
    // over a cover over a piece the loop stops at the inner cover; a single cover returns itself.
    while (stack != nullptr && stack->subItem() != nullptr && stack->subItem()->isStackItem())
        stack = static_cast<StackItem*>(stack->subItem());
    return stack;
}

// The cast selects the GameItem overload; without it this function would call itself without end.
GameItem* GameLogicExt::GetDeepestStackSubItem(StackItem* stack) { return GetDeepestStackSubItem(static_cast<GameItem*>(stack)); }

GameItem* GameLogicExt::GetDeepestStackSubItem(GameItem* item) {
    // The search starts at the child, so the item passed in is not a candidate: a plain piece that
    // holds nothing gives null, not itself. Null also comes back when the innermost cover is
    // empty.
    GameItem* held = item != nullptr ? item->subItem() : nullptr;
    while (held != nullptr) {
        if (!held->isStackItem()) return held;
        held = held->subItem();
    }
    return nullptr;
}

GameItem* GameLogicExt::GetStackSubItemByType(StackItem* stack, ItemType itemType) {
    // Starts at the stack itself, so asking for the cover's own type returns the cover, and of
    // several matches the outermost wins.
    GameItem* at = stack;
    while (at != nullptr) {
        if (at->itemType == itemType) return at;
        // An item that is not a stack ends the search, even if it holds a child.
        if (!at->isStackItem()) return nullptr;
        at = at->subItem();
    }
    return nullptr;
}

namespace {

// What some goals show beyond the collected item's cell: the reel's, blanket's
// and rainbow tube's direction, the windmill's type, the tile's skin, the
// street lamp's kind, the pocket watch's moves, the balloon's colour; the 2 x 2
// pieces report their centre and a dog its ball's cell.
void ReportTargetDetails(GameLogic* level, int32_t targetId, Item* item, OnTargetChangeStruct& message,
                         Point& position) {
    // Takes the item's row and column as the top left cell of its 2 x 2 area: an item at (1, 2) is
    // placed midway between (1, 2) and (2, 3).
    auto centre = [&] { position = level->getCenterXY(item->row(), item->col(), item->row() + 1, item->col() + 1); };
    // Each case checks the item's class as well as the goal id, so goal 33 reported with a plain
    // piece adds nothing. The has flags are raised here but not cleared, so a reused message would
    // keep old ones.
    switch (targetId) {
        case 32:
            if (auto* reel = dynamic_cast<ReelMapItem*>(item)) {
                message.hasDirection = true;
                message.direction = static_cast<int32_t>(reel->direction);
            }
            break;
        case 79:
            if (auto* blanket = dynamic_cast<HardBlanketItem*>(item)) {
                message.hasDirection = true;
                message.direction = static_cast<int32_t>(blanket->direction);
            }
            break;
        case 110:
            if (auto* tube = dynamic_cast<RainbowTubeItem*>(item)) {
                message.hasDirection = true;
                message.direction = static_cast<int32_t>(tube->direction);
            }
            break;
        case 33:
            if (auto* windMill = dynamic_cast<WindMillItem*>(item)) {
                centre();
                message.hasWindMillLevel = true;
                message.windMillLevel = windMill->windMillType;
            }
            break;
        case 63:
            if (dynamic_cast<LargeStatueItem*>(item) != nullptr) centre();
            break;
        case 72:
            if (dynamic_cast<FridgeItem*>(item) != nullptr) centre();
            break;
        case 38:
            if (auto* tile = dynamic_cast<TileMapItem*>(item)) {
                message.hasSkinName = true;
                // Reading the queue uses it up, so call this once per collected layer: with 2
                // queued the first report gives 3 and the next gives 0.
                message.skinName = tile->getCollectLevelQueue() + 1;
            }
            break;
        case 45:
            if (auto* lamp = dynamic_cast<StreetLampItem*>(item)) {
                message.hasStreetLamp = true;
                message.streetLamp = lamp->isStreetLampNew ? 2 : 1;
            }
            break;
        case 44:
            if (auto* watch = dynamic_cast<PocketWatchItem*>(item)) {
                message.hasPocketWatchNum = true;
                message.pocketWatchNum = watch->addStep;
            }
            break;
        case 66:
            if (auto* balloon = dynamic_cast<NewBalloonItem*>(item)) {
                message.hasColorId = true;
                message.colorId = static_cast<int32_t>(balloon->color());
            }
            break;
        case 77:
            if (auto* dog = dynamic_cast<DogItem*>(item))
                if (const DogBallItem* ball = dog->GetDogBallItem()) position = level->getXY(ball->row(), ball->col());
            break;
        default: break;
    }
}

}  // namespace

void GameLogicExt::getWorldPosById(GameLogic* level, int32_t targetIndex, const Target& target, Item* item,
                                   OnTargetChangeStruct& message) {
    Point position = level->getXY(item->row(), item->col());
    message.index = targetIndex;
    message.id = target.id;
    message.needNum = target.needNum;
    message.hasNum = target.hasNum;
    message.remainNum = target.remain();
    message.isComplete = target.isComplete();
    // Must run after position holds the cell's place and before x and y are written, because it
    // may replace position.
    ReportTargetDetails(level, target.id, item, message, position);
    message.x = position.x;
    message.y = position.y;
    message.z = 0.0f;
    // The key keeps the item's own cell even when the position was moved: a dog at (3, 0) has key
    // 300 though x and y lie at its ball. Keys stay distinct while columns are below 100.
    message.key = item->row() * 100 + item->col();
}

bool GameLogicExt::FindCanGenWaterWhereColor(GameCell* cell) {
    // Asks for the top item, not the cell's game item, so the colour must be what lies uppermost.
    const Item* top = cell->getTopItem();
    return !cell->isWater() && top != nullptr && top->itemType == ItemType::Color;
}

bool GameLogicExt::FindCanGenWaterWhereEmpty(GameCell* cell) { return !cell->isWater() && cell->isEmpty(); }

bool GameLogicExt::FindCanGenWaterWhereCanDestroyItem(GameCell* cell) {
    // The opposite of the empty test above as far as content goes: something must be there, and
    // neither of the two contain checks may find an item that rules the cell out.
    return !cell->isWater() && !cell->isEmpty() && !cell->containDontDestroyItem() && !cell->containUnderItemSingle();
}

}  // namespace Core
