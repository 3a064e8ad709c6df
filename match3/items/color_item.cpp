#include "match3/items/color_item.h"

#include <string>

#include "match3/board/color_manager.h"
#include "match3/board/game_logic.h"
#include "match3/core/match3_exception.h"

namespace Core {

ItemPool<ColorItem>& ColorItem::ObjectPool() {
    static auto* p = new ItemPool<ColorItem>();
    return *p;
}

std::shared_ptr<ColorItem> ColorItem::GetItem(int32_t row, int32_t col, ColorType color, DataIdSource, bool isClone) {
    std::shared_ptr<ColorItem> item = ObjectPool().getItem();
    item->init(row, col, color, isClone);
    return item;
}

namespace {
// The colour functions per source: nullopt when the source has none for the id.
bool ColorFor(int32_t dataId, DataIdSource source, GameLogic* logic, ColorType& out) {
    if (dataId >= ItemDataId::Color1 && dataId <= ItemDataId::Color6) {
        out = static_cast<ColorType>(dataId - 1);
        return true;
    }
    if (source == DataIdSource::Init && dataId >= ItemDataId::ColorA && dataId <= ItemDataId::ColorF) {
        out = logic->colorManager->getFixedRandColor(dataId - ItemDataId::ColorA);
        return true;
    }
    if (source == DataIdSource::UpDownProduce) {
        if (dataId == ProduceItemDataId::RandColor) {
            out = logic->colorManager->getRuntimeRandColor(logic);
            return true;
        }
        if (dataId >= ProduceItemDataId::ColorA && dataId <= ProduceItemDataId::ColorF) {
            out = logic->colorManager->getFixedRandColor(dataId - ProduceItemDataId::ColorA);
            return true;
        }
    }
    return false;
}
}  // namespace

std::shared_ptr<Item> ColorItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col) {
    ColorType color = ColorType::None;
    if (!ColorFor(dataId, source, logic, color) || color == ColorType::None)
        throw Match3Exception("ColorGameItem " + std::to_string(dataId) + " error");
    std::shared_ptr<ColorItem> item = GetItem(row, col, color, source, false);
    if (dataId == ItemDataId::Firefly) item->fireflied = true;
    return item;
}

void ColorItem::init(int32_t row, int32_t col, ColorType color, bool isCloneItem) {
    setColor(color);
    GameItem::init(row, col, 1, 1, 1, ItemType::Color, isCloneItem);
    setFirstCustomData(0);
}

std::shared_ptr<Item> ColorItem::clone() {
    std::shared_ptr<ColorItem> copy = ObjectPool().getItem();
    copy->init(row(), col(), color(), true);
    GameItem::CopyData(this, copy.get());
    copy->fireflied = fireflied;
    return copy;
}

void ColorItem::reuse() {
    fireflied = false;
    GameItem::reuse();
}

}  // namespace Core
