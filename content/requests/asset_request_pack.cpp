/*
 * Gathers asset requests under their keys in one pooled pack, so that they can be waited for,
 * queried and released together. The loaders take a pack from the pool and Push each request they
 * obtain; the containers filled there share one index per entry. Waiting polls IsDone frame by
 * frame, and a pack released before its requests finish goes back to the pool later, through a
 * coroutine. AssetRequestPackSet searches several packs in the order they were added.
 */
#include "content/requests/asset_request_pack.h"

#include "content/requests/asset_key_manager.h"
#include "content/requests/keyed_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/material_asset.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

namespace {
constexpr const char* kColon = "\xEF\xBC\x9A";  // the full-width colon of the messages
ISectionInfoSource* g_sections = nullptr;
size_t g_pendingReleases = 0;

// A key the table does not know, or any key while the table is not set up, is used as the path
// itself.
std::string TablePath(const std::string& key) {
    std::string path = AssetKeyManager::Instance()->GetPath(key);
    return path.empty() ? key : path;
}
// "Assets/" keys are paths already.
std::string PackPath(const std::string& key) { return key.starts_with("Assets/") ? key : TablePath(key); }

Framework::Tasks::Task<void> WaitPack(AssetRequestPack* pack) {
    while (!pack->IsDone()) co_await Framework::Tasks::CoScheduler::YieldTask();
}

// Finishes a release that came while requests were still loading. The caller's variable is already
// null by then, so this coroutine is what returns the pack. The counter drops after the pool has
// taken the pack back, so a count of 0 means that no such release is still open.
Framework::Tasks::Task<void> RevertRequestPack(AssetRequestPack* pack) {
    while (!pack->IsDone()) co_await Framework::Tasks::CoScheduler::YieldTask();
    AssetRequestPack::PackPool().Release(pack);
    --g_pendingReleases;
}

Framework::Tasks::Task<void> Completed() {
    Framework::Tasks::TaskCompletionSource<void> tcs;
    tcs.SetResult();
    return tcs.Task();
}
}  // namespace

IsometricWorld::ObjectPool<AssetRequestPack>& AssetRequestPack::PackPool() {
    static auto* pool = new IsometricWorld::ObjectPool<AssetRequestPack>(16);  // released into during exit too
    return *pool;
}

void AssetRequestPack::SetSectionInfoSource(ISectionInfoSource* source) { g_sections = source; }
size_t AssetRequestPack::PendingReleaseCount() { return g_pendingReleases; }

AssetRequestPack* AssetRequestPack::Load(const std::vector<std::string>& keys, const std::string& kind) {
    AssetRequestPack* pack = PackPool().Get();
    for (const auto& key : keys) {
        // Duplicates are skipped before loading, since a second request would be made only for
        // Push to release it again.
        if (pack->ContainsKey(key)) continue;
        auto request = KeyedAssetLoader::LoadPathSync(PackPath(key), kind);
        // A request that failed is still a request: it is pushed and shows up in IsSuccess. Only a
        // null one is logged and left out.
        if (request)
            pack->Push(key, std::move(request));
        else
            Debug::LogError(std::string("AssetRequestPack Load key") + kColon + key + ",assetRequest == null");
    }
    return pack;
}

// Asks the package directly instead of going through KeyedAssetLoader. An empty key gives an empty
// pack and a log line, not a null pack.
AssetRequestPack* AssetRequestPack::Load(const std::string& key, const std::string& kind) {
    AssetRequestPack* pack = PackPool().Get();
    auto request = key.empty() ? nullptr : engine::AssetPackage::LoadAsset(PackPath(key), kind);
    if (request)
        pack->Push(key, std::move(request));
    else
        Debug::LogError(std::string("AssetRequestPack Load key") + kColon + key + ",assetRequest == null");
    return pack;
}

AssetRequestPack* AssetRequestPack::LoadAsync(const std::vector<std::string>& keys, const std::string& kind) {
    AssetRequestPack* pack = PackPool().Get();
    for (const auto& key : keys) {
        if (pack->ContainsKey(key)) continue;
        auto request = KeyedAssetLoader::LoadPathAsync(PackPath(key), kind);
        if (request)
            pack->Push(key, std::move(request));
        else
            Debug::LogError(std::string("AssetRequestPack LoadAsync key") + kColon + key + ",assetRequest == null");
    }
    return pack;
}

// Returns whether the key is in the pack afterwards. The path comes from TablePath, so a key that
// starts with "Assets/" is looked up in the table here, which Load and LoadAsync do not do.
bool AssetRequestPack::LoadAssetInternal(AssetRequestPack* pack, const std::string& key, const std::string& kind) {
    if (pack->ContainsKey(key)) return true;
    const std::string path = TablePath(key);
    Debug::Log("AssetRequestPack LoadAssetInternal begin " + key + " " + path);
    auto request = KeyedAssetLoader::LoadPathAsync(path, kind);
    if (!request) {
        Debug::LogError(std::string("AssetRequestPack LoadAsync key") + kColon + key + ",assetRequest == null");
        return false;
    }
    pack->Push(key, std::move(request));
    Debug::Log("AssetRequestPack LoadAssetInternal end " + key + " " + path);
    return true;
}

AssetRequestPack* AssetRequestPack::LoadSectionPrefabAsync(const std::vector<std::string>& keys) {
    AssetRequestPack* pack = PackPool().Get();
    for (const auto& key : keys) {
        // Without an installed source, or for a key it does not know, the key loads as a plain
        // asset.
        const SectionInfoData* section = g_sections ? g_sections->GetSectionInfoData(key) : nullptr;
        if (section == nullptr) {
            LoadAssetInternal(pack, key, {});
            continue;
        }
        // A repeated section key skips its materials as well, as they were handled the first time.
        if (pack->ContainsKey(key)) continue;
        const std::string& path = section->SectionPrefabPath;
        Debug::Log("AssetRequestPack LoadSectionPrefabAsync " + key + " " + path);
        auto request = path.empty() ? nullptr : engine::AssetPackage::LoadAssetAsync(path);
        if (request)
            pack->Push(key, std::move(request));
        else
            Debug::LogError(std::string("AssetRequestPack LoadAsync key") + kColon + key + " " + path +
                            ",assetRequest == null");
        // A ready-made template holds no material of its own: the materials
        // its section names that the package holds load beside it.
        for (size_t i = 0; i < section->AtomicPrefabPaths.size() && i < section->AssetTypes.size(); ++i) {
            const std::string& sub = section->AtomicPrefabPaths[i];
            // Materials are stored under their own path, so two sections that name the same one
            // share a single request. ContainsAsset comes before the load so that a material the
            // package lacks is passed over instead of being asked for.
            if (section->AssetTypes[i] != engine::kMaterialAssetKind || sub.empty() || pack->ContainsKey(sub) ||
                !engine::AssetPackage::ContainsAsset(sub))
                continue;
            if (auto material = engine::AssetPackage::LoadAssetAsync(sub, section->AssetTypes[i])) pack->Push(sub, std::move(material));
        }
    }
    return pack;
}

AssetRequestPack* AssetRequestPack::LoadSectionAssetAsync(const std::vector<std::string>& keys) {
    AssetRequestPack* pack = PackPool().Get();
    for (const auto& key : keys) {
        const SectionInfoData* section = g_sections ? g_sections->GetSectionInfoData(key) : nullptr;
        if (section != nullptr)
            LoadSectionDataAssetAsync(key, *section, pack);
        else
            LoadAssetInternal(pack, key, {});
    }
    return pack;
}

// Loads the parts of one section, each stored under its path. The key serves the log messages
// only, so Get finds these entries by path and not by the section's key.
void AssetRequestPack::LoadSectionDataAssetAsync(const std::string& key, const SectionInfoData& data,
                                                 AssetRequestPack* pack) {
    for (size_t i = 0; i < data.AtomicPrefabPaths.size(); ++i) {
        const std::string& entry = data.AtomicPrefabPaths[i];
        // A path beyond the end of AssetTypes gets an empty kind and is not dropped: with 3 paths
        // and 2 types, the third still goes through the steps below.
        const std::string kind = i < data.AssetTypes.size() ? data.AssetTypes[i] : std::string();
        std::string path = kind == engine::AssetBundle::kTemplateKind && g_sections
                               ? g_sections->GetAtomicPrefabPath(entry)
                               : entry;
        if (path.empty()) {
            Debug::LogError(std::string("AssetKeyMapping Undefined key") + kColon + key + ",Skipping Load Asset");
            continue;
        }
        if (pack->ContainsKey(path)) continue;
        auto request = engine::AssetPackage::LoadAssetAsync(path, kind);
        if (request)
            pack->Push(path, std::move(request));
        else
            Debug::LogError(std::string("AssetRequestPack LoadAsync key") + kColon + key + " subAsset:" + path +
                            ",assetRequest == null");
    }
}

// Resumes at _allDoneIndex, so requests already found done are not asked again. With three
// requests of which the first is done and the second is loading, the call returns false with the
// index at 1, and the next call starts there. Push appends, so entries added later lie beyond the
// index and are still checked. An empty pack counts as done.
bool AssetRequestPack::IsDone() {
    for (; _allDoneIndex < Length(); ++_allDoneIndex)
        if (!_requests[static_cast<size_t>(_allDoneIndex)]->isDone()) return false;
    return true;
}

// An empty pack counts as successful: a load that gave no request at all leaves no entry and is
// visible only in the log.
bool AssetRequestPack::IsSuccess() const {
    for (const auto& r : _requests)
        if (r->result() != engine::AssetRequest::Result::Success) return false;
    return true;
}

Framework::Tasks::Task<void> AssetRequestPack::Task() { return IsDone() ? Completed() : WaitPack(this); }

engine::AssetRequestPtr AssetRequestPack::GetIndex(int32_t index) const {
    if (index < 0 || index >= Length()) return nullptr;
    return _requests[static_cast<size_t>(index)];
}

engine::AssetRequestPtr AssetRequestPack::Get(const std::string& key, bool used) {
    auto it = _assetRequestMap.find(key);
    if (it == _assetRequestMap.end()) return nullptr;
    const auto& request = _requests[static_cast<size_t>(it->second)];
    // Raises the request's count and the pack's tally together. An entry the pack alone holds has
    // a count of 1; two used lookups and one RevertUseCount leave it at 2, with a tally of 1.
    if (used) {
        request->Retain();
        ++_useCounts[static_cast<size_t>(it->second)];
    }
    return request;
}

// Expects an earlier Get with used for the same key, since the tally is not tested before it is
// lowered. An unknown key is ignored. A reference given back through a handle instead does not
// lower the tally.
void AssetRequestPack::RevertUseCount(const std::string& key) {
    auto it = _assetRequestMap.find(key);
    if (it == _assetRequestMap.end()) return;
    _requests[static_cast<size_t>(it->second)]->Release();
    --_useCounts[static_cast<size_t>(it->second)];
}

int32_t AssetRequestPack::UseCount(const std::string& key) const {
    auto it = _assetRequestMap.find(key);
    return it == _assetRequestMap.end() ? 0 : _useCounts[static_cast<size_t>(it->second)];
}

// Takes over the caller's reference whether or not the entry is kept. The request must not be
// null, because IsDone and IsSuccess use each entry without a test.
void AssetRequestPack::Push(const std::string& key, engine::AssetRequestPtr request) {
    // Length() is read before the append, so it is the index the new entry will get: 0 for the
    // first. _requests and _useCounts must grow together to keep that index valid for both.
    if (!_assetRequestMap.emplace(key, Length()).second) {
        Debug::Log("AssetRequestPack Add AssetRequest" + key + " :An item with the same key has already been added.");
        request->Release();  // the entry is not kept, so neither is its reference
        return;
    }
    _requests.push_back(std::move(request));
    _useCounts.push_back(0);
}

void AssetRequestPack::Release(AssetRequestPack*& pack) {
    if (pack == nullptr) return;
    if (pack->Length() < 1 || pack->IsDone()) {
        PackPool().Release(pack);
    } else {
        Debug::Log("$$$$$$");
        // Counted before the coroutine starts, because the coroutine lowers the count again when
        // it ends.
        ++g_pendingReleases;
        RevertRequestPack(pack);
    }
    pack = nullptr;
}

// Gives back the pack's own reference for each entry; extra ones handed out by Get remain with
// their holders.
void AssetRequestPack::Dispose() {
    // The pool hands the same object out again. An index left at 3 would make a reused pack with
    // two entries count as done without a look at either.
    _allDoneIndex = 0;
    for (auto& r : _requests) {
        if (r) r->Release();
        r.reset();
    }
    _useCounts.clear();
    _requests.clear();
    _assetRequestMap.clear();
}

// The pack that answered is passed back too, because the extra reference has to be reverted on
// that same pack.
engine::AssetRequestPtr AssetRequestPackSet::Get(const std::string& key, AssetRequestPack*& pack) {
    for (AssetRequestPack* p : _requestPacks) {
        if (auto request = p->Get(key, true)) {
            pack = p;
            return request;
        }
    }
    pack = nullptr;
    return nullptr;
}

void AssetRequestPackSet::Clear() {
    // Packs still loading return to the pool on their own later, so the set can be emptied at
    // once.
    for (AssetRequestPack*& p : _requestPacks) AssetRequestPack::Release(p);
    _requestPacks.clear();
}

}  // namespace AssetBundleMgr
