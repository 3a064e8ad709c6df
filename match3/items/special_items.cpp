#include "match3/items/special_items.h"

#include "match3/board/game_logic.h"

namespace Core {

#define TESSILY_ITEM_POOL(Kind)                   \
    ItemPool<Kind>& Kind::ObjectPool() {          \
        static auto* p = new ItemPool<Kind>();    \
        return *p;                                \
    }
TESSILY_ITEM_POOL(FourItem)
TESSILY_ITEM_POOL(LineItem)
TESSILY_ITEM_POOL(BombItem)
TESSILY_ITEM_POOL(FiveItem)
TESSILY_ITEM_POOL(ButterflyItem)
#undef TESSILY_ITEM_POOL

std::shared_ptr<FourItem> FourItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Four, isCloneItem);
    item->isGenerated = generated;
    return item;
}

std::shared_ptr<Item> FourItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Four ? getItem(row, col, false, false) : nullptr;
}

std::shared_ptr<Item> FourItem::clone() {
    auto copy = getItem(row(), col(), isGenerated, true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

std::shared_ptr<LineItem> LineItem::getItem(int32_t type, int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->lineType = type;
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Line, isCloneItem);
    item->isGenerated = generated;
    return item;
}

std::shared_ptr<Item> LineItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                            int32_t col) {
    if (dataId == ItemDataId::Row) return getItem(Row, row, col, false, false);
    if (dataId == ItemDataId::Column) return getItem(Column, row, col, false, false);
    if (dataId == ProduceItemDataId::Line && source == DataIdSource::UpDownProduce)
        return getItem(logic->rand(1, 2, "LineItem1"), row, col, false, false);
    return nullptr;
}

std::shared_ptr<Item> LineItem::clone() {
    auto copy = getItem(lineType, row(), col(), isGenerated, true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

std::shared_ptr<BombItem> BombItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Bomb, isCloneItem);
    item->isGenerated = generated;
    return item;
}

std::shared_ptr<Item> BombItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Bomb ? getItem(row, col, false, false) : nullptr;
}

std::shared_ptr<Item> BombItem::clone() {
    auto copy = getItem(row(), col(), isGenerated, true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

std::shared_ptr<FiveItem> FiveItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Five, isCloneItem);
    item->isGenerated = generated;
    return item;
}

std::shared_ptr<Item> FiveItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Five ? getItem(row, col, false, false) : nullptr;
}

std::shared_ptr<Item> FiveItem::clone() {
    auto copy = getItem(row(), col(), isGenerated, true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

std::shared_ptr<ButterflyItem> ButterflyItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->setColor(ColorType::ColorButterFly);
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Butterfly, isCloneItem);
    return item;
}

std::shared_ptr<Item> ButterflyItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                 int32_t col) {
    bool layout = source == DataIdSource::Init && dataId == ItemDataId::Butterfly;
    bool produced = source == DataIdSource::UpDownProduce && dataId == ProduceItemDataId::Butterfly;
    return layout || produced ? GetItem(row, col, false) : nullptr;
}

std::shared_ptr<Item> ButterflyItem::clone() {
    auto copy = GetItem(row(), col(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

}  // namespace Core
