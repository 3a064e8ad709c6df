#include "match3/board/game_logic_produce_level.h"

#include "match3/items/game_item.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/dda_produce_context.h"
#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/level_mode.h"

namespace Core {

int32_t GameLogicProduceLevel::useStepNum() const {
    return level_->levelMode != nullptr ? level_->levelMode->usedSteps() : 0;
}

ProduceContext& GameLogicProduceLevel::produceContext() { return level_->produceContext; }

ProduceContext* GameLogicProduceLevel::groupProduceContext(int32_t groupId) {
    auto& groups = level_->groupProduceContext;
    if (groupId < 1 || groupId > static_cast<int32_t>(groups.size())) return nullptr;
    return &groups[static_cast<size_t>(groupId - 1)];
}

int32_t GameLogicProduceLevel::CountOnBoard(GameLogic* level, int32_t produceId) {
    // The id's test is looked up once for the whole scan, not twice a cell.
    const ProduceTest* test = DataIdMaps::IsProduceItemDataIdMap().find(produceId);
    if (test == nullptr || test->kind == ProduceTest::Kind::None) return 0;
    const ProduceTest::Kind kind = test->kind;
    const ItemType type = test->type;
    auto matches = [&](const GameItem* item) {
        switch (kind) {
            case ProduceTest::Kind::ByColor: return DataIdMaps::isProduceItemByColor(item, produceId);
            case ProduceTest::Kind::ByEffect: return DataIdMaps::isProduceItemByEffect(item, produceId);
            case ProduceTest::Kind::ByType: return item->itemType == type;
            case ProduceTest::Kind::None: return false;
        }
        return false;
    };
    int32_t n = 0;
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            const GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || cell->isEmpty()) continue;
            const GameItem* item = cell->item();
            const GameItem* child = item->hasChildItem() ? item->subItem() : nullptr;
            if ((child != nullptr && matches(child)) || matches(item)) ++n;
        }
    return n;
}

int32_t GameLogicProduceLevel::countProduceItemOnBoard(int32_t produceId) { return CountOnBoard(level_, produceId); }

int32_t GameLogicProduceLevel::rand(int32_t min, int32_t max, const char* tag) { return level_->rand(min, max, tag); }

bool GameLogicProduceLevel::isCanProduce(int32_t produceId) { return GameLogicExt::IsCanProduce(level_, produceId); }

ItemRef GameLogicProduceLevel::newProduceItem(int32_t produceId, int32_t row, int32_t col) {
    const ItemType* type = DataIdMaps::ProduceItemDataIdMap().find(produceId);
    if (type == nullptr) return nullptr;
    std::shared_ptr<Item> made = DataIdMaps::newByDataId(*type, produceId, DataIdSource::UpDownProduce, row, col);
    if (made == nullptr || made->asGameItem() == nullptr) return nullptr;
    return std::static_pointer_cast<GameItem>(made);
}

ItemRef GameLogicProduceLevel::wrapInContainer(const ItemRef& piece, int32_t containerProduceId) {
    ItemRef container = newProduceItem(containerProduceId, piece->row(), piece->col());
    if (container == nullptr) return nullptr;
    if (!container->isStackItem()) {
        // Only a stack item can hold the piece; the stray container goes.
        container->destroy();
        return nullptr;
    }
    static_cast<StackItem*>(container.get())->setSubItem(piece.get());
    return container;
}

bool GameLogicProduceLevel::isTargetItem(const ItemRef& item) {
    return level_->levelMode != nullptr && level_->levelMode->isTargetItem(item.get());
}

int32_t GameLogicProduceLevel::completeTargetsCountingType(const ItemRef& item) {
    if (level_->levelMode == nullptr) return 0;
    int32_t n = 0;
    for (const Target& target : level_->levelMode->getCurrTargets()) {
        if (!target.isComplete()) continue;
        for (ItemType t : DataIdMaps::GetTargetGameItemType(target.id)) {
            if (t == item->itemType) {
                ++n;
                break;
            }
        }
    }
    return n;
}

std::optional<DropWeights> GameLogicProduceLevel::ddaChangeWeights(const DropWeights& initial,
                                                                   const DropWeights& working, int32_t row,
                                                                   int32_t col) {
    return DDAProduceContext::GetChangeWeights(initial, working, row, col);
}

std::optional<DropWeights> GameLogicProduceLevel::ddaRemoveWeightsByStep(const DropWeights& initial, int32_t row,
                                                                         int32_t col) {
    return DDAProduceContext::GetRemoveWeightsByStep(initial, row, col);
}

bool GameLogicProduceLevel::isTriggerDdaWeightChange() { return DDAProduceContext::isTriggerDdaWeightChange(); }

float GameLogicProduceLevel::configReduceRate() { return GameConfig::ReduceRate; }

bool GameLogicProduceLevel::configResetWeight() { return GameConfig::ResetWeight; }

}  // namespace Core
