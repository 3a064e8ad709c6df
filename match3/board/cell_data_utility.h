#pragma once
// The board snapshot the view keeps between moves: built on the logic thread
// each time the swap state is entered and sent as share data with one
// InSwapCellMsgViewConsumeStruct.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "match3/bus/cell_data.h"
#include "match3/bus/message_share_data.h"

namespace Core {

class GameCell;
class Item;

class CellDataUtility {
public:
    // Builds, registers and sends a snapshot of the running level (a frame must be open).
    static void ProduceCellMsg();
    static std::shared_ptr<InSwapCellMsgShareData> GetInSwapCellMsgShareData();
    // The same snapshot written over data, whose arrays keep their storage.
    static void FillInSwapCellMsgShareData(InSwapCellMsgShareData& data);
    static CellData GameCellToCellData(const GameCell* cell);
    // The same record written over out, whose item list keeps its storage.
    static void GameCellToCellData(const GameCell* cell, CellData& out);
    static ItemData ItemToItemData(const Item* item);
    // A water map counts only once its view exists; every other item counts.
    static bool WaterCheck(const Item* item);

    // The water cells with a view of the level's water group, or nothing when
    // the level has none; the item groups install it.
    static inline std::function<std::optional<int32_t>()> waterGroupWaterNum;
};

}  // namespace Core
