#pragma once
// Shared pieces of the bundle runtime: bundle folders, version file names,
// file digests, platform folder names, the bundle-scrambling switch and a
// DES helper whose key comes from the caller.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/stream.h"

namespace AssetBundleMgr {

class AssetBundleUtility {
public:
    static constexpr const char* AssetPath = "Patches";
    static constexpr const char* RESOURCE_CHECKSUM_KEY = "RESOURCE_CHECKSUM_KEY";
    static constexpr const char* AssetPackDeliveryConfig = "AssetPackDelivery.txt";
    static constexpr const char* StreamingAssetsConfig = "StreamingAssetsList.txt";
    static constexpr const char* HotPatchFileName = "hotpatch.bytes";

    // Folders, from the engine's folders at first use; settable (also by the scripts).
    static std::string& LocalAssetBundlePath();      // persistent data + "/Patches"
    static std::string& StreamingAssetBundlePath();  // packaged content + "/Patches"
    static std::string& AssetsRoot();                // the application's data folder
    static std::string& HotPatchFilePath();          // persistent data + "/HotPatch"
    static inline std::string abExtension = ".bundle";
    // Bundle files are read through the scrambled stream when on.
    static inline bool AbEncyption = false;
    // Puts the folders back to their start values (after the engine's folders change).
    static void ResetPaths();

    // "Version{0}.txt" with the current or next resource version of the
    // application configuration, which start-up installs.
    static std::string VersionFileName();
    static std::string NextVersionFileName();
    static void SetResourceVersions(std::function<int()> current, std::function<int()> next);
    // Whether the download engine still has rows to fetch (start-up installs it).
    static bool IsDownloadingResource();
    static void SetDownloadingResourceQuery(std::function<bool()> query);
    // Whether start-up has installed each (its report reads them).
    static bool HasResourceVersions();
    static bool HasDownloadingResourceQuery();

    // Lower-case hex MD5 of the file; nullopt, with an error line, when it
    // cannot be read.
    static std::optional<std::string> GetMD5HashFromFile(const std::string& filePath);
    // Of the rest of the stream, which stays open; throws std::runtime_error
    // "GetMD5HashFromFile() fail,error:" + the cause.
    static std::string GetMD5HashFromFileStream(engine::Stream& stream);
    // The file exists and its name without extension is its own digest.
    static bool CheckMd5(const std::string& path);

    // DES-CBC with PKCS#7 padding; the key and the IV are the key text's
    // 8 bytes. std::invalid_argument for another key length, std::runtime_error
    // when the cipher fails (a wrong key on Decrypt).
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> bytes, const std::string& key);
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> bytes, const std::string& key);

    // "OSX", "Windows", "iOS", "Android", "WebGL"; nullopt elsewhere (editors included).
    static std::optional<std::string> GetPlatformName();
    // The text before the last underscore; std::invalid_argument without one.
    static std::string GetNameRemoveMD5(const std::string& name);
};

}  // namespace AssetBundleMgr
