#pragma once
// The share-data classes of the records that carry a shareDataInstanceId.
// The producer fills an object before its id goes into a record and does not
// change it afterwards; where the source goes on changing, the object holds a
// copy. Arrays handed over by shared reference must not change once handed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match3/bus/cell_data.h"
#include "match3/bus/i_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/core/item_type.h"
#include "match3/core/swap_tip.h"
#include "match3/core/tool_vo.h"
#include "match3/core/view_databases.h"

namespace Core {

class ActionGroupTableCache;
class Item;
class OneKeyFrameData;
using KeyFrameArray = std::vector<std::shared_ptr<OneKeyFrameData>>;

// OnItemBaseDataExecClipStruct: a copy of the item's view data and the clip group to play.
class OnItemBaseDataExecClipShareData : public ShareDataBase {
public:
    std::unique_ptr<ViewDatabases> userData;
    const ActionGroupTableCache* actionGroupTable = nullptr;
};

// RemoveEffectViewByHashKeyStruct.
class RemoveEffectViewByHashKeyData : public ShareDataBase {
public:
    std::string hashKey;
};

// CreateEffectViewStruct: the key (only when the record names the effect by
// key), a copy of the effect's data values and of the item's view data.
class CreateEffectViewShareData : public ShareDataBase {
public:
    std::string hashKey;
    std::vector<int32_t> dataArray;
    std::unique_ptr<ViewDatabases> userData;
};

// CreateEffectViewSimpleStruct.
class CreateEffectViewSimpleShareData : public ShareDataBase {
public:
    std::string hashKey;
};

// CreatePaperEffectViewStruct: "{hash}_{view id name}_{row}_{col}".
class CreatePaperEffectViewShareData : public ShareDataBase {
public:
    std::string hashKey;
};

// PaperAirPlaneFiveAddNumStruct.
class PaperAirPlaneFiveAddNumShareData : public ShareDataBase {
public:
    std::string hashKey;
};

// WinningStreakCRewardViewStruct: a copy of the reward's tools.
class WinningStreakCRewardViewShareData : public ShareDataBase {
public:
    std::vector<ToolVo> toolList;
};

// KeyFrameDataStruct.
class KeyFrameDataShareData : public ShareDataBase {
public:
    std::shared_ptr<KeyFrameArray> keyFrameData;
};

// DealClipViewStruct: the hash codes of the cell's views of the item types the
// clip concerns, a text array for each, and the cell's other views.
class DealClipViewShareData : public ShareDataBase {
public:
    std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray;
    std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray;
    std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray;
    std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray;
};

// HiddenBoardShowMapStruct.
class HiddenBoardShowShareData : public ShareDataBase {
public:
    std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos;
};

// SetSwapTipsStruct: the possible moves found on entering the swap state
// (made new for each entry); the view data is left empty.
class SetSwapTipsShareData : public ShareDataBase {
public:
    std::unique_ptr<ViewDatabases> userData;
    std::vector<SwapTip> swapTips;
};

// SetGameCellTopItemTypesViewConsumeStruct: one entry per board row; a row of
// the match area holds the top item type of each column (-1 for an empty
// cell, 0 outside the match area), other rows hold none.
class SetGameCellTopItemTypesViewShareData : public ShareDataBase {
public:
    std::vector<std::optional<std::vector<ItemType>>> itemTypes;
};

// InSwapCellMsgViewConsumeStruct: the board snapshot, cells by row then
// column, and the number of items of each type present.
class InSwapCellMsgShareData : public ShareDataBase {
public:
    std::vector<std::vector<CellData>> cells;
    InsertionOrderedMap<ItemType, int32_t> itemCounts;
};

// DDADataStruct (view to logic): the base of the difficulty decisions.
class DDAShareData : public ShareDataBase {};

// An item as share data; no record carries it.
class ItemShareData : public ShareDataBase {
public:
    Item* item = nullptr;
};

}  // namespace Core
