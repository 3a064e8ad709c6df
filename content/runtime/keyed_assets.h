#pragma once
// The keyed-asset system's content operations: native binary files by key
// (the asset package's raw files; the downloaded copy first, else the
// packaged one), the bundle-info documents and the module table. Failures
// are error texts naming the key or file; nothing throws. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "content/runtime/task_result.h"
#include "content/runtime/bundle_infos.h"

namespace AssetBundleMgr {

class KeyedAssets {
public:
    using Bytes = std::vector<uint8_t>;

    static bool TryLoadNativeBinary(const std::string& key, Bytes& bytes, std::string& error);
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
};

}  // namespace AssetBundleMgr
