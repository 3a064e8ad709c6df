#pragma once
// Several assets loaded by key into one pooled pack, and sets of packs that
// are searched and released together. A pack owns one reference per request
// it holds; Get with `used` hands out one more, which the caller gives back
// by RevertUseCount or by releasing a handle made with
// AssetRequestHandle::Clone. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/requests/object_pool.h"
#include "engine/asset_package.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

// What the story world's section table tells of one home section.
struct SectionInfoData {
    std::string SectionPrefabPath;
    std::vector<std::string> AtomicPrefabPaths;
    std::vector<std::string> AssetTypes;  // asset kinds, parallel to AtomicPrefabPaths
};

// The current story world's sections; installed by the world, none by default.
class ISectionInfoSource {
public:
    virtual ~ISectionInfoSource() = default;
    virtual const SectionInfoData* GetSectionInfoData(const std::string& key) = 0;
    // The template path of an atomic entry (IsometricSceneUtility.GetAtomicPrefabPath).
    virtual std::string GetAtomicPrefabPath(const std::string& entry) = 0;
};

class AssetRequestPack final : public IsometricWorld::IObjectPoolReset {
public:
    static IsometricWorld::ObjectPool<AssetRequestPack>& PackPool();
    static void SetSectionInfoSource(ISectionInfoSource* source);

    static AssetRequestPack* Load(const std::vector<std::string>& keys, const std::string& kind = {});
    static AssetRequestPack* Load(const std::string& key, const std::string& kind = {});
    static AssetRequestPack* LoadAsync(const std::vector<std::string>& keys, const std::string& kind = {});
    static AssetRequestPack* LoadSectionPrefabAsync(const std::vector<std::string>& keys);
    static AssetRequestPack* LoadSectionAssetAsync(const std::vector<std::string>& keys);
    static bool LoadAssetInternal(AssetRequestPack* pack, const std::string& key, const std::string& kind);
    static void LoadSectionDataAssetAsync(const std::string& key, const SectionInfoData& sectionInfoData,
                                          AssetRequestPack* pack);

    int32_t Length() const { return static_cast<int32_t>(_requests.size()); }
    bool IsDone();
    bool IsSuccess() const;
    Framework::Tasks::Task<void> Task();
    engine::AssetRequestPtr GetIndex(int32_t index) const;
    bool ContainsKey(const std::string& key) const { return _assetRequestMap.count(key) != 0; }
    engine::AssetRequestPtr Get(const std::string& key, bool used);
    void RevertUseCount(const std::string& key);
    void Push(const std::string& key, engine::AssetRequestPtr request);
    // The extra references handed out for an entry (diagnostics).
    int32_t UseCount(const std::string& key) const;

    // Back to the pool once every request is done; clears the caller's variable.
    static void Release(AssetRequestPack*& pack);
    // Packs released while still loading.
    static size_t PendingReleaseCount();

    void Dispose();
    void OnReset4EnterObjectPool() override { Dispose(); }

private:
    int32_t _allDoneIndex = 0;
    std::vector<engine::AssetRequestPtr> _requests;
    std::vector<int32_t> _useCounts;
    std::unordered_map<std::string, int32_t> _assetRequestMap;
};

class AssetRequestPackSet {
public:
    void AddRequest(AssetRequestPack* pack) { _requestPacks.push_back(pack); }
    // The first pack that knows the key gives its request with one extra reference.
    engine::AssetRequestPtr Get(const std::string& key, AssetRequestPack*& pack);
    void Clear();
    size_t Count() const { return _requestPacks.size(); }

private:
    std::vector<AssetRequestPack*> _requestPacks;
};

}  // namespace AssetBundleMgr
