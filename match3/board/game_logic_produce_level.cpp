/*
 * Answers what the produce rules ask about a running level, mostly by forwarding to the level, its
 * mode, the data-id tables, the DDA helpers or the global config. The class adds one field, the
 * level pointer, which it uses without a null check, so the level must be there for as long as
 * questions are asked. The level mode may be absent; methods that need it then answer zero or
 * false. Logic of its own lies in the board count, the making and wrapping of pieces, and the
 * tally of completed targets.
 */
#include "match3/board/game_logic_produce_level.h"

#include <algorithm>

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
    // Group ids start at 1: with three groups, ids 1 to 3 give indexes 0 to 2, while 0 and 4 give
    // null. The result points into the level's own container, so don't keep it across a change to
    // that container.
    if (groupId < 1 || groupId > static_cast<int32_t>(groups.size())) return nullptr;
    return &groups[static_cast<size_t>(groupId - 1)];
}

namespace {
// One walk of the match rect with the id's test fixed: the chance rules count
// on every production, and a test chosen per cell costs more than the test.
template <class Matches>
int32_t CountMatching(const GameLogic* level, Matches matches) {
    // The columns are clamped because a row is a bare pointer array: with a limit of 9 and a
    // matchMaxCol of 12 the walk ends at column 8. Rows need no clamp, as cellRow answers null
    // outside the board.
    const int32_t colLo = std::max<int32_t>(level->matchMinCol, 0);
    const int32_t colHi = std::min<int32_t>(level->matchMaxCol, level->cellColLimit() - 1);
    const int32_t rowHi = level->matchMaxRow;
    int32_t n = 0;
    for (int32_t row = level->matchMinRow; row <= rowHi; ++row) {
        GameCell* const* cells = level->cellRow(row);
        if (cells == nullptr) continue;
        for (int32_t col = colLo; col <= colHi; ++col) {
            const GameCell* cell = cells[col];
            if (cell == nullptr) continue;
            const GameItem* item = cell->item();
            if (item == nullptr) continue;
            // Without a held item the answer is null whatever the kind says: ask only then.
            const GameItem* child = item->subItem();
            if (child != nullptr && !item->hasChildItem()) child = nullptr;
            // One cell adds at most 1, even when both the child and its holder match.
            if ((child != nullptr && matches(child)) || matches(item)) ++n;
        }
    }
    return n;
}
}  // namespace

int32_t GameLogicProduceLevel::CountOnBoard(GameLogic* level, int32_t produceId) {
    // The id's test is looked up once for the whole scan, not twice a cell.
    const ProduceTest* test = DataIdMaps::IsProduceItemDataIdMap().find(produceId);
    if (test == nullptr) return 0;
    switch (test->kind) {
        case ProduceTest::Kind::ByColor:
            return CountMatching(
                level, [produceId](const GameItem* item) { return DataIdMaps::isProduceItemByColor(item, produceId); });
        case ProduceTest::Kind::ByEffect:
            // Only a special passes the test; the rest is answered without the call.
            return CountMatching(level, [produceId](const GameItem* item) {
                return item->isEffect() && DataIdMaps::isProduceItemByEffect(item, produceId);
            });
        case ProduceTest::Kind::ByType: {
            // The type is copied into the lambda, so the scan compares plain values and leaves the
            // table alone.
            const ItemType type = test->type;
            return CountMatching(level, [type](const GameItem* item) { return item->itemType == type; });
        }
        case ProduceTest::Kind::None: return 0;
    }
    // Reached only if kind holds a value outside the listed cases; it counts as no test.
    return 0;
}

int32_t GameLogicProduceLevel::countProduceItemOnBoard(int32_t produceId) { return CountOnBoard(level_, produceId); }

int32_t GameLogicProduceLevel::rand(int32_t min, int32_t max, const char* tag) { return level_->rand(min, max, tag); }

bool GameLogicProduceLevel::isCanProduce(int32_t produceId) { return GameLogicExt::IsCanProduce(level_, produceId); }

ItemRef GameLogicProduceLevel::newProduceItem(int32_t produceId, int32_t row, int32_t col) {
    const ItemType* type = DataIdMaps::ProduceItemDataIdMap().find(produceId);
    if (type == nullptr) return nullptr;
    std::shared_ptr<Item> made = DataIdMaps::newByDataId(*type, produceId, DataIdSource::UpDownProduce, row, col);
    // static_pointer_cast checks nothing at run time, so asGameItem has to confirm the kind of
    // object first.
    if (made == nullptr || made->asGameItem() == nullptr) return nullptr;
    return std::static_pointer_cast<GameItem>(made);
}

// The piece must not be null, as its row and column place the container. A null result means
// nothing was wrapped and the caller still has just the piece.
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

// Counts targets, not types: the break stops after the first matching type, so a target listing
// the type twice still adds 1. Two complete targets and one incomplete target that all cover the
// item's type give 2.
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

// The DDA answers come from static functions that are not handed level_, so they do not depend on
// which level this object wraps.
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
