/*
 * Works out which downloadable modules are already on the device, queues those a level, a task or
 * a caller asks for, and runs their downloads as coroutines stepped from Update. LoadDLCInfo comes
 * first: it fills the sorted module rows, the path maps and CompleteList, which the later checks
 * read. NeedUpdate and Download put modules into WaitQueue; StartDownload launches a run that
 * moves them to DownloadQueue, and DownloadAssetsAsync starts, polls and settles one batch at a
 * time. State changes pass through OnStateChange to the area listeners and the Lua side. Module
 * records are shared with a worker that runs ResetDownload, so the code reading them takes Guard.
 */
#include "content/modules/ab_dlc_manager.h"

#include <algorithm>
#include <cctype>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "content/modules/ab_dlc_lua.h"
#include "content/modules/area_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/requests/asset_request_handle.h"
#include "content/requests/keyed_asset_loader.h"
#include "data/tables/flat_buffer_verifier.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "engine/file_reader.h"
#include "engine/cutscene_player.h"
#include "runtime/platform/sys_config.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "runtime/core/event_manager.h"
#include "services/device/background_download_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/logging/debug.h"
#include "runtime/core/multithread_async_op.h"
#include "services/device/device_info_manager.h"

namespace AssetBundleMgr {

using Core::PlatformTool;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;
using Framework::Tasks::Routine;
using Framework::Tasks::WaitForSecondsRealtime;

namespace {

// Function-local statics are built on first use, so hooks or an engine can be set from another
// file's static initialiser without depending on initialisation order.
std::mutex& HookLock() {
    static std::mutex m;
    return m;
}
AbDlcHooks& Hooks() {
    static AbDlcHooks h;
    return h;
}
// Holds null until SetDownloadEngine is called; a batch with modules to fetch then fails with "no
// download engine".
std::shared_ptr<IDlcDownloadEngine>& Engine() {
    static std::shared_ptr<IDlcDownloadEngine> e;
    return e;
}

std::string Str(bool b) { return b ? "True" : "False"; }

// Both ends belong to the range: 10001 and 19999 are areas, 10000 and 20000 are not. NeedDownDLC
// builds its area ids to fall in here, and GetOrCreateModuleId reports generated ids that grow up
// to it.
constexpr bool IsAreaModuleId(int32_t id) { return id >= 10001 && id <= 19999; }

}  // namespace

void AbDlcManager::SetHooks(AbDlcHooks hooks) {
    std::lock_guard g(HookLock());
    Hooks() = std::move(hooks);
}

void AbDlcManager::SetDownloadEngine(std::shared_ptr<IDlcDownloadEngine> engine) {
    std::lock_guard g(HookLock());
    Engine() = std::move(engine);
}

// Returns a copy, so the caller can go on using the functions after a later SetHooks has replaced
// them.
AbDlcHooks AbDlcManager::GetHooks() {
    std::lock_guard g(HookLock());
    return Hooks();
}

std::shared_ptr<IDlcDownloadEngine> AbDlcManager::DownloadEngine() {
    std::lock_guard g(HookLock());
    return Engine();
}

// Takes a function rather than a string so that the text is built only while EnableLog is on.
// Callers pass lambdas that format numbers and look up names, which would otherwise cost time on
// each call.
void AbDlcManager::LogFunc(const std::function<std::string()>& text) {
    if (EnableLog) DlcTrace(text);
}

// The state set is made here because pack and bundle records receive a reference to it when they
// are created; it has to exist before the first record and outlast the last one.
AbDlcManager::AbDlcManager() : _downloadableStateSet(std::make_unique<DownloadableStateSet>()) {}

// The worker's reset uses this object, so it is waited for before anything is taken down, and the
// routines are stopped before the state set they read is destroyed. The scene observer captures
// this pointer too, and is taken off the bus as long as the bus still exists.
AbDlcManager::~AbDlcManager() {
    WaitForResets();
    runner_.StopAllCoroutines();
    if (recordLoad_.valid()) recordLoad_.wait();
    if (_downloadableStateSet) _downloadableStateSet->Destroy();
    if (sceneObserver_ && EventManager::Instance()) EventManager::Instance()->UnRegisterObserver(sceneObserver_);
}

void AbDlcManager::Init() {
    EnsureAbDlcBindings();
    // Leaving a scene puts a finished run back to None. NeedUpdate refuses to work while the state
    // is Success, so without this observer no further module would be queued after the first
    // successful run.
    if (auto* bus = EventManager::Instance())
        sceneObserver_ = bus->RegisterObserver(GameEventDef::SceneDestroy,
                                               [this](GameEvent&) { ResetDownloadState(); });
    // Downloads a previous run left with the plug-in would race this run's.
    if (BackgroundDownloadManager::Instance().GetBackgroundDownloadOpen())
        BackgroundDownloadManager::Instance().ClearDownloads();
}

void AbDlcManager::Update() {
    // A zero wait only asks whether the worker is done, so the frame never blocks on the record.
    // Until it has been taken over here, _dlcRecorder is null and the download code skips its
    // recording.
    if (recordLoad_.valid() && !_dlcRecorder &&
        recordLoad_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        _dlcRecorder = recordLoad_.get();
    // A reset on a worker holds the records: the routines step next frame
    // rather than stall this one.
    std::unique_lock lock(recordsLock_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    runner_.Update();
}

void AbDlcManager::StartCoroutine(Routine routine) { runner_.StartCoroutine(routine); }

// True while at least one worker reset has not completed. The task list has its own lock,
// resetsLock_, so the question can be answered while a reset is holding the records.
bool AbDlcManager::resetting() {
    std::lock_guard g(resetsLock_);
    return std::any_of(resets_.begin(), resets_.end(), [](const auto& t) { return !t.IsCompleted(); });
}

void AbDlcManager::WaitForResets() {
    std::vector<Framework::Tasks::Task<void>> resets;
    {
        // The tasks are swapped out under the lock and waited for outside it, so resetsLock_ is
        // not held during a long wait and a routine can still register its task.
        std::lock_guard g(resetsLock_);
        resets.swap(resets_);
    }
    for (const auto& t : resets) t.Wait();
}

// The blocking counterpart of the poll in Update, for callers that need the record at once. get()
// also rethrows whatever exception the loading worker ended with.
void AbDlcManager::WaitForRecordLoad() {
    if (recordLoad_.valid() && !_dlcRecorder) _dlcRecorder = recordLoad_.get();
}

// Workers and routines have to be finished before the records go, since both hold raw record
// pointers. _itemGroups points into _dlcItems, and _dlcResItemsByName into _dlcResItems, so each
// of these pairs must be emptied together or lookups would return dangling pointers.
void AbDlcManager::Dispose() {
    WaitForResets();
    runner_.StopAllCoroutines();
    if (_downloadableStateSet) _downloadableStateSet->Destroy();
    _dicDlcDatas.clear();
    _sortedDLCs.clear();
    sortedRows_.clear();
    _itemGroups.clear();
    _dlcItems.clear();
    _dlcPackItems.clear();
    _dlcResItems.clear();
    _dlcResItemsByName.clear();
}

// --- start-up ---

std::string AbDlcManager::LoadDLCInfo(const std::string& persistentDataPath) {
    // The bytes are moved into a shared buffer because the rows kept by LoadDLCData point straight
    // into it. Throws when the configuration has no such table.
    auto holder = config::FlatbufferObjManager::Instance().LoadFlatBytes(TableName);
    if (!holder) throw std::runtime_error(std::string(TableName) + " is not in the configuration tables");
    return LoadDLCInfo(persistentDataPath, std::make_shared<const std::vector<uint8_t>>(std::move(*holder)));
}

// Returns an empty string on success and kScanFailed when the scan for downloaded modules could
// not run; a missing or damaged table throws instead. The order matters: the recorder gets its
// path before its worker loads the record, and InitAreaDownloaded gives up when LoadDLCData has
// left no rows.
std::string AbDlcManager::LoadDLCInfo(const std::string& persistentDataPath,
                                      std::shared_ptr<const std::vector<uint8_t>> table) {
    // Each step's start and end on the start-up stopwatch.
    auto moment = [](const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); };
    moment("LoadDLCInfoAsync UploadDLCRecord Start");
    DLCRecorder::Init(persistentDataPath);
    UploadDLCRecord();
    moment("LoadDLCInfoAsync UploadDLCRecord End");
    moment("LoadDLCInfoAsync LoadDLCData Start");
    std::string error;
    if (!LoadDLCData(std::move(table), &error)) throw std::runtime_error(error);
    moment("LoadDLCInfoAsync LoadDLCData End");
    moment("LoadDLCInfoAsync InitFilePathDLCMap Start");
    InitFilePathDLCMap();
    moment("LoadDLCInfoAsync InitFilePathDLCMap End");
    moment("LoadDLCInfoAsync InitAreaDownloaded Start");
    const bool ok = InitAreaDownloaded();
    moment(std::string("LoadDLCInfoAsync InitAreaDownloaded End success: ") + (ok ? "True" : "False"));
    return ok ? std::string() : kScanFailed;
}

// The path is taken by value so that it lives in the coroutine's own frame and not in a caller's
// string that may be gone. An exception from LoadDLCInfo ends up in the task.
Framework::Tasks::Task<std::string> AbDlcManager::LoadDLCInfoAsync(std::string persistentDataPath) {
    co_return LoadDLCInfo(persistentDataPath);
}

void AbDlcManager::UploadDLCRecord() {
    LogFunc([] { return std::string("UploadDLCRecord begin"); });
    // Loaded and uploaded on a worker; the record reaches the manager in Update.
    recordLoad_ = std::async(std::launch::async, [] {
                      LogFunc([] { return std::string("UploadDLCRecord get dlc recorder"); });
                      auto r = DLCRecorder::Load();
                      LogFunc([] { return std::string("UploadDLCRecord get dlc recorder success"); });
                      if (!r->failResList.empty()) {
                          r->Upload(false);
                          LogFunc([] { return std::string("UploadDLCRecord upload"); });
                      } else {
                          LogFunc([] { return std::string("No fail res, don't upload"); });
                      }
                      return r;
                  }).share();
}

// --- catalogue ---

bool AbDlcManager::FilteredDLC(const std::string& name) {
    if ((name == "IsoHomeBasePack" || name == "FS10") && !PlatformTool::IsNewHomeOpened()) return false;
    if (name == "FS11" && !PlatformTool::IsMonopolyOpened()) return false;
    if (name == "AS0146" && !PlatformTool::IsMergeOpened()) return false;
    return true;
}

// Returns false and fills error, if one is given, for a missing or damaged table; the rows loaded
// earlier then stay as they were. A valid table without any data is a success with no modules.
bool AbDlcManager::LoadDLCData(std::shared_ptr<const std::vector<uint8_t>> table, std::string* error) {
    if (!table) {
        if (error) *error = std::string(TableName) + " is missing";
        return false;
    }
    // FlatBuffers accessors follow offsets without checking them, so the whole buffer is verified
    // before the first row is read.
    if (!config::FlatBufferVerifier::Verify<DLCDataTable>(*table, nullptr, {})) {
        if (error) *error = std::string(TableName) + " is damaged";
        return false;
    }
    // The rows stored below are raw pointers into this buffer. The manager has to keep it for as
    // long as _dicDlcDatas and sortedRows_ hold rows, and those are emptied right after the buffer
    // is replaced.
    tableBytes_ = std::move(table);
    const auto* root = flatbuffers::GetRoot<DLCDataTable>(tableBytes_->data());
    _sortedDLCs.clear();
    sortedRows_.clear();
    _dicDlcDatas.clear();
    if (!root->Data()) return true;
    for (flatbuffers::uoffset_t i = 0; i < root->Data()->size(); ++i) {
        const DLCData* row = root->Data()->Get(i);
        if (!row->ModuleName()) continue;
        const std::string name = row->ModuleName()->str();
        if (!FilteredDLC(name)) continue;
        if (_dicDlcDatas.count(name)) {
            ZBDebug::LogWarning("UpdateLogic - DLC: module " + name + " is listed twice; the later row is used");
            // _sortedDLCs and sortedRows_ run in parallel, one position per module, so the earlier
            // row is removed from both at the same place. Removing it from one alone would shift
            // every later pair.
            auto at = std::find(_sortedDLCs.begin(), _sortedDLCs.end(), name);
            sortedRows_.erase(sortedRows_.begin() + (at - _sortedDLCs.begin()));
            _sortedDLCs.erase(at);
        }
        // Stored before sorting because AddSortedDLC looks the row up by name with at(), which
        // throws for an unknown name. The table position is kept to break ties between equal
        // priorities.
        _dicDlcDatas[name] = Row{row, static_cast<int>(i)};
        AddSortedDLC(name);
    }
    return true;
}

// Priorities from 1 up come first, the smallest leading; 0 means no priority and goes last; equal
// ones keep table order. Rows 0 to 3 with priorities 0, 2, 1, 2 end up as rows 2, 1, 3, 0. This
// order decides dependencies too, as GetDLCItem makes a module depend on everything listed before
// it.
void AbDlcManager::AddSortedDLC(const std::string& name) {
    const Row& a = _dicDlcDatas.at(name);
    auto first = [](const Row& x, const Row& y) {
        const int px = x.data->Priority(), py = y.data->Priority();
        if (px >= 1 && (px < py || py == 0)) return true;
        if (py >= 1 && (px == 0 || py < px)) return false;
        return x.index < y.index;
    };
    // Inserted before the first listed module it goes before.
    size_t at = 0;
    while (at < sortedRows_.size() && !first(a, sortedRows_[at])) ++at;
    _sortedDLCs.insert(_sortedDLCs.begin() + long(at), name);
    sortedRows_.insert(sortedRows_.begin() + long(at), a);
}

// Registers the name if it is new, so this lookup can change the id maps. Code that must not
// create ids goes the other way, through GetModuleName.
int32_t AbDlcManager::GetModuleId(const std::string& name) {
    auto guard = Guard();
    auto it = ModuleNameToId.find(name);
    return it != ModuleNameToId.end() ? it->second : GetOrCreateModuleId(name, true);
}

// An id comes from the first source that gives a free one: the area rules, then the row's group
// id, then a number counted from the names registered so far. That last kind depends on the order
// in which names arrive, so a generated id should not be stored beyond the run. With cache false
// nothing is reserved, and a later name may receive the same id.
int32_t AbDlcManager::GetOrCreateModuleId(const std::string& name, bool cache) {
    auto guard = Guard();
    if (auto it = ModuleNameToId.find(name); it != ModuleNameToId.end()) return it->second;
    int32_t id = 0;
    // An id already held by another name is refused even when the area rules supply it, because
    // IdToModuleName can hold one name per id and the earlier owner would be lost.
    bool found = AreaUtility::TryGetModuleId(name, id) && !IdToModuleName.count(id);
    if (!found) {
        auto row = _dicDlcDatas.find(name);
        // Group id 0 is no id: 0 marks a module whose id failed.
        if (row != _dicDlcDatas.end() && row->second.data->GroupId() > 0 &&
            !IdToModuleName.count(row->second.data->GroupId())) {
            id = row->second.data->GroupId();
            found = true;
        }
    }
    if (!found) {
        // With four names registered the count starts at 5; if 5 is already taken, by a group id
        // for example, the loop below moves on to 6. From 10000 up the number would run into the
        // area ids, which is reported, though the id is still used.
        id = static_cast<int32_t>(ModuleNameToId.size()) + 1;
        while (IdToModuleName.count(id)) ++id;  // ids stay unique
        if (id >= 10000) ZBDebug::LogException("UpdateLogic - DLC: 模块ID超出设定范围, 占用了区域ID", nullptr, true);
    }
    if (cache) {
        ModuleNameToId[name] = id;
        IdToModuleName[id] = name;
    }
    return id;
}

// An unknown id gives an empty string. IsDownloaded relies on this to tell an id that no module
// has.
std::string AbDlcManager::GetModuleName(int32_t id) const {
    auto guard = Guard();
    auto it = IdToModuleName.find(id);
    return it == IdToModuleName.end() ? std::string() : it->second;
}

// While the versions are not updatable this is false for every name, so no new records are made
// and nothing can be queued for a module that has none yet.
bool AbDlcManager::IsContainsModule(const std::string& name) const {
    return DlcVersions::Instance().updatable() && _dicDlcDatas.count(name) != 0;
}

// _itemGroups holds the records that ResetDownload and FinishEnd walk, and a module joins it here
// on first use. Guard is taken again inside GetDLCItem and GetModuleId, so the lock behind it must
// let the same thread enter repeatedly. Returns null for names outside the table.
AbDlcItem* AbDlcManager::GetModule(const std::string& name) {
    auto guard = Guard();
    if (auto it = _itemGroups.find(name); it != _itemGroups.end()) return it->second;
    if (!IsContainsModule(name)) return nullptr;
    AbDlcItem* item = GetDLCItem(name);
    if (item) _itemGroups[name] = item;
    return item;
}

AbDlcItem* AbDlcManager::GetDLCItem(const std::string& name) {
    auto guard = Guard();
    if (!IsContainsModule(name)) return nullptr;
    if (auto it = _dlcItems.find(name); it != _dlcItems.end()) return it->second.get();
    auto item = std::make_unique<AbDlcItem>(name, GetModuleId(name), *this);
    AbDlcItem* raw = item.get();
    // The record is stored before its packs are attached, so a lookup of the same name made during
    // that step finds this record instead of building a second one.
    _dlcItems[name] = std::move(item);
    for (const auto& [manifest, pack] : DlcVersions::Instance().AssetPacksOf(name)) raw->AddAssetPackItem(*manifest, *pack);
    // Every module before this one in download order, itself excluded.
    raw->AddDistinctDepDLCs(_sortedDLCs.begin(), std::find(_sortedDLCs.begin(), _sortedDLCs.end(), name));
    return raw;
}

// Records are keyed by the address of the pack, not by its name. The manifests must therefore keep
// their packs in place for as long as these records exist; a moved pack would get a second record.
AbDlcAssetPackItem* AbDlcManager::GetDLCAssetPackItem(const DlcManifest& manifest, const DlcAssetPack& pack) {
    auto guard = Guard();
    auto& slot = _dlcPackItems[&pack];
    if (!slot) slot = std::make_unique<AbDlcAssetPackItem>(manifest, pack, *_downloadableStateSet, *this);
    return slot.get();
}

// One record per bundle, shared by whoever asks for it, so its state is kept in one place. An
// index the manifest does not have gives null.
AbDlcResItem* AbDlcManager::GetDLCAssetResItem(const DlcManifest& manifest, int bundleIndex) {
    auto guard = Guard();
    const DlcBundle* b = manifest.BundleAt(bundleIndex);
    if (!b) return nullptr;
    auto& slot = _dlcResItems[b];
    if (!slot) {
        slot = std::make_unique<AbDlcResItem>(manifest, bundleIndex, *_downloadableStateSet);
        // try_emplace leaves an existing entry alone: if two manifests carry bundles of the same
        // name, the lookup by name keeps returning the one whose record was made first.
        _dlcResItemsByName.try_emplace(b->name, slot.get());
    }
    return slot.get();
}

// Finds only bundles whose record has already been created through the overload with an index; it
// never creates one, and gives null otherwise.
AbDlcResItem* AbDlcManager::GetDLCAssetResItem(const std::string& bundleName) const {
    auto guard = Guard();
    auto it = _dlcResItemsByName.find(bundleName);
    return it == _dlcResItemsByName.end() ? nullptr : it->second;
}

// Maps each local download path to the pack it belongs to. A bundle's path leads to its owning
// pack's name and file name, so a failed bundle is later reported as that pack's file. Bundles
// without an owning pack are left out and OnDownloadFailedFileList skips them.
void AbDlcManager::InitFilePathDLCMap() {
    const auto& versions = DlcVersions::Instance();
    // Built apart from the maps the manager reads, then moved in.
    auto job = std::async(std::launch::async, [&versions] {
        std::pair<std::unordered_map<std::string, std::string>, std::unordered_map<std::string, std::string>> maps;
        for (const auto& m : versions.manifests()) {
            for (const auto& p : m->assetPacks) {
                const std::string path = versions.DownloadPath(p.fileName);
                maps.first[path] = p.name;
                maps.second[path] = p.fileName;
            }
            for (const auto& b : m->bundles) {
                const DlcAssetPack* owner = m->PackAt(b.packIndex);
                if (!owner) continue;
                const std::string path = versions.DownloadPath(b.fileName());
                maps.first[path] = owner->name;
                maps.second[path] = owner->fileName;
            }
        }
        return maps;
    });
    // Waits for the worker, which also keeps the captured reference to the versions valid while it
    // runs. An exception in the worker is rethrown here, before either member map has been
    // touched.
    auto maps = job.get();
    _filePathDLCMap = std::move(maps.first);
    _filePathNameMap = std::move(maps.second);
}

// Rebuilds CompleteList from what is on the device. Returns false, with nothing changed, if the
// feature is disabled or no rows are loaded. The state lookups run between BeginResItemCache and
// EndResItemCache and share one evaluation list, so that work done for one module can serve the
// next.
bool AbDlcManager::InitAreaDownloaded() {
    auto guard = Guard();
    if (!IsEnable || _dicDlcDatas.empty()) return false;
    DownloadQueue.clear();
    CompleteList.clear();
    EvalList shared;
    std::unordered_set<std::string> marked;
    auto moment = [](const char* text) {
        if (auto* w = ProcessStreamWatchManager::Instance()) w->Watch(1, 1008, {std::string(text)});
    };
    moment("InitAreaDownloaded BeginResItemCache begin");
    _downloadableStateSet->BeginResItemCache();
    moment("InitAreaDownloaded BeginResItemCache end");
    auto mark = [&](const std::string& name) {
        // The id is registered even if the module turns out not to be downloaded. As the table
        // modules are walked first, in sorted order, their generated ids are settled before those
        // of the manifest pack names.
        const int32_t id = GetOrCreateModuleId(name, true);
        if (!marked.count(name) && IsDLCDownloadedInternal(name, &shared)) {
            marked.insert(name);
            AddToCompleteList(id, "AbDlcManager.InitAreaDownloaded");
        }
    };
    moment("InitAreaDownloaded InitDataDLC begin");
    for (const auto& name : _sortedDLCs) mark(name);
    moment("InitAreaDownloaded InitDataDLC end");
    moment("InitAreaDownloaded InitVersionDLC begin");
    for (const auto& m : DlcVersions::Instance().manifests())
        for (const auto& p : m->assetPacks) mark(p.name);
    moment("InitAreaDownloaded InitVersionDLC end");
    _downloadableStateSet->EndResItemCache();
    LogFunc([] { return std::string("UpdateLogic - DLC: 获取待下载的区域信息成功"); });
    return true;
}

// When nothing can be updated, every module counts as present. Otherwise the record is refreshed
// before its state is read, so the answer does not rest on an earlier evaluation. A name without a
// record is not downloaded.
bool AbDlcManager::IsDLCDownloadedInternal(const std::string& name, EvalList* shared) {
    if (!DlcVersions::Instance().updatable()) return true;
    AbDlcItem* record = GetModule(name);
    if (!record) return false;
    record->UpdateDownloadState(shared, nullptr, nullptr);
    LogFunc([&] {
        return "IsDLCDownloadedInternal moduleName: " + name + ", dlcItemState: " + ToString(record->currentState());
    });
    return record->currentState() == AbDlcItemState::Downloaded;
}

bool AbDlcManager::IsDLCDownloaded(const std::string& moduleName, bool) {
    auto guard = Guard();
    return IsDLCDownloadedInternal(moduleName, nullptr);
}

// Marks a module finished in all three places: its record, DownloadQueue and CompleteList. Returns
// true only when the id was not in CompleteList before, which the callers use to send
// DLCDownloadComplete once per module.
bool AbDlcManager::AddToCompleteList(int32_t id, std::string_view caller) {
    auto guard = Guard();
    LogFunc([&] {
        return "AddToCompleteList moduleName: " + GetModuleName(id) + ", moduleID: " + std::to_string(id) +
               ", stack: " + std::string(caller);
    });
    if (AbDlcItem* r = GetModuleByID(id)) r->ChangeState(AbDlcItemState::Downloaded);
    DownloadQueue.erase(id);
    return CompleteList.insert(id).second;
}

// Reads CompleteList and does not look at the device, so a module counts from the moment
// AddToCompleteList has taken it in. An invalid manager answers false, and one that cannot update
// answers true.
bool AbDlcManager::IsDownloaded(int32_t id) {
    auto guard = Guard();
    if (!IsValid()) return false;
    if (!DlcVersions::Instance().updatable()) return true;
    if (CompleteList.count(id)) return true;
    // An id that no module has is not waited for: it counts as downloaded.
    // A module whose feature is switched off is not.
    const std::string name = GetModuleName(id);
    return FilteredDLC(name) && name.empty();
}

// Due when the pre-download task is done or the player has reached the row's level. A task or
// level of 0 sets no such condition: a row with Level 5 is due at player level 7, one with Level 0
// is never due by level. Without the task hook only the level counts.
bool AbDlcManager::PreDownloadDue(const Row& r, int32_t level) const {
    const auto& h = Hooks();
    const bool task = h.isTaskCompleted && r.data->PreDownloadTask() != 0 && h.isTaskCompleted(r.data->PreDownloadTask());
    return task || (r.data->Level() >= 1 && r.data->Level() <= level);
}

// The same test on the coalition fields. Modules due by this one are queued with Force set, and
// that drives _forceUpdate.
bool AbDlcManager::ForcedDue(const Row& r, int32_t level) const {
    const auto& h = Hooks();
    const bool task = h.isTaskCompleted && r.data->CoalitionTask() != 0 && h.isTaskCompleted(r.data->CoalitionTask());
    return task || (r.data->CoalitionLevel() >= 1 && r.data->CoalitionLevel() <= level);
}

// A module due by both tests appears twice in the result, as the two are checked independently.
std::vector<int32_t> AbDlcManager::GetDLCByLevel(int32_t level) {
    std::vector<int32_t> out;
    for (const auto& [name, row] : _dicDlcDatas) {
        const int32_t id = GetModuleId(name);
        if (PreDownloadDue(row, level)) out.push_back(id);
        if (ForcedDue(row, level)) out.push_back(id);
    }
    return out;
}

// Lists each due module followed by the modules it depends on. The helper drops names already in
// the list, so a dependency shared by several modules appears once, at its first place.
std::vector<std::string> AbDlcManager::GetDLCNamesByLevel(int32_t level) {
    std::vector<std::string> out;
    auto add = [&](const std::string& n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    };
    for (const auto& [name, row] : _dicDlcDatas) {
        if (!PreDownloadDue(row, level) && !ForcedDue(row, level)) continue;
        add(name);
        if (IsContainsModule(name))
            if (AbDlcItem* r = GetModule(name)) r->ForEachDepDLC(add);
    }
    return out;
}

std::vector<std::string> AbDlcManager::GetDLCAssetNames(const std::vector<int32_t>& ids) {
    auto guard = Guard();
    std::vector<std::string> out;
    for (int32_t id : ids)
        if (AbDlcItem* r = GetModule(GetModuleName(id)))
            r->ForEachAssetPackItem(
                [&](AbDlcAssetPackItem& p) { p.ForEachResItem([&](AbDlcResItem& f) { out.push_back(f.filename()); }); });
    return out;
}

std::vector<std::string> AbDlcManager::GetDownloadedAssetNames() {
    auto guard = Guard();
    std::vector<int32_t> ids(CompleteList.begin(), CompleteList.end());
    // Sorting makes the order of the result independent of how CompleteList stores its ids.
    std::sort(ids.begin(), ids.end());
    return GetDLCAssetNames(ids);
}

// Covers only modules that already have a record in _itemGroups; it creates none, so the list
// grows as modules are looked up.
std::vector<std::string> AbDlcManager::GetAllAssetNames() {
    std::vector<std::string> out;
    for (const auto& name : _sortedDLCs)
        if (auto it = _itemGroups.find(name); it != _itemGroups.end())
            it->second->ForEachAssetPackItem(
                [&](AbDlcAssetPackItem& p) { p.ForEachResItem([&](AbDlcResItem& f) { out.push_back(f.filename()); }); });
    return out;
}

std::vector<std::string> AbDlcManager::GetDownloadedDLCNames() const {
    auto guard = Guard();
    std::vector<std::string> out;
    for (const auto& [id, name] : IdToModuleName)
        if (CompleteList.count(id)) out.push_back(name);
    return out;
}

// Gives 0 for a module whose record has not been made yet, as well as for an invalid manager. A
// zero therefore does not show that a module is empty.
int64_t AbDlcManager::GetTotalSize(const std::string& name) {
    auto guard = Guard();
    if (!IsValid()) return 0;
    auto it = _itemGroups.find(name);
    return it == _itemGroups.end() ? 0 : it->second->totalSize;
}

// Stays 0 until the module is in CompleteList, so a partly fetched module reports no bytes here.
// Progress during a run is found in DownloadProgress and DownloadedBytes.
int64_t AbDlcManager::GetDownloadedSize(const std::string& name) {
    auto guard = Guard();
    if (!IsValid()) return 0;
    auto it = _itemGroups.find(name);
    if (it == _itemGroups.end() || !CompleteList.count(it->second->id())) return 0;
    return it->second->downloadedSize;
}

bool AbDlcManager::TryGetDownloadProgress(int32_t id, float& progress) {
    auto guard = Guard();
    const std::string name = GetModuleName(id);
    const int64_t total = GetTotalSize(name);
    // A total of 0 gives 0 instead of a division by zero. With 50 of 200 bytes the result is 0.25,
    // and the clamp keeps it within 0 and 1 should the two sizes disagree.
    progress = total == 0 ? 0.f : std::clamp(float(double(GetDownloadedSize(name)) / double(total)), 0.f, 1.f);
    return true;
}

// --- state ---

bool AbDlcManager::isNoNetwork() const {
    if (Hooks().noNetwork) return Hooks().noNetwork();
    return DeviceInfoManager::Instance().GetNetworkState() == NetworkStateManager::NetworkState::NotReachable;
}

// Setting the current state again does nothing, so listeners and Lua hear of real changes only.
// The new value is stored before they are told, and a callback that reads the state already sees
// it.
void AbDlcManager::SetState(AbDlcState s) {
    if (_state == s) return;
    _state = s;
    LogFunc([s] { return std::string("State set ") + ToString(s); });
    OnStateChange(s);
}

void AbDlcManager::SetForceUpdate(bool f) {
    if (_forceUpdate == f) return;
    _forceUpdate = f;
    LogFunc([f] { return "ForceUpdate " + Str(f); });
    // The state itself is unchanged, but it is announced again so that the listeners and the Lua
    // side learn that the force flag has flipped.
    OnStateChange(_state);
}

void AbDlcManager::OnStateChange(AbDlcState s) {
    if (!IsValid()) return;
    LogFunc([s] { return std::string("OnStateChange state = ") + ToString(s); });
    UpdateState();
    if (_luaManager) _luaManager->OnStateChange(s);
}

// Only a finished run is reset; a run in progress, or one that failed, keeps its state. The flag
// is written directly and not through SetForceUpdate, so one notification goes out, from SetState,
// and not two.
void AbDlcManager::ResetDownloadState() {
    auto guard = Guard();
    if (_state != AbDlcState::Success) return;
    _forceUpdate = false;
    SetState(AbDlcState::None);
}

void AbDlcManager::PopupInitiativeViewAsync(int32_t promptId, const std::string& text, bool keepPrevious,
                                            std::function<void(int32_t)> done) {
    runner_.StartCoroutine(Prompt(promptId, text, keepPrevious, std::move(done)));
}

// Shows a prompt through Lua and polls for the answer, as the Lua side is asked and does not call
// back. 0 means no answer yet; any other value is passed to done. A missing Lua manager or a
// timeout ends with done(0), so the caller gets its callback in these cases too. Text and callback
// are held by value because the routine outlives the call that started it.
Routine AbDlcManager::Prompt(int32_t promptId, std::string text, bool keep, std::function<void(int32_t)> done) {
    if (!_luaManager) {
        if (done) done(0);
        co_return;
    }
    _luaManager->RequestInitiativeView(promptId, text, keep);
    float waited = 0;
    while (waited < kPromptTimeoutSeconds) {
        co_yield WaitForSecondsRealtime{kPollSeconds};
        waited += kPollSeconds;
        // The Lua manager is tested on each round because it may be detached while the prompt
        // waits; the loop then runs on to the timeout.
        const int32_t answer = _luaManager ? _luaManager->ResponseInitiativeView() : 0;
        if (answer != 0) {
            if (done) done(answer);
            co_return;
        }
    }
    ZBDebug::LogWarning("AbDlcManager: prompt " + std::to_string(promptId) + " got no answer; taken as declined");
    if (done) done(0);
}

// --- area status ---

int AbDlcManager::AddAreaListener(AreaListener l) {
    areaListeners_[nextListener_] = std::move(l);
    // Returns the id the listener was stored under and moves on to the next, so ids are not reused
    // after a removal.
    return nextListener_++;
}

void AbDlcManager::RemoveAreaListener(int id) { areaListeners_.erase(id); }

// Sorts the areas in ItemList into downloaded and downloading. An area counts as downloaded only
// when its own module and all the extra modules NeedDownDLC linked to it are present. An area that
// is neither present nor queued goes in neither list. Does nothing without listeners or before an
// item list has been set.
void AbDlcManager::UpdateState() {
    auto guard = Guard();
    if (areaListeners_.empty() || !hasItemList) return;
    DownloadingListAreaIDs.clear();
    DownloadedListAreaIDs.clear();
    for (int32_t a : ItemList) {
        bool pending = false, furnitureDownloading = false;
        if (auto it = areaToDLC.find(a); it != areaToDLC.end()) {
            for (int32_t m : it->second) {
                if (!IsDownloaded(m)) {
                    pending = true;
                    // The first missing module settles it: the search stops there, and whether
                    // that module is downloading decides for the area, even if a later one is in a
                    // queue.
                    furnitureDownloading = IsAreaDownloading(m);
                    break;
                }
            }
        }
        if (IsDownloaded(a) && !pending)
            DownloadedListAreaIDs.push_back(a);
        else if (IsAreaDownloading(a) || furnitureDownloading)
            DownloadingListAreaIDs.push_back(a);
    }
    // The listeners are called from a copy, so one of them can add or remove listeners without
    // disturbing this loop.
    auto listeners = areaListeners_;
    for (auto& [id, l] : listeners) l(DownloadingListAreaIDs, DownloadedListAreaIDs);
}

// Rebuilds both directions of the link between areas and the furniture modules they need in the
// current world. If either hook is missing the maps stay empty and areas depend on their own
// module alone.
void AbDlcManager::NeedDownDLC() {
    dlcToArea.clear();
    areaToDLC.clear();
    const auto& h = Hooks();
    if (!h.currentWorldId || !h.furnitureNeeds) return;
    const int32_t w = h.currentWorldId();
    for (const auto& [area, m] : h.furnitureNeeds()) {
        // World 3, area 5 gives 10000 + 300 + 5 = 10305, which lies in the area id range. Areas
        // above 99 would run into the numbers of the next world.
        const int32_t areaId = 10000 + w * 100 + area;
        dlcToArea[m].push_back(areaId);
        areaToDLC[areaId].push_back(m);
    }
}

// Leaves ids untouched when the area has no linked modules, so the caller must look at the return
// value first.
bool AbDlcManager::TryGetDlcByAreaID(int32_t area, std::vector<int32_t>& ids) const {
    auto it = areaToDLC.find(area);
    if (it == areaToDLC.end()) return false;
    ids = it->second;
    return true;
}

const std::map<int32_t, float>& AbDlcManager::GetAreaLoadingPercent() {
    _areaLoadingPercent.clear();
    for (int32_t a : DownloadingListAreaIDs) _areaLoadingPercent[a] = 0.01f;
    return _areaLoadingPercent;
}

// --- queues and runs ---

bool AbDlcManager::AddToWaitQueue(const std::string& moduleName, int32_t priority, bool force) {
    auto guard = Guard();
    LogFunc([&] {
        return "AddToWaitQueue moduleName: " + moduleName + ", priority: " + std::to_string(priority) +
               ", force: " + Str(force);
    });
    AbDlcItem* record = GetModule(moduleName);
    if (!record) return false;
    record->ChangeState(AbDlcItemState::WaitToDownload);
    WaitQueue[record->id()] = AbDlcData{force, moduleName, priority};
    return true;
}

// Starts a run unless one is active; entries queued meanwhile are picked up by the active run or
// left for the next. A paused manager goes to None but keeps WaitQueue, so Resume can start from
// it.
void AbDlcManager::StartDownload() {
    auto guard = Guard();
    LogFunc([] { return std::string("StartDownloadAsync"); });
    if (_isDownloading) {
        LogFunc([] { return std::string("Downloading!"); });
        return;
    }
    if (_isPause || !IsValid()) {
        if (!_isInitialized && ZBDebug::EnableLog) ZBDebug::LogException("DLC - Not initialize yet!", nullptr, true);
        SetState(AbDlcState::None);
        return;
    }
    if (WaitQueue.empty()) {
        LogFunc([] { return std::string("WaitQueue == 0!"); });
        SetState(AbDlcState::None);
        SetForceUpdate(false);
        return;
    }
    LogFunc([] { return std::string("StartDownloadAsync begin"); });
    // The previous flag is raised and a new one made, instead of lowering the old one. A routine
    // still suspended from the last run holds the old flag and will stop at its next check, while
    // the new run is unaffected.
    if (_downloadCancel) *_downloadCancel = true;
    _downloadCancel = std::make_shared<std::atomic<bool>>(false);
    _isDownloading = true;
    _isManualEndStop = false;
    SetState(AbDlcState::Downloading);
    DownloadBytes = DownloadedBytes = 0;
    DownloadSpeed = DownloadProgress = 0;
    DownloadQueue.clear();
    runner_.StartCoroutine(StartDownloadAsync(_downloadCancel));
}

void AbDlcManager::Resume() {
    _isPause = false;
    if (!WaitQueue.empty()) StartDownload();
}

// One run: take the waiting modules, download them as a batch, and repeat after a pause until the
// batch succeeds or the state says to stop. After each suspension the flag is checked first,
// because another run may own the queues by then. The cancelled paths return without EndDownload,
// leaving the cleanup to whoever raised the flag.
Routine AbDlcManager::StartDownloadAsync(CancelFlag cancel) {
    co_yield WaitForSecondsRealtime{kStartDelaySeconds};
    if (Cancelled(cancel)) {
        LogFunc([] { return std::string("StartDownloadAsync return cancel after delay"); });
        co_return;
    }
    while (_isDownloading) {
        SetState(AbDlcState::Downloading);
        // Modules finished in the meantime are dropped here, and those still in DownloadQueue from
        // the last attempt are not added twice.
        for (const auto& [id, entry] : WaitQueue)
            if (!CompleteList.count(id) && !DownloadQueue.count(id)) DownloadQueue[id] = entry;
        WaitQueue.clear();
        co_yield DownloadAssetsAsync(cancel);
        if (Cancelled(cancel)) {
            LogFunc([] { return std::string("StartDownloadAsync return cancel after DownloadAssetsAsync"); });
            co_return;
        }
        // These states end the run at once. A lost network ends it as well, with its own state. A
        // plain failure is retried, except during a forced update, where the failure is left
        // standing.
        if (_state == AbDlcState::NoSpace || _state == AbDlcState::Cancel || _state == AbDlcState::Success) break;
        if (isNoNetwork()) {
            SetState(AbDlcState::NoNetwork);
            break;
        }
        if (_state == AbDlcState::Failed && _forceUpdate) break;
        LogFunc([this] { return "UpdateLogic - DLC: 重新尝试下载, Error = " + Error; });
        co_yield WaitForSecondsRealtime{kRetrySeconds};
        if (Cancelled(cancel)) {
            LogFunc([] { return std::string("StartDownloadAsync return cancel after delay retry"); });
            co_return;
        }
        // The batch put back what it did not finish; the next batch takes it.
        for (const auto& [id, entry] : DownloadQueue)
            if (!WaitQueue.count(id)) WaitQueue[id] = entry;
    }
    LogFunc([] { return std::string("StartDownloadAsync ready to end"); });
    // Closes the run without manualEnd, so the entries queued while it was going on stay in
    // WaitQueue.
    co_yield EndDownload(true, false, nullptr);
    LogFunc([] { return std::string("StartDownloadAsync end"); });
}

// Waits for the state set to look at the device again. The batch does this before it decides what
// is missing and again before it judges what has arrived.
Routine AbDlcManager::RefreshDownloadState() {
    const Framework::Tasks::Task<void> refresh = _downloadableStateSet->RefreshDownloadInfo();
    while (!refresh.IsCompleted()) co_yield nullptr;
}

Routine AbDlcManager::DownloadAssetsAsync(CancelFlag cancel) {
    // Wrapped before the increment, since overflowing a signed int is undefined. The number only
    // tells the runs apart in the log.
    if (DownloadAssetsAsyncCount == INT32_MAX) DownloadAssetsAsyncCount = 0;
    const int run = ++DownloadAssetsAsyncCount;
    auto trace = [run](const std::string& what) {
        LogFunc([&] { return "DownloadAssetsAsync(" + std::to_string(run) + ") " + what; });
    };
    trace("begin");
    std::vector<AbDlcData> queue;
    for (const auto& [id, e] : DownloadQueue) queue.push_back(e);
    // A name missing from the sorted list gets -1 and so sorts ahead of the listed ones.
    auto position = [this](const std::string& n) {
        auto it = std::find(_sortedDLCs.begin(), _sortedDLCs.end(), n);
        return it == _sortedDLCs.end() ? -1L : long(it - _sortedDLCs.begin());
    };
    std::stable_sort(queue.begin(), queue.end(),
                     [&](const AbDlcData& a, const AbDlcData& b) { return position(a.ModuleName) < position(b.ModuleName); });
    // Looks up the records of the queued modules and their dependencies now, so that they are in
    // _itemGroups when the worker's reset walks it and are refreshed along with the rest.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        if (IsContainsModule(it->ModuleName))
            if (AbDlcItem* r = GetModule(it->ModuleName))
                for (const auto& d : std::vector<std::string>(r->depDLCs())) GetModule(d);
    co_yield RefreshDownloadState();
    if (Cancelled(cancel)) co_return trace("return cancel after RefreshDownloadState 0");
    auto shared = std::make_shared<EvalList>();
    co_yield ResetDownloadOnWorker(shared, cancel);
    trace("2");
    if (Cancelled(cancel)) co_return trace("return cancel after ResetDownload");
    // Takes over the evaluations gathered by the worker. This is sound because the reset has
    // completed by now and no longer writes to the list.
    EvalList list = std::move(*shared);
    RequiredSpace = 0;
    std::vector<AbDlcItem*> moduleSet;
    std::vector<std::string> names;
    _downloadableStateSet->BeginResItemCache();
    // Walks from the end because finished entries are erased by index: removing one shifts only
    // positions already visited. The routine gives up a frame after each module, so the run may be
    // stopped in between, and every early exit has to close the cache pass.
    for (long i = long(queue.size()) - 1; i >= 0; --i) {
        if (!_isDownloading) {
            _downloadableStateSet->EndResItemCache();
            co_return;
        }
        const std::string name = queue[size_t(i)].ModuleName;
        if (!IsContainsModule(name)) {
            ZBDebug::LogException("UpdateLogic - DLC: 找不到模块 = " + name, nullptr, true);
            continue;
        }
        AbDlcItem* record = GetModule(name);
        if (!record || record->id() == 0) {
            ZBDebug::LogException("UpdateLogic - DLC: get " + name + " ID failed!", nullptr, true);
            continue;
        }
        if (record->state() == AbDlcItemState::Downloaded) {
            AddToCompleteList(record->id());
            queue.erase(queue.begin() + i);
        } else {
            for (const auto& d : std::vector<std::string>(record->depDLCs())) {
                // Several queued modules usually share dependencies; names keeps each of them in
                // the batch once. moduleSet and names grow together and describe the same modules.
                if (!_dicDlcDatas.count(d) || std::find(names.begin(), names.end(), d) != names.end()) continue;
                AbDlcItem* dep = GetModule(d);
                if (!dep) continue;
                dep->UpdateDownloadState(&list, nullptr, nullptr);
                if (dep->currentState() != AbDlcItemState::Downloaded) {
                    moduleSet.push_back(dep);
                    names.push_back(d);
                }
            }
        }
        co_yield nullptr;
        if (Cancelled(cancel)) {
            _downloadableStateSet->EndResItemCache();
            co_return trace("return cancel after find dependence");
        }
    }
    trace("3");
    ForeachWaitToDepModuleDownload();
    if (_state == AbDlcState::Failed) {
        _downloadableStateSet->EndResItemCache();
        co_return trace("return State = AbDlcState.Failed");
    }
    // The space check compares this batch's own missing bytes.
    int64_t need = 0;
    {
        // A bundle can belong to more than one pack, and its size must count once. Bundles already
        // on the device need no space.
        std::unordered_set<const AbDlcResItem*> counted;
        for (AbDlcItem* r : moduleSet)
            r->ForEachAssetPackItem([&](AbDlcAssetPackItem& p) {
                p.ForEachResItem([&](AbDlcResItem& f) {
                    if (counted.insert(&f).second && f.state() != DlcResState::Exist) need += f.resSize();
                });
            });
    }
    const int64_t free = Hooks().freeSpace ? Hooks().freeSpace() : PlatformTool::Instance()->getFreeStorageSpace();
    // With 300 bytes needed and 200 free, RequiredSpace becomes 100 and the run ends in NoSpace.
    // Needing exactly what is free passes.
    if (need > free) {
        RequiredSpace = need - free;
        SetState(AbDlcState::NoSpace);
        _downloadableStateSet->EndResItemCache();
        co_return trace("space not enough");
    }
    trace("5");
    std::vector<std::string> recorded;
    for (AbDlcItem* r : moduleSet) {
        r->UpdateDownloadState(&list, nullptr, nullptr);
        const auto s = r->currentState();
        // Modules already downloading or present are not started again. The others go into
        // DownloadingList through OnDownloadStart, and that list is what keeps the polling loop
        // below running.
        if (s != AbDlcItemState::Downloading && s != AbDlcItemState::Downloaded) {
            recorded.push_back(r->name());
            OnDownloadStart(r->id());
        }
    }
    _downloadableStateSet->EndResItemCache();
    if (_dlcRecorder) _dlcRecorder->AddAction(DLCRecorderActionType::Begin, &recorded, std::string());
    list.clear();

    std::shared_ptr<IDlcDownloadHandle> handle;
    if (auto engine = DownloadEngine(); engine && !names.empty()) {
        handle = engine->DownloadByDLC(names, [this, run](const std::vector<std::string>& files) {
            LogFunc([&] { return "DownloadAssetsAsync(" + std::to_string(run) + ") fail begin"; });
            if (_dlcRecorder) _dlcRecorder->AddFailResourceList(files);
            OnDownloadFailedFileList(files);
        });
    }
    _currDownloaderHandler = handle;
    trace("8");
    UpdateState();
    while (!DownloadingList.empty()) {
        // Without an engine a record carrying an error is made up, so the loop takes its normal
        // failure path and does not wait for progress that cannot come.
        DlcDownloadRecord rec = handle ? handle->record() : DlcDownloadRecord{1, 0, 0, 0, "no download engine"};
        if (!rec.error.empty()) {
            DownloadingList.clear();
            Error = rec.error;
            SetState(AbDlcState::Failed);
            co_return trace("return downloading check fail");
        }
        DownloadProgress = rec.progress;
        DownloadBytes = rec.totalSize;
        DownloadedBytes = rec.downloadSize;
        DownloadSpeed = float(rec.downloadSpeed);
        // Full progress only ends the polling. Whether a module is really there is decided below,
        // from the device state after another refresh.
        if (rec.progress >= 1) break;
        co_yield WaitForSecondsRealtime{kPollSeconds};
        if (Cancelled(cancel)) co_return trace("return cancel after sync data");
    }
    trace("10");
    co_yield RefreshDownloadState();
    if (Cancelled(cancel)) co_return trace("return cancel after RefreshDownloadState 1");
    recorded.clear();
    bool allDone = true;
    // Each arrived module is announced on its own frame, which spreads the work of the listeners.
    // One missing module is enough to fail the batch, but those that did arrive are still marked
    // complete and will not be queued again.
    for (AbDlcItem* r : moduleSet) {
        if (r->state() == AbDlcItemState::Downloaded) {
            recorded.push_back(r->name());
            OnDownloadComplete(r->id());
        } else {
            allDone = false;
        }
        co_yield nullptr;
    }
    if (_dlcRecorder) _dlcRecorder->AddAction(DLCRecorderActionType::End, &recorded, std::string());
    if (Cancelled(cancel)) co_return trace("return cancel after do complete");
    // The member is cleared before the handle is stopped, so the BeginEnd that follows finds no
    // handle and does not stop it a second time.
    _currDownloaderHandler.reset();
    if (handle) {
        handle->Stop();
        handle->Dispose();
    }
    ForeachWaitToDepModuleDownload();
    if (_isManualEndStop) {
        SetState(AbDlcState::None);
    } else if (!allDone) {
        // Success only when the batch's modules are all on the device.
        Error = "modules not complete after the download";
        SetState(AbDlcState::Failed);
    } else {
        // Modules the batch finished leave the queue; the rest stay for a retry.
        for (AbDlcItem* r : moduleSet) DownloadQueue.erase(r->id());
        SetState(AbDlcState::Success);
    }
    trace(std::string("end State = ") + ToString(_state));
}

std::vector<AbDlcItem*> AbDlcManager::ItemGroupRecords() const {
    // Refreshing a record may make its dependencies' records, which joins
    // them to the map: a walk goes over the records there when it began.
    std::vector<AbDlcItem*> records;
    records.reserve(_itemGroups.size());
    for (const auto& [name, r] : _itemGroups) records.push_back(r);
    return records;
}

// Refreshes every known record and turns those left in Downloading back to None, so a new batch
// starts from what is on the device. It holds Guard for the whole pass, and meanwhile Update skips
// its frames.
void AbDlcManager::ResetDownload(EvalList& list, const CancelFlag& cancellation) {
    auto guard = Guard();
    _waitToDepModuleDownload.clear();
    DownloadingList.clear();
    DownloadedList.clear();
    _downloadableStateSet->BeginResItemCache();
    for (AbDlcItem* r : ItemGroupRecords()) {
        if (Requested(cancellation)) {
            // The pass stays open; the next one opens afresh.
            LogFunc([] { return std::string("ResetDownload return cancel"); });
            return;
        }
        r->UpdateDownloadState(&list, nullptr, nullptr);
        if (r->currentState() == AbDlcItemState::Downloading) r->ChangeState(AbDlcItemState::None);
    }
    _downloadableStateSet->EndResItemCache();
}

Routine AbDlcManager::ResetDownloadOnWorker(std::shared_ptr<EvalList> list, CancelFlag cancellation) {
    // The list and the flag are captured as shared pointers because the routine can be stopped
    // while the worker is still running; its frame would be gone, but what the worker writes to
    // stays alive. The manager itself is protected by WaitForResets.
    auto work = Framework::Tasks::MultithreadAsyncOp::ExecuteTask(
        [this, list, cancellation] { ResetDownload(*list, cancellation); });
    {
        std::lock_guard g(resetsLock_);
        // Completed tasks are dropped each time a new one is added, so the list does not grow with
        // the number of runs.
        std::erase_if(resets_, [](const Framework::Tasks::Task<void>& t) { return t.IsCompleted(); });
        resets_.push_back(work);
    }
    while (!work.IsCompleted()) co_yield nullptr;
    work.Result();  // a failed reset fails the routine
}

// Ends a run in three steps: BeginEnd stops the handle, the reset refreshes the records, and
// FinishEnd clears the queues and states. With supportThread the reset runs on a worker and the
// routine waits for it; otherwise it runs in place.
Routine AbDlcManager::EndDownload(bool supportThread, bool manualEnd, CancelFlag cancellation) {
    BeginEnd(manualEnd);
    if (supportThread) {
        co_yield ResetDownloadOnWorker(std::make_shared<EvalList>(), cancellation);
        if (Requested(cancellation)) {
            LogFunc([] { return std::string("EndDownload return cancel after ResetDownload"); });
            co_return;
        }
    } else {
        EvalList list;
        ResetDownload(list, cancellation);
    }
    FinishEnd(manualEnd);
}

void AbDlcManager::EndDownload(bool manualEnd) { runner_.StartCoroutine(EndDownload(false, manualEnd, nullptr)); }

void AbDlcManager::BeginEnd(bool manualEnd) {
    auto guard = Guard();
    LogFunc([&] { return "AbDlcManager EndDownload manualEnd = " + Str(manualEnd); });
    _isManualEndStop = manualEnd;
    // Tells the running StartDownloadAsync to return at its next check, so that it neither retries
    // nor finishes the run a second time.
    if (manualEnd && _downloadCancel) *_downloadCancel = true;
    // The member is emptied before the calls, so a callback that ends the download again does not
    // reach the same handle.
    if (auto h = std::exchange(_currDownloaderHandler, nullptr)) {
        h->Stop();
        h->Dispose();
    }
    SetForceUpdate(false);
    LogFunc([] { return std::string("AbDlcManager ResetDownload"); });
}

void AbDlcManager::FinishEnd(bool manualEnd) {
    auto guard = Guard();
    LogFunc([&] {
        return std::string("AbDlcManager EndDownload Clear DownloadQueue、WaitQueue, State = ") + ToString(_state) +
               ", _isDownloading = " + Str(_isDownloading);
    });
    // Modules the run did not finish are dropped here as well; a later NeedUpdate or Download has
    // to queue them again, which it can since they are not in CompleteList.
    DownloadQueue.clear();
    // Entries queued while the run went on wait for the next run, unless a
    // caller ended it.
    if (manualEnd) WaitQueue.clear();
    // Only a run cut off midway falls back to None. Results such as Success, Failed or NoSpace
    // stay visible to the listeners after the run has ended.
    if (_state == AbDlcState::Downloading) SetState(AbDlcState::None);
    _isDownloading = false;
    EvalList list;
    _downloadableStateSet->BeginResItemCache();
    for (AbDlcItem* r : ItemGroupRecords()) {
        // A module still in WaitQueue keeps its waiting state for the next run. The other waiting
        // or downloading records belong to no run any more and go back to None.
        if (WaitQueue.count(r->id())) continue;
        r->UpdateDownloadState(&list, nullptr, nullptr);
        const auto s = r->currentState();
        if (s == AbDlcItemState::WaitToDownload || s == AbDlcItemState::Downloading) r->ChangeState(AbDlcItemState::None);
    }
    _downloadableStateSet->EndResItemCache();
    UpdateState();
    LogFunc([] { return std::string("AbDlcManager EndDownload end"); });
}

void AbDlcManager::OnDownloadStart(int32_t id) {
    const std::string name = GetModuleName(id);
    if (AbDlcItem* r = GetModuleByID(id)) r->ChangeState(AbDlcItemState::Downloading);
    if (_luaManager) _luaManager->OnDownloadStart(name, GetResAddress());
    if (std::find(DownloadingList.begin(), DownloadingList.end(), id) == DownloadingList.end())
        DownloadingList.push_back(id);
}

// Ids not in DownloadingList are ignored, so a second report for the same module has no effect.
// The completion event is sent only if AddToCompleteList took the id as new.
void AbDlcManager::OnDownloadComplete(int32_t id) {
    auto it = std::find(DownloadingList.begin(), DownloadingList.end(), id);
    if (it == DownloadingList.end()) return;
    const std::string name = GetModuleName(id);
    AbDlcItem* r = GetModuleByID(id);
    if (_luaManager) _luaManager->OnDownloadComplete(name, GetResAddress(), r ? r->totalSize : 0);
    _waitToDepModuleDownload.push_back(name);
    if (AddToCompleteList(id))
        if (auto* bus = EventManager::Instance())
            bus->DispatchEvent(GameEventDef::DLCDownloadComplete, id);
    DownloadingList.erase(std::find(DownloadingList.begin(), DownloadingList.end(), id));
    DownloadedList.push_back(id);
}

// Goes through the modules that have arrived and settles those whose fresh check says downloaded;
// the rest stay in the list for a later call. Walking backwards lets finished entries be erased on
// the way. Ends with UpdateState, so the area lists follow even when nothing was settled.
void AbDlcManager::ForeachWaitToDepModuleDownload() {
    for (long i = long(_waitToDepModuleDownload.size()) - 1; i >= 0; --i) {
        const std::string name = _waitToDepModuleDownload[size_t(i)];
        if (!IsDLCDownloadedInternal(name, nullptr)) continue;
        _waitToDepModuleDownload.erase(_waitToDepModuleDownload.begin() + i);
        const int32_t id = GetModuleId(name);
        if (AddToCompleteList(id))
            if (auto* bus = EventManager::Instance())
                bus->DispatchEvent(GameEventDef::DLCDownloadComplete, id);
    }
    UpdateState();
}

void AbDlcManager::OnDownloadFailedFileList(const std::vector<std::string>& filePaths) {
    auto guard = Guard();
    // Groups the failed files by module, so Lua gets one call per module with all its files, in
    // the order in which the modules first occur. Reading _filePathNameMap with [] adds nothing,
    // as both path maps are filled with the same keys.
    tsl::ordered_map<std::string, std::vector<std::string>> byModule;
    for (const auto& p : filePaths) {
        auto it = _filePathDLCMap.find(p);
        if (it == _filePathDLCMap.end()) continue;
        byModule[it->second].push_back(_filePathNameMap[p]);
    }
    if (!_luaManager) return;
    const std::string address = GetResAddress();
    for (const auto& [module, files] : byModule) _luaManager->OnDownloadFailFile(module, address, files);
}

std::string AbDlcManager::GetResAddress() const {
    auto e = DownloadEngine();
    return e ? e->GetResAddress() : std::string();
}

// Waiting counts as downloading here: an id in either queue or in DownloadingList gives true.
// UpdateState uses this to show an area as in progress as soon as it is queued.
bool AbDlcManager::IsAreaDownloading(int32_t id) const {
    auto guard = Guard();
    return IsValid() && (DownloadQueue.count(id) || WaitQueue.count(id) ||
                         std::find(DownloadingList.begin(), DownloadingList.end(), id) != DownloadingList.end());
}

bool AbDlcManager::IsAnyInWaitOrDownloadQueue(const std::vector<int32_t>& ids) const {
    return std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return WaitQueue.count(id) || DownloadQueue.count(id); });
}

std::vector<std::string> AbDlcManager::GetWaitQueue() const {
    std::vector<std::string> out;
    for (const auto& [id, e] : WaitQueue) out.push_back(e.ModuleName);
    return out;
}

std::vector<std::string> AbDlcManager::GetDownloadQueue() const {
    std::vector<std::string> out;
    for (const auto& [id, e] : DownloadQueue) out.push_back(e.ModuleName);
    return out;
}

std::vector<std::string> AbDlcManager::GetDownloadingList() const {
    auto guard = Guard();
    std::vector<std::string> out;
    for (int32_t id : DownloadingList) out.push_back(GetModuleName(id));
    return out;
}

std::vector<std::string> AbDlcManager::GetDownloadedList() const {
    auto guard = Guard();
    std::vector<std::string> out;
    for (int32_t id : DownloadedList) out.push_back(GetModuleName(id));
    return out;
}

std::vector<std::string> AbDlcManager::GetCompleteList() const { return GetDownloadedDLCNames(); }

// --- update check ---

bool AbDlcManager::AnyForcedQueued() const {
    for (const auto& [id, e] : DownloadQueue)
        if (e.Force) return true;
    for (const auto& [id, e] : WaitQueue)
        if (e.Force) return true;
    return false;
}

// Queues each module that the level or a finished task calls for, and sets the force flag. Returns
// true if something is waiting or a run is active; it does not start the run itself. While the
// state is Success it answers false, until ResetDownloadState has cleared that.
bool AbDlcManager::NeedUpdate(int32_t level) {
    auto guard = Guard();
    if (Hooks().lightGm && Hooks().lightGm()) return false;
    LogFunc([&] { return "NeedUpdate level = " + std::to_string(level) + ", State = " + ToString(_state); });
    if (!IsValid() || _state == AbDlcState::Success) {
        LogFunc([&] { return "NeedUpdate return IsValid = " + Str(IsValid()) + ", State = " + ToString(_state); });
        return false;
    }
    LogFunc([&] {
        return "NeedUpdate this time forceUpdate = " + Str(_forceUpdate) + ", _isDownloading = " + Str(_isDownloading) +
               ", WaitQueue.Count = " + std::to_string(WaitQueue.size());
    });
    // The names queued in this check are collected only while the logger is on.
    const bool collect = ZBDebug::EnableLog.load();
    if (collect) LogFunc([] { return std::string("NeedUpdate process to download"); });
    std::string added;
    bool forced = false;
    const auto completed = [&](int32_t task) {
        return Str(Hooks().isTaskCompleted && Hooks().isTaskCompleted(task));
    };
    for (const auto& entry : _dicDlcDatas) {
        // Named, not bound: the traces below capture them.
        const std::string& name = entry.first;
        const auto& row = entry.second;
        const int32_t id = GetModuleId(name);
        const auto& d = *row.data;
        LogFunc([&] {
            return "NeedUpdate moduleName: " + name + ", preDownloadTask: " + std::to_string(d.PreDownloadTask()) +
                   ", coalitionTask: " + std::to_string(d.CoalitionTask()) + ", preDownloadLevel: " +
                   std::to_string(d.Level()) + ", coalitionLevel: " + std::to_string(d.CoalitionLevel()) +
                   ", moduleID: " + std::to_string(id) + ", level: " + std::to_string(level) +
                   ", CompleteList.Contains: " + Str(CompleteList.count(id) != 0) +
                   ", WaitQueue.ContainsKey: " + Str(WaitQueue.count(id) != 0);
        });
        if (PreDownloadDue(row, level)) {
            LogFunc([&] {
                return "NeedUpdate preDownloadTask: " + std::to_string(d.PreDownloadTask()) +
                       ", taskManager.IsTaskCompleted: " + completed(d.PreDownloadTask()) +
                       ", preDownloadLevel: " + std::to_string(d.Level()) + ", level: " + std::to_string(level);
            });
            // The collect test comes last in the chain on purpose: put earlier, it would keep
            // modules from being queued while logging is off.
            if (!CompleteList.count(id) && !WaitQueue.count(id) && AddToWaitQueue(name, d.Priority(), false) && collect)
                added += name + ", ";
        }
        if (ForcedDue(row, level)) {
            LogFunc([&] {
                return "NeedUpdate coalitionTask: " + std::to_string(d.CoalitionTask()) +
                       ", taskManager.IsTaskCompleted: " + completed(d.CoalitionTask()) +
                       ", coalitionLevel: " + std::to_string(d.CoalitionLevel()) + ", level: " + std::to_string(level);
            });
            // WaitQueue is deliberately not consulted here. A module queued as optional a moment
            // ago, or by an earlier check, is queued again with force set to true, and its entry
            // is replaced.
            if (!CompleteList.count(id) && AddToWaitQueue(name, d.Priority(), true)) {
                if (collect) added += name + ", ";
                forced = true;
            }
        }
    }
    // If nothing was forced in this check, entries forced earlier still count, for instance those
    // queued by Download. Otherwise a check at a lower level would clear the flag in the middle of
    // a forced run.
    if (!forced) forced = AnyForcedQueued();
    SetForceUpdate(forced);
    if (collect)
        LogFunc([&] {
            return "NeedUpdate this time forceUpdate = " + Str(_forceUpdate) + ", _isDownloading = " +
                   Str(_isDownloading) + ", WaitQueue.Count = " + std::to_string(WaitQueue.size()) +
                   ", addQueue = " + added;
        });
    return !WaitQueue.empty() || _isDownloading;
}

// The queues are refreshed on every call, but a download starts only when the main task or the
// level differs from the last check. Repeated calls with the same values therefore do not restart
// a run that has failed. Without the task hook the task counts as 0.
void AbDlcManager::CheckForUpdate(int32_t level) {
    if (Hooks().lightGm && Hooks().lightGm()) return;
    LogFunc([&] { return "CheckForUpdate level = " + std::to_string(level); });
    NeedUpdate(level);
    const int32_t task = Hooks().currentMainTaskId ? Hooks().currentMainTaskId() : 0;
    if (task == _curTaskId && level == _curLevel) {
        LogFunc([&] {
            return "CheckForUpdate return _curTaskId = " + std::to_string(_curTaskId) + ", curTaskId = " +
                   std::to_string(task) + ", _curLevel = " + std::to_string(_curLevel) + ", level = " + std::to_string(level);
        });
        return;
    }
    LogFunc([&] {
        return "CheckForUpdate set _curTaskId = " + std::to_string(_curTaskId) + ", _curLevel = " + std::to_string(_curLevel);
    });
    _curTaskId = task;
    _curLevel = level;
    StartDownload();
}

// Forgets the last task and level, so the next CheckForUpdate sees a change and goes on to
// StartDownload even if the player has not advanced.
void AbDlcManager::ClearCurrentLevelData() {
    LogFunc([] { return std::string("ClearCurrentLevelData"); });
    _curTaskId = _curLevel = -1;
}

// An id without a name turns into an empty string and is handled by the overload like any other
// name, which reports it if no row matches.
void AbDlcManager::Download(const std::vector<int32_t>& moduleIds, bool startDownload) {
    std::vector<std::string> names;
    for (int32_t id : moduleIds) names.push_back(GetModuleName(id));
    Download(names, startDownload, false);
}

// Queues the named modules directly, without asking whether their level has been reached; the
// level only decides whether they are forced. While the lightGm hook returns true, calls without
// testDlc are logged and nothing is queued. Finished modules are skipped, and unknown names are
// reported without stopping the others.
void AbDlcManager::Download(const std::vector<std::string>& moduleNames, bool startDownload, bool testDlc) {
    auto guard = Guard();
    if (Hooks().lightGm && Hooks().lightGm() && !testDlc) {
        for (const auto& n : moduleNames) Debug::Log("TestDLC ---------------------加载资源 (旧的触发),不会触发下载：" + n);
        return;
    }
    for (const auto& n : moduleNames) Debug::Log("TestDLC ---------------------加载资源 (新的触发)：" + n);
    const int32_t level = Hooks().currentLevel ? Hooks().currentLevel() : 0;
    bool anyForced = false;
    for (const auto& name : moduleNames) {
        auto row = _dicDlcDatas.find(name);
        if (row == _dicDlcDatas.end()) {
            Debug::LogError("download module name == " + name + "null down load ");
            continue;
        }
        const int32_t id = GetModuleId(name);
        if (CompleteList.count(id)) continue;
        const bool force = ForcedDue(row->second, level);
        anyForced = anyForced || force;
        AddToWaitQueue(name, row->second.data->Priority(), force);
    }
    // Forced entries already in the queues keep the flag set, even if none of the modules named
    // here is forced.
    SetForceUpdate(anyForced || AnyForcedQueued());
    if (startDownload) StartDownload();
}

// True when a forced area with the same or a higher id is queued. Asked for 10305, a forced 10307
// gives true and a forced 10302 does not. Ids outside the area range give false, and forced
// modules that are not areas are ignored.
bool AbDlcManager::NeedForceDownloadArea(int32_t areaId) const {
    if (Hooks().lightGm && Hooks().lightGm()) return false;
    if (!IsAreaModuleId(areaId) || !IsValid()) return false;
    auto scan = [&](const tsl::ordered_map<int32_t, AbDlcData>& q) {
        for (const auto& [k, e] : q)
            if (e.Force && IsAreaModuleId(k) && k >= areaId) return true;
        return false;
    };
    return scan(DownloadQueue) || scan(WaitQueue);
}

}  // namespace AssetBundleMgr

// --- test loading ---

namespace AssetBundleMgr {

// Loads the assets listed for one module in a JSON file, to show which of them fail. Templates are
// instantiated first, then the timelines are awaited one by one. A bad file, entry or asset is
// logged and the run goes on, so TestIsLoadingAsset is lowered at the end.
Framework::Tasks::Task<void> AbDlcManager::TestDLCLoad(std::string moduleName) {
    ZBDebug::Log("TestDLC----开始加载资源！！" + moduleName);
    KeyedAssetLoader::TestIsLoadingAsset = true;
    std::string text;
    const std::string file = Core::SysConfig::persistentDataPath() + kTestAssetData;
    nlohmann::json doc;
    // Parsing with exceptions off yields a discarded value for malformed text. That is not an
    // object, and neither is the null left by an unreadable file, so one check below covers both.
    if (engine::FileReader::ReadAll(file, text)) doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) ZBDebug::LogError("TestDLC---- " + file + " holds no JSON object");
    const auto names = doc.is_object() ? doc.value(moduleName, nlohmann::json::array()) : nlohmann::json::array();
    if (!names.is_array()) ZBDebug::LogError("TestDLC---- the entry of " + moduleName + " is not a list of names");
    for (const auto& n : names.is_array() ? names : nlohmann::json::array()) {
        if (!n.is_string()) continue;
        const std::string name = n.get<std::string>();
        const auto dot = name.find('.');
        // Takes the part between the first and the second dot: "hall.tpl.bin" gives "tpl". With
        // one dot, as in "hall.tpl", the second search finds nothing, the length becomes huge and
        // substr cuts it at the end, which gives "tpl" again.
        const std::string second = dot == std::string::npos ? std::string() : name.substr(dot + 1, name.find('.', dot + 1) - dot - 1);
        if (second == kTemplateExtension)
            _testPrefabNames.push_back(name);
        else if (second == kTimelineExtension)
            _testTimelineNames.push_back(name);
        ZBDebug::Log("ttt");
    }
    for (const auto& name : _testPrefabNames) {
        bool loaded = false;
        // An exception leaves loaded false, so a throw, a missing loader and a null result all
        // lead to the same error line, and the next name is still tried.
        try {
            auto* loader = LoadAssetMgr::Instance();
            loaded = loader && loader->InstantiateSync(name) != nullptr;
        } catch (const std::exception&) {
        }
        if (!loaded) ZBDebug::LogError(kTestLoadError + name);
    }
    // A copy: a call made meanwhile may add names.
    const std::vector<std::string> timelines = _testTimelineNames;
    for (const auto& name : timelines) {
        auto loadTimeLineAssetTask = loadTimeLineAsset(name);
        co_await loadTimeLineAssetTask;
    }
    KeyedAssetLoader::TestIsLoadingAsset = false;
    ZBDebug::Log("TestDLC----加载资源结束！！" + moduleName);
}

// Loads one timeline and waits until the player has prepared it. Each failing step throws, so a
// single handler logs the name with the reason and the caller goes on to the next timeline.
Framework::Tasks::Task<void> AbDlcManager::loadTimeLineAsset(std::string name) {
    AssetRequestHandle* handle = nullptr;
    try {
        handle = AssetRequestHandle::LoadAsync(name, engine::CutscenePlayer::AssetKind);
        if (!handle) throw std::runtime_error("no request");
        auto handleTask = handle->Task();
        co_await handleTask;
        const engine::AssetRequestPtr& request = handle->Request();
        if (!request || !request->asset()) throw std::runtime_error("not loaded");
        auto* timelines = engine::CutscenePlayer::Instance();
        if (!timelines) throw std::runtime_error("no timeline manager");
        Framework::Tasks::TaskCompletionSource<bool> prepared;
        // The callback completes the task awaited below, which turns the player's callback into
        // something the coroutine can wait for. If the callback does not come, the coroutine stays
        // suspended here.
        timelines->PrepareAssetsAsync(request->asset(), [prepared] { prepared.TrySetResult(true); });
        auto preparedTask = prepared.Task();
        co_await preparedTask;
    } catch (const std::exception& e) {
        ZBDebug::LogError(kTestLoadError + name + " (" + e.what() + ")");
    }
    // Placed after the handler so that the request is given back whether the preparation succeeded
    // or threw. The handle is null if LoadAsync returned nothing or threw.
    if (handle) AssetRequestHandle::Release(handle);
}

}  // namespace AssetBundleMgr
