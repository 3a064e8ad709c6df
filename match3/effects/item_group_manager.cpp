/*
 * Builds the item groups of a level from its record, finds them by kind and index, and tears them
 * down at the end. Factories registered per kind make the groups; init walks the record's item
 * lists and creates groups through them. owned_ holds the groups, while m_dic and the stable queue
 * refer to them by plain pointer. Because of that, OnDestroy has to clear those references before
 * it frees the groups.
 */
#include "match3/effects/item_group_manager.h"

#include <algorithm>
#include <map>
#include <string>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/item_type.h"
#include "match3/effects/groups/curtain_item_group.h"
#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {

// Being local to the function, the map is built on first use, so a registration that runs during
// static initialisation still finds it ready.
std::map<int32_t, ItemGroupManager::GroupFactory>& Factories() {
    static std::map<int32_t, ItemGroupManager::GroupFactory> factories;
    return factories;
}

constexpr int32_t ToKey(EItemGroup kind) { return static_cast<int32_t>(kind); }

}  // namespace

// The built-in kinds are registered once, before the manager exists. Registration must not call
// GetInstance itself, since re-entering the initialisation of a static is undefined; the water
// hook it installs calls it only later. The manager is never deleted, so nothing depends on
// destruction order at exit.
ItemGroupManager& ItemGroupManager::GetInstance() {
    static ItemGroupManager* manager = [] {
        RegisterItemGroupKinds();
        return new ItemGroupManager();
    }();
    return *manager;
}

// Registering a kind again replaces its factory, and an empty factory removes the kind.
void ItemGroupManager::RegisterGroupClass(EItemGroup kind, GroupFactory factory) {
    if (factory)
        Factories()[ToKey(kind)] = std::move(factory);
    else
        Factories().erase(ToKey(kind));
}

bool ItemGroupManager::HasGroupClass(EItemGroup kind) { return Factories().count(ToKey(kind)) != 0; }

// The position in the table is the numeric value of the kind, so a new kind's name has to go at
// its own number; 9 gives WaterMap. Zero and numbers outside the table give an empty view.
std::string_view ItemGroupManager::KindName(EItemGroup kind) {
    static constexpr std::array<std::string_view, 34> names = {
        "",
        "EIGConvey",
        "EIGReel",
        "EIGButtons",
        "EICat",
        "EIStreetLamp",
        "EIGMailer",
        "EIGCurtain",
        "EIGJam",
        "WaterMap",
        "EIGCropper",
        "EIStreetLampNew",
        "EIGCupBoard",
        "EIGMagnet",
        "EIPicnicBlanketMap",
        "EIGDog",
        "EIGIronNetworkMap",
        "EIGHardBlanket",
        "EIGPlaneFlyItemGroup",
        "EIGButterflyItemGroup",
        "EIField",
        "EIBookCase",
        "EIGFireworkRocketItemGroup",
        "EIIceCrusher",
        "EIGRoseConveyor",
        "EIGCandyCane",
        "EIColorPalette",
        "EIGMachineToolGroup",
        "EIGMatGroup",
        "EIGLampGroup",
        "EIGGlassCoverGroup",
        "EIGRainbowTubeGroup",
        "EIGPotStandGroup",
        "EIGPowerLinkGroup",
    };
    const int32_t k = ToKey(kind);
    return k > 0 && k < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(k)] : std::string_view{};
}

// ---- building ---------------------------------------------------------------------------

void ItemGroupManager::init(GameLogic* logic) { init(logic != nullptr ? logic->levelData : nullptr); }

// The dictionary is created even for a null record, so lookups and EnsureItemGroup work on a level
// without data. Order matters for water: the recorded water groups come first, because the ice
// crusher and water bomb checks further down add one only when none exists.
void ItemGroupManager::init(const LevelData* record) {
    m_dic.emplace();
    record_ = record;
    if (record_ == nullptr) return;
    const LevelData& d = *record_;
    auto type = [](ItemType t) { return ToInt(t); };

    AddGroup(type(ItemType::ConveyorMap), EItemGroup::EIGConvey, false);
    AddGroup(type(ItemType::ReelMap), EItemGroup::EIGReel, false);
    AddButtonGroup(type(ItemType::Buttons), EItemGroup::EIGButtons);
    AddGroup(type(ItemType::Cat), EItemGroup::EICat, false);
    AddGroup(type(ItemType::StreetLamp), EItemGroup::EIStreetLamp, false);
    AddGroup(type(ItemType::MailerMap), EItemGroup::EIGMailer, false);
    AddGroup(type(ItemType::CurtainMap), EItemGroup::EIGCurtain, true);
    AddGroup(type(ItemType::Jam), EItemGroup::EIGJam, false);
    AddGroup(type(ItemType::WaterMap), EItemGroup::WaterMap, false);
    AddGroup(type(ItemType::Cropper), EItemGroup::EIGCropper, false);
    AddGroup(type(ItemType::StreetLampNew), EItemGroup::EIStreetLampNew, false);
    AddGroup(type(ItemType::PicnicBlanketMap), EItemGroup::EIPicnicBlanketMap, false);
    AddGroup(type(ItemType::HardBlanket), EItemGroup::EIGHardBlanket, false);
    AddGroup(type(ItemType::Dog), EItemGroup::EIGDog, false);
    // The reader gives no cupboard list and an empty one alike: a level without
    // cupboards gets no cupboard group.
    if (!d.cupBoards.empty())
        if (ItemGroup* group = CreateItemGroup(EItemGroup::EIGCupBoard)) {
            ItemGroupInitData data;
            // Hands over a pointer into the level record, not a copy.
            data.cupBoards = &d.cupBoards;
            group->Init(data);
        }
    AddGroup(type(ItemType::Magnet), EItemGroup::EIGMagnet, false);
    AddGroup(type(ItemType::IronNetwork), EItemGroup::EIGIronNetworkMap, false);
    AddGroup(type(ItemType::Field), EItemGroup::EIField, false);
    AddGroup(type(ItemType::Bookcase), EItemGroup::EIBookCase, false);
    AddGroup(type(ItemType::MachineTool), EItemGroup::EIGMachineToolGroup, false);
    AddGroup(type(ItemType::Mat), EItemGroup::EIGMatGroup, false);
    AddGroup(type(ItemType::Lamp), EItemGroup::EIGLampGroup, false);
    AddGroup(type(ItemType::RainbowTube), EItemGroup::EIGRainbowTubeGroup, false);
    if (!d.iceCrusher.empty()) {
        for (const auto& crusher : d.iceCrusher)
            if (ItemGroup* group = CreateItemGroup(EItemGroup::EIIceCrusher)) {
                ItemGroupInitData data;
                data.iceCrusher = &crusher;
                group->Init(data);
            }
        // Ice crushers need a water group as well. One made here has no record behind it and gets
        // no Init call.
        if (GetCurDicItemGroup(EItemGroup::WaterMap, 0) == nullptr) CreateItemGroup(EItemGroup::WaterMap);
    }
    // A water bomb anywhere in the item layer needs a water group.
    for (const auto& row : d.item) {
        // One bomb id in the range 396 to 402, both ends included, is enough. Once a row has led
        // to a group, the lookup finds it for the later rows, so at most one is added.
        auto bomb = std::find_if(row.begin(), row.end(), [](int32_t id) { return id >= 396 && id <= 402; });
        if (bomb != row.end() && GetCurDicItemGroup(EItemGroup::WaterMap, 0) == nullptr)
            CreateItemGroup(EItemGroup::WaterMap);
    }
    AddGroup(type(ItemType::RoseConveyor), EItemGroup::EIGRoseConveyor, false);
    AddGroup(type(ItemType::CandyCane), EItemGroup::EIGCandyCane, false);
    // These three kinds have no list in the record to depend on, so every level with a record gets
    // one group of each.
    CreateItemGroup(EItemGroup::EIGPlaneFlyItemGroup);
    CreateItemGroup(EItemGroup::EIGButterflyItemGroup);
    CreateItemGroup(EItemGroup::EIGFireworkRocketItemGroup);
    AddGroup(type(ItemType::ColorPalette), EItemGroup::EIColorPalette, false);
    AddGroup(type(ItemType::GlassCoverMap), EItemGroup::EIGGlassCoverGroup, false);
    AddGroup(type(ItemType::PotStand), EItemGroup::EIGPotStandGroup, false);
    AddPowerLinkGroup(type(ItemType::PowerLink), EItemGroup::EIGPowerLinkGroup);
}

// Init runs first, so the group is set up by the time the stable queue can see it. Only groups
// that also implement IStableItem are queued, as RoseConveyorItemGroup does; the cast gives null
// for the others.
void ItemGroupManager::initAndQueue(ItemGroup* group, const ItemGroupInitData& data) {
    group->Init(data);
    if (auto* stable = dynamic_cast<IStableItem*>(group)) DataBuffStreamsManager::Instance().AddIStableBuff(stable);
}

// With Globalsole set, one group receives the whole list through data.records; otherwise each
// record gets its own group through data.record. Three curtain records thus make one group, while
// three rose records make three, with indices 0, 1 and 2. An item type without records makes none.
void ItemGroupManager::AddGroup(int32_t itemType, EItemGroup groupType, bool Globalsole) {
    if (record_ == nullptr) return;
    const LevelData::ItemDataList* records = record_->getItemDatas(itemType);
    if (records == nullptr) return;
    if (Globalsole) {
        if (ItemGroup* group = CreateItemGroup(groupType)) {
            ItemGroupInitData data;
            data.records = records;
            initAndQueue(group, data);
        }
        return;
    }
    for (const auto& entry : *records) {
        ItemGroup* group = CreateItemGroup(groupType);
        if (group == nullptr) continue;
        ItemGroupInitData data;
        data.record = entry.get();
        initAndQueue(group, data);
    }
}

void ItemGroupManager::AddButtonGroup(int32_t itemType, EItemGroup groupType) {
    addPathMergeGroups(itemType, groupType, true);
}

void ItemGroupManager::AddPowerLinkGroup(int32_t itemType, EItemGroup groupType) {
    addPathMergeGroups(itemType, groupType, false);
}

// All paths are merged before the first group is made, because the number of a cell can depend on
// paths of later records. Each group is then given the numbers of the whole grid, not just of its
// own path, and gets them before its Init runs.
void ItemGroupManager::addPathMergeGroups(int32_t itemType, EItemGroup groupType, bool buttons) {
    if (record_ == nullptr) return;
    const LevelData::ItemDataList* records = record_->getItemDatas(itemType);
    if (records == nullptr) return;
    std::vector<std::span<const RowCol>> paths;
    paths.reserve(records->size());
    // A record without a path still adds an empty span, so that position i in paths stays record
    // i. The spans only view the record's paths.
    for (const auto& entry : *records) paths.push_back(entry->path ? std::span<const RowCol>(*entry->path) : std::span<const RowCol>());
    const PathGrid grid = mergeGroup(paths);
    for (const auto& entry : *records) {
        ItemGroup* group = CreateItemGroup(groupType);
        if (group == nullptr) continue;
        for (int32_t r = 0; r < GridRows; ++r)
            for (int32_t c = 0; c < GridCols; ++c) {
                const int32_t value = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (value == 0) continue;
                if (buttons) {
                    if (auto* b = dynamic_cast<IButtonsItemGroup*>(group)) b->setBombWallNum(value, r, c);
                } else if (auto* p = dynamic_cast<IPowerLinkItemGroup*>(group)) {
                    p->setPowerLinkNum(value, r, c);
                }
            }
        ItemGroupInitData data;
        data.record = entry.get();
        initAndQueue(group, data);
    }
}

namespace {

// Has to be asked before At, which indexes the grid without a check of its own.
bool InGrid(const RowCol& cell) {
    return cell.row >= 0 && cell.row < ItemGroupManager::GridRows && cell.col >= 0 &&
           cell.col < ItemGroupManager::GridCols;
}

int32_t& At(ItemGroupManager::PathGrid& grid, const RowCol& cell) {
    return grid[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.col)];
}

// Path i's bit; the shift wraps after 30 paths, as the data model allows.
int32_t PathBit(size_t index) { return static_cast<int32_t>(1u << ((index + 1) % 32)); }

}  // namespace

// Gives all paths that touch, directly or through others, one common number. Take path 0 over A
// and B with bit 2, and path 1 over B and C with bit 4. A and B start as 2; at B the two meet, the
// value becomes 6, and changePathValue spreads 6 to A and C. Cells on no path stay 0.
ItemGroupManager::PathGrid ItemGroupManager::mergeGroup(const std::vector<std::span<const RowCol>>& paths,
                                                        bool* outOfGrid) {
    PathGrid grid{};
    if (outOfGrid != nullptr) *outOfGrid = false;
    std::vector<int32_t> bits;
    bits.reserve(paths.size());
    // The first path gets 2, the second 4, the third 8, so 0 is left to mean that no path covers
    // the cell.
    for (size_t i = 0; i < paths.size(); ++i) bits.push_back(PathBit(i));
    for (size_t i = 0; i < paths.size(); ++i) {
        const int32_t bit = bits[i];
        for (const RowCol& cell : paths[i]) {
            if (!InGrid(cell)) {
                if (outOfGrid != nullptr) *outOfGrid = true;
                Match3LogBridge::LogError("path cell outside the board: record " + std::to_string(i + 1) + " row " +
                                          std::to_string(cell.row) + " col " + std::to_string(cell.col));
                // Only the outside cell is dropped; the rest of its path is still merged.
                continue;
            }
            int32_t& v = At(grid, cell);
            if (v == 0) {
                v = bit;
            } else {
                const int32_t old = v;
                v = bit | old;
                // Without this the cells walked earlier would keep their old number, and one
                // connected shape would carry several.
                changePathValue(paths, old, bit, bit | old, bits, grid);
            }
        }
    }
    return grid;
}

// key1 is the number the cell had, which may already join several paths, and key2 is the bit of
// the path being walked. Every path whose bit is in either key gets targetValue on all its cells,
// including those not walked yet. Values are combined with OR, so reaching a path or cell twice
// changes nothing more.
void ItemGroupManager::changePathValue(const std::vector<std::span<const RowCol>>& pathByBit, int32_t key1,
                                       int32_t key2, int32_t targetValue, const std::vector<int32_t>& bits,
                                       PathGrid& grid) {
    auto orInto = [&](std::span<const RowCol> path) {
        for (const RowCol& cell : path)
            if (InGrid(cell)) At(grid, cell) |= targetValue;
    };
    for (size_t i = 0; i < bits.size() && i < pathByBit.size(); ++i) {
        if ((bits[i] & key1) != 0) orInto(pathByBit[i]);
        if ((bits[i] & key2) != 0) orInto(pathByBit[i]);
    }
}

// Makes and files a group but does not call Init; that is left to the caller. A kind without a
// factory is logged and gives null, which callers have to check before using the result.
ItemGroup* ItemGroupManager::CreateItemGroup(EItemGroup groupType) {
    std::unique_ptr<ItemGroup> made = GetItemGroup(groupType);
    if (made == nullptr) {
        Match3LogBridge::LogError("_____ not find " + std::string(KindName(groupType)));
        return nullptr;
    }
    if (!m_dic) m_dic.emplace();
    std::vector<ItemGroup*>* list = m_dic->find(ToKey(groupType));
    if (list == nullptr) list = &m_dic->set(ToKey(groupType), {});
    // The size before the push is the group's own position, 0 for the first of its kind and 1 for
    // the second, so indexID matches the index GetCurDicItemGroup expects.
    made->indexID = static_cast<int32_t>(list->size());
    // The plain pointer has to be stored before the next line moves ownership away and leaves made
    // empty.
    list->push_back(made.get());
    owned_.push_back(std::move(made));
    return list->back();
}

// Makes a new group on each call and files it nowhere; to find an existing one, use
// GetCurDicItemGroup.
std::unique_ptr<ItemGroup> ItemGroupManager::GetItemGroup(EItemGroup groupType) {
    auto it = Factories().find(ToKey(groupType));
    if (it == Factories().end()) return nullptr;
    return it->second();
}

// ---- lookups ------------------------------------------------------------------------------

ItemGroup* ItemGroupManager::GetCurDicItemGroup(EItemGroup kind, int32_t index) {
    // There is no dictionary before the first init or after OnDestroy, so lookups outside a level
    // give null.
    if (!m_dic) return nullptr;
    const std::vector<ItemGroup*>* list = m_dic->find(ToKey(kind));
    if (list == nullptr || index < 0 || index >= static_cast<int32_t>(list->size())) return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

// Points into the dictionary, so the result must not be kept past OnDestroy or the next init.
const std::vector<ItemGroup*>* ItemGroupManager::GetItemGroupByGroupType(EItemGroup kind) {
    if (!m_dic) return nullptr;
    return m_dic->find(ToKey(kind));
}

// Only plain colour pieces qualify, and one cropper group collecting the colour is enough.
bool ItemGroupManager::isCropperCollectItem(GameItem* item) {
    if (item == nullptr || item->itemType != ItemType::Color) return false;
    const std::vector<ItemGroup*>* croppers = GetItemGroupByGroupType(EItemGroup::EIGCropper);
    if (croppers == nullptr) return false;
    for (ItemGroup* group : *croppers)
        if (auto* cropper = dynamic_cast<ICropperItemGroup*>(group))
            if (cropper->isCollectingColor(item->color())) return true;
    return false;
}

bool ItemGroupManager::isCurtainCollectItem(GameItem* item) {
    if (item == nullptr) return false;
    const std::vector<ItemGroup*>* groups = GetItemGroupByGroupType(EItemGroup::EIGCurtain);
    if (groups == nullptr) return false;
    // The pieces a special-piece goal (ids above 100) can name.
    const bool special = item->isEffect() || item->itemType == ItemType::Butterfly || item->itemType == ItemType::Shell;
    for (ItemGroup* group : *groups) {
        auto* curtains = dynamic_cast<CurtainItemGroup*>(group);
        if (curtains == nullptr) continue;
        for (const ICurtainItem* curtain : curtains->getCurtainList()) {
            // A curtain that already has all its pieces no longer claims any.
            const bool remaining = curtain->collectedNum() < curtain->needNum();
            const int32_t id = curtain->curtainTargetId();
            // Goals up to 100 are decided by the test registered for the id; an id without one
            // matches nothing and the search goes on.
            if (id <= 100) {
                const TargetTest* test = DataIdMaps::IsTargetItemMap().find(id);
                if (test != nullptr && (*test)(item) && remaining) return true;
                continue;
            }
            if (!special) continue;
            return curtain->isEffectTarget(item) && remaining;
        }
    }
    return false;
}

// Returns the first group of the kind as it stands, without a second Init, or makes one with empty
// init data. The check for a dictionary comes first because CreateItemGroup would otherwise create
// one outside a level.
ItemGroup* ItemGroupManager::EnsureItemGroup(EItemGroup kind) {
    if (!m_dic) return nullptr;
    if (ItemGroup* existing = GetCurDicItemGroup(kind, 0)) return existing;
    ItemGroup* group = CreateItemGroup(kind);
    if (group != nullptr) initAndQueue(group, ItemGroupInitData{});
    return group;
}

// Calls the first group of each kind, in order of GetIndexID; groups with equal ids keep the
// dictionary's order. The groups are gathered in a separate list first, so one created during a
// call cannot disturb the loop.
void ItemGroupManager::OnPreSuccessOnHit() {
    _itemGroups.clear();
    if (!m_dic) return;
    for (auto& [kind, list] : *m_dic)
        if (!list.empty()) _itemGroups.push_back(list.front());
    std::stable_sort(_itemGroups.begin(), _itemGroups.end(),
                     [](const ItemGroup* a, const ItemGroup* b) { return a->GetIndexID() < b->GetIndexID(); });
    for (ItemGroup* group : _itemGroups) group->OnPreSuccessStateHit();
}

// Every group is told while all of them still exist, so one may still reach another from its own
// OnDestroy. The memory is released last.
void ItemGroupManager::OnDestroy() {
    if (m_dic)
        for (auto& [kind, list] : *m_dic)
            for (ItemGroup* group : list) group->OnDestroy();
    _itemGroups.clear();
    m_dic.reset();
    // The queue of the ended level may still list these groups; it is replaced
    // right after at set-up, and nothing steps it in between.
    for (auto& group : owned_)
        if (auto* stable = dynamic_cast<IStableItem*>(group.get()))
            DataBuffStreamsManager::Instance().RemoveIStableItem(stable);
    // Frees the groups, which is possible only now that neither the dictionary nor the stable
    // queue points to them.
    owned_.clear();
    record_ = nullptr;
}

}  // namespace Core
