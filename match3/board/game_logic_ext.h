#pragma once
// Board queries that items, states and the produce logic share: cells by
// item type, special piece or predicate, colour counts, goal and produce
// tests, the innermost items of stacked covers, and the board position and
// details reported when a goal item is collected. None changes the board.

#include <cstdint>
#include <functional>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/color_type.h"
#include "match3/core/row_col.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;
class Item;
class MapItem;
class StackItem;
struct OnTargetChangeStruct;
struct Target;

class GameLogicExt {
public:
    using CellPredicate = std::function<bool(GameCell*)>;

    // Cells whose game item has the type, or (with includeHeld) holds a child
    // of the type; type -1 selects the used cells without a game item.
    static std::vector<GameCell*> getCellsByType(GameLogic* level, int32_t itemType, bool includeHeld);
    // The same, appended to list, skipping cells already in it.
    static void getCellsByType(GameLogic* level, int32_t itemType, std::vector<GameCell*>& list, bool includeHeld);
    // As positions; type -1 selects every cell without a game item, used or not.
    static std::vector<RowCol> getPosByType(GameLogic* level, int32_t itemType, bool includeHeld);
    static void getCellsByFunc(GameLogic* level, std::vector<GameCell*>& collection, const CellPredicate& predicate);
    static std::vector<GameCell*> getCellsByEffect(GameLogic* level);
    static void getCellsByEffect(GameLogic* level, std::vector<GameCell*>& list);
    static int32_t getValidEffectCount(GameLogic* level);
    static bool mapCanTouch(GameLogic* level, int32_t row, int32_t col);
    static int32_t getColorItemNums(GameLogic* level, ColorType color);
    static int32_t getPaintNumsWithColor(GameLogic* level, ColorType color);
    static int32_t GetGrassMapItemNum(GameLogic* level);

    // The first current target that counts the item (or its child) decides:
    // true while that target is unfinished.
    static bool isNeedCollectItem(GameLogic* level, GameItem* item);
    static bool isNeedCollectMap(GameLogic* level, MapItem* item);
    // Dog treats only while a dog group still walks; once every target is
    // met only random and fixed colours may drop.
    static bool IsCanProduce(GameLogic* level, int32_t produceId);

    // The innermost stacked cover under a cover; null for null.
    static StackItem* GetDeepestStackItem(StackItem* stack);
    static GameItem* GetDeepestStackSubItem(StackItem* stack);
    static GameItem* GetDeepestStackSubItem(GameItem* item);
    static GameItem* GetStackSubItemByType(StackItem* stack, ItemType itemType);

    static void getWorldPosById(GameLogic* level, int32_t targetIndex, const Target& target, Item* item,
                                OnTargetChangeStruct& message);

    // Predicates of the water-making item.
    static bool FindCanGenWaterWhereColor(GameCell* cell);
    static bool FindCanGenWaterWhereEmpty(GameCell* cell);
    static bool FindCanGenWaterWhereCanDestroyItem(GameCell* cell);

private:
    template <class Visit>
    static void scan(GameLogic* level, Visit&& visit);
};

}  // namespace Core
