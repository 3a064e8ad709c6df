/*
 * Decides which piece a producer cell drops next. build copies the level's record and spreads each
 * fixed sequence into a list to draw from; produceItem then tries its sources in order: the bonus
 * of a won level, the sequences, the produce logic with its queued drops, and finally a random
 * colour piece. countProduced advances hasProduceNum, which is also the position in the sequences,
 * so counting a piece moves the producer on.
 */
#include "match3/items/up_down_produce_map_item.h"

#include <algorithm>
#include <string>

#include "match3/board/color_manager.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/game_logic_produce_level.h"
#include "match3/board/produce_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/items/color_item.h"

namespace Core {

UpDownProduceMapItem::UpDownProduceMapItem() = default;
UpDownProduceMapItem::~UpDownProduceMapItem() = default;

std::shared_ptr<UpDownProduceMapItem> UpDownProduceMapItem::getItem(int32_t row, int32_t col,
                                                                    const LevelData::Produce* record) {
    // A null record is allowed: with no sequences and no logic, the producer gives random colour
    // pieces only.
    auto item = std::make_shared<UpDownProduceMapItem>();
    item->MapItem::init(row, col, 1, ItemType::ProduceMap);
    item->build(record);
    return item;
}

void UpDownProduceMapItem::build(const LevelData::Produce* record) {
    hasProduceNum = 0;
    groupId = 0;
    defaultfixedSequences = -1;
    produceItems.clear();
    fixedSequences.clear();
    randomIdListMap.clear();
    randomSubIdListMap.clear();
    ddaDropList.clear();
    // Dropped before produceLevel_ is replaced below, because the logic was created over that
    // object.
    produceLogic.reset();
    if (record == nullptr) return;
    GameLogic* level = GameLogic::Instance;
    if (record->hasProduceLogic() && level != nullptr && level->levelData != nullptr) {
        produceLevel_ = std::make_unique<GameLogicProduceLevel>(level);
        // Null when the record has no drop weights of its own. Without produce logic groupId stays
        // 0, which countProduced treats as no group.
        const ArenaVector<LevelData::IdNumItem>* own = record->mainDropWeights ? &*record->mainDropWeights : nullptr;
        produceLogic = ProduceLogic::Create(*produceLevel_, *level->levelData, record->groupId, own);
        groupId = record->groupId;
    }
    produceItems.assign(record->produceItems.begin(), record->produceItems.end());
    fixedSequences.assign(record->fixedSequences.begin(), record->fixedSequences.end());
    for (std::size_t i = 0; i < fixedSequences.size(); ++i) {
        const LevelData::FixedSequence& seq = fixedSequences[i];
        // Only the first sequence marked as default counts.
        if (seq.isDefault && defaultfixedSequences < 0) defaultfixedSequences = static_cast<int32_t>(i);
        std::vector<int32_t> ids, subIds;
        for (const auto& entry : seq.items)
            for (int32_t n = 0; n < entry.num; ++n) {
                ids.push_back(entry.id);
                subIds.push_back(entry.subId);
            }
        // Pushed even when empty, so that index i means the same sequence in all three vectors;
        // the id and sub-id lists also match entry by entry.
        randomIdListMap.push_back(std::move(ids));
        randomSubIdListMap.push_back(std::move(subIds));
    }
}

std::shared_ptr<GameItem> UpDownProduceMapItem::getItem() {
    std::shared_ptr<GameItem> piece = produceItem();
    // Every produced piece that is a stable item is registered here, whichever source it came
    // from, so callers should not go to produceItem directly.
    if (auto* stable = piece != nullptr ? piece->asStableItem() : nullptr) DataBuffStreamsManager::Instance().AddIStableBuff(stable);
    return piece;
}

namespace {
std::shared_ptr<GameItem> AsGameItem(std::shared_ptr<Item> made) {
    // The null check on asGameItem is what makes the static cast below valid; an item of another
    // kind is dropped and null returned.
    if (made == nullptr || made->asGameItem() == nullptr) return nullptr;
    return std::static_pointer_cast<GameItem>(made);
}

std::shared_ptr<GameItem> MakeProduced(int32_t produceId, int32_t row, int32_t col) {
    const ItemType* type = DataIdMaps::ProduceItemDataIdMap().find(produceId);
    // An id with no produce mapping gives null, but the factory may also throw for an id it
    // refuses, as a cage does.
    if (type == nullptr) return nullptr;
    return AsGameItem(
        DataIdMaps::newByDataId(*type, produceId, DataIdSource::UpDownProduce, row, col, BorderDirection::Horizontal));
}
}  // namespace

// A piece from the sequence, or null when the sequence may not or cannot give one.
std::shared_ptr<GameItem> UpDownProduceMapItem::fromSequence(int32_t index, int32_t row, int32_t col) {
    // The index must be valid and its list not empty, or the draw would run from 0 to -1;
    // produceItem checks both before calling.
    GameLogic* level = GameLogic::Instance;
    std::vector<int32_t>& ids = randomIdListMap[static_cast<std::size_t>(index)];
    std::vector<int32_t>& subIds = randomSubIdListMap[static_cast<std::size_t>(index)];
    const int32_t count = static_cast<int32_t>(ids.size());
    const int32_t k = level->rand(0, count - 1, "UpDownProduceMap");
    const int32_t id = ids[static_cast<std::size_t>(k)];
    const int32_t subId = subIds[static_cast<std::size_t>(k)];
    std::shared_ptr<GameItem> piece;
    // A refused id must not stop production, so an exception ends up the same as a null piece.
    try {
        piece = MakeProduced(id, row, col);
    } catch (const std::exception& e) {
        Match3LogBridge::LogError(std::string("UpDownProduceMap fixed sequence id ") + std::to_string(id) + ": " +
                                  e.what());
        piece = nullptr;
    }
    if (piece == nullptr) {
        // The level names an id the factory cannot make: the producer's next source takes over.
        Match3LogBridge::LogError("UpDownProduceMap fixed sequence id " + std::to_string(id) + " cannot be produced");
        return nullptr;
    }
    if (piece->isStackItem()) {
        std::shared_ptr<GameItem> sub;
        // A mapped sub id makes that item; sub id 1 without a mapping means a random colour piece;
        // anything else, such as 0, leaves the stack item empty.
        if (const ItemType* t = subId > 0 ? DataIdMaps::ItemDataIdMap().find(subId) : nullptr)
            sub = AsGameItem(DataIdMaps::newByDataId(*t, subId, DataIdSource::Init, row, col));
        else if (subId == 1)
            sub = ColorItem::GetItem(row, col, level->colorManager->getRuntimeRandColor(level), DataIdSource::Init,
                                     false);
        if (sub != nullptr) static_cast<StackItem*>(piece.get())->setSubItem(sub.get());
    }
    return piece;
}

std::shared_ptr<GameItem> UpDownProduceMapItem::produceItem() {
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return nullptr;
    // The piece is created one row above the producer, so a producer in row 0 uses row -1.
    const int32_t r = row() - 1;
    const int32_t c = col();
    ProduceLogic* logic = produceLogic.get();
    for (;;) {
        // Once the level is won the sequences are skipped. A bonus piece is returned uncounted;
        // without one, the sources after the loop take over.
        if (level->fsm.isSuccessState() && logic != nullptr) {
            if (std::shared_ptr<GameItem> bonus = logic->GetSuccessItem(r, c)) return bonus;
            break;
        }
        const int32_t n = static_cast<int32_t>(fixedSequences.size());
        // Each sequence serves one piece, then the default repeats. With three sequences and
        // default 1, the order is 0, 1, 2, 1, 1 and so on; with no default the index is -1 and the
        // loop ends.
        const int32_t index = hasProduceNum < n ? hasProduceNum : defaultfixedSequences;
        if (index < 0) break;
        std::vector<int32_t>& ids = randomIdListMap[static_cast<std::size_t>(index)];
        std::vector<int32_t>& subIds = randomSubIdListMap[static_cast<std::size_t>(index)];
        if (ids.empty()) break;
        // Runs backwards so that an erase does not shift entries still to be checked. Removal is
        // permanent for this producer, and both lists must lose the same position.
        for (std::size_t i = ids.size(); i-- > 0;) {
            if (GameLogicExt::IsCanProduce(level, ids[i])) continue;
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            subIds.erase(subIds.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (ids.empty()) {
            // Nothing of this sequence may drop any more: on to the next one.
            ++hasProduceNum;
            continue;
        }
        if (std::shared_ptr<GameItem> piece = fromSequence(index, r, c)) {
            countProduced(piece.get(), true);
            return piece;
        }
        // The piece could not be made. The source that steps in counts its own piece, so the
        // sequence position still advances.
        break;
    }
    if (logic != nullptr) {
        static const std::vector<int32_t> anyId;
        if (std::shared_ptr<GameItem> piece = logic->getItem(r, c, anyId)) {
            countProduced(piece.get(), true);
            return piece;
        }
        // Served from the back. A 0 is removed and gives this one turn to getGameItem: from 8, 0,
        // 9 come 9, then a generated piece, then 8, as long as getItem above gives nothing.
        while (!ddaDropList.empty()) {
            const int32_t id = ddaDropList.back();
            if (id == 0) {
                ddaDropList.pop_back();
                break;
            }
            std::shared_ptr<GameItem> piece = MakeProduced(id, r, c);
            if (piece == nullptr) break;  // stays queued for the next production
            ddaDropList.pop_back();
            countProduced(piece.get(), false);
            return piece;
        }
        if (std::shared_ptr<GameItem> piece = logic->getGameItem(r, c)) {
            countProduced(piece.get(), true);
            return piece;
        }
    }
    std::shared_ptr<GameItem> piece =
        AsGameItem(ColorItem::newByDataId(ProduceItemDataId::RandColor, DataIdSource::UpDownProduce, level, r, c));
    if (piece != nullptr) countProduced(piece.get(), true);
    return piece;
}

// Group ids start at 1, so group 1 uses entry 0. A queued drop leaves the level total alone but
// still counts for its group and for hasProduceNum.
void UpDownProduceMapItem::countProduced(GameItem* piece, bool inLevelTotal) {
    GameLogic* level = GameLogic::Instance;
    if (inLevelTotal) ++level->produceContext.totalProduceNum;
    if (groupId >= 1 && groupId <= static_cast<int32_t>(level->groupProduceContext.size())) {
        ++level->groupProduceContext[static_cast<std::size_t>(groupId - 1)].totalProduceNum;
    } else if (!groupCountSkipLogged_) {
        // A producer of no generator group (the level gives it none): told once, not a fault.
        groupCountSkipLogged_ = true;
        Match3LogBridge::Log("UpDownProduceMap at " + std::to_string(row()) + "," + std::to_string(col()) +
                                  " has no produce group " + std::to_string(groupId) + "; its pieces are not counted");
    }
    ++hasProduceNum;
    // Read after the increment, so the first counted piece gets 1; a queued drop shares the number
    // of the last counted piece.
    piece->beProducedIndex = level->produceContext.totalProduceNum;
}

// Collects the ids a group rule can drop, each once and in the order first met, leaving out ids 2
// to 7.
std::vector<int32_t> UpDownProduceMapItem::getBuilderItemDataId(const LevelData::GroupRule& rule) {
    std::vector<int32_t> ids;
    auto add = [&](int32_t id) {
        if (id >= 2 && id <= 7) return;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    for (const auto& drop : rule.dropRules) {
        for (const auto& w : drop.weights) add(w.id);
        for (const auto& nr : drop.numberRules) add(nr.id);
        if (drop.containerRules)
            for (const auto& container : drop.containerRules->containers) {
                // A container id is translated before it is added, for example 18 to 37;
                // containers other than these four add nothing.
                switch (container.id) {
                    case 17: add(36); break;
                    case 18: add(37); break;
                    case 19: add(38); break;
                    case 20: add(52); break;
                    default: break;
                }
            }
    }
    return ids;
}

}  // namespace Core
