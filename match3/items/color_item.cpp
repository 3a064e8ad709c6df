/*
 * Turns level-file and producer ids into pooled coloured pieces and runs the effects of their
 * destruction. newByDataId resolves the colour through ColorOfDataId before it takes a piece from
 * the pool. When a piece dies, execDestroy updates counters and events and marks the piece, then
 * hands over to the base class; execDestroyView handles the view side. Both do without the game
 * logic when there is no instance.
 */
#include "match3/items/color_item.h"

#include <string>

#include "match3/board/color_manager.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/match3_exception.h"
#include "match3/items/item_group.h"

namespace Core {

ItemPool<ColorItem>& ColorItem::ObjectPool() {
    // The pool is allocated once and never deleted, so it outlives other static objects at program
    // exit.
    static auto* p = new ItemPool<ColorItem>();
    return *p;
}

std::shared_ptr<ColorItem> ColorItem::GetItem(int32_t row, int32_t col, ColorType color, DataIdSource, bool isClone) {
    std::shared_ptr<ColorItem> item = ObjectPool().getItem();
    item->init(row, col, color, isClone);
    return item;
}

bool ColorItem::ColorOfDataId(int32_t dataId, DataIdSource source, GameLogic* logic, ColorType& out) {
    // These ids fix the colour for every source. The cast relies on each id standing one above its
    // ColorType value: id 3 would give value 2.
    if (dataId >= ItemDataId::Color1 && dataId <= ItemDataId::Color6) {
        out = static_cast<ColorType>(dataId - 1);
        return true;
    }
    // The offset from ColorA is what the colour manager receives, so ColorA itself asks for entry
    // 0.
    if (source == DataIdSource::Init && dataId >= ItemDataId::ColorA && dataId <= ItemDataId::ColorF) {
        out = logic->colorManager->getFixedRandColor(dataId - ItemDataId::ColorA);
        return true;
    }
    // A firefly piece of the layout has no colour of its own: it takes a run-time random one.
    if (source == DataIdSource::Init && dataId == ItemDataId::Firefly) {
        out = logic->colorManager->getRuntimeRandColor(logic);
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

std::shared_ptr<Item> ColorItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col) {
    ColorType color = ColorType::None;
    // A resolved colour of None is refused just like an unknown id, so no colourless piece leaves
    // here.
    if (!ColorOfDataId(dataId, source, logic, color) || color == ColorType::None)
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
    // init runs before CopyData because it resets the level and custom data, and would otherwise
    // overwrite what was copied.
    copy->init(row(), col(), color(), true);
    GameItem::CopyData(this, copy.get());
    copy->fireflied = fireflied;
    return copy;
}

void ColorItem::execDestroy(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr) {
        if (logic->stepEliminate) logic->stepEliminate->addElements();
        if (logic->levelEliminate) logic->levelEliminate->OnColorItemDestroyed(color(), hitProperty);
        // The first issue counts only Color6 pieces destroyed by FiveFive, the second plays its
        // sound for any colour, the third for Color4 alone.
        for (int32_t issue : GameLogic::getIssue()) {
            if (issue == 901110001) {
                if (hitProperty.hitSource == HitSource::FiveFive && color() == ColorType::Color6)
                    ++logic->hitNumFromFiveFiveActivity1;
            } else if (issue == 901110007) {
                ViewBridge::PlayCommandSoundEffect(200714);
            } else if (issue == 901110008) {
                if (color() == ColorType::Color4) ViewBridge::PlayCommandSoundEffect(200714);
            }
        }
        // The view flies a piece its goal or a cropper still wants.
        if (GameLogicExt::isNeedCollectItem(logic, this) ||
            (logic->itemGroups != nullptr && logic->itemGroups->isCropperCollectItem(this)))
            setFirstCustomData(1);
    }
    // The base call comes last, so the custom data mark is already set when it runs.
    GameItem::execDestroy(hitProperty);
}

void ColorItem::execDestroyView(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    // The listed sources send no collect command; the others send it unless the level is in its
    // success state.
    switch (hitProperty.hitSource) {
        case HitSource::Bomb:
        case HitSource::Four:
        case HitSource::Five:
        case HitSource::FiveFive:
        case HitSource::Match:
        case HitSource::GenEffect: break;
        default:
            if (logic == nullptr || !logic->fsm.isSuccessState())
                ViewBridge::ActivityItemCollectViewCommand(row(), col(), color(), itemType, 1, false);
            break;
    }
    GameItem::execDestroyView(hitProperty);
    if (logic != nullptr) {
        // Only FallMatchState holds back falling into this cell, for the frames set for a match's
        // destroy view.
        BaseState* state = logic->getCurrentState();
        GameCell* cell = getCell();
        if (cell != nullptr && state != nullptr && state->stateName == StateName::FallMatchState)
            cell->temporaryForbidFall(GameConfig::MatchItemDestroyViewFrames);
    }
}

void ColorItem::DestroyedByHitGuid(int32_t hitGuid) {
    if (GameLogic* logic = GameLogic::Instance) logic->AddBattlePassToolEnergy(hitGuid, row(), col());
}

void ColorItem::reuse() {
    // init does not touch this flag, so a recycled piece would otherwise come back with a firefly.
    fireflied = false;
    GameItem::reuse();
}

}  // namespace Core
