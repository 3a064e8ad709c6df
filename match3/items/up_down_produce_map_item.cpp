#include "match3/items/color_item.h"
#include "match3/items/map_items.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_produce_level.h"
#include "match3/board/produce_logic.h"

namespace Core {

UpDownProduceMapItem::UpDownProduceMapItem() = default;
UpDownProduceMapItem::~UpDownProduceMapItem() = default;

ProduceLogic* UpDownProduceMapItem::getProduceLogic() {
    if (!produceLogicMade_) {
        produceLogicMade_ = true;
        GameLogic* level = GameLogic::Instance;
        if (level != nullptr && level->levelData != nullptr && record != nullptr && record->hasProduceLogic()) {
            produceLevel_ = std::make_unique<GameLogicProduceLevel>(level);
            const std::vector<LevelData::IdNumItem>* own =
                record->mainDropWeights ? &*record->mainDropWeights : nullptr;
            produceLogic_ = ProduceLogic::Create(*produceLevel_, *level->levelData, groupId, own);
        }
    }
    return produceLogic_.get();
}

std::shared_ptr<GameItem> UpDownProduceMapItem::getItem() {
    ++dropCount;
    GameLogic* level = GameLogic::Instance;
    // The new piece starts one row above the producer.
    const int32_t r = row() - 1;
    const int32_t c = col();
    ProduceLogic* logic = getProduceLogic();
    const bool bonusTime = level != nullptr && level->fsm.isSuccessState();
    std::shared_ptr<GameItem> piece;
    if (logic != nullptr) {
        if (bonusTime) {
            piece = logic->GetSuccessItem(r, c);
        } else {
            static const std::vector<int32_t> none;
            piece = logic->getItem(r, c, record != nullptr ? record->produceItems : none);
            if (piece == nullptr) piece = logic->getGameItem(r, c);
        }
    }
    if (piece == nullptr) {
        // A random plain piece through the factory, which refuses a level without plain colours.
        std::shared_ptr<Item> item = ColorItem::newByDataId(ProduceItemDataId::RandColor, DataIdSource::UpDownProduce,
                                                            level, r, c);
        piece = std::static_pointer_cast<GameItem>(item);
    }
    if (piece == nullptr) return nullptr;
    piece->beProducedIndex = dropCount;
    if (!bonusTime && level != nullptr && groupId >= 1 &&
        groupId <= static_cast<int32_t>(level->groupProduceContext.size())) {
        ++level->groupProduceContext[static_cast<size_t>(groupId - 1)].totalProduceNum;
    }
    return piece;
}

}  // namespace Core
