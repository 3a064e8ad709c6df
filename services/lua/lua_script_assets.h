#pragma once
// What the Lua host needs of the asset system: script entries of the merged
// script bundles, text assets of the asset package and streaming bytes. The
// asset subsystem installs its own implementation (LuaManager::SetAssets);
// until then ScriptBundleAssets serves, over bundles handed to it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/table_asset_loader.h"
#include "runtime/core/task.h"

using LuaBytes = std::vector<uint8_t>;

class ILuaScriptAssets {
public:
    virtual ~ILuaScriptAssets() = default;
    // The deciphered bytes of a module's script entry, looked up by its key
    // (ScriptBundleAssets::LuaPath), or nothing; an entry that cannot be
    // deciphered throws CipherError.
    virtual std::optional<LuaBytes> LoadLuaScriptFile(const std::string& fileName) = 0;
    // Whether the asset package offers a text asset at the path.
    virtual bool IsAssetAvailable(const std::string& assetPath) = 0;
    virtual std::optional<LuaBytes> LoadTextAssetsSync(const std::string& assetPath) = 0;
    // The file in the downloaded bundle folder, else the packaged asset subDir/name.
    virtual Framework::Tasks::Task<std::optional<LuaBytes>> LoadStreamingBytesSync(const std::string& assetName,
                                                                                  const std::string& subDir) = 0;
    // The asset package's editor simulation mode (only logged here).
    virtual bool IsSimulationMode() { return false; }
};

// One merged script bundle: entries by name, as stored (enciphered).
class IScriptBundle {
public:
    virtual ~IScriptBundle() = default;
    virtual std::optional<LuaBytes> Entry(const std::string& name) = 0;
    // The MD5 of the entry's stored bytes (hexadecimal, any case) when the
    // bundle's list carries one; it is checked before the entry is deciphered.
    virtual std::optional<std::string> EntryDigest(const std::string&) { return std::nullopt; }
};

// A bundle held in memory (tools and tests).
class MemoryScriptBundle final : public IScriptBundle {
public:
    void Put(std::string name, LuaBytes stored, std::optional<std::string> digest = std::nullopt) {
        if (digest) digests_[name] = std::move(*digest);
        entries_[std::move(name)] = std::move(stored);
    }
    // Stores the source enciphered, under the key of the module name.
    void PutScript(const std::string& moduleName, const std::string& source);
    std::optional<LuaBytes> Entry(const std::string& name) override;
    std::optional<std::string> EntryDigest(const std::string& name) override;

private:
    std::unordered_map<std::string, LuaBytes> entries_;
    std::unordered_map<std::string, std::string> digests_;
};

class ScriptBundleAssets final : public ILuaScriptAssets {
public:
    // The entry key of a module name: a trailing ".lua.txt" or ".lua" cut,
    // every "." turned into "/", lower case.
    static std::string LuaPath(std::string fileName);

    void SetBootingUpBundle(std::shared_ptr<IScriptBundle> bundle) { boot_ = std::move(bundle); }
    void AddBundle(std::shared_ptr<IScriptBundle> bundle) { bundles_.push_back(std::move(bundle)); }
    void ClearBundles() {
        boot_.reset();
        bundles_.clear();
    }
    // Text assets by asset path; none without a loader.
    void SetTextAssets(std::shared_ptr<config::ITableAssetLoader> loader) { text_ = std::move(loader); }

    // The boot bundle's entry first, then the first merged bundle holding the
    // key; deciphered. An entry that deciphers to nothing is returned empty
    // after a warning. An entry whose digest the bundle knows and that does
    // not match it throws CipherError before deciphering.
    std::optional<LuaBytes> GetLuaFileData(const std::string& key);

    std::optional<LuaBytes> LoadLuaScriptFile(const std::string& fileName) override;
    bool IsAssetAvailable(const std::string& assetPath) override;
    std::optional<LuaBytes> LoadTextAssetsSync(const std::string& assetPath) override;
    Framework::Tasks::Task<std::optional<LuaBytes>> LoadStreamingBytesSync(const std::string& assetName,
                                                                          const std::string& subDir) override;

private:
    std::shared_ptr<IScriptBundle> boot_;
    std::vector<std::shared_ptr<IScriptBundle>> bundles_;
    std::shared_ptr<config::ITableAssetLoader> text_;
};
