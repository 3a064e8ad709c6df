#pragma once
// The keyed-asset system's content operations: native binary files by key
// (the asset package's raw files; the downloaded copy first, else the
// packaged one), the bundle-info documents and the module table. Failures
// are error texts naming the key or file; nothing throws. Main thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <nlohmann/json.hpp>
#include <tsl/ordered_map.h>
#include <type_traits>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "content/formats/nrbf_reader.h"
#include "content/runtime/task_result.h"
#include "content/runtime/bundle_infos.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

class KeyedAssets {
public:
    using Bytes = std::vector<uint8_t>;

    static bool TryLoadNativeBinary(const std::string& key, Bytes& bytes, std::string& error);
    // A key's native binary as bytes; an empty key or a failed load is a failed result naming it.
    static Framework::Tasks::Task<TaskResultOf<Bytes>> LoadNativeBinaryAssetAsync(std::string name);
    // A key's native binary read as one serialized object; only the
    // allow-listed classes of the reader are taken, anything else fails.
    template <class T>
    static Framework::Tasks::Task<TaskResultOf<T>> LoadNativeBinaryAssetAsync(std::string name);
    static bool TryLoadBinaryBundle(const std::string& key, std::shared_ptr<BinaryBundle>& bundle, std::string& error);
    // The local file of a key's raw file; needSize refuses a listed size below 1.
    static bool LocateRaw(const std::string& key, std::string& path, std::string& error, bool needSize = true);

    // The exception handler (an error line unless replaced).
    using ExceptionHandler = std::function<void(const std::string& message)>;
    static void SetExceptionHandler(ExceptionHandler handler);
    static void ReportException(const std::string& message);

    // The document of a root folder: the downloaded copy (persistent data
    // folder / root / "BundleInfos.json") when remote, else the packaged one
    // (streaming assets / root / "BundleInfos.json").
    static TaskResultOf<std::shared_ptr<BundleInfos>> LoadBundleInfos(const std::string& rootFolder, bool remote);
    // The newer of the two copies (the packaged one when equal or when a
    // version cannot be compared).
    static TaskResultOf<std::shared_ptr<BundleInfos>> LoadBundleInfos(const std::string& rootFolder);
    static TaskResultOf<std::shared_ptr<BundleInfos>> LoadBundleInfos(std::span<const uint8_t> bytes, bool remote);
    // A document built from a table catalog -> module -> bundles, in the
    // table's order, and installed (SetBundleInfos).
    using BundleTable = tsl::ordered_map<std::string, tsl::ordered_map<std::string, std::vector<BundleInfo>>>;
    static TaskResult LoadBundleInfos(const std::string& rootFolder, const BundleTable& table, const std::string& channel,
                                      const std::string& version, bool remote);
    // Initialises and installs a document; false, with the reason, when it does not initialise.
    static bool SetBundleInfos(const std::string& rootFolder, std::shared_ptr<BundleInfos> infos, std::string* error = nullptr);

    // The content settings a document fills.
    struct Settings {
        std::string Channel;
        std::string ResVersion;
        std::string MainCatalog;
        std::vector<std::string> Catalogs;
        tsl::ordered_map<std::string, ModuleData> Modules;
    };
    static Settings& ContentSettings();
    static bool HasModule(const std::string& moduleName);
    static ModuleData GetModule(const std::string& moduleName);

    // Data files of a root folder: the download cache (persistent data /
    // root [/ channel] / path) when asked and present, else the packaged copy
    // (build data path [/ channel] / path).
    enum class LoadDataFrom : int32_t { Root = 0, Version = 1, Channel = 2 };
    enum LoadDataSource : int32_t { None = 0, Origin = 1, Cached = 2, NoCustom = 4 };
    static std::string BuildDataPath(bool noCustom = false);
    static inline std::string CustomBuildDataPath;
    static inline std::string BuildFolderName = "KeyedAssetsData";
    static std::string GetCachePath(LoadDataFrom from, const std::string& rootFolder, const std::string& localPath);
    static std::string GetOriginPath(LoadDataFrom from, const std::string& localPath, bool noCustom = false);
    static std::optional<Bytes> LoadBytes(const std::string& rootFolder, LoadDataFrom from, const std::string& localPath,
                                          int32_t source);
    // The source flags by name, as "Origin, Cached" ("None" for none).
    static std::string SourceFlagsName(int32_t source);
    // A data file as a T: the text itself for a text, one MS-NRBF object for
    // the custom-serialized RelationInfo, otherwise its UTF-8 text read as
    // JSON into T (through T's from_json). No bytes, empty bytes and a
    // conversion that fails give a failed result with their texts.
    template <class T>
    static TaskResultOf<T> TryLoadData(const std::string& rootFolder, LoadDataFrom from, const std::string& localPath,
                                       int32_t source);
    template <class T>
    static Framework::Tasks::Task<TaskResultOf<T>> LoadDataAsync(std::string rootFolder, LoadDataFrom from,
                                                                 std::string localPath, int32_t source);
    static TaskResultOf<std::string> TryLoadText(const std::string& rootFolder, LoadDataFrom from,
                                                 const std::string& localPath, int32_t source) {
        return TryLoadData<std::string>(rootFolder, from, localPath, source);
    }
    // A custom-serialized record: one MS-NRBF object (the failure's text when it does not read).
    static TaskResultOf<NrbfRelationInfo> TryLoadRelationInfo(const std::string& rootFolder, LoadDataFrom from,
                                                              const std::string& localPath, int32_t source) {
        return TryLoadData<NrbfRelationInfo>(rootFolder, from, localPath, source);
    }
    // The build data path [/ channel [/ catalog]].
    static std::string GetPlayerBuildDataPath(const std::string& channel, const std::string& catalogName);

    // "modules.json": {"modules": [{"moduleName", "catalogName", "inInstallPack",
    // "assetPaths", "dependencies": [indexes]}]}. Names that would leave
    // their folder and indexes out of range are refused, naming the record.
    static std::optional<ModuleSet> ParseModuleSet(std::span<const uint8_t> bytes, std::string& error);
    // Every module with all the modules it needs, directly or not; nothing,
    // with the reason, for a repeated module name.
    static std::optional<tsl::ordered_map<std::string, ModuleData>> GenerateRuntimeModules(
        ModuleSet set, const std::string& version, std::string& error);
    static void ExpandModule(const ModuleData& module, tsl::ordered_map<std::string, ModuleData>& set);
    // Reads the root folder's module list (its first-pack name) and installs
    // the table for the main root folder.
    static TaskResultOf<tsl::ordered_map<std::string, ModuleData>> TryLoadModules(const std::string& rootFolder,
                                                                                 const std::string& version);
    static Framework::Tasks::Task<TaskResultOf<tsl::ordered_map<std::string, ModuleData>>> LoadModulesAsync(
        std::string rootFolder, std::string version);
    static std::string GetPathWithMd5(const std::string& rootFolder, const std::string& catalogName,
                                      const std::string& localPath);

    // Where a location's file lives; cached per internal id (failed mappings
    // are not cached).
    static tsl::ordered_map<std::string, std::string>& CatalogToRootFolder();
    static LocationToBundle MapLocation(const std::string& internalId);
    static void ClearLocationCache();
    // The address given to remote locations (the provider downloads through the host, not from it).
    static constexpr const char* RemotePlaceholderUrl = "http://127.0.0.1/";

    // Catalog parts, "<catalog>/<part file>", loaded into resource locators.
    static tsl::ordered_map<std::string, std::string>& CatalogToLocatorId();
    static tsl::ordered_map<std::string, std::string>& LocatorIdToCatalog();
    // Location key -> the part key that holds it.
    static tsl::ordered_map<std::string, std::string>& KeyToCatalog();
    static void ClearCatalogs();
    static std::vector<std::string> GetPartKeysInCatalog(const std::string& rootFolder, const std::string& catalogName);
    static TaskResult LoadCatalogs(const std::string& rootFolder, const std::vector<std::string>& partKeys);
    static Framework::Tasks::Task<TaskResult> LoadCatalogsAsync(std::string rootFolder, std::vector<std::string> partKeys);

    // The first pack of a root folder: its module table and main catalog.
    static TaskResult TryLoadMainCatalogAndModules(const std::string& rootFolder);
    static Framework::Tasks::Task<TaskResult> LoadMainCatalogAndModules(std::string rootFolder);
    static TaskResult TryLoadFirstPack(const std::string& rootFolder) { return TryLoadMainCatalogAndModules(rootFolder); }
    static Framework::Tasks::Task<TaskResult> LoadFirstPackAsync(std::string rootFolder);

    // Starts the keyed-asset system: the resource manager's switches, hooks
    // and providers, the loading queues, the trash emptied, the first pack
    // of the main root folder, then the manager's own initialisation.
    static Framework::Tasks::Task<TaskResult> StartAsync(bool autoDownload, bool debugMode);
    static TaskResult Start(bool autoDownload, bool debugMode);
    // Undoes Start: the queues, the providers and the hooks.
    static void Stop();
};

template <class T>
Framework::Tasks::Task<TaskResultOf<T>> KeyedAssets::LoadNativeBinaryAssetAsync(std::string name) {
    static_assert(std::is_same_v<T, NrbfRelationInfo>, "no serialized class of this type is read");
    auto bytesTask = LoadNativeBinaryAssetAsync(name);
    auto bytes = co_await bytesTask;
    if (!bytes.Succeeded()) co_return TaskResultOf<T>({}, bytes.Error);
    try {
        co_return TaskResultOf<T>(ReadRelationInfo(bytes.Result), {});
    } catch (const NrbfError& e) {
        co_return TaskResultOf<T>({}, "Load NativeBinaryAsset: " + name + " " + e.what());
    }
}

template <class T>
TaskResultOf<T> KeyedAssets::TryLoadData(const std::string& rootFolder, LoadDataFrom from, const std::string& localPath,
                                         int32_t source) {
    auto bytes = LoadBytes(rootFolder, from, localPath, source);
    if (!bytes) return {{}, "Load " + localPath + " failed, " + SourceFlagsName(source)};
    if (bytes->empty()) return {{}, "Try to convert content can't be empty!"};
    try {
        if constexpr (std::is_same_v<T, std::string>) {
            return {std::string(bytes->begin(), bytes->end()), {}};
        } else if constexpr (std::is_same_v<T, NrbfRelationInfo>) {
            return {ReadRelationInfo(*bytes), {}};
        } else {
            return {nlohmann::json::parse(bytes->begin(), bytes->end()).template get<T>(), {}};
        }
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

template <class T>
Framework::Tasks::Task<TaskResultOf<T>> KeyedAssets::LoadDataAsync(std::string rootFolder, LoadDataFrom from,
                                                                   std::string localPath, int32_t source) {
    co_return TryLoadData<T>(rootFolder, from, localPath, source);
}

}  // namespace AssetBundleMgr
