/*
 * Opens one asset bundle from a file, a decoding stream or memory, hands out what is read from it
 * under reference counts, and closes it once nothing uses it. A load queues its callback, goes
 * from UNLOADED to LOADING and ends in LoadItemFinish, which answers the waiters even when no
 * bundle came of it; a failed asynchronous open tries one download first. Live life references,
 * counted assets and running reads keep the item in use. Check moves an idle item one step towards
 * WILL_UNLOAD, from where Unload closes it.
 */
#include "content/bundles/resource_item.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/runtime/file_info_cache_manager.h"
#include "content/runtime/io_tool.h"
#include "content/runtime/md5_utility.h"
#include "content/streams/ab_file_stream.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/object_deletions.h"
#include "runtime/core/xor_encryption.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {

// A function-local static, so the pool exists from its first use whatever the start-up order. The
// reserve lets DEF_SIZE spares fit without the vector growing.
std::vector<ResourceItemListPtr>& ListSpares() {
    static std::vector<ResourceItemListPtr> spares = [] {
        std::vector<ResourceItemListPtr> v;
        v.reserve(ResourceItemListPool::DEF_SIZE);
        return v;
    }();
    return spares;
}

// Scratch lists for Check, which takes one and gives it back with its buffer, so repeated checks
// need not allocate. It starts with 16 empty lists.
std::vector<std::vector<uint32_t>>& CrcListSpares() {
    static std::vector<std::vector<uint32_t>> spares(16);
    return spares;
}

void EngineWarning(const std::string& text) { engine::LogConsole::Write(engine::LogType::Warning, text); }


// The states between a finished load and Clear. They do not prove that a bundle is there:
// LoadItemFinish sets LOADED after a failed open too, so m_bundle has to be tested separately.
bool IsOpenState(RES_ITEM_STATE s) {
    return s == RES_ITEM_STATE::LOADED || s == RES_ITEM_STATE::UNUSED || s == RES_ITEM_STATE::WILL_UNLOAD;
}


std::string PathTypeText(RES_PATH_TYPE t) {
    switch (t) {
        case RES_PATH_TYPE::Persist: return "Persist";
        case RES_PATH_TYPE::Streaming: return "Streaming";
        case RES_PATH_TYPE::PAD: return "PAD";
    }
    return "?";
}

}  // namespace

// ---- item-list pool ----

ResourceItemListPtr ResourceItemListPool::Get() {
    // Refilled before taking, because back() on an empty vector is undefined.
    if (ListSpares().empty()) Fill();
    auto list = std::move(ListSpares().back());
    ListSpares().pop_back();
    return list;
}

// Clearing drops the item pointers, so a spare list keeps no item alive, while its buffer stays
// for the next user. The caller must stop using the list, since Get may hand it to someone else.
void ResourceItemListPool::Recover(ResourceItemListPtr target) {
    if (!target) return;
    target->clear();
    ListSpares().push_back(std::move(target));
}

void ResourceItemListPool::Fill() {
    // Adds a whole block rather than topping up: with DEF_SIZE - 1 spares it ends at 2 * DEF_SIZE
    // - 1. Get calls it at zero, which gives exactly DEF_SIZE.
    if (ListSpares().size() >= DEF_SIZE) return;
    for (int i = 0; i < DEF_SIZE; ++i) ListSpares().push_back(std::make_shared<ResourceItemList>());
}

// Trims the surplus that recovered lists have built up; DEF_SIZE spares or fewer are left as they
// are.
void ResourceItemListPool::Release() {
    if (ListSpares().size() > DEF_SIZE) ListSpares().resize(DEF_SIZE);
}

size_t ResourceItemListPool::SpareCount() { return ListSpares().size(); }

// ---- construction and references ----

ResourceItem::ResourceItem(RES_ITEM_DATA data, AssetCatalog* assetCatalog)
    : Data(std::move(data)), m_assetCatalog(assetCatalog) {
    m_lifeRefs.reserve(32);
    m_cacheSpriteAtlases.reserve(16);
    m_cacheBundleAssets.reserve(32);
    m_spriteSheets.reserve(16);
}

ResourceItem::~ResourceItem() {
    // The sweep list holds plain pointers, so the item has to be off it before its memory goes.
    LeaveSweep();
    for (auto& [crc, m] : m_MaterialInstances) m->Dispose();
    for (auto& [crc, s] : m_spriteSheets) s->Dispose();
    for (auto& [crc, c] : m_cacheBundleAssets) c->Dispose();
    if (m_stream) m_stream->Dispose();
}

// One holder may register several times, and each registration needs its own RemoveLifeRef. A
// disposed item takes no references.
void ResourceItem::AddLifeRef(const LifeRef& lifeRef) {
    if (m_dispose) return;
    m_lifeRefs.push_back(lifeRef);
    // A count per identity lets RemoveLifeRef recognise a holder that never registered without
    // walking the list.
    ++m_lifeRefIdentities[lifeRef.identity()];
    // New use revives an item on its way out: WILL_UNLOAD goes back to LOADED and needs its full
    // run of idle checks again. LOADING and UNLOADED stay, since a reference does not open
    // anything.
    if (IsOpenState(State)) State = RES_ITEM_STATE::LOADED;
    TouchSweep();
}

// Removes the entries for which drop returns true, from index from onwards, keeping the order of
// the rest. Given A, dead, B from 0, A stays in slot 0, B moves to slot 1 and the tail from 2 is
// erased. drop is asked about index i before slot i is overwritten, so it may read m_lifeRefs[i].
template <class Drop>
void ResourceItem::dropLifeRefs(size_t from, Drop drop) {
    size_t kept = from;
    for (size_t i = from; i < m_lifeRefs.size(); ++i) {
        if (drop(i)) {
            // The identity's count falls together with its entry and is erased at zero, so an
            // identity missing from the map has no entry at all, live or dead.
            auto it = m_lifeRefIdentities.find(m_lifeRefs[i].identity());
            if (it != m_lifeRefIdentities.end() && --it->second <= 0) m_lifeRefIdentities.erase(it);
            continue;
        }
        // Skipped while nothing has been dropped yet, as moving an element onto itself could empty
        // it.
        if (kept != i) m_lifeRefs[kept] = std::move(m_lifeRefs[i]);
        ++kept;
    }
    m_lifeRefs.erase(m_lifeRefs.begin() + static_cast<std::ptrdiff_t>(kept), m_lifeRefs.end());
}

void ResourceItem::purgeDeadLifeRefs() {
    dropLifeRefs(0, [this](size_t i) { return !m_lifeRefs[i].alive(); });
    // Sets the list size at which RemoveLifeRef purges again: 20 survivors give 64, 100 give 200.
    // The cost of a full walk is so spread over many additions.
    m_lifeRefPurgeAt = std::max<size_t>(64, 2 * m_lifeRefs.size());
}

void ResourceItem::RemoveLifeRef(const void* obj) {
    // Comes before the early returns, so the sweep looks at the item again even when no reference
    // is removed.
    TouchSweep();
    // The most recent live reference of obj goes, and the dead ones after it.
    // Without one, only the dead are swept, and only once the list has
    // doubled since the last sweep: a holder that never registered (a load
    // queue whose only bundle was its first) would otherwise walk every
    // reference on each load.
    if (m_lifeRefIdentities.find(obj) == m_lifeRefIdentities.end()) {
        if (m_lifeRefs.size() >= m_lifeRefPurgeAt) purgeDeadLifeRefs();
        return;
    }
    for (size_t i = m_lifeRefs.size(); i-- > 0;) {
        if (m_lifeRefs[i].alive() && m_lifeRefs[i].identity() == obj) {
            // With obj at 2 and 5 and a dead entry at 6, this drops 5 and 6. The entry at 2 stays,
            // so obj still holds the item once.
            dropLifeRefs(i, [this, i](size_t j) { return j == i || !m_lifeRefs[j].alive(); });
            return;
        }
    }
    // Reached when the identity is known but all its references are dead; they wait for a purge.
    if (m_lifeRefs.size() >= m_lifeRefPurgeAt) purgeDeadLifeRefs();
}

// Looks at life references alone, not at asset counts or running reads, so true does not mean the
// item may be unloaded; Check decides that. It leaves dead entries in place.
bool ResourceItem::IsNilRef() const {
    if (m_dispose) return true;
    return std::none_of(m_lifeRefs.begin(), m_lifeRefs.end(), [](const LifeRef& r) { return r.alive(); });
}

// Makes this item a holder of each dependency, so they stay loaded while it reads. Pair it with
// RemoveSonLifeRef on the same list, or the dependencies stay held for as long as this item's
// reference is alive.
void ResourceItem::AddSonLifeRef(const ResourceItemListPtr& dependBundleNames) {
    if (!dependBundleNames || m_dispose) return;
    for (auto& item : *dependBundleNames)
        if (item) item->AddLifeRef(AsLifeRef());
}

// Undoes AddSonLifeRef, returns the list to the pool and leaves the caller's pointer null. On a
// disposed item it does nothing and the list stays with the caller, who must then use
// ReturnDependencies.
void ResourceItem::RemoveSonLifeRef(ResourceItemListPtr& dependBundleNames) {
    if (!dependBundleNames || m_dispose) return;
    for (auto& item : *dependBundleNames)
        if (item) item->RemoveLifeRef(LifeIdentity());
    ResourceItemListPool::Recover(std::move(dependBundleNames));
    dependBundleNames.reset();
}

// Returns the list without touching any life reference, for paths that never took them. After a
// RemoveSonLifeRef that already returned the list the pointer is null and nothing happens.
void ResourceItem::ReturnDependencies(ResourceItemListPtr& list) {
    if (!list) return;
    ResourceItemListPool::Recover(std::move(list));
    list.reset();
}

// ---- check and unload ----

bool ResourceItem::CheckCacheObjectPool(std::vector<uint32_t>& listObject) {
    // Reports whether any cached asset still has a count and drops those that have none.
    // listObject is scratch space that must come in empty and is left empty. Keys are gathered
    // first because erasing inside the loop would invalidate its iterator.
    bool live = false;
    for (auto& [crc, entry] : m_cacheBundleAssets) {
        if (entry->OperatorReference() && entry->OperatorReference()->RefCount() > 0)
            live = true;
        else
            listObject.push_back(crc);
    }
    for (uint32_t crc : listObject) {
        auto it = m_cacheBundleAssets.find(crc);
        if (it == m_cacheBundleAssets.end()) continue;
        // The entry leaves the map before Dispose runs, so nothing called from there can find it
        // half gone. m_lastCached may point at it and is cleared along with it.
        auto entry = std::move(it->second);
        m_cacheBundleAssets.erase(it);
        m_lastCached = nullptr;
        entry->Dispose();
    }
    listObject.clear();
    return live;
}

// Works in the same two passes as CheckCacheObjectPool: gather the sheets without a count, then
// take each out of the map and dispose of it.
bool ResourceItem::CheckSpriteSheetPool(std::vector<uint32_t>& listObject) {
    bool live = false;
    for (auto& [crc, sheet] : m_spriteSheets) {
        if (sheet->OperatorReference() && sheet->OperatorReference()->RefCount() > 0)
            live = true;
        else
            listObject.push_back(crc);
    }
    for (uint32_t crc : listObject) {
        auto it = m_spriteSheets.find(crc);
        if (it == m_spriteSheets.end()) continue;
        auto sheet = std::move(it->second);
        m_spriteSheets.erase(it);
        sheet->Dispose();
    }
    listObject.clear();
    return live;
}

// Tells whether the item is in use, but is no plain query: it purges dead references, drops cached
// assets and sheets nobody counts, and moves an idle item one state on. Calling it twice on an
// idle LOADED item takes it to WILL_UNLOAD.
bool ResourceItem::Check() {
    if (State == RES_ITEM_STATE::LOADING) return true;
    if (State == RES_ITEM_STATE::UNLOADED) return false;
    // A running read returns here, before the pools are cleaned, so nothing is dropped while its
    // result is still to come.
    if (m_readingCount > 0) return true;
    purgeDeadLifeRefs();

    bool live = false;
    // Most items hold no pooled assets: they need no scratch list.
    if (!m_cacheBundleAssets.empty() || !m_spriteSheets.empty()) {
        auto& spares = CrcListSpares();
        std::vector<uint32_t> list;
        if (!spares.empty()) {
            list = std::move(spares.back());
            spares.pop_back();
        }
        // The call stands left of the ||, so it runs whatever live already is. The other way
        // round, a live cached asset would stop the sheets below from being cleaned.
        if (!m_cacheBundleAssets.empty()) live = CheckCacheObjectPool(list) || live;
        if (!m_spriteSheets.empty()) live = CheckSpriteSheetPool(list) || live;
        list.clear();
        spares.push_back(std::move(list));
    }

    // Dead references were purged above, so a list that is not empty means a live holder.
    if (live || !m_lifeRefs.empty()) return true;
    MarkUnused();
    return false;
}

void ResourceItem::MarkUnused() {
    // Queued again because an idle item needs a further pass before it can be unloaded.
    TouchSweep();
    // One step for each call: LOADED to UNUSED, then UNUSED to WILL_UNLOAD. The step between gives
    // a new user one more pass in which to revive the item.
    if (State == RES_ITEM_STATE::LOADED)
        State = RES_ITEM_STATE::UNUSED;
    else if (State == RES_ITEM_STATE::UNUSED)
        State = RES_ITEM_STATE::WILL_UNLOAD;
}

// Sets LOADED whatever the state was, unlike AddLifeRef, so the caller must already know that the
// item is open.
void ResourceItem::ResumeLoaded() {
    State = RES_ITEM_STATE::LOADED;
    TouchSweep();
}

// Check runs first and may itself move the state. A LOADED idle item becomes UNUSED and stops at
// the test; an UNUSED one becomes WILL_UNLOAD and is closed in this same call. isForce passes over
// both use and state. The test relies on the numeric order of the states.
void ResourceItem::Unload(bool isForce) {
    const bool inUse = Check();
    if (!isForce && (inUse || State <= RES_ITEM_STATE::UNUSED)) return;
    if (m_bundleCRC != 0 && m_assetCatalog) m_assetCatalog->UnloadBundleInfo(m_bundleCRC);
    // Material copies are disposed of before the cached assets they were made from, and all of
    // these before the bundle.
    for (auto& [crc, m] : m_MaterialInstances) m->Dispose();
    m_MaterialInstances.clear();
    // Each map is moved to a local and cleared before its entries are disposed of, so a release
    // that calls back into the item finds it empty instead of changing a map under iteration.
    auto sheets = std::move(m_spriteSheets);
    m_spriteSheets.clear();
    for (auto& [crc, s] : sheets) s->Dispose();
    auto cached = std::move(m_cacheBundleAssets);
    m_cacheBundleAssets.clear();
    m_lastCached = nullptr;
    for (auto& [crc, c] : cached) c->Dispose();
    m_cacheSpriteAtlases.clear();
    if (m_bundle) {
        ZBDebug::Log("AssetBundle.Unload, bundle.name = " + m_bundle->name());
        m_bundle->Unload(true);
    }
    Clear();
}

// Closes the bundle without asking whether it is in use. isForce is passed to the bundle's own
// Unload and does not override a check as it does in Unload. Stored sprite sheets and atlases are
// left in their maps.
void ResourceItem::UnloadBundleOnly(bool isForce) {
    if (m_bundleCRC != 0 && m_assetCatalog) m_assetCatalog->UnloadBundleInfo(m_bundleCRC);
    // The dropped entries give their references back (so no holder keeps a
    // count on a reference the pool hands to someone else); their assets stay
    // with the bundle, and the material copies made from them stay too.
    auto cached = std::move(m_cacheBundleAssets);
    m_cacheBundleAssets.clear();
    m_lastCached = nullptr;
    for (auto& [crc, c] : cached) c->Dispose(false);
    if (m_bundle) {
        ZBDebug::Log("AssetBundle.Unload, bundle.name = " + m_bundle->name());
        m_bundle->Unload(isForce);
    }
    Clear();
}

// The common end of both unloads. The life references go as well, so holders that are still alive
// must register again if the bundle is reopened.
void ResourceItem::Clear() {
    m_bundle.reset();
    // A read may still be running here; EndReading stops at zero for that reason.
    m_readingCount = 0;
    // The bundle pointer is dropped first, since a bundle opened from the stream reads through it.
    if (m_stream) m_stream->Dispose();
    m_stream.reset();
    State = RES_ITEM_STATE::UNLOADED;
    m_lifeRefs.clear();
    m_lifeRefIdentities.clear();
    TouchSweep();
}

// Numbers start at 1 and anything not above 0 counts as unmarked. A second call keeps the first
// number.
void ResourceItem::MarkID() {
    if (m_id > 0) return;
    m_id = ++m_idSeed;
}

// Restarts the numbering for items marked from now on. Items already marked keep their numbers, so
// old and new ones can coincide.
void ResourceItem::ResetID() { m_idSeed = 0; }

// The list is borrowed and must outlive the membership. Leaving any earlier list also clears the
// queued flag, so TouchSweep puts the item on the new list at once.
void ResourceItem::JoinSweep(std::vector<ResourceItem*>* list, uint64_t order) {
    LeaveSweep();
    m_sweepList = list;
    m_sweepOrder = order;
    TouchSweep();
}

void ResourceItem::LeaveSweep() {
    // The flag tells whether the item is on the list, which spares the linear search when it is
    // not.
    if (m_sweepList && m_sweepQueued) {
        auto it = std::find(m_sweepList->begin(), m_sweepList->end(), this);
        if (it != m_sweepList->end()) m_sweepList->erase(it);
    }
    m_sweepList = nullptr;
    m_sweepQueued = false;
}

// Asks for the item to be looked at in a sweep. The flag keeps it to one entry however many
// changes come in, and without a list the call does nothing.
void ResourceItem::TouchSweep() {
    if (!m_sweepList || m_sweepQueued) return;
    m_sweepQueued = true;
    m_sweepList->push_back(this);
}

// Meant to be compared with an earlier reading. An equal value means that no engine object was
// deleted, no token ended and no asset was released in between; such events can end a use without
// any call on the item.
uint64_t ResourceItem::UseEpoch() {
    // Each count only grows, so the sum moves whenever one of them does.
    return engine::ObjectDeletedCount() + LifeToken::Ends() + AssetOperatorReference::Releases();
}

// ---- opening ----

void ResourceItem::Moment(const std::string& text) const {
    if (AssetLoadMoment) AssetLoadMoment(text);
}

void ResourceItem::TriggerFinishedEvent() {
    // A lone waiter (every synchronous load) is taken out on its own, so
    // that the list keeps its buffer for the next load.
    if (OnLoadFinishedEvent.size() == 1) {
        // Moved out before the clear and called last, so a waiter that queues another callback
        // adds it to an empty list and it is not lost.
        FinishedCallback waiter = std::move(OnLoadFinishedEvent.front());
        OnLoadFinishedEvent.clear();
        waiter(this);
        return;
    }
    // Callbacks added while these run go onto the emptied member list and wait for the next event.
    auto waiters = std::move(OnLoadFinishedEvent);
    OnLoadFinishedEvent.clear();
    for (auto& w : waiters) w(this);
}

// The shared end of the opens, good or bad. LOADED therefore means that the attempt is over;
// waiters have to look at Bundle() to learn whether it worked.
void ResourceItem::LoadItemFinish() {
    Moment("[Asset Load] Load AssetBundle End bundleCRC:" + std::to_string(m_bundleCRC) + " ");
    auto self = shared_from_this();  // a waiter may drop the last owner
    // The item was disposed of while opening: the waiters still get their answer, and then the
    // bundle that arrived is closed again.
    if (m_dispose) {
        TriggerFinishedEvent();
        UnloadBundleOnly(true);
        return;
    }
    // Set before the waiters run, so a waiter that loads this item again is answered at once
    // instead of queueing behind LOADING.
    State = RES_ITEM_STATE::LOADED;
    TouchSweep();
    TriggerFinishedEvent();
}

// Opens in one of three ways: plain from the file, packaged and encoded by way of memory,
// otherwise encoded through a decoding stream. It may throw, and LoadItemSync catches that.
bool ResourceItem::OpenSync() {
    const std::string& path = Data.resFullPath;
    BundleStatistics& statistics = Statistics().bundleStatistics;
    if (!AssetBundleUtility::AbEncyption) {
        statistics.BeginLoadBundle(path);
        m_bundle = engine::AssetBundle::LoadFromFile(path);
        statistics.EndLoadBundle(path);
        return true;
    }
    if (Data.resPathType == RES_PATH_TYPE::Streaming) {
        std::string rel = path;
        const std::string root = engine::Application::streamingAssetsPath();
        // Makes the path relative to the package root: with root /pkg, the path /pkg/ab/10 becomes
        // /ab/10 and then, without its first character, ab/10.
        if (rel.rfind(root, 0) == 0) rel = rel.substr(root.size());
        if (!rel.empty()) rel = rel.substr(1);
        auto bytes = IOTool::GetAssetData(rel);
        if (!bytes) throw std::runtime_error("no packaged file " + rel);
        // Decodes the whole buffer in place, so it has to run before the bytes are moved into the
        // bundle.
        Core::XOREncryption::Shift(*bytes, 0, static_cast<int32_t>(bytes->size()), 0);
        statistics.BeginLoadBundleFromMemory(path);
        m_bundle = engine::AssetBundle::LoadFromMemory(std::move(*bytes));
        statistics.EndLoadBundleFromMemory(path);
        return true;
    }
    // Kept as a member because the bundle goes on reading through the stream after the open; Clear
    // closes it.
    m_stream = std::make_shared<ABFileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                              engine::FileShare::Read, 4096, false, true);
    statistics.BeginLoadBundle(path);
    m_bundle = engine::AssetBundle::LoadFromStream(m_stream);
    statistics.EndLoadBundle(path);
    return true;
}

namespace {
// The end line of an asynchronous open is written when the engine's request completes.
std::shared_ptr<engine::AssetBundleCreateRequest> Timed(std::shared_ptr<engine::AssetBundleCreateRequest> request,
                                                        const std::string& path, bool fromMemory) {
    // No request means no begin line, as nothing would ever write the end line for it.
    if (!request) return request;
    BundleStatistics& statistics = Statistics().bundleStatistics;
    fromMemory ? statistics.BeginLoadBundleFromMemory(path) : statistics.BeginLoadBundle(path);
    // Captures the path by value, since the request may complete after the caller's string has
    // changed or gone.
    request->OnCompleted([path, fromMemory] {
        BundleStatistics& s = Statistics().bundleStatistics;
        fromMemory ? s.EndLoadBundleFromMemory(path) : s.EndLoadBundle(path);
    });
    return request;
}
}  // namespace

// Starts an asynchronous open. Failure shows in two ways, a null request or an exception, and
// callers must handle both. With checkExists set, a path outside the package that is not a regular
// file gives null without touching the engine.
std::shared_ptr<engine::AssetBundleCreateRequest> ResourceItem::StartOpen(bool checkExists) {
    const std::string& path = Data.resFullPath;
    std::error_code ec;
    const bool persist = Data.resPathType != RES_PATH_TYPE::Streaming;
    if (persist && checkExists && !std::filesystem::is_regular_file(path, ec)) return nullptr;
    if (!AssetBundleUtility::AbEncyption) return Timed(engine::AssetBundle::LoadFromFileAsync(path), path, false);
    if (!persist) {
        std::string rel = path;
        const std::string root = engine::Application::streamingAssetsPath();
        if (rel.rfind(root, 0) == 0) rel = rel.substr(root.size());
        if (!rel.empty()) rel = rel.substr(1);
        auto bytes = IOTool::GetAssetData(rel);
        if (!bytes) return nullptr;
        Core::XOREncryption::Shift(*bytes, 0, static_cast<int32_t>(bytes->size()), 0);
        return Timed(engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes)), path, true);
    }
    // A stream left by an earlier attempt is closed before it is replaced, so a retry does not
    // keep the old file open.
    if (m_stream) m_stream->Dispose();
    m_stream = std::make_shared<ABFileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                              engine::FileShare::Read, 4096, false, true);
    return Timed(engine::AssetBundle::LoadFromStreamAsync(m_stream), path, false);
}

// The callback is queued before the state is looked at, so every path below answers through
// TriggerFinishedEvent.
void ResourceItem::LoadItemSync(FinishedCallback onReadFinished) {
    AddLoadFinished(std::move(onReadFinished));
    if (m_dispose) {
        TriggerFinishedEvent();
        return;
    }
    // A running asynchronous open cannot be finished here. The call returns without an answer, and
    // the callback fires when that open ends, so the caller may not assume that the bundle is
    // ready.
    if (State == RES_ITEM_STATE::LOADING) {
        EngineWarning("当前同步加载资源，遇到异步bundle包，bundleName：" + Data.resName);
        return;
    }
    if (State != RES_ITEM_STATE::UNLOADED) {
        TriggerFinishedEvent();
        return;
    }
    Moment("[Asset Load] Load AssetBundle Sync Start bundleCRC: " + std::to_string(m_bundleCRC));
    State = RES_ITEM_STATE::LOADING;
    TouchSweep();
    // Counts started opens; a call answered from an open item does not raise it.
    ++m_loadTimes;
    if (Data.resPathType == RES_PATH_TYPE::PAD) {
        // Bundles of an install-time pack are not opened here: a failed open.
        LoadItemFinish();
        return;
    }
    ZBDebug::Log("ResourceItem.LoadItemSync Path = " + Data.resFullPath + ",  Type = " + PathTypeText(Data.resPathType) +
                 ", AbEncyption = " + (AssetBundleUtility::AbEncyption ? "True" : "False"));
    try {
        OpenSync();
    } catch (const std::exception& e) {
        ZBDebug::LogError("ResourceItem.LoadItemSync Failed, Path = " + Data.resFullPath + ", Exception = " + e.what());
        m_bundle.reset();
        TriggerFinishedEvent();
    }
    // Runs after a failed open too, so the item ends LOADED without a bundle instead of staying in
    // LOADING, where later loads would wait for ever.
    LoadItemFinish();
}

// Opens without blocking and falls back to one download. Several calls during the open share it:
// the first starts it and the others just queue their callbacks. On an item that is already open
// the callback runs before this returns.
void ResourceItem::LoadItemCallBack(FinishedCallback onLoadFinished, const std::string& assetName) {
    AddLoadFinished(std::move(onLoadFinished));
    if (m_dispose) {
        ZBDebug::Log("ResourceItem.LoadItemCallBack disposed, asset:" + assetName + " ");
        TriggerFinishedEvent();
        return;
    }
    if (State == RES_ITEM_STATE::LOADING) {
        ZBDebug::Log("ResourceItem.LoadItemCallBack State == RES_ITEM_STATE.LOADING, asset:" + assetName + " ");
        return;
    }
    if (State != RES_ITEM_STATE::UNLOADED) {
        ZBDebug::Log("ResourceItem.LoadItemCallBack State < RES_ITEM_STATE.UNLOADED, asset:" + assetName + " ");
        TriggerFinishedEvent();
        return;
    }
    Moment("[Asset Load] Load AssetBundle Callback Start bundleCRC:" + std::to_string(m_bundleCRC) + " " + assetName + " ");
    State = RES_ITEM_STATE::LOADING;
    TouchSweep();
    ++m_loadTimes;
    m_loadAssetName = assetName;
    if (Data.resPathType == RES_PATH_TYPE::PAD) {
        LoadItemFinish();
        return;
    }
    ZBDebug::Log("ResourceItem.LoadItemCallBack Path = " + Data.resFullPath + ",  Type = " +
                 PathTypeText(Data.resPathType) + ", AbEncyption = " + (AssetBundleUtility::AbEncyption ? "True" : "False") +
                 " asset=" + assetName);
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    // Left empty when the request started. Any text in it sends the item to the download.
    std::string failure;
    try {
        request = StartOpen(true);
        if (!request)
            failure = "ResourceItem.LoadItemCallBack  bundleRequest == nil, Path = " + Data.resHash + " asset=" + assetName + " ";
    } catch (const std::exception& e) {
        // The text names how the file was being read.
        const bool streaming = Data.resPathType == RES_PATH_TYPE::Streaming;
        if (!AssetBundleUtility::AbEncyption)
            failure = "ResourceItem.LoadItemCallBack no AbEncyption Failed, Path = " + Data.resFullPath +
                      ", Exception = " + e.what() + " asset=" + assetName;
        else
            failure = std::string(streaming ? "ResourceItem.LoadItemCallBack streaning Failed"
                                            : "ResourceItem.LoadItemCallBack Failed") +
                      ", Path = " + Data.resFullPath + ", Exception = " + e.what() + " asset=" + assetName + " ";
    }
    if (!failure.empty()) {
        ZBDebug::Log("[Load AssetBundle Exception]" + failure + " Start Download Assetbundle " + Data.resName +
                     " asset=" + assetName + " ");
        // The item stays LOADING through the download, so further loads queue up instead of
        // starting a second one. Capturing self keeps it alive until the answer.
        DownloadBundle([self = shared_from_this()](bool ok) { self->ReopenAfterDownload(ok); });
        return;
    }
    request->OnCompleted([self = shared_from_this(), request, assetName] {
        ZBDebug::Log("ResourceItem.LoadItemCallBack AssetBundleCreateRequest.Completed, Path = " + self->Data.resFullPath +
                     " asset=" + assetName + " ");
        self->m_bundle = request->assetBundle();
        // A request can also complete without a bundle, for instance when the file is damaged;
        // that leads to the download as well.
        if (!self->m_bundle)
            self->DownloadBundle([self](bool ok) { self->ReopenAfterDownload(ok); });
        else
            self->LoadItemFinish();
    });
}

// Decides whether a downloaded file may be opened. It must exist; the hash is compared just for
// Persist rows that have one, and other rows pass on existence. A file whose MD5 cannot be
// computed counts as a mismatch.
bool ResourceItem::DownloadedFileMatches() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Data.resFullPath, ec)) return false;
    if (Data.resPathType != RES_PATH_TYPE::Persist || Data.resHash.empty()) return true;
    auto md5 = Md5Utility::GetMd5FromFile(Data.resFullPath);
    std::string want = Data.resHash;
    // The table's hash may be in upper case, so it is lowered to compare with the computed text.
    std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::tolower(c); });
    if (md5 && *md5 == want) return true;
    ZBDebug::LogError("ResourceItem downloaded bundle " + Data.resName + " does not match its hash " + Data.resHash +
                      "; deleted");
    // Removed because later loads test no more than that the file exists, and would otherwise open
    // the bad copy.
    std::filesystem::remove(Data.resFullPath, ec);
    return false;
}

// The second and last attempt. Whatever comes of it goes to LoadItemFinish and never back to the
// download, so a bundle that cannot be opened does not loop.
void ResourceItem::ReopenAfterDownload(bool succeeded) {
    if (!succeeded || !DownloadedFileMatches()) {
        LoadItemFinish();
        return;
    }
    ZBDebug::Log("ResourceItem.DownloadBundleDLCCallBack Result, Path = " + Data.resFullPath);
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    try {
        // The existence test is left out, since DownloadedFileMatches has just made it.
        request = StartOpen(false);
    } catch (const std::exception& e) {
        ZBDebug::LogError("[Load AssetBundle Exception]" + std::string(e.what()) + " asset=" + m_loadAssetName + " ");
    }
    if (!request) {
        LoadItemFinish();
        return;
    }
    request->OnCompleted([self = shared_from_this(), request] {
        self->m_bundle = request->assetBundle();
        self->LoadItemFinish();
    });
}

// Asks the installed function for this one bundle and passes on success or failure. The answer may
// come before this returns. routine changes nothing but the wording of the log lines.
void ResourceItem::DownloadBundle(std::function<void(bool)> resultCallback, bool routine) {
    const std::string crc = std::to_string(m_bundleCRC);
    auto& download = LoadAssetMgr::DownloadAssetsFunction;
    // Without bundle mode or a download function the download counts as failed.
    if (!LoadAssetMgr::AB_MODE || !download) {
        resultCallback(false);
        return;
    }
    const std::string step = routine ? "Download Bundle " : "Download Bundle Callback ";
    ZBDebug::Log(std::string(routine ? "ResourceItem.DownloadBundleDLC" : "ResourceItem.DownloadBundleDLCCallBack") +
                 " Path = " + Data.resFullPath + ",  Type = " + PathTypeText(Data.resPathType));
    Moment("[Asset Load] " + step + "Start bundleCRC:" + crc + " ");
    // The function answers once; a second answer is ignored.
    auto answered = std::make_shared<bool>(false);
    // Held by both answer callbacks, so the item outlives a download its owners no longer wait
    // for.
    auto self = shared_from_this();
    download(
        {Data.resName},
        [self, answered, resultCallback, crc, step] {
            if (*answered) return;
            *answered = true;
            self->Moment("[Asset Load] " + step + "End bundleCRC:" + crc + "  Download True");
            resultCallback(true);
        },
        [self, answered, resultCallback, crc, step](const std::string&) {
            if (*answered) return;
            *answered = true;
            self->Moment("[Asset Load] " + step + "End bundleCRC:" + crc + " Download False");
            resultCallback(false);
        });
}

// One open attempt without a download. done runs once in either case, inside this call if the open
// could not start, and takes no result: the caller reads m_bundle.
void ResourceItem::LoadAssetBundle(std::function<void()> done) {
    // Cleared first, so a bundle found afterwards can come from this attempt alone.
    m_bundle.reset();
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    try {
        request = StartOpen(true);
        if (!request)
            ZBDebug::Log("[Load AssetBundle Exception]ResourceItem.LoadAssetBundle Failed : bundleRequest == nil, Path = " +
                         Data.resFullPath);
    } catch (const std::exception& e) {
        const bool streaming = Data.resPathType == RES_PATH_TYPE::Streaming;
        const char* what = !AssetBundleUtility::AbEncyption ? "ResourceItem.LoadAssetBundle Failed"
                           : streaming                      ? "ResourceItem.LoadAssetBundle streaming AbEncyption Failed"
                                                            : "ResourceItem.LoadAssetBundle AbEncyption Failed";
        ZBDebug::Log("[Load AssetBundle Exception]" + std::string(what) + ", Path = " + Data.resFullPath +
                     ", Exception = " + e.what());
    }
    if (!request) {
        done();
        return;
    }
    request->OnCompleted([self = shared_from_this(), request, done] {
        self->m_bundle = request->assetBundle();
        done();
    });
}

// Takes callbacks and states as LoadItemCallBack does, but opens through LoadAssetBundle, which
// leaves the item's state alone; the continuation below therefore decides when the load is over.
void ResourceItem::LoadItemAsync(FinishedCallback onLoadFinished, const std::string& assetName) {
    AddLoadFinished(std::move(onLoadFinished));
    if (m_dispose) {
        ZBDebug::Log("ResourceItem.LoadItemAsync disposed, asset:" + assetName + " ");
        TriggerFinishedEvent();
        return;
    }
    if (State == RES_ITEM_STATE::LOADING) {
        ZBDebug::Log("ResourceItem.LoadItemAsync State == RES_ITEM_STATE.LOADING, asset:" + assetName + " ");
        return;
    }
    if (State != RES_ITEM_STATE::UNLOADED) {
        ZBDebug::Log("ResourceItem.LoadItemAsync State < RES_ITEM_STATE.UNLOADED, asset:" + assetName + " ");
        TriggerFinishedEvent();
        return;
    }
    Moment("[Asset Load] Load AssetBundle Async Start bundleCRC:" + std::to_string(m_bundleCRC) + " asset:" + assetName);
    State = RES_ITEM_STATE::LOADING;
    TouchSweep();
    ++m_loadTimes;
    m_loadAssetName = assetName;
    if (Data.resPathType == RES_PATH_TYPE::PAD) {
        LoadItemFinish();
        return;
    }
    ZBDebug::Log("ResourceItem.LoadItemAsync Path = " + Data.resFullPath + ",  Type = " + PathTypeText(Data.resPathType) +
                 ", AbEncyption = " + (AssetBundleUtility::AbEncyption ? "True" : "False") + " asset:" + assetName + " ");
    LoadAssetBundle([self = shared_from_this(), assetName] {
        if (self->m_bundle) {
            self->LoadItemFinish();
            return;
        }
        ZBDebug::LogError("ResourceItem.LoadItemAsync Failed, Path = " + self->Data.resFullPath + " asset:" + assetName + " ");
        self->DownloadBundle(
            [self, assetName](bool ok) {
                // The hash is checked after a successful download alone. A failed one ends the
                // load at once, without a bundle.
                if (!ok || !self->DownloadedFileMatches()) {
                    self->LoadItemFinish();
                    return;
                }
                ZBDebug::Log("ResourceItem.LoadItemAsync Again, Path = " + self->Data.resFullPath + " asset:" + assetName +
                             " ");
                // The second result is not looked at here; if it failed too, the waiters find no
                // bundle.
                self->LoadAssetBundle([self] { self->LoadItemFinish(); });
            },
            true);
    });
}

// ---- sprite sheets, materials, references ----

SpriteSheet* ResourceItem::LoadSpriteSheetSync(uint32_t assetCRC, const std::string& assetPath) {
    if (!m_bundle) return nullptr;
    std::vector<engine::Asset*> sprites;
    // The separator belongs to the prefix: assets/ui.png# matches assets/ui.png#left but not
    // assets/ui.png2#left.
    const std::string prefix = assetPath + "#";
    for (engine::Object* o : m_bundle->LoadAllAssets(AssetKind::Sprite)) {
        auto* a = dynamic_cast<engine::Asset*>(o);
        if (a && a->name().rfind(prefix, 0) == 0) sprites.push_back(a);
    }
    if (sprites.empty()) return nullptr;
    auto sheet = std::make_unique<SpriteSheet>(assetCRC);
    sheet->Init(sprites);
    SpriteSheet* raw = sheet.get();
    // The item owns the sheet and the returned pointer is borrowed. An existing sheet under this
    // CRC would be replaced, so callers look in the cache first.
    m_spriteSheets[assetCRC] = std::move(sheet);
    TouchSweep();
    return raw;
}

std::shared_ptr<engine::AssetBundleRequest> ResourceItem::LoadSpriteSheetASync(const std::string& assetPath) {
    (void)assetPath;  // the sheet's sprites are picked by name once read
    return m_bundle ? m_bundle->LoadAllAssetsAsync(AssetKind::Sprite) : nullptr;
}

// Returns requestID when a sheet was delivered and 0 for every refusal. Apart from a missing
// callback, a refusal also calls back with nothing, before this returns.
int ResourceItem::LoadSpriteSheetSync(const std::string& assetName, const SheetCallback& onReadFinished, int requestID) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onReadFinished) onReadFinished(nullptr, {});
        return 0;
    }
    // A discarded item answers with nothing: every load is answered once.
    if (m_dispose || !m_bundle) {
        if (onReadFinished) onReadFinished(nullptr, {});
        return 0;
    }
    if (!onReadFinished) {
        EngineWarning("Load<T> onLoadFinished is must.");
        return 0;
    }
    UnusedResumeLoaded();
    if (assetName.empty()) {
        onReadFinished(nullptr, {});
        return 0;
    }
    SpriteSheet* sheet = CachedSpriteSheet(entry->AssetCRC);
    if (!sheet) {
        auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
        sheet = path ? LoadSpriteSheetSync(entry->AssetCRC, *path) : nullptr;
        if (!sheet) {
            onReadFinished(nullptr, {});
            return 0;
        }
    }
    // Acquire adds the count that keeps the sheet alive. A receiver that drops the handle leaves
    // it to be disposed of by the next Check that finds no other count.
    onReadFinished(sheet, sheet->OperatorReference()->Acquire());
    return requestID;
}

// Takes over dependBundleNames: each path below has to return it to the pool exactly once.
// Refusals made before AddSonLifeRef use ReturnDependencies alone, as no references were taken
// yet.
void ResourceItem::LoadSpriteSheetAsync(const std::string& assetName, SheetCallback onReadFinished, int /*requestID*/,
                                        ResourceItemListPtr dependBundleNames) {
    bool known = false;
    auto entry = LookUp(assetName, known);
    if (!known) {
        if (onReadFinished) onReadFinished(nullptr, {});
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (m_dispose) {
        if (onReadFinished) onReadFinished(nullptr, {});
        ReturnDependencies(dependBundleNames);
        return;
    }
    if (!m_bundle || !onReadFinished || assetName.empty()) {
        if (!m_bundle || assetName.empty()) {
            if (m_bundle) UnusedResumeLoaded();
            if (onReadFinished) onReadFinished(nullptr, {});
        } else {
            EngineWarning("Load<T> onLoadFinished is must.");
        }
        ReturnDependencies(dependBundleNames);
        return;
    }
    UnusedResumeLoaded();
    AddSonLifeRef(dependBundleNames);
    // From here on Check reports the item as in use, until finish calls EndReading. Every path
    // after this line must therefore reach finish.
    ++m_readingCount;
    const uint32_t crc = entry->AssetCRC;
    // Captures this without ownership, which holds because it runs either inside this call or from
    // the completion callback, which keeps self.
    auto finish = [this, crc, onReadFinished](ResourceItemListPtr deps) mutable {
        EndReading();
        RemoveSonLifeRef(deps);
        // Needed for a disposed item, where RemoveSonLifeRef leaves the list alone; otherwise the
        // pointer is already null.
        ReturnDependencies(deps);
        // Looked up afresh, so cached, newly read and failed sheets all share this ending, and a
        // disposed item answers with nothing.
        SpriteSheet* sheet = m_dispose ? nullptr : CachedSpriteSheet(crc);
        if (sheet)
            onReadFinished(sheet, sheet->OperatorReference()->Acquire());
        else
            onReadFinished(nullptr, {});
    };
    if (CachedSpriteSheet(crc)) {
        finish(std::move(dependBundleNames));
        return;
    }
    auto path = m_assetCatalog->GetAssetPathByCatalogItem(entry);
    auto request = path ? LoadSpriteSheetASync(*path) : nullptr;
    if (!request) {
        finish(std::move(dependBundleNames));
        return;
    }
    request->OnCompleted([self = shared_from_this(), request, crc, prefix = *path + "#", finish,
                          deps = std::move(dependBundleNames)]() mutable {
        if (self->m_dispose) {
            finish(std::move(deps));  // answers with nothing
            return;
        }
        std::vector<engine::Object*> picked;
        for (engine::Object* o : request->allAssets()) {
            auto* a = dynamic_cast<engine::Asset*>(o);
            if (a && a->name().rfind(prefix, 0) == 0) picked.push_back(a);
        }
        // Overlapping reads: the first sheet stored stays.
        if (!picked.empty() && !self->CachedSpriteSheet(crc)) {
            auto sheet = std::make_unique<SpriteSheet>(crc);
            sheet->Init(picked);
            // A sheet that took in no sprites is not stored, so finish finds none and answers with
            // nothing.
            if (sheet->SpriteCount() > 0) self->m_spriteSheets[crc] = std::move(sheet);
            self->TouchSweep();
        }
        finish(std::move(deps));
    });
}

// Gives the item's one copy of a material, made on first request. The material must already be in
// the cache, as nothing is read here. The pointer is borrowed and ends with the material's release
// or the unload.
MaterialInstance* ResourceItem::GetMaterialInstance(const std::string& assetName) {
    if (!m_assetCatalog) return nullptr;
    auto entry = m_assetCatalog->GetCatalogItemByAssetName(assetName);
    if (!entry) return nullptr;
    if (auto it = m_MaterialInstances.find(entry->AssetCRC); it != m_MaterialInstances.end()) return it->second.get();
    ResItemCacheObj* cached = CachedAsset(entry->AssetCRC);
    auto* material = cached ? dynamic_cast<engine::Asset*>(cached->Asset()) : nullptr;
    if (!material || material->kind() != AssetKind::Material) return nullptr;
    auto instance = std::make_unique<MaterialInstance>(material);
    MaterialInstance* raw = instance.get();
    m_MaterialInstances[entry->AssetCRC] = std::move(instance);
    return raw;
}

// Gives a further counted handle to something already read. It never starts a load, and the handle
// is empty when nothing is cached under the name.
AssetHandle ResourceItem::GetAssetOperatorReference(const std::string& assetName) {
    if (!m_assetCatalog) return {};
    auto entry = m_assetCatalog->GetCatalogItemByAssetName(assetName);
    if (!entry) return {};
    // With both a cached asset and a sheet under one CRC the sheet's reference is given.
    if (SpriteSheet* sheet = CachedSpriteSheet(entry->AssetCRC)) return sheet->OperatorReference()->Acquire();
    if (ResItemCacheObj* cached = CachedAsset(entry->AssetCRC)) return cached->OperatorReference()->Acquire();
    return {};
}

// Returns false for a null asset and for a texture whose sprite sheet under the same CRC still has
// a count; everything else gives true.
bool ResourceItem::OnReleaseAsset(uint32_t assetCRC, engine::Object* asset) {
    if (!asset) return false;
    const std::string kind = AssetKind::Of(asset);
    if (kind == AssetKind::Material) {
        // The copy goes with its material, so a later GetMaterialInstance makes a new one from
        // whatever is cached then.
        if (auto it = m_MaterialInstances.find(assetCRC); it != m_MaterialInstances.end()) {
            it->second->Dispose();
            m_MaterialInstances.erase(it);
        }
    } else if (kind == AssetKind::Texture) {
        if (SpriteSheet* sheet = CachedSpriteSheet(assetCRC)) return sheet->OperatorReference()->RefCount() < 1;
    }
    return true;
}

ResItemCacheObj* ResourceItem::FindCachedAsset(uint32_t assetCRC) const {
    auto it = m_cacheBundleAssets.find(assetCRC);
    if (it == m_cacheBundleAssets.end()) return nullptr;
    // Remembers the last hit as a plain pointer; a miss leaves it alone. Code that removes entries
    // from the map must clear it.
    m_lastCached = it->second.get();
    m_lastCachedCRC = assetCRC;
    return m_lastCached;
}

SpriteSheet* ResourceItem::CachedSpriteSheet(uint32_t assetCRC) const {
    auto it = m_spriteSheets.find(assetCRC);
    return it == m_spriteSheets.end() ? nullptr : it->second.get();
}

engine::Object* ResourceItem::CachedSpriteAtlas(const std::string& assetName) const {
    auto it = m_cacheSpriteAtlases.find(assetName);
    return it == m_cacheSpriteAtlases.end() ? nullptr : it->second.get();
}

void ResourceItem::EndReading() {
    // Stops at zero because Clear may have reset the count while this read was running; a negative
    // count would hide a later read from Check.
    if (m_readingCount > 0) --m_readingCount;
    // The end of a read may have been the last use, so the sweep has to look again.
    TouchSweep();
}

}  // namespace AssetBundleMgr
