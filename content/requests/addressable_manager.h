#pragma once
// Native binary assets by address: whole files of the content that are no
// engine asset (the package's raw files), read as bytes, text or a binary
// bundle container; and the merged script file of the application folder,
// opened only in debug runs. Every failure is an error text naming the
// address; nothing throws. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "content/runtime/task_result.h"
#include "content/runtime/keyed_assets.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

class AddressableManager {
public:
    using Bytes = std::vector<uint8_t>;

    static bool IsFastestMode() { return false; }
    static std::optional<std::string> LoadNativeText(const std::string& address, bool canBeNull);
    static std::optional<Bytes> LoadNativeBytes(const std::string& address, bool canBeNull);
    static std::shared_ptr<BinaryBundle> LoadBinaryBundleAsset(const std::string& address, bool canBeNull);
    static Framework::Tasks::Task<TaskResultOf<Bytes>> LoadNativeBinaryAssetAsync(std::string address);
    // Debug runs only: the container at the application folder + "/" + file name.
    static bool TryLoadMergeFileInDebugMode(const std::string& fileName, std::shared_ptr<BinaryBundle>& bundle);
    static void* LoadPrefabInEditor(const std::string&) { return nullptr; }
};

}  // namespace AssetBundleMgr
