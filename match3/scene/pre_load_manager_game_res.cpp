/*
 * Works out which views, effects, targets and sounds a level needs and creates them in advance, a
 * little at a time. LoadConfig and then InitConfig must run first, since they build the parts that
 * setLevelData fills. For a new level, setLevelData counts item types into a first and a second
 * part, turns them into counts per id and raises those to the table's minimums. BuildQueues moves
 * the counts into two queues, and Work or WorkFrame drains the first queue before the second. A
 * separate timing test creates the configured views once each and writes their costs to a text
 * file.
 */
#include "match3/scene/pre_load_manager_game_res.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/atomic_file_writer.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "match3/board/data_id_maps.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/game_config.h"
#include "match3/level/level_data.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/pre_load_manager_node.h"
#include "match3/view/i_view_factory.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sys_config.h"

namespace Core {

namespace {

// Instance fills this slot on first use and ResetForTests empties it, so a reference taken before
// a reset dangles afterwards.
std::unique_ptr<PreLoadManagerGameRes>& preLoadManagerGameResInstanceSlot() {
    static std::unique_ptr<PreLoadManagerGameRes> instance;
    return instance;
}

// Repeated ids add up: 3 followed by 2 for one id leaves 5.
void addTo(PreLoadCountMap& map, int32_t id, int32_t n) {
    if (int32_t* c = map.find(id)) *c += n;
    else map.set(id, n);
}

// Ids already present are skipped, so a sound shared by several item types is listed once, in
// first-seen order.
void addAudio(std::vector<int32_t>& audio, const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (std::find(audio.begin(), audio.end(), id) == audio.end()) audio.push_back(id);
}

// The element's minimum for the id (its first listing), 0 when none.
int32_t minimumOf(const PreLoadDataElement& e, int32_t id) {
    auto it = std::find(e.MinLoadCountIds.begin(), e.MinLoadCountIds.end(), id);
    if (it == e.MinLoadCountIds.end()) return 0;
    // The ids and their counts are parallel lists; an id whose position has no count is treated as
    // having no minimum.
    const size_t i = static_cast<size_t>(it - e.MinLoadCountIds.begin());
    return i < e.MinLoadCount.size() ? e.MinLoadCount[i] : 0;
}

// Only minimums of 1 or more are recorded, so an element without one leaves a value set earlier
// for the same id in place.
void takeMinimums(const PreLoadDataElement& e, PreLoadCountMap& minLoadCount) {
    for (const auto* list : {&e.ViewIds, &e.EffectViewIds})
        for (int32_t id : *list)
            if (const int32_t m = minimumOf(e, id); m >= 1) minLoadCount.set(id, m);
}

// Random colour pieces (data id 1) count as Color where the table says so.
template <class Table>
void addMapped(PreLoadManagerGameRes::PreLoadDataItem& item, const Table& table, int32_t dataId, int32_t count,
               const char* message, bool oneIsColor = false) {
    // Ids below 1 are dropped without a message, which lets callers pass raw cell values. An id
    // that the table lacks is logged and not counted.
    if (dataId < 1) return;
    if (dataId == 1 && oneIsColor) {
        item.Add(ItemType::Color, count);
        return;
    }
    if (const ItemType* type = table.find(dataId)) {
        item.Add(*type, count);
        return;
    }
    Match3LogBridge::LogError(std::string(message) + std::to_string(dataId));
}

}  // namespace

// ---- work items ----------------------------------------------------------------------------

int32_t PreLoadInstantiateItemData::GetNeedLoadCount() {
    // Views the factory already has at this LOD reduce the need: a target of 5 with 2 present
    // gives 3. Without a factory the full target is reported.
    const int32_t have = viewFactory ? viewFactory->getViewCount(static_cast<EngineViewId>(viewId), lod) : 0;
    return std::max(0, targetCount - have);
}

bool PreLoadInstantiateItemData::isLoadEnd() {
    const int32_t have = viewFactory ? viewFactory->getViewCount(static_cast<EngineViewId>(viewId), lod) : 0;
    // The second test counts attempts, so a view that cannot be created leaves the queue after
    // targetCount tries and does not block the items behind it.
    return have >= targetCount || count >= targetCount;
}

void PreLoadInstantiateItemData::Load() {
    // Counted before the early return and before the null check, because isLoadEnd relies on
    // failed attempts being counted too.
    ++count;
    if (viewFactory == nullptr) return;
    // The new object goes straight back to the factory under the same LOD it was made with;
    // nothing here keeps the pointer.
    if (engine::GameObject* obj = viewFactory->createView(static_cast<EngineViewId>(viewId), lod))
        viewFactory->recycle(obj, lod);
}

int32_t PreLoadInstantiateTargetData::GetNeedLoadCount() {
    return std::max(0, targetCount - GameTargetResManager::Instance().GetCount(viewId));
}

bool PreLoadInstantiateTargetData::isLoadEnd() {
    // Ends as view items do: either the target manager holds enough, or targetCount attempts have
    // been made.
    return GameTargetResManager::Instance().GetCount(viewId) >= targetCount || count >= targetCount;
}

void PreLoadInstantiateTargetData::Load() {
    ++count;
    GameTargetResManager& res = GameTargetResManager::Instance();
    if (engine::GameObject* obj = res.CreateTarget(viewId)) res.RecycleTargetGo(viewId, obj);
}

void PreLoadInstantiateAudioData::Load() {
    isLoad = true;
    ++count;
    // For this kind of item viewId carries an audio id. With no hook set the item still counts as
    // loaded.
    if (PreLoadManagerGameRes::preloadAudioResSync) PreLoadManagerGameRes::preloadAudioResSync(viewId);
}

// ---- one part of a level -------------------------------------------------------------------

void PreLoadManagerGameRes::PreLoadDataItem::Add(ItemType type, int32_t count) {
    if (int32_t* c = items.find(type)) *c += count;
    else items.set(type, count);
}

void PreLoadManagerGameRes::PreLoadDataItem::AddGameItemType(int32_t dataId, int32_t count) {
    addMapped(*this, DataIdMaps::ItemDataIdMap(), dataId, count, "addGameItemType  ", true);
}

void PreLoadManagerGameRes::PreLoadDataItem::AddStackItemType(int32_t dataId, int32_t count) {
    addMapped(*this, DataIdMaps::StackDataIdMap(), dataId, count, "addStackItemType  ");
}

void PreLoadManagerGameRes::PreLoadDataItem::AddCanCageStackItemType(int32_t dataId, int32_t count) {
    addMapped(*this, DataIdMaps::CanCageStackDataIdMap(), dataId, count, "addCanCageStackItemType  ");
}

void PreLoadManagerGameRes::PreLoadDataItem::AddProduceItemType(int32_t dataId, int32_t count) {
    addMapped(*this, DataIdMaps::ProduceItemDataIdMap(), dataId, count, "ProduceItemDataIdMap  ", true);
}

void PreLoadManagerGameRes::PreLoadDataItem::AddBorderItemType(int32_t dataId, int32_t count) {
    addMapped(*this, DataIdMaps::BorderDataIdMap(), dataId, count, "BorderDataIdMap  ");
}

std::vector<ItemType> PreLoadManagerGameRes::PreLoadDataItem::ItemTypes() const {
    std::vector<ItemType> out;
    // A type appears here once whatever its count is, because the counts are keyed by type.
    for (const auto& [type, n] : items) out.push_back(type);
    return out;
}

void PreLoadManagerGameRes::PreLoadDataItem::Clear() {
    items.clear();
    _target.clear();
}

// Turns item counts into id counts. Each view listed for a type gets the type's full count, so 6
// pieces of a type with two views ask for 6 of each. Types the table does not list are skipped and
// add nothing.
void PreLoadManagerGameRes::PreLoadDataItem::Items2ViewQueue(PreLoadCountMap& viewList, PreLoadCountMap& effectList,
                                                             std::vector<int32_t>& audio,
                                                             PreLoadCountMap& minLoadCount) const {
    if (_configData == nullptr) return;
    for (const auto& [type, n] : items) {
        const PreLoadDataElement* e = _configData->ItemsViews.find(static_cast<int32_t>(type));
        if (e == nullptr) continue;
        for (int32_t id : e->ViewIds) addTo(viewList, id, n);
        addAudio(audio, e->AudioIds);
        // Effect counts are set, not summed, unlike the view counts above.
        for (int32_t id : e->EffectViewIds) effectList.set(id, n);
        takeMinimums(*e, minLoadCount);
    }
}

// ---- every level ------------------------------------------------------------------------------

PreLoadManagerGameRes::PreLoadDataCommonItem::PreLoadDataCommonItem(const PreLoadConfigData* config)
    : _configData(config) {
    if (config == nullptr) return;
    // Each listing adds CountPerListing, so a view named by two command items gets twice that
    // amount. This is gathered once at construction and merged into the load maps for each new
    // level.
    auto take = [this](const PreLoadDataElement& e) {
        for (int32_t id : e.ViewIds) addTo(_commonViewIdList_1, id, CountPerListing);
        for (int32_t id : e.EffectViewIds) addTo(_commonViewIdList_2, id, CountPerListing);
        takeMinimums(e, _minLoadCount);
        addAudio(_audio, e.AudioIds);
    };
    for (int32_t id : config->CommandItems)
        if (const PreLoadDataElement* e = config->ItemsViews.find(id)) take(*e);
    if (config->CommandsView) take(*config->CommandsView);
}

void PreLoadManagerGameRes::PreLoadDataCommonItem::Items2ViewQueue(PreLoadCountMap& load1, std::vector<int32_t>& audio,
                                                                   PreLoadCountMap& load2,
                                                                   PreLoadCountMap& minLoadCount) const {
    // Minimums are set while counts are added. The common part is merged before the level's own
    // parts, so a level item's minimum for the same id takes the place of the common one.
    for (const auto& [id, m] : _minLoadCount) minLoadCount.set(id, m);
    for (const auto& [id, n] : _commonViewIdList_1) addTo(load1, id, n);
    addAudio(audio, _audio);
    for (const auto& [id, n] : _commonViewIdList_2) addTo(load2, id, n);
}

// ---- the manager --------------------------------------------------------------------------------

PreLoadManagerGameRes& PreLoadManagerGameRes::Instance() {
    auto& slot = preLoadManagerGameResInstanceSlot();
    if (!slot) slot = std::make_unique<PreLoadManagerGameRes>();
    return *slot;
}

void PreLoadManagerGameRes::ResetForTests() {
    preLoadManagerGameResInstanceSlot().reset();
    // These hooks live outside the instance, so destroying it does not unset them.
    preloadAudioResSync = nullptr;
    setInLevelCacheAudioId = nullptr;
    clearInLevelCacheAudioId = nullptr;
}

// Only fetches the raw table; InitConfig parses it. The parts built by an earlier InitConfig point
// at the config replaced here, so InitConfig must run again before another level is set.
void PreLoadManagerGameRes::LoadConfig() {
    _configData = std::make_unique<PreLoadConfigData>();
    bytes = Match3ConfigBridge::ReadConfig(PreLoadConfigData::TableName);
}

bool PreLoadManagerGameRes::InitConfig() {
    if (!_configData) _configData = std::make_unique<PreLoadConfigData>();
    bool ok = true;
    if (bytes) {
        // Only a failed parse makes the result false. A missing table is logged, and the manager
        // goes on with whatever config it holds and returns true.
        ok = _configData->ReadBinFile(*bytes);
    } else {
        Match3LogBridge::LogWarning("preload table missing: " + std::string(PreLoadConfigData::TableName));
    }
    // The raw bytes are needed only for parsing and are released here, so a second InitConfig
    // without LoadConfig takes the missing-table branch.
    bytes.reset();
    // The parts receive a plain pointer to the config and the common part reads it in its
    // constructor, so they are built after parsing.
    _first = std::make_unique<PreLoadDataItem>(_configData.get());
    _second = std::make_unique<PreLoadDataItem>(_configData.get());
    _first->commandItems = _second->commandItems = _configData->CommandItems;
    _commonItem = std::make_unique<PreLoadDataCommonItem>(_configData.get());
    _load_1.clear();
    _load_2.clear();
    _loadAudio.clear();
    _load_target.clear();
    _minLoadCount.clear();
    return ok;
}

std::optional<std::set<ItemType>> PreLoadManagerGameRes::setLevelData(::LevelData* levelData) {
    if (levelData == nullptr) {
        _curLevelHasViewIdList.clear();
        _curLevelHasTargetIdList.clear();
        // Forgetting the level makes the next call with a record gather everything again, even for
        // the same level id.
        _levelData = nullptr;
        _levelId = 0;
        return std::nullopt;
    }
    // Gathering depends on the level id, not the pointer. Passing the same id again keeps the sets
    // and counts from the first call and does not rescan the record.
    if (_levelData == nullptr || _levelId != levelData->levelId) {
        _levelData = levelData;
        _levelId = levelData->levelId;
        initLevelData();
    } else {
        _levelData = levelData;  // the same level, perhaps in a new record
    }
    return _curLevelHasItemType;
}

// Drops everything gathered for a level, including queued work not yet done. The config, the parts
// themselves and the level pointer stay, so initLevelData can call this and then refill from the
// current record.
void PreLoadManagerGameRes::RestData() {
    _load_1.clear();
    _load_2.clear();
    _loadAudio.clear();
    _load_target.clear();
    _minLoadCount.clear();
    _curLevelHasViewIdList.clear();
    _curLevelHasAudioList.clear();
    _curLevelHasTargetIdList.clear();
    _curLevelHasItemType.clear();
    _preLoadQueue_1.clear();
    _preLoadQueue_2.clear();
    if (_first) _first->Clear();
    if (_second) _second->Clear();
    if (clearInLevelCacheAudioId) clearInLevelCacheAudioId();
}

void PreLoadManagerGameRes::LevelDataProgress() {
    if (_levelData == nullptr || !_first || !_second) return;
    ::LevelData& level = *_levelData;
    PreLoadDataItem& first = *_first;
    PreLoadDataItem& second = *_second;
    // The Add calls below look data ids up in these maps, so this comes before the scan.
    DataIdMaps::EnsureBuilt();
    // Both bounds are inclusive: rows 0 to 8 and columns 0 to 11, 108 cells in all.
    constexpr int32_t maxRow = 8;
    constexpr int32_t maxCol = 11;
    std::vector<ItemType> mapTypes;
    for (int32_t r = 0; r <= maxRow; ++r) {
        for (int32_t c = 0; c <= maxCol; ++c) {
            first.AddGameItemType(level.getItemDataId(r, c));
            first.AddStackItemType(level.getStackDataId(r, c));
            first.AddCanCageStackItemType(level.getCanCageStackDataId(r, c));
            if (level.isMapExist(r, c)) {
                // The vector is reused from cell to cell, so it is emptied before each fill to
                // keep one cell's types from being counted for the next.
                mapTypes.clear();
                GameDataInitLogic::getMapItemTypes(level, mapTypes, r, c);
                for (ItemType t : mapTypes) first.Add(t, 1);
            }
        }
    }
    // Each portal counts once as an entrance and once as an exit, so 3 portals add 3 of each type.
    if (const int32_t n = static_cast<int32_t>(level.portal.size()); n > 0) {
        first.Add(ItemType::EnterPortalMap, n);
        first.Add(ItemType::ExitPortalMap, n);
    }
    for (const auto& crusher : level.iceCrusher) {
        first.Add(ItemType::IceCrusher, 1);
        // One icicle is counted per path element: segments of 3 and 4 elements add 7.
        for (const auto& segment : crusher.path) first.Add(ItemType::Icicle, static_cast<int32_t>(segment.size()));
    }
    for (const auto& kv : level.itemDataDic) {
        // Named, not a structured binding: the lambda below uses it (clang 14 cannot capture bindings).
        const auto& entries = kv.second;
        const ItemType type = static_cast<ItemType>(kv.first);
        auto pathLength = [](const std::unique_ptr<itemData>& e) {
            return e && e->path ? static_cast<int32_t>(e->path->size()) : 0;
        };
        // Lines along a path of n cells have n - 2 middle pieces; a shorter path adds none.
        auto perEntry = [&](ItemType to, int32_t less) {
            for (const auto& e : entries)
                if (const int32_t n = pathLength(e) - less; n > 0) first.Add(to, n);
        };
        // Three outcomes: the first group adds nothing from this dictionary, the line types count
        // along their paths, and other types add one per entry.
        switch (type) {
            case ItemType::WaterMap:
            case ItemType::MailerMap:
            case ItemType::PicnicBlanketMap:
            case ItemType::GrassMap:
            case ItemType::Field:
            case ItemType::JamBox:
            case ItemType::StreetLamp:
            case ItemType::StreetLampNew:
            case ItemType::Cropper:
            case ItemType::CupBoard:
            case ItemType::Bookcase:
            case ItemType::IronNetwork: break;
            // A cat with a path of 5 cells adds 3 line pieces; a dog with the same path adds 5, as
            // nothing is taken off.
            case ItemType::Cat: perEntry(ItemType::CatLineMap, 2); break;
            case ItemType::Magnet: perEntry(ItemType::MagnetMap, 2); break;
            case ItemType::Dog: perEntry(ItemType::DogLine, 0); break;
            case ItemType::MachineTool: perEntry(ItemType::MachineTool, 0); break;
            default: first.Add(type, static_cast<int32_t>(entries.size())); break;
        }
    }
    for (const auto* grid : {&level.hBorder, &level.vBorder})
        for (const auto& row : *grid)
            for (int32_t id : row) first.AddBorderItemType(id);
    // What generators and producers can yield goes into the second part, whose views and effects
    // both end up in the second queue, behind the views of what the board holds from the start.
    for (const auto& group : level.generatorGroups) {
        for (const auto& p : group.produceItems) second.AddProduceItemType(p.id);
        for (const auto& rule : group.dropRules) {
            for (const auto& w : rule.weights) second.AddProduceItemType(w.id);
            for (const auto& n : rule.numberRules) second.AddProduceItemType(n.id);
            for (const auto& s : rule.spawnLimits) second.AddProduceItemType(s.id);
        }
    }
    for (const auto& producer : level.produce) {
        for (const auto& seq : producer.fixedSequences) {
            for (const auto& item : seq.items) {
                second.AddProduceItemType(item.id);
                // A sub-item is looked up in the game item table, not the produce table, and only
                // when its id is 1 or more.
                if (item.subId >= 1) second.AddGameItemType(item.subId);
            }
        }
    }
    for (const auto& t : level.targets) {
        if (t.num < 2) break;
        // Half the required number is preloaded, rounded down: a target of 7 asks for 3.
        addTo(_load_target, t.id, t.num / 2);
    }
}

// Raises the combined count of an id over both maps to its minimum. With a minimum of 10, a first
// count of 3 and a second of 4, the second becomes 7. An id found only in the first map with 3 is
// raised there to 10. Counts already at or above the minimum are untouched.
void PreLoadManagerGameRes::ChangeLoadCount(const PreLoadCountMap& minLoadCount, PreLoadCountMap& load1,
                                            PreLoadCountMap& load2) {
    for (const auto& [id, m] : minLoadCount) {
        const int32_t* first = load1.find(id);
        const int32_t b = first != nullptr ? *first : 0;
        if (int32_t* c = load2.find(id)) {
            if (b + *c >= m) continue;
            if (*c != 0) *c = m - b;
            else load1.set(id, m);
        } else if (b < m) {
            load1.set(id, m);
        }
    }
}

void PreLoadManagerGameRes::initLevelData() {
    // Old counts must go first, because the merges below add to the maps. The parts are then
    // filled from the level before they are turned into ids.
    RestData();
    LevelDataProgress();
    if (_first)
        for (ItemType t : _first->ItemTypes()) _curLevelHasItemType.insert(t);
    if (_second)
        for (ItemType t : _second->ItemTypes()) _curLevelHasItemType.insert(t);
    if (_commonItem) _commonItem->Items2ViewQueue(_load_1, _loadAudio, _load_2, _minLoadCount);
    if (_first) _first->Items2ViewQueue(_load_1, _load_2, _loadAudio, _minLoadCount);
    // The same map is passed for views and effects, so everything from the second part waits for
    // the second queue.
    if (_second) _second->Items2ViewQueue(_load_2, _load_2, _loadAudio, _minLoadCount);
    // These sets are separate copies of the ids because BuildQueues empties the load maps, while
    // the IsIn queries must keep answering afterwards.
    for (const auto& [id, n] : _load_1) _curLevelHasViewIdList.insert(id);
    for (const auto& [id, n] : _load_2) _curLevelHasViewIdList.insert(id);
    _curLevelHasAudioList.insert(_loadAudio.begin(), _loadAudio.end());
    for (const auto& [id, n] : _load_target) _curLevelHasTargetIdList.insert(id);
    // Runs after all three merges, since a minimum applies to the total from every part.
    ChangeLoadCount(_minLoadCount, _load_1, _load_2);
    if (setInLevelCacheAudioId) setInLevelCacheAudioId(_loadAudio);
}

bool PreLoadManagerGameRes::IsInCurLevelData(int32_t viewId) const {
    // Without a factory or a level the answer is false, even if ids from an earlier level are
    // still in the set.
    if (_viewFactory == nullptr || _levelData == nullptr) return false;
    return _curLevelHasViewIdList.count(viewId) != 0;
}

bool PreLoadManagerGameRes::IsTargetInCurLevelData(int32_t targetId) const {
    if (_viewFactory == nullptr || _levelData == nullptr) return false;
    return _curLevelHasTargetIdList.count(targetId) != 0;
}

void PreLoadManagerGameRes::BuildQueues() {
    if (_load_1.empty() || _load_2.empty()) return;
    // Caps the copies per LOD at four times the step between neighbouring LOD levels. With
    // LodLevels of 2 and 5 the caps are 8, 12 and, past the end of the list, 1. A view counted 10
    // times then gets 8, 10 and 1 copies.
    auto gap = [](size_t i) -> int32_t {
        const std::vector<int32_t>& lods = GameConfig::LodLevels;
        if (i == 0) return lods.empty() ? 1 : 4 * lods[0];
        if (i >= lods.size()) return 1;
        return 4 * (lods[i] - lods[i - 1]);
    };
    for (const auto& [id, n] : _load_1)
        _preLoadQueue_1.push_back(std::make_unique<PreLoadInstantiateItemData>(id, 0, std::max(1, n), _viewFactory));
    for (const auto& [id, n] : _load_2) {
        for (int32_t lod = 0; lod <= 2; ++lod) {
            // LOD 0 is queued for every id; higher LODs need a factory that has the view at that
            // level.
            if (lod > 0 && (_viewFactory == nullptr || !_viewFactory->hasView(static_cast<EngineViewId>(id), lod)))
                continue;
            const int32_t count = std::max(1, std::min(n, std::max(1, gap(static_cast<size_t>(lod)))));
            _preLoadQueue_2.push_back(std::make_unique<PreLoadInstantiateItemData>(id, lod, count, _viewFactory));
        }
    }
    for (const auto& [id, n] : _load_target)
        _preLoadQueue_2.push_back(std::make_unique<PreLoadInstantiateTargetData>(id, 0, std::max(1, n), _viewFactory));
    for (int32_t id : _loadAudio)
        _preLoadQueue_2.push_back(std::make_unique<PreLoadInstantiateAudioData>(id, 0, 1, _viewFactory));
    // The counts now live in the queues. Emptying the maps makes a second call return at the top
    // and not queue the same work twice.
    _load_1.clear();
    _load_2.clear();
    _load_target.clear();
    _loadAudio.clear();
    // Taken once the queues are complete, because RemainingNeed sums over them. It stays fixed
    // during loading as the total shown by OnGui.
    _totalLoadCount = static_cast<float>(RemainingNeed());
    ZBDebug::Log("inLevelPreLoad 预加载开始,总共需要加载个数：" + std::to_string(RemainingNeed()));
    _costTime = 0;
    runStart_ = engine::Time::realtimeSinceStartup();
}

void PreLoadManagerGameRes::InitLoadSceneObject() {
    // While a node is held, a repeated call does not register the debug info again.
    if (loadNode != nullptr) return;
    loadNode = PreLoadManagerNode::Instance();
    ReleaseDebugInfoMgr::AddReleaseDebugInfo(this);
}

void PreLoadManagerGameRes::preLoad_start() {
    // The node may have gone with a scene reset; it is made again.
    loadNode = PreLoadManagerNode::Instance();
    loadNode->preLoad_start();
}

void PreLoadManagerGameRes::preLoad_stop() { ClearFirstQueue(); }

// Handles up to budget steps and returns whether work remains. A step creates at most one object,
// so an item needing 3 stays at the front for 3 steps.
bool PreLoadManagerGameRes::Work(int32_t budget) {
    _costTime = engine::Time::realtimeSinceStartup() - runStart_;
    for (int32_t i = 0; i < budget; ++i) {
        // Chosen anew at each step, so the second queue starts within the same call once the first
        // runs dry.
        auto& queue = !_preLoadQueue_1.empty() ? _preLoadQueue_1 : _preLoadQueue_2;
        if (queue.empty()) return false;
        PreLoadInstantiateViewData& item = *queue.front();
        if (!item.isLoadEnd()) item.Load();
        // Popping destroys the item, so the reference must not be used after this line.
        if (item.isLoadEnd()) queue.pop_front();
    }
    return !_preLoadQueue_1.empty() || !_preLoadQueue_2.empty();
}

namespace {
// Time in units of 100 nanoseconds, 10,000,000 per second; a hook can supply the ticks in place of
// the steady clock.
int64_t Ticks() {
    if (PreLoadManagerGameRes::stopwatchTicks) return PreLoadManagerGameRes::stopwatchTicks();
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool PreLoadManagerGameRes::WorkFrame() {
    // Completion is reported by the call that finds both queues empty, not by the call that
    // handled the last item.
    if (_preLoadQueue_1.empty() && _preLoadQueue_2.empty()) {
        _costTime = engine::Time::realtimeSinceStartup() - runStart_;
        ZBDebug::Log("inLevelPreLoad 预加载完成");
        return false;
    }
    int64_t sum = 0;
    int32_t count = 0;
    while (true) {
        _costTime = engine::Time::realtimeSinceStartup() - runStart_;
        auto& queue = !_preLoadQueue_1.empty() ? _preLoadQueue_1 : _preLoadQueue_2;
        if (queue.empty()) break;
        const int64_t started = Ticks();
        PreLoadInstantiateViewData& item = *queue.front();
        item.Load();
        if (item.isLoadEnd()) queue.pop_front();
        // The front item's Load and its removal are both charged to the frame.
        sum += Ticks() - started;
        ++count;
        // Stop before one more attempt of average cost would pass the budget.
        if (_preFrameTotalTime < sum + sum / count) {
            _curFrameTotalLoadCount = count;
            _curFrameTotalCostTime = sum;
            break;
        }
    }
    if (ZBDebug::EnableLog) ZBDebug::Log("inLevelPreLoad 预加载,剩余需要加载个数：" + std::to_string(RemainingNeed()));
    // Also returned when the loop has just emptied both queues; the next call then logs the end
    // and returns false.
    return true;
}

void PreLoadManagerGameRes::Test_LoadAll() {
    BuildQueues();
    for (auto* queue : {&_preLoadQueue_1, &_preLoadQueue_2}) {
        while (!queue->empty()) {
            PreLoadInstantiateViewData& item = *queue->front();
            // View and target items raise their attempt count on each Load, so they finish here
            // even when nothing can be created.
            item.Load();
            if (item.isLoadEnd()) queue->pop_front();
        }
    }
}

// Asks each item anew, so objects that appeared by other means lower the result. It counts objects
// still to make, not queue entries.
int32_t PreLoadManagerGameRes::RemainingNeed() const {
    int32_t n = 0;
    for (const auto* queue : {&_preLoadQueue_1, &_preLoadQueue_2})
        for (const auto& item : *queue) n += item->GetNeedLoadCount();
    return n;
}

void PreLoadManagerGameRes::OnGui() {
    // Cuts to two decimals without rounding up: 1.239 shows as 1.23.
    const float cost = std::trunc(_costTime * 100.0f) / 100.0f;
    char costText[32];
    // to_chars writes no terminating zero, so the returned end pointer marks the text's length. A
    // float in its shortest form fits in 32 bytes.
    auto end = std::to_chars(costText, costText + sizeof costText, cost).ptr;
    char totalText[32];
    auto totalEnd = std::to_chars(totalText, totalText + sizeof totalText, _totalLoadCount).ptr;
    debugText = "总个数:" + std::string(totalText, totalEnd) + " 花费时间:" + std::string(costText, end) +
                "  预加载剩余个数:" + std::to_string(RemainingNeed());
}

// ---- the timing test -------------------------------------------------------------------------

std::string PreLoadKV::AddEmpty(std::string text, size_t length) {
    // Pads to a minimum width in bytes; longer text is kept whole and pushes its column out.
    if (text.size() < length) text.append(length - text.size(), ' ');
    return text;
}

std::string PreLoadKV::ToString() const {
    char ms[32];
    // Ticks are 100 nanoseconds, so 10,000 make a millisecond: 25,000 ticks print as 2.5.
    auto end = std::to_chars(ms, ms + sizeof ms, static_cast<float>(costTime) / 10000.0f).ptr;
    return AddEmpty("id:" + std::to_string(id), 15) + " " + AddEmpty("name:" + name, 50) + " " +
           AddEmpty("costTime:" + std::to_string(costTime) + " (tick)", 30) + "  " + std::string(ms, end) + " (ms)";
}

std::string PreLoadManagerGameRes::cacheFilePath_B() {
    return SysConfig::persistentDataPath() + "/PreLoadManagerCacheLoadTest.txt";
}

// Prepares the timing run and drops any level preload still queued. TestPreLoadStep then takes the
// ids one at a time.
void PreLoadManagerGameRes::StartTestPreItem() {
    RestData();
    testIds_.clear();
    testRecords_.clear();
    testNext_ = 0;
    std::set<int32_t> seen;
    auto addViewIds = [&](const PreLoadElement& e) {
        // An id listed by several elements is timed once, at its first appearance; the commands
        // view's ids come before those of the items.
        for (const auto* list : {&e.ViewIds, &e.EffectViewIds})
            for (int32_t id : *list)
                if (seen.insert(id).second) testIds_.push_back(id);
    };
    if (_configData) {
        if (_configData->CommandsView) addViewIds(*_configData->CommandsView);
        for (const auto& [id, e] : _configData->ItemsViews) addViewIds(e);
    }
    // In this test the total counts down by one per id, unlike in a normal preload.
    _totalLoadCount = static_cast<float>(testIds_.size());
    loadNode = PreLoadManagerNode::Instance();
    loadNode->StartTestPreItem();
}

bool PreLoadManagerGameRes::TestPreLoadStep() {
    // Each call times one view at LOD 0 and returns true. The call after the last id sorts the
    // records, writes the file and returns false.
    if (testNext_ < testIds_.size()) {
        const int32_t id = testIds_[testNext_++];
        const auto start = std::chrono::steady_clock::now();
        engine::GameObject* go =
            _viewFactory != nullptr ? _viewFactory->createView(static_cast<EngineViewId>(id), 0) : nullptr;
        // The clock is read before the name lookup and the recycling, so only createView is
        // measured.
        const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        if (go != nullptr) {
            std::string name = go->name();
            // The suffix is 8 characters long, counting its leading space.
            if (auto at = name.find(" (Clone)"); at != std::string::npos) name.erase(at, 8);
            // The name is copied before this, as the object belongs to the factory again
            // afterwards. A view that could not be created leaves no record but still counts as
            // done.
            _viewFactory->recycle(go, 0);
            testRecords_.push_back({id, std::move(name), ticks});
        }
        _totalLoadCount -= 1;
        return true;
    }
    // Dearest first; equal costs keep the order they were made in.
    std::stable_sort(testRecords_.begin(), testRecords_.end(),
                     [](const PreLoadKV& a, const PreLoadKV& b) { return a.costTime > b.costTime; });
    std::string text;
    for (const PreLoadKV& kv : testRecords_) text += kv.ToString() + "\n";
    std::string error;
    // A failed write is only logged; the test ends the same way and the step still returns false.
    if (!engine::AtomicFileWriter::WriteFile(cacheFilePath_B(), text, &error)) {
        Match3LogBridge::LogError("PreLoadManagerGameRes: the timing test could not write " + cacheFilePath_B() +
                                  ": " + error);
    }
    testIds_.clear();
    testNext_ = 0;
    return false;
}

}  // namespace Core
