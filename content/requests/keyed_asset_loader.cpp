/*
 * Loads assets and raw bytes from the package by key or by path, and reads streaming files from
 * disk. The LoadAsset functions map the key and pass on to the LoadPath functions, which start the
 * load, log failures and run the callback. Asynchronous loads are listed in the shared
 * bundleAnalyzer for as long as they run. ReadStreamingBytes prefers a downloaded copy and turns
 * to the packaged one when there is no downloaded file.
 */
#include "content/requests/keyed_asset_loader.h"

#include <filesystem>

#include "content/bundles/asset_bundle_utility.h"
#include "content/requests/asset_key_manager.h"
#include "content/runtime/md5_utility.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

xAssetRefBundleAnalyzer& KeyedAssetLoader::bundleAnalyzer() {
    static xAssetRefBundleAnalyzer analyzer;
    return analyzer;
}

std::string KeyedAssetLoader::KeyToPath(const std::string& key) {
    std::string path = AssetKeyManager::Instance()->GetPath(key);
    return path.empty() ? key : path;
}

engine::AssetRequestPtr KeyedAssetLoader::LoadAssetSync(const std::string& key, const std::string& kind,
                                                        const Callback& callback) {
    // An empty key bypasses the table, so LoadPathSync sees it as empty and turns it down.
    return LoadPathSync(key.empty() ? key : KeyToPath(key), kind, callback);
}

engine::AssetRequestPtr KeyedAssetLoader::LoadAssetAsync(const std::string& key, const std::string& kind,
                                                         Callback callback) {
    return LoadPathAsync(key.empty() ? key : KeyToPath(key), kind, std::move(callback));
}

// The callback runs on every path, with null for both arguments when the key is empty.
engine::AssetRequestPtr KeyedAssetLoader::LoadPathSync(const std::string& key, const std::string& kind,
                                                       const Callback& callback) {
    if (key.empty()) {
        Debug::Log("KeyedAssetLoader.LoadAssetSync assetName = " + key);
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    auto request = engine::AssetPackage::LoadAsset(key, kind);
    // A failed request is logged but still returned, so its reference is the caller's to release.
    if (request && !request->succeeded())
        Debug::LogError("KeyedAssetLoader.LoadAssetSync " + key + " failed: " + request->error());
    if (callback) callback(request ? request->asset() : nullptr, request);
    return request;
}

engine::AssetRequestPtr KeyedAssetLoader::LoadPathAsync(const std::string& key, const std::string& kind,
                                                        Callback callback) {
    if (key.empty()) {
        Debug::Log("KeyedAssetLoader.LoadAssetAsync assetName = ");
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    // Listed before the load is asked for. From here each outcome takes the path off again: a null
    // request does so below, any other through the completion callback.
    bundleAnalyzer().AddAsset(key);
    auto request = engine::AssetPackage::LoadAssetAsync(key, kind);
    if (!request) {
        bundleAnalyzer().RemoveAsset(key);
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    // The request keeps this callback, so capturing a shared pointer to it could make the request
    // own itself. The weak pointer avoids that cycle; lock() gives null if no owner is left by
    // then.
    std::weak_ptr<engine::AssetRequest> weak = request;
    request->OnCompleted([key, weak, callback = std::move(callback)](engine::AssetRequest& r) {
        bundleAnalyzer().RemoveAsset(key);
        if (!r.succeeded()) Debug::LogError("KeyedAssetLoader.LoadAssetAsync " + key + " failed: " + r.error());
        if (callback) callback(r.asset(), weak.lock());
    });
    return request;
}

std::optional<KeyedAssetLoader::Bytes> KeyedAssetLoader::ReadStreamingBytes(const std::string& fileName,
                                                                             const std::string& subFolder,
                                                                             std::string* error,
                                                                             bool requireDigest) {
    auto fail = [&](std::string why) -> std::optional<Bytes> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Both names become part of a file path below, so they are checked before any file is touched.
    // An empty subFolder is allowed and adds no folder.
    if (!IsContainedRelativePath(fileName) || (!subFolder.empty() && !IsContainedRelativePath(subFolder)))
        return fail("LoadStreamingBytesSync: " + fileName + " leaves its folder");
    std::error_code ec;
    const std::string downloaded = AssetBundleUtility::LocalAssetBundlePath() + "/" + fileName;
    Bytes bytes;
    // With the error code overload a failed check does not throw; it counts as no downloaded file.
    if (std::filesystem::is_regular_file(downloaded, ec)) {
        auto r = engine::FileReader::ReadAll(downloaded, bytes);
        if (!r) {
            Debug::LogError("LoadStreamingBytesSync: " + fileName + " - " + downloaded + ", " + r.reason);
            // A downloaded copy that exists but cannot be read, or has the wrong digest, fails the
            // call; the packaged copy is not tried in its place.
            return fail("Read " + downloaded + " failed");
        }
        // Downloaded copies of listed files count only with their recorded digest.
        auto listed = engine::AssetPackage::RawFile(fileName);
        // A file the package lists must match its recorded MD5. One it does not list is accepted
        // as read, unless requireDigest is set.
        if (!listed && requireDigest) return fail("LoadStreamingBytesSync: " + downloaded + " has no recorded MD5");
        if (listed && Md5Utility::GetMd5FromBytes(bytes) != listed->md5)
            return fail("LoadStreamingBytesSync: " + downloaded + " does not match its MD5 " + listed->md5);
        return bytes;
    }
    std::string packaged = engine::Application::streamingAssetsPath();
    if (!subFolder.empty()) packaged += "/" + subFolder;
    packaged += "/" + fileName;
    auto r = engine::FileReader::ReadAll(packaged, bytes);
    // A missing packaged file gives an empty error text, which lets the caller tell absence from a
    // failed read.
    if (!r) return fail(r.missing ? "" : "Read " + packaged + " failed");
    return bytes;
}

Framework::Tasks::Task<std::optional<KeyedAssetLoader::Bytes>> KeyedAssetLoader::LoadStreamingBytesSync(
    const std::string& fileName, const std::string& subFolder, int64_t, bool) {
    Framework::Tasks::TaskCompletionSource<std::optional<Bytes>> tcs;
    // The file is read before the function returns, so the task it hands back is already complete.
    tcs.SetResult(ReadStreamingBytes(fileName, subFolder));
    return tcs.Task();
}

// The key is taken by value because the coroutine still needs it after its first wait, when a
// caller's temporary could be gone.
Framework::Tasks::Task<std::optional<KeyedAssetLoader::Bytes>> KeyedAssetLoader::LoadBytesAsync(std::string key) {
    if (key.empty()) co_return std::nullopt;
    const std::string path = KeyToPath(key);
    auto request = engine::AssetPackage::LoadRawFileAsync(path);
    if (!request) co_return std::nullopt;
    bundleAnalyzer().AddAsset(path);
    while (!request->isDone()) co_await Framework::Tasks::CoScheduler::YieldTask();
    // Taken off the list before the result is examined, so success and failure both clear it.
    bundleAnalyzer().RemoveAsset(path);
    std::optional<Bytes> bytes;
    if (request->succeeded())
        bytes = request->bytes();
    else
        Debug::LogError("KeyedAssetLoader.LoadBytesAsync " + key + " failed: " + request->error());
    // The bytes have been copied out by now, so the request can be given back. An empty file that
    // loads yields an empty vector, while a failure yields nullopt.
    request->Release();
    co_return bytes;
}

}  // namespace AssetBundleMgr
