#include "match3/items/map_items.h"

#include "match3/board/around_dir_utility.h"

#include "match3/items/color_item.h"
#include "match3/board/color_manager.h"
#include "match3/core/dir_utility.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"

namespace Core {

namespace {
template <class T>
std::shared_ptr<T> Make(int32_t row, int32_t col, int32_t level, ItemType type) {
    auto item = std::make_shared<T>();
    item->MapItem::init(row, col, level, type);
    return item;
}
}  // namespace

std::shared_ptr<NormalMapItem> NormalMapItem::newByDataId(int32_t, DataIdSource, int32_t row, int32_t col) {
    auto item = Make<NormalMapItem>(row, col, 1, ItemType::NormalMap);
    item->setFirstCustomData((row + col) % 2);  // the checkerboard tint
    return item;
}

void NormalMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, AroundDirUtility::GetAroundForMap(row(), col()));
}

std::shared_ptr<WaterMapItem> WaterMapItem::getItem(int32_t row, int32_t col) {
    return Make<WaterMapItem>(row, col, 1, ItemType::WaterMap);
}

std::shared_ptr<FallCollectMapItem> FallCollectMapItem::getItem(int32_t row, int32_t col) {
    return Make<FallCollectMapItem>(row, col, 1, ItemType::FallCollectMap);
}

std::shared_ptr<FieldItem> FieldItem::getItem(int32_t row, int32_t col) {
    return Make<FieldItem>(row, col, 1, ItemType::Field);
}

std::shared_ptr<PicnicBlanketMapItem> PicnicBlanketMapItem::getItem(int32_t row, int32_t col) {
    return Make<PicnicBlanketMapItem>(row, col, 1, ItemType::PicnicBlanketMap);
}

std::shared_ptr<IceMapItem> IceMapItem::getItem(int32_t iceId, int32_t row, int32_t col, int32_t firstCustomData) {
    auto item = Make<IceMapItem>(row, col, iceId, ItemType::GrassMap);
    item->setFirstCustomData(firstCustomData);
    return item;
}

std::shared_ptr<TileMapItem> TileMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    return Make<TileMapItem>(row, col, id, ItemType::TileMap);
}

std::shared_ptr<CloudMapItem> CloudMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    return Make<CloudMapItem>(row, col, id, ItemType::CloudMap);
}

std::shared_ptr<IronNetworkMapItem> IronNetworkMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    return Make<IronNetworkMapItem>(row, col, id, ItemType::IronNetwork);
}

std::shared_ptr<HiddenBoardMapItem> HiddenBoardMapItem::getItem(int32_t row, int32_t col, int32_t) {
    return Make<HiddenBoardMapItem>(row, col, 1, ItemType::HiddenBoardMap);
}

void HiddenBoardMapItem::Exit(Item* item) {
    if (item != nullptr) ViewBridge::SetViewActiveCommandPlay(item->GetHashCode());
}

void TransmitMapItem::Trigger() {
    ++triggerCount;
    initView();
}

std::shared_ptr<EnterPortalMapItem> EnterPortalMapItem::getItem(int32_t row, int32_t col, int32_t color) {
    auto item = Make<EnterPortalMapItem>(row, col, 1, ItemType::EnterPortalMap);
    item->isEnter = true;
    item->setColor(color == 0 ? ColorType::Color5 : static_cast<ColorType>(color));
    return item;
}

std::shared_ptr<ExitPortalMapItem> ExitPortalMapItem::getItem(int32_t row, int32_t col, int32_t color, RowCol entry) {
    auto item = Make<ExitPortalMapItem>(row, col, 1, ItemType::ExitPortalMap);
    item->connectRowCol = entry;
    item->setColor(color == 0 ? ColorType::Color5 : static_cast<ColorType>(color));
    return item;
}

std::shared_ptr<EnterShaftMapItem> EnterShaftMapItem::getItem(int32_t row, int32_t col) {
    auto item = Make<EnterShaftMapItem>(row, col, 1, ItemType::EnterShaftMap);
    item->isEnter = true;
    return item;
}

std::shared_ptr<ExitShaftMapItem> ExitShaftMapItem::getItem(int32_t row, int32_t col, RowCol entry) {
    auto item = Make<ExitShaftMapItem>(row, col, 1, ItemType::ExitShaftMap);
    item->connectRowCol = entry;
    return item;
}

std::shared_ptr<UpDownProduceMapItem> UpDownProduceMapItem::getItem(int32_t row, int32_t col,
                                                                    const LevelData::Produce* record) {
    auto item = Make<UpDownProduceMapItem>(row, col, 1, ItemType::ProduceMap);
    item->record = record;
    item->groupId = record != nullptr ? record->groupId : 0;
    return item;
}

std::shared_ptr<CurtainMapItem> CurtainMapItem::getItem(int32_t row, int32_t col,
                                                        const LevelData::CurtainItemData* record) {
    auto item = Make<CurtainMapItem>(row, col, 1, ItemType::CurtainMap);
    item->record = record;
    return item;
}

std::shared_ptr<ProduceNewBalloonMapItem> ProduceNewBalloonMapItem::getItem(int32_t groupId, GameLogic*, int32_t row,
                                                                            int32_t col) {
    auto item = Make<ProduceNewBalloonMapItem>(row, col, 1, ItemType::NewBalloonMap);
    item->groupId = groupId;
    return item;
}

void EnterPortalMapItem::initData() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelData == nullptr) return;
    const LevelData::Portal* portal = logic->levelData->getPortalData(row(), col());
    if (portal == nullptr) return;
    connectRowCol = RowCol(portal->exitRow, portal->exitCol);
    GameCell* exit = logic->getCell(connectRowCol);
    if (exit == nullptr || exit->containItemType(ItemType::ExitPortalMap)) return;
    exit->addItem(ExitPortalMapItem::getItem(portal->exitRow, portal->exitCol, portal->color, getRowCol()).get());
}

void EnterShaftMapItem::initData() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelData == nullptr) return;
    const LevelData::Shaft* shaft = logic->levelData->getShaftData(row(), col());
    if (shaft == nullptr) return;
    connectRowCol = RowCol(shaft->exitRow, shaft->exitCol);
    GameCell* exit = logic->getCell(connectRowCol);
    if (exit == nullptr || exit->containItemType(ItemType::ExitShaftMap)) return;
    exit->addItem(ExitShaftMapItem::getItem(shaft->exitRow, shaft->exitCol, getRowCol()).get());
}


}  // namespace Core
