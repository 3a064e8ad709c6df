#pragma once
// The engine's asset-bundle package, headless. A content folder holds engine
// bundle files (engine/asset_bundle.h) and raw files, each named by the MD5
// of its bytes, beside two documents:
//
//   "manifest.json": {"version": "1.2.0",
//     "bundles":  [{"name": "ui", "md5": "<32 hex>", "size": 123, "dependencies": ["common"]}],
//     "assets":   [{"path": "Assets/UI/A.prefab", "bundle": "ui"}],
//     "rawFiles": [{"path": "Assets/Bin/Keys.bin", "md5": "<32 hex>", "size": 10}]}
//   "versions.txt": the content versions, one a line.
//
// The package reads the manifest of the download folder when it has one,
// else the packaged folder's. A file is looked for in the download folder
// first, then in the packaged folder. A download batch fetches missing files
// by their MD5 name from a content address through engine::WebRequest and
// keeps a file only when its bytes match the manifest's MD5 and size.
//
// Asset requests are counted: the load gives the caller one reference,
// Retain adds one and Release takes one; at zero the asset is freed and the
// bundles it needed are closed once no other request holds them.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset_bundle.h"

namespace engine {

class AssetPackage;
struct OpenPackageBundle;

class AssetRequest {
public:
    enum class Result { Default = 0, Success = 1, Failed = 2, Cancelled = 3 };
    // The result's name as the load errors print it.
    static const char* ResultName(Result r) {
        switch (r) {
            case Result::Default: return "Default";
            case Result::Success: return "Success";
            case Result::Failed: return "Failed";
            case Result::Cancelled: return "Cancelled";
        }
        return "Default";
    }

    bool isDone() const { return done_; }
    Result result() const { return result_; }
    bool succeeded() const { return result_ == Result::Success; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    // The loaded asset (asset loads), null otherwise or after the last release.
    Object* asset() const { return asset_; }
    // The file's bytes (raw-file loads).
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    bool isRaw() const { return raw_; }
    int refCount() const { return refCount_; }

    void Retain() { ++refCount_; }
    // The last release frees what the request holds; extra releases do nothing.
    void Release();
    // Runs once the request is done (at once when it is done already).
    void OnCompleted(std::function<void(AssetRequest&)> callback);

    AssetRequest(std::string path, bool raw) : path_(std::move(path)), raw_(raw) {}

private:
    friend class AssetPackage;
    void Finish(Result result, std::string error);
    void Free();

    std::string path_;
    bool raw_ = false;
    bool done_ = false;
    Result result_ = Result::Default;
    std::string error_;
    Object* asset_ = nullptr;
    std::vector<uint8_t> bytes_;
    int refCount_ = 1;
    std::shared_ptr<OpenPackageBundle> bundle_;
    std::vector<std::function<void(AssetRequest&)>> completed_;
};
using AssetRequestPtr = std::shared_ptr<AssetRequest>;

// One file of the manifest.
struct PackageFile {
    std::string name;  // bundle name or raw-file path
    std::string md5;
    int64_t size = 0;
    bool raw = false;
};

// A manifest read apart from the package: its version and every file it names.
struct PackageManifest {
    std::string version;
    std::vector<PackageFile> files;  // bundles, then raw files, each by name
};

// A download of files the device lacks.
class DownloadBatch {
public:
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && failed_.empty(); }
    int64_t totalBytes() const { return total_; }
    int64_t downloadedBytes() const { return downloaded_; }
    float progress() const { return total_ <= 0 ? (done_ ? 1.0f : 0.0f) : float(double(downloaded_) / double(total_)); }
    // The names of the files that failed, with the reason.
    const std::vector<std::pair<std::string, std::string>>& failed() const { return failed_; }
    void OnCompleted(std::function<void(DownloadBatch&)> callback);

private:
    friend class AssetPackage;
    void Check();
    static void Fetch(const std::shared_ptr<DownloadBatch>& batch, const PackageFile& file, const std::string& baseUrl,
                      const std::string& folder);
    bool done_ = false;
    int pending_ = 0;
    int64_t total_ = 0;
    int64_t downloaded_ = 0;
    std::vector<std::pair<std::string, std::string>> failed_;
    std::vector<std::function<void(DownloadBatch&)>> completed_;
};

class AssetPackage {
public:
    // The lower-case hex MD5 that names a package file.
    static std::string Md5Hex(std::string_view bytes);

    static constexpr const char* kManifestName = "manifest.json";
    static constexpr const char* kVersionListName = "versions.txt";

    // Reads the manifest and version list; false, with the reason in
    // lastError(), when neither folder has a readable manifest. The previous
    // state is dropped (open requests keep their assets).
    static bool Initialize(std::string packagedFolder, std::string downloadFolder);
    static void Shutdown();
    static bool isInitialized();
    static const std::string& lastError();
    static const std::string& version();
    static const std::vector<std::string>& versions();
    static const std::string& packagedFolder();
    static const std::string& downloadFolder();

    // Manifest lookups.
    static bool ContainsAsset(const std::string& path);
    static bool ContainsRawFile(const std::string& path);
    // The bundle of an asset, empty when unknown.
    static std::string BundleOf(const std::string& assetPath);
    // The bundle and everything it needs, itself first, each once.
    static std::vector<std::string> BundleWithDependencies(const std::string& bundle);
    static std::optional<PackageFile> Bundle(const std::string& name);
    static std::optional<PackageFile> RawFile(const std::string& path);

    // Where a file is on the device (download folder first), or empty.
    static std::string LocalPath(const PackageFile& file);
    static bool IsDownloadedFile(const PackageFile& file);
    // Every file the asset or raw file needs is on the device.
    static bool IsDownloaded(const std::string& path);
    // Bytes still to fetch for these asset or raw-file paths (each file once).
    static int64_t GetDownloadSize(const std::vector<std::string>& paths);

    // Loads. A request always comes back (failed ones are done at once with
    // their error) unless the package is not initialised, which gives null.
    static AssetRequestPtr LoadAsset(const std::string& path, const std::string& kind = {});
    static AssetRequestPtr LoadAssetAsync(const std::string& path, const std::string& kind = {});
    static AssetRequestPtr LoadRawFile(const std::string& path);
    // Completes at the end of the next frame.
    static AssetRequestPtr LoadRawFileAsync(const std::string& path);

    // Fetches the missing files of these paths from baseUrl + md5.
    static std::shared_ptr<DownloadBatch> Download(const std::vector<std::string>& paths, const std::string& baseUrl);
    // Fetches exactly these files into the download folder, present or not.
    static std::shared_ptr<DownloadBatch> DownloadFiles(const std::vector<PackageFile>& files, const std::string& baseUrl);
    // The files whose last download failed (until fetched or the package shuts down).
    static std::vector<PackageFile> FailedDownloads();
    // Fetches each of them again from the address it was asked from.
    static std::shared_ptr<DownloadBatch> ReloadFailedDownloads();

    // Every bundle and raw file of the manifest, by name.
    static std::vector<PackageFile> Files();
    // A manifest's text checked as Initialize checks the stored one, leaving
    // the package alone; nullopt with the reason, after label, in error.
    static std::optional<PackageManifest> ParseManifest(const std::string& text, const std::string& label,
                                                        std::string& error);
    // The version list was read and ends with the manifest's version: a list
    // cut short, or one of another manifest, is not complete.
    static bool versionListComplete();

    // Runs for an asset load whose bundle exists but does not open.
    static inline std::function<void(const AssetRequest&)> onBundleError;
    // Runs before (end false) and after (end true) a bundle file is opened, with its path.
    static inline std::function<void(const std::string& path, bool end)> onBundleLoad;

    // On-demand downloads: with an address set, an asynchronous asset load
    // whose bundles are not on the device fetches them first (as Download
    // does) and reports each file it had to fetch through
    // onAssetPassiveDownload (file, download folder, address of the file).
    // Empty (the default): such loads fail. Shutdown clears it.
    static void SetPassiveDownloadAddress(std::string baseUrl);
    static const std::string& passiveDownloadAddress();
    static inline std::function<void(const PackageFile&, const std::string& downloadPath, const std::string& url)>
        onAssetPassiveDownload;

    // The frame driver's end of frame: completes raw-file requests.
    static void CompletePendingRequests();

private:
    static void ReadAssetAsync(const AssetRequestPtr& request, const std::string& path, const std::string& kind);
};

}  // namespace engine
