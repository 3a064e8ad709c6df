/*
 * Loads raw content files by address, leaving the lookup to KeyedAssets, and opens the merged
 * script file in debug runs. The synchronous loaders return an empty result on failure, and
 * canBeNull decides only whether that failure is also reported. The asynchronous loader always
 * reports a failed lookup or read and carries the same text in its result.
 */
#include "content/requests/addressable_manager.h"

#include <filesystem>

#include "content/requests/keyed_asset_loader.h"
#include "content/runtime/contained_path.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sys_config.h"

namespace AssetBundleMgr {

namespace {
void ReportLoadFailure(const std::string& address, const std::string& error) {
    KeyedAssets::ReportException("Load NativeBinaryAsset: " + address + " failed, error: " + error);
}
}  // namespace

std::optional<AddressableManager::Bytes> AddressableManager::LoadNativeBytes(const std::string& address,
                                                                             bool canBeNull) {
    Bytes bytes;
    std::string error;
    if (KeyedAssets::TryLoadNativeBinary(address, bytes, error)) return bytes;
    if (!canBeNull) ReportLoadFailure(address, error);
    return std::nullopt;
}

// Copies the bytes as they are, with no change of encoding. A failure has already been reported by
// LoadNativeBytes, so it is not reported again here.
std::optional<std::string> AddressableManager::LoadNativeText(const std::string& address, bool canBeNull) {
    auto bytes = LoadNativeBytes(address, canBeNull);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::shared_ptr<BinaryBundle> AddressableManager::LoadBinaryBundleAsset(const std::string& address, bool canBeNull) {
    std::shared_ptr<BinaryBundle> bundle;
    std::string error;
    if (KeyedAssets::TryLoadBinaryBundle(address, bundle, error)) return bundle;
    if (!canBeNull) ReportLoadFailure(address, error);
    return nullptr;
}

// The address is taken by value because the coroutine is suspended before using it, and a
// reference to the caller's string could be dead by then.
Framework::Tasks::Task<TaskResultOf<AddressableManager::Bytes>> AddressableManager::LoadNativeBinaryAssetAsync(
    std::string address) {
    // Returned before the yield and without a report; the caller learns of it from the result
    // alone.
    if (address.empty()) co_return TaskResultOf<Bytes>({}, "Load NativeBinaryAsset failed, address can't be empty");
    // The read itself is synchronous; the result is handed over on the next frame.
    co_await Framework::Tasks::CoScheduler::YieldTask();
    Bytes bytes;
    std::string error, path;
    // The steps are chained so that the read runs only for an address that was found. Each failure
    // fills in error, which is the one sign of failure tested below.
    if (!KeyedAssets::LocateRaw(address, path, error, false)) {
        error = "Load NativeBinaryAsset: " + address + " failed, error: " + error;
    } else if (auto r = engine::FileReader::ReadAll(path, bytes); !r) {
        error = "Load NativeBinaryAsset: " + address + " failed, error: Read " + path + " failed: " + r.reason;
    } else if (bytes.empty()) {
        // A file of zero bytes that was read correctly still counts as a failure.
        error = "Load NativeBinaryAsset: " + address + " failed, data is empty";
    }
    if (!error.empty()) {
        KeyedAssets::ReportException(error);
        co_return TaskResultOf<Bytes>({}, error);
    }
    co_return TaskResultOf<Bytes>(std::move(bytes), {});
}

bool AddressableManager::TryLoadMergeFileInDebugMode(const std::string& fileName,
                                                     std::shared_ptr<BinaryBundle>& bundle) {
    // Cleared first, so that on every early return the caller holds null and not a bundle from
    // before.
    bundle.reset();
    // Scripts are code: the application folder's copy counts only in debug runs.
    if (!Core::SysConfig::IsDebugMode() || !IsContainedRelativePath(fileName)) return false;
    const std::string path = Core::SysConfig::AppDir() + "/" + fileName;
    std::error_code ec;
    // With the error code form, a path that can't be examined is treated like a missing file and
    // logged below. A file that exists but does not load gives false without that message.
    if (std::filesystem::is_regular_file(path, ec)) {
        ZBDebug::Log("Load debug file: " + fileName);
        bundle = BinaryBundle::Load(path);
        return bundle != nullptr;
    }
    ZBDebug::LogError("can't found debug file: " + fileName);
    return false;
}

}  // namespace AssetBundleMgr
