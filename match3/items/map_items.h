#pragma once
// Floor, under-layer, producer, portal, shaft and cover items of one cell.
// They never move; a cell with a NormalMap floor belongs to the board.

#include <memory>

#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/core/color_type.h"
#include "match3/core/data_ids.h"

namespace Core {

class GameLogic;
class GameLogicProduceLevel;
class ProduceLogic;

// The normal floor: its presence makes the cell part of the board.
class NormalMapItem : public MapItem {
public:
    // The data id and the source are not read.
    static std::shared_ptr<NormalMapItem> newByDataId(int32_t mapId, DataIdSource source, int32_t row, int32_t col);
    void GetViewData() override;
};

// The water floor every board cell holds; only cells that really show water get a view.
class WaterMapItem : public MapItem {
public:
    static std::shared_ptr<WaterMapItem> getItem(int32_t row, int32_t col);
    bool hasCreateView = false;
    bool NeedCreateItemView() const override { return hasCreateView; }
    bool IsUnderItemSingle() const override { return hasCreateView; }
};

class FallCollectMapItem : public MapItem {
public:
    static std::shared_ptr<FallCollectMapItem> getItem(int32_t row, int32_t col);
    bool NeedCreateItemView() const override { return false; }
};

class FieldItem : public MapItem {
public:
    static std::shared_ptr<FieldItem> getItem(int32_t row, int32_t col);
};

class PicnicBlanketMapItem : public MapItem {
public:
    static std::shared_ptr<PicnicBlanketMapItem> getItem(int32_t row, int32_t col);
    bool IsUnderItemSingle() const override { return true; }
};

// The grass floor; its level follows the ice id.
class IceMapItem : public MapItem {
public:
    static std::shared_ptr<IceMapItem> getItem(int32_t iceId, int32_t row, int32_t col, int32_t firstCustomData);
    bool IsUnderItemSingle() const override { return true; }
};

class TileMapItem : public MapItem {
public:
    static std::shared_ptr<TileMapItem> getItem(int32_t id, int32_t row, int32_t col);
    bool IsUnderItemSingle() const override { return true; }
};

class CloudMapItem : public MapItem {
public:
    static std::shared_ptr<CloudMapItem> getItem(int32_t id, int32_t row, int32_t col);
};

class IronNetworkMapItem : public MapItem {
public:
    static std::shared_ptr<IronNetworkMapItem> getItem(int32_t id, int32_t row, int32_t col);
};

// The hidden-board cover; a piece falling out of it shows its view again.
class HiddenBoardMapItem : public MapItem, public IItemFallLogic {
public:
    static std::shared_ptr<HiddenBoardMapItem> getItem(int32_t row, int32_t col, int32_t level);
    void Enter(Item*) override {}
    void Exit(Item* item) override;
};

// Base of the portal and shaft items: the paired cell and whether this is the entrance.
class TransmitMapItem : public MapItem {
public:
    RowCol connectRowCol{};
    bool isEnter = false;
    // Plays the entry or exit on its cell.
    void Trigger();
    int32_t triggerCount = 0;
};

class EnterPortalMapItem : public TransmitMapItem {
public:
    // Colour 0 shows Color5.
    static std::shared_ptr<EnterPortalMapItem> getItem(int32_t row, int32_t col, int32_t color);
    // Places the exit at the cell the portal record of this cell names.
    void initData() override;
};
class ExitPortalMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<ExitPortalMapItem> getItem(int32_t row, int32_t col, int32_t color, RowCol entry);
};
class EnterShaftMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<EnterShaftMapItem> getItem(int32_t row, int32_t col);
    void initData() override;
};
class ExitShaftMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<ExitShaftMapItem> getItem(int32_t row, int32_t col, RowCol entry);
};

// The curtain cover of its anchor cell.
class CurtainMapItem : public MapItem {
public:
    static std::shared_ptr<CurtainMapItem> getItem(int32_t row, int32_t col, const LevelData::CurtainItemData* record);
    const LevelData::CurtainItemData* record = nullptr;
};

// The balloon producer of a cell.
class ProduceNewBalloonMapItem : public MapItem {
public:
    static std::shared_ptr<ProduceNewBalloonMapItem> getItem(int32_t groupId, GameLogic* logic, int32_t row,
                                                             int32_t col);
    int32_t groupId = 0;
};

// The producer of a cell (item type ProduceMap).
class UpDownProduceMapItem : public MapItem {
public:
    static std::shared_ptr<UpDownProduceMapItem> getItem(int32_t row, int32_t col,
                                                         const LevelData::Produce* record = nullptr);
    UpDownProduceMapItem();
    ~UpDownProduceMapItem() override;
    const LevelData::Produce* record = nullptr;
    int32_t groupId = 0;
    // The producer's next piece: bonus-time colours in the success state,
    // then its rules (number and chance rules, the weighted draw), failing
    // all a plain piece of a run-time random colour. The piece is stamped
    // with the producer's running count.
    std::shared_ptr<GameItem> getItem();
    int32_t dropCount = 0;
    // The rule engine, made on first use when the record has rules.
    ProduceLogic* getProduceLogic();

private:
    std::unique_ptr<GameLogicProduceLevel> produceLevel_;
    std::unique_ptr<ProduceLogic> produceLogic_;
    bool produceLogicMade_ = false;
};

}  // namespace Core
