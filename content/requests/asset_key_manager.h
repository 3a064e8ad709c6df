#pragma once
// Asset keys to asset paths, from the key-mapping file that ships as a raw
// asset of the package. The paths stay in the native copy of the file; only
// the keys are copied into the lookup. A missing or damaged file, or a key
// that occurs twice, leaves the manager uninitialised: every lookup is then
// empty and callers use the key as the path.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "content/formats/asset_key_mapping_generated.h"
#include "data/tables/blob_table.h"
#include "runtime/core/singleton_instance_base.h"

namespace AssetBundleMgr {

class AssetKeyManager final : public Global::SingletonInstanceBase {
public:
    static constexpr const char* AssetKeyPath =
        "Assets/External/AssetBundleMgr/Scripts/Utility/AssetCatalog/Bin/AssetKeyMapping.bin";

    // The registry's instance.
    static std::shared_ptr<AssetKeyManager> Instance();

    void Init() override { Setup(); }
    void OnDestroy() override;
    bool IsInitialized() const override { return _initialized; }

    void Setup();
    // Set-up from bytes already read (the file's content).
    void SetupFromBytes(const std::vector<uint8_t>& bytes);
    // The path of a known key; empty otherwise or before a good set-up.
    std::string GetPath(const std::string& key) const;

private:
    bool _initialized = false;
    std::unique_ptr<config::BlobTable<AssetKeyMapping>> _table;
    std::unordered_map<std::string, int32_t> _keyMapping;
};

}  // namespace AssetBundleMgr
