/*
 * Loads two FlatBuffers tables of hit rules into static maps and applies hit ids to cells and
 * borders. LoadTable fetches the raw bytes and ReadTable must follow to parse them; only then do
 * lookups see the new rows. Lookups go through small per-thread caches, so a change to either map
 * has to raise the shared generation number. The exec methods resolve an id, pick the installed
 * board or the running level, and pass the hit on under a guid. The maps have no lock, so they
 * must not change while another thread looks something up.
 */
#include "match3/board/hit_manager.h"

#include <atomic>
#include <cstddef>
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/items/item.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

#include "match3/config/hit_infos_table_generated.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core::HitSystem {

namespace {

// Has to stay equal to the enum value, because FindItemHitData falls back to this stage.
constexpr int32_t kDefaultStage = 1;  // ItemStage::DefaultStage

template <typename T>
std::vector<int32_t> toList(const flatbuffers::Vector<T>* v) {
    // FlatBuffers gives a null pointer for a vector that was not stored; it becomes an empty list,
    // so later code needs no null case.
    std::vector<int32_t> out;
    if (!v) return out;
    out.reserve(v->size());
    for (auto x : *v) out.push_back(static_cast<int32_t>(x));
    return out;
}

// The variant's own table when the host has it, else the default one.
std::optional<HitManager::Bytes> readVariant(std::string_view base, const std::optional<std::string>& variant) {
    std::string wanted(base);
    // Variant "Hard" turns "HitSystem/HitInfos" into "HitSystem/HitInfos_Hard". Each table falls
    // back on its own, so a variant may bring just one of the two.
    if (variant) {
        wanted += "_";
        wanted += *variant;
    }
    if (!Match3ConfigBridge::ExistEntryAddress(wanted)) wanted = std::string(base);
    return Match3ConfigBridge::ReadConfig(wanted);
}

// The running level's cells and border slots.
class LevelHitBoard final : public IHitBoard {
public:
    bool hasHitCell(const RowCol& pos) const override {
        GameLogic* level = GameLogic::Instance;
        return level != nullptr && level->getCell(pos) != nullptr;
    }
    void hitCell(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop) override {
        // Instance is used unchecked: call this only after hasHitCell said yes for the position,
        // which implies a running level. The same holds for hitCellBorders.
        if (GameCell* cell = GameLogic::Instance->getCell(pos)) cell->onHit(hitGuid, &info, prop);
    }
    void hitCellBorders(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop,
                        int32_t dir) override {
        if (GameCell* cell = GameLogic::Instance->getCell(pos)) cell->onHitBorderItem(hitGuid, &info, prop, dir);
    }
    void hitAllBorders(int32_t hitGuid, const HitInfo& info, const HitProperty& prop) override {
        GameLogic* level = GameLogic::Instance;
        if (level == nullptr) return;
        // Horizontal and vertical slots are all hit under the one guid passed in; slots without a
        // border item are skipped.
        for (auto* grid : {&level->gameHorBorderCells, &level->gameVerBorderCells}) {
            for (auto& row : *grid) {
                for (GameBorderCell* slot : row) {
                    if (slot != nullptr && slot->borderItem() != nullptr) slot->onHit(hitGuid, &info, prop);
                }
            }
        }
    }
};

// Holds no state and reads GameLogic::Instance on each call, so one object serves one level after
// another.
LevelHitBoard g_levelBoard;

// The rows are asked for on every hit and every item leaving a cell, most
// often for the same few kinds and ids: each thread keeps the last answers
// until a table changes. An entry of generation 0 is empty.
std::atomic<uint64_t> g_hitTablesGeneration{1};

// The key is kept beside the answer because different keys can share a slot. A null data is a
// remembered answer too: the type has no usable row.
struct ItemHitDataMemo {
    int32_t itemType;
    int32_t itemStage;
    uint64_t generation;
    const ItemHitData* data;
};
struct HitInfoMemo {
    int32_t id;
    uint64_t generation;
    const HitInfo* info;
};
// Six bits give 64 slots. MemoIndex shifts by 32 - 6 = 26, which leaves 0 to 63, so the index
// always fits the arrays; key 1 lands in slot 39 and key 2 in slot 15.
constexpr std::size_t kMemoBits = 6;
// Thread-local arrays start zeroed while the shared generation starts at 1, so an untouched slot
// cannot pass for a real answer about type 0 or id 0.
thread_local ItemHitDataMemo t_itemHitDataMemo[std::size_t{1} << kMemoBits];
thread_local HitInfoMemo t_hitInfoMemo[std::size_t{1} << kMemoBits];

uint32_t MemoIndex(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kMemoBits); }

ItemHitDataMemo& ItemHitDataSlot(int32_t itemType, int32_t itemStage) {
    // The type is multiplied before the stage is mixed in, so that swapped pairs such as (1, 2)
    // and (2, 1) give different keys.
    return t_itemHitDataMemo[MemoIndex((static_cast<uint32_t>(itemType) * 0x9E3779B1u) ^
                                       static_cast<uint32_t>(itemStage))];
}

HitInfoMemo& HitInfoSlot(int32_t id) { return t_hitInfoMemo[MemoIndex(static_cast<uint32_t>(id))]; }

// The row of the stage, else of the default stage, remembered for the thread.
[[gnu::noinline]] const ItemHitData* FindItemHitData(
    const std::unordered_map<int32_t, std::unordered_map<int32_t, ItemHitData>>& rows, int32_t itemType,
    int32_t itemStage, uint64_t generation) {
    const ItemHitData* found = nullptr;
    auto t = rows.find(itemType);
    if (t != rows.end()) {
        auto s = t->second.find(itemStage);
        // A type with rows for stages 1 and 3 answers stage 2 with the row of stage 1. Without a
        // default row the answer stays null.
        if (s == t->second.end()) s = t->second.find(kDefaultStage);
        if (s != t->second.end()) found = &s->second;
    }
    // Stored under the stage that was asked for, not the one found, so the same question hits next
    // time. Whatever held the slot before is overwritten.
    ItemHitDataSlot(itemType, itemStage) = ItemHitDataMemo{itemType, itemStage, generation, found};
    return found;
}

[[gnu::noinline]] const HitInfo* FindHitInfo(const std::unordered_map<int32_t, HitInfo>& rows, int32_t id,
                                             uint64_t generation) {
    auto it = rows.find(id);
    // An unordered_map keeps its elements' addresses through a rehash, so the pointer lasts until
    // the row is erased or the map cleared.
    const HitInfo* found = it != rows.end() ? &it->second : nullptr;
    HitInfoSlot(id) = HitInfoMemo{id, generation, found};
    return found;
}

// Every change of a table drops the remembered answers of all threads.
void ForgetHitTables() { g_hitTablesGeneration.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace

bool HitManager::IsValidVariantName(std::string_view name) {
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    // An empty name passes too, as the loop meets no bad character.
    return true;
}

bool HitManager::IsNeedLoad(const std::optional<std::string>& variant) {
    return !loaded_ || variant != m_levelDataType;
}

void HitManager::LoadTable(const std::optional<std::string>& variant) {
    // After this early return no bytes are pending, and ReadTable would then empty the maps and
    // report failure. Call ReadTable only when IsNeedLoad was true before the load.
    if (!IsNeedLoad(variant)) return;
    // The name is kept as requested, even if it is rejected below. Once the default tables have
    // loaded in its place, asking for the same name again does not reload them.
    pendingLevelDataType_ = variant;
    std::optional<std::string> safe = variant;
    if (safe && !IsValidVariantName(*safe)) {
        Match3LogBridge::LogError("HitManager.LoadTable: invalid variant name, default tables used: " + *safe);
        safe.reset();
    }
    itemHitDatasBytes = readVariant(ItemHitDatasName, safe);
    hitInfosBytes = readVariant(HitInfosName, safe);
}

bool HitManager::parseItemHitDatas(const Bytes& bytes,
                                   std::unordered_map<int32_t, std::unordered_map<int32_t, ItemHitData>>& out) {
    // Verification comes before any access, because the generated accessors follow stored offsets
    // without checking them.
    if (!config::FlatBufferVerifier::Verify<::HitSystem::ItemHitDatasTable>(bytes, nullptr, {})) return false;
    const auto* table = ::HitSystem::GetItemHitDatasTable(bytes.data());
    // A table without a Data vector is valid and simply has no rows.
    if (!table->Data()) return true;
    for (const auto* row : *table->Data()) {
        ItemHitData d;
        d.itemType = row->ItemType();
        d.itemStage = row->ItemStage();
        d.needReceiveDamage = row->NeedReceiveDamage();
        d.needSubLevel = row->NeedSubLevel();
        d.downRating = row->DownRating();
        d.canDamageMore = row->CanDamageMore();
        d.generateProtection = row->GenerateProtection();
        d.destructionProtection = row->DestructionProtection();
        d.hitProtection = row->HitProtection();
        d.damageInTypes = toList(row->DamageInTypes());
        d.topItemDamageIgnore = toList(row->TopItemDamageIgnore());
        d.damageOutTypes = toList(row->DamageOutTypes());
        d.damageDeadTypes = toList(row->DamageDeadTypes());
        // Runs once the lists are filled and before the row is moved into the map.
        d.indexDamageIn();
        auto& stages = out[d.itemType];
        // emplace refuses a second row for the same type and stage, and one such duplicate rejects
        // the whole table.
        if (!stages.emplace(d.itemStage, std::move(d)).second) return false;
    }
    return true;
}

bool HitManager::parseHitInfos(const Bytes& bytes, std::unordered_map<int32_t, HitInfo>& out) {
    if (!config::FlatBufferVerifier::Verify<::HitSystem::HitInfosTable>(bytes, nullptr, {})) return false;
    const auto* table = ::HitSystem::GetHitInfosTable(bytes.data());
    if (!table->Data()) return true;
    for (const auto* row : *table->Data()) {
        HitInfo h;
        h.id = row->ID();
        h.damageLevel = row->DamageLevel();
        h.hitBoard = static_cast<HitRange>(row->HitBoard());
        h.damageType = static_cast<DamageType>(row->DamageType());
        h.downRating = row->DownRating();
        h.ignoreColor = row->IgnoreColor();
        h.damageMete = row->DamageMete();
        h.ignoreProtection = toList(row->IngroneProtection());
        // A repeated id rejects the whole table here as well, rather than letting the first or
        // last row win.
        if (!out.emplace(h.id, std::move(h)).second) return false;
    }
    return true;
}

bool HitManager::ReadTable() {
    // Both maps are emptied first, so after a failure lookups answer null instead of giving rows
    // of the earlier variant.
    HitInfoDic.clear();
    ItemHitDataDic.clear();
    bool ok = true;

    if (!itemHitDatasBytes) {
        Match3LogBridge::LogError("FlatbufferObjManager.GetObject Error: itemHitDatasTable ");
        ok = false;
    } else {
        // Parsing into a local map keeps a half-read table out: if the tenth row is a duplicate,
        // the nine before it are dropped with the local.
        std::unordered_map<int32_t, std::unordered_map<int32_t, ItemHitData>> parsed;
        if (parseItemHitDatas(*itemHitDatasBytes, parsed)) {
            ItemHitDataDic = std::move(parsed);
        } else {
            Match3LogBridge::LogError("HitManager.ReadTable: malformed itemHitDatasTable");
            ok = false;
        }
    }
    // The bytes go even after a failure, so another try has to start with LoadTable.
    itemHitDatasBytes.reset();

    // The second table is read even if the first failed: its rows become usable and its own errors
    // are logged.
    if (!hitInfosBytes) {
        Match3LogBridge::LogError("FlatbufferObjManager.GetObject Error: hitInfosTable");
        ok = false;
    } else {
        std::unordered_map<int32_t, HitInfo> parsed;
        if (parseHitInfos(*hitInfosBytes, parsed)) {
            HitInfoDic = std::move(parsed);
        } else {
            Match3LogBridge::LogError("HitManager.ReadTable: malformed hitInfosTable");
            ok = false;
        }
    }
    hitInfosBytes.reset();
    // Needed on failure too, since the clearing above has already ended the life of every row a
    // thread may remember.
    ForgetHitTables();
    // Only a complete load counts; a failed one is read again by the next level.
    loaded_ = ok;
    if (ok) m_levelDataType = pendingLevelDataType_;
    return ok;
}

const ItemHitData* HitManager::getItemHitData(int32_t itemType, int32_t itemStage) {
    // The number is read before the search and stored with the answer. Should it rise in between,
    // the entry is already out of date and is not used again.
    const uint64_t generation = g_hitTablesGeneration.load(std::memory_order_acquire);
    const ItemHitDataMemo& memo = ItemHitDataSlot(itemType, itemStage);
    // All three must match: the slot may belong to another pair or to tables since replaced.
    if (memo.generation == generation && memo.itemType == itemType && memo.itemStage == itemStage) return memo.data;
    return FindItemHitData(ItemHitDataDic, itemType, itemStage, generation);
}

const HitInfo* HitManager::getHitInfo(int32_t id) {
    const uint64_t generation = g_hitTablesGeneration.load(std::memory_order_acquire);
    const HitInfoMemo& memo = HitInfoSlot(id);
    if (memo.generation == generation && memo.id == id) return memo.info;
    return FindHitInfo(HitInfoDic, id, generation);
}

uint64_t HitManager::TablesGeneration() { return g_hitTablesGeneration.load(std::memory_order_acquire); }

// fetch_add returns the old value, hence the + 1. Counting from 1 leaves 0 free, which the exec
// methods take as a request to draw a guid.
int32_t HitManager::GenHashCode() { return GUID.fetch_add(1, std::memory_order_relaxed) + 1; }

// Only the pointer is stored, so the board must outlive its use here; passing null goes back to
// the running level.
void HitManager::SetBoard(IHitBoard* board) { board_.store(board, std::memory_order_release); }
IHitBoard* HitManager::Board() {
    IHitBoard* b = board_.load(std::memory_order_acquire);
    if (b != nullptr) return b;
    return GameLogic::Instance != nullptr ? &g_levelBoard : nullptr;
}

void HitManager::SetItemHitData(ItemType itemType, ItemStage itemStage, const ItemHitData& data) {
    ItemHitData row = data;
    // The arguments overwrite the type and stage in the copied row, so a row always agrees with
    // the keys it is filed under.
    row.itemType = static_cast<int32_t>(itemType);
    row.itemStage = static_cast<int32_t>(itemStage);
    row.indexDamageIn();
    // std::move is only a cast here; both keys are read before the assignment moves the row.
    ItemHitDataDic[row.itemType][row.itemStage] = std::move(row);
    ForgetHitTables();
    loaded_ = false;  // no longer the tables of a loaded variant
}

void HitManager::SetHitInfo(const HitInfo& info) {
    HitInfoDic[info.id] = info;
    ForgetHitTables();
    loaded_ = false;
}

// Unlike ResetForTest, this leaves pending bytes and the remembered variant names as they are.
void HitManager::ClearTables() {
    HitInfoDic.clear();
    ItemHitDataDic.clear();
    ForgetHitTables();
    loaded_ = false;
}

void HitManager::logMissingId(int32_t id) {
    Match3LogBridge::LogError("执行execHitInfo失败  id不存在：" + std::to_string(id));
}

void HitManager::execHitInfo(int32_t hitInfoId, const RowCol& pos, const HitProperty& prop, int32_t hitGuid) {
    const HitInfo* info = getHitInfo(hitInfoId);
    if (!info) {
        logMissingId(hitInfoId);
        return;
    }
    // Reads board_ directly instead of calling Board(), which would hide whether a board was
    // installed or the level stands in.
    IHitBoard* board = board_.load(std::memory_order_acquire);
    if (board == nullptr) {
        // The running level's cells: one cell lookup, no board dispatch.
        GameLogic* level = GameLogic::Instance;
        GameCell* cell = level != nullptr ? level->getCell(pos) : nullptr;
        if (cell == nullptr) return;
        // Drawn only once a cell is found, so a hit on an empty position uses up no number.
        if (hitGuid == 0) hitGuid = GenHashCode();
        cell->onHit(hitGuid, info, prop);
        return;
    }
    if (!board->hasHitCell(pos)) return;
    if (hitGuid == 0) hitGuid = GenHashCode();
    board->hitCell(pos, hitGuid, *info, prop);
}

void HitManager::execHitInfo(int32_t hitInfoId, std::span<const RowCol> cells, const HitProperty& prop,
                             int32_t hitGuid) {
    // Looked up once for all cells, so a missing id is logged once. The pointer is used through
    // the whole loop, which requires that no hit in it replaces the tables.
    const HitInfo* info = getHitInfo(hitInfoId);
    if (!info) {
        logMissingId(hitInfoId);
        return;
    }
    IHitBoard* board = board_.load(std::memory_order_acquire);
    if (board == nullptr) {
        if (GameLogic::Instance == nullptr) return;
        // A hit may end the level, so the level is read again for each cell.
        for (const RowCol& pos : cells) {
            GameLogic* level = GameLogic::Instance;
            GameCell* cell = level != nullptr ? level->getCell(pos) : nullptr;
            if (cell == nullptr) continue;
            // With hitGuid 0 each cell found gets a guid of its own, so three cells use three
            // numbers; with 7 passed in, all three share 7.
            int32_t guid = hitGuid != 0 ? hitGuid : GenHashCode();
            cell->onHit(guid, info, prop);
        }
        return;
    }
    for (const RowCol& pos : cells) {
        if (!board->hasHitCell(pos)) continue;
        int32_t guid = hitGuid != 0 ? hitGuid : GenHashCode();
        board->hitCell(pos, guid, *info, prop);
    }
}

void HitManager::execDestroyHitInfo(int32_t itemType, int32_t itemStage, std::span<const RowCol> itemRowColList,
                                    std::span<const RowCol> destroyRange, const HitProperty& prop) {
    const ItemHitData* data = getItemHitData(itemType, itemStage);
    // Without a row or without death hits nothing happens, and no guid is used.
    if (!data || data->damageDeadTypes.empty()) return;
    // A copy: a death hit may reload nothing, but it may destroy the caller.
    const std::vector<int32_t> deadTypes = data->damageDeadTypes;
    // One guid covers all the death hits and all their cells, so receivers see them as a single
    // hit.
    int32_t guid = GenHashCode();
    for (int32_t id : deadTypes) {
        const HitInfo* info = getHitInfo(id);
        // A SelfCell hit goes to the item's own cells, any other to destroyRange. An unknown id
        // also takes destroyRange, and execHitInfo then logs it and hits nothing.
        const bool self = info && info->hitBoard == HitRange::SelfCell;
        execHitInfo(id, self ? itemRowColList : destroyRange, prop, guid);
    }
}

void HitManager::execHitInfoToBorder(int32_t hitInfoId, const RowCol& pos, const HitProperty& prop, int32_t dir,
                                     int32_t hitGuid) {
    const HitInfo* info = getHitInfo(hitInfoId);
    if (!info) {
        logMissingId(hitInfoId);
        return;
    }
    // Board() supplies the level's adapter when no board is installed, so both cases share the
    // code below.
    IHitBoard* board = Board();
    if (!board || !board->hasHitCell(pos)) return;
    if (hitGuid == 0) hitGuid = GenHashCode();
    board->hitCellBorders(pos, hitGuid, *info, prop, dir);
}

void HitManager::execHitInfoToAllBorder(int32_t hitInfoId, const HitProperty& prop) {
    const HitInfo* info = getHitInfo(hitInfoId);
    if (!info) {
        logMissingId(hitInfoId);
        return;
    }
    IHitBoard* board = Board();
    if (!board) return;
    // There is no position to check, and one fresh guid serves every border slot.
    board->hitAllBorders(GenHashCode(), *info, prop);
}

void HitManager::ResetForTest() {
    HitInfoDic.clear();
    ItemHitDataDic.clear();
    ForgetHitTables();
    itemHitDatasBytes.reset();
    hitInfosBytes.reset();
    // The name has no effect while loaded_ is false, so the next IsNeedLoad is true for any
    // variant. The guid counter and an installed board are not touched; ResetHitGuid and SetBoard
    // handle those.
    m_levelDataType = std::string("None");
    pendingLevelDataType_.reset();
    loaded_ = false;
}

}  // namespace Core::HitSystem
