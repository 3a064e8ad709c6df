#pragma once
// Section records of the running story world: packs opened once per area and
// kind through the verified records of tables::SectionPacks, one shared record
// per key, and the two ways a record becomes a live object (its ready-made
// template, or an assembly of atomic parts sliced over frames). Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "runtime/core/task.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/loading/cancellation.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "storyworld/sections/atomic_prefab.h"
#include "tables/section_packs.h"

namespace storyworld {

class SectionInfoManager;
class SectionInfoAssetSet;

enum class SectionAssetKind : int32_t { GameObject = 0, Material = 1, AnimationClip = 2 };

// The transform section templates are placed under; none by default.
void SetSectionWorldRoot(engine::Transform* root);
engine::Transform* SectionWorldRoot();

class SectionInfoData {
public:
    static constexpr const char* DefaultKey = "default_section";

    // Takes its own copy of a verified record.
    void Init(const std::string& key, SectionInfoManager* sectionInfoManager, const tables::SectionData& record);
    const SectionCfg::SectionInfo* Info() const { return _info; }
    const void* Param() const { return _param; }
    AttachmentType Type() const { return _attachmentType; }
    const std::string& Key() const { return _sectionInfoKey; }
    const std::vector<std::string>& AtomicPrefabPaths();
    const std::vector<SectionAssetKind>& AssetTypes();
    const std::string& SectionPrefabPath();
    // The path a getter is asked for entry i of the asset list.
    std::string ResolvedAssetPath(size_t i);

    engine::GameObject* InstantiateSectionPrefab(const std::string& key, sections::ISectionAssetGetter* getAssetGetter);
    // Null when there is no getter, nothing to assemble, or it was cancelled.
    Framework::Tasks::Task<engine::GameObject*> InstantiateSectionObjectAsync(
        std::string key, sections::ISectionAssetGetter* getAssetGetter, TaskAutoSlicing* taskAutoSlicing,
        Cancellation* cancellation);
    engine::GameObject* InstantiateSectionObject(const std::string& key, sections::ISectionAssetGetter* getAssetGetter);
    engine::GameObject* InstantiateSectionObject(const std::string& key,
                                                 std::function<engine::Object*(const std::string&)> assetCallback);
    std::unique_ptr<SectionInfoAssetSet> CreateAssetSet(const std::string& key,
                                                        sections::ISectionAssetGetter* getAssetGetter);
    std::optional<float> GetParamDurationValue() const;

    void OnReset4EnterObjectPool();

private:
    // The material path a mask's record names (its last asset), or empty.
    std::string MaskMaterialPath();
    void BindMaskMaterial(Attachment* a, sections::ISectionAssetGetter* getter);
    Attachment* BindAttachment(engine::GameObject* go, const std::vector<sections::AtomicPrefab*>& parts,
                               sections::ISectionAssetGetter* getter);
    void SetSectionRenderer(engine::GameObject* go) const;

    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    const SectionCfg::SectionInfo* _info = nullptr;
    const void* _param = nullptr;
    SectionInfoManager* _sectionInfoManager = nullptr;
    AttachmentType _attachmentType = AttachmentType::NormalRender;
    std::optional<float> _duration;
    std::vector<std::string> _atomicPrefabPaths;
    std::vector<SectionAssetKind> _assetTypes;
    std::string _sectionInfoKey;
    std::string _sectionPrefabPath;
};

// The built records of one open pack.
class SectionPack {
public:
    void Init(SectionInfoManager* sectionInfoManager, std::string packName);
    SectionInfoData* GetSectionInfoData(const std::string& key);
    void Dispose();
    size_t RecordCount() const { return _sectionInfoMapping.size(); }

private:
    SectionInfoManager* _sectionInfoManager = nullptr;
    std::string _packName;
    std::unordered_map<std::string, SectionInfoData*> _sectionInfoMapping;
};

class SectionInfoAssetSet final : public sections::ISectionAssetGetter {
public:
    void Init(std::string key, SectionInfoData* data, size_t capacity);
    void AddRequestAsset(const std::string& path, engine::Object* asset) { _assetMapping[path] = asset; }
    engine::Object* GetAsset(const std::string& path) override;
    engine::GameObject* Instantiate();

private:
    std::unordered_map<std::string, engine::Object*> _assetMapping;
    SectionInfoData* _sectionInfoData = nullptr;
    std::string _key;
};

class DelegateSectionAssetGetter final : public sections::ISectionAssetGetter {
public:
    using GetAssetCallback = std::function<engine::Object*(const std::string&)>;
    void Init(GetAssetCallback callback) { _callback = std::move(callback); }
    engine::Object* GetAsset(const std::string& path) override { return _callback ? _callback(path) : nullptr; }

private:
    GetAssetCallback _callback;
};

class SectionInfoManager {
public:
    explicit SectionInfoManager(std::shared_ptr<config::ITableAssetLoader> loader);
    ~SectionInfoManager() { Dispose(); }
    SectionInfoManager(const SectionInfoManager&) = delete;
    SectionInfoManager& operator=(const SectionInfoManager&) = delete;

    // Loads the key's pack on first use; null for a key without pack or record.
    SectionInfoData* GetAndLoadSectionInfo(const std::string& key);
    // From packs already open only.
    SectionInfoData* GetSectionInfoData(const std::string& key);
    // A record of its own (key "default_section", no owner); null for bytes that are not one.
    static std::unique_ptr<SectionInfoData> CreateSectionInfoData(const std::vector<uint8_t>& bytes);

    void AddTempSectionInfo(const std::string& key);
    void ClearTempSectionInfo();
    void RemoveSectionPack(const std::string& sectionPackName);
    bool HasSectionPack(const std::string& sectionPackName) const { return _sectionPacks.count(sectionPackName) != 0; }
    size_t PackCount() const { return _sectionPacks.size(); }

    SectionInfoData* GetSectionInfoDataFromPool();
    void ReleaseSectionInfoData(SectionInfoData* data);
    size_t PooledRecordCount() const { return _pool.size(); }

    tables::SectionPacks& Packs() { return _packs; }
    void Dispose();

private:
    tables::SectionPacks _packs;
    std::unordered_map<std::string, SectionPack> _sectionPacks;
    std::set<std::string> _tempPacks;
    std::vector<std::unique_ptr<SectionInfoData>> _records;  // every record made, pooled or in use
    std::vector<SectionInfoData*> _pool;
};

// The manager's records as the asset layer reads them, to preload templates.
class SectionInfoSource final : public AssetBundleMgr::ISectionInfoSource {
public:
    explicit SectionInfoSource(SectionInfoManager* manager) : _manager(manager) {}
    const AssetBundleMgr::SectionInfoData* GetSectionInfoData(const std::string& key) override;
    std::string GetAtomicPrefabPath(const std::string& entry) override;

private:
    SectionInfoManager* _manager;
    std::unordered_map<std::string, AssetBundleMgr::SectionInfoData> _cache;
};

// Registers the attachment kinds with the engine so section templates carry them.
void RegisterAttachmentKinds();

}  // namespace storyworld
