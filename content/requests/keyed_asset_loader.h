#pragma once
// Loads by asset key through the asset package: a key maps to its path by
// the key table (the key itself when the table has no entry). Loads never
// throw: an empty key gives nothing, a failed load is logged and its request
// comes back failed. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/loading/x_asset_ref_bundle_analyzer.h"
#include "content/runtime/contained_path.h"
#include "engine/asset_package.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

class KeyedAssetLoader {
public:
    using Bytes = std::vector<uint8_t>;
    using Callback = std::function<void(engine::Object* asset, const engine::AssetRequestPtr& request)>;

    // The loads in progress per bundle (for on-demand download reports).
    static xAssetRefBundleAnalyzer& bundleAnalyzer();

    // Set while the content test loader runs.
    static inline bool TestIsLoadingAsset = false;

    static std::string KeyToPath(const std::string& key);
    // The package's request, holding one reference for the caller; null for
    // an empty key (the callback then runs with nothing).
    static engine::AssetRequestPtr LoadAssetSync(const std::string& key, const std::string& kind = {},
                                                 const Callback& callback = nullptr);
    static engine::AssetRequestPtr LoadAssetAsync(const std::string& key, const std::string& kind = {},
                                                  Callback callback = nullptr);
    // The same for a path already mapped (no second lookup in the key table).
    static engine::AssetRequestPtr LoadPathSync(const std::string& path, const std::string& kind = {},
                                                const Callback& callback = nullptr);
    static engine::AssetRequestPtr LoadPathAsync(const std::string& path, const std::string& kind = {},
                                                 Callback callback = nullptr);
    // The file of the downloaded bundle folder when it is there, else the
    // packaged streaming file under subFolder; nothing when neither exists
    // or the name would leave its folder. The downloaded copy of a file the
    // package lists is used only when its bytes match the listed MD5.
    static Framework::Tasks::Task<std::optional<Bytes>> LoadStreamingBytesSync(const std::string& fileName,
                                                                               const std::string& subFolder,
                                                                               int64_t offset = 0,
                                                                               bool autoLoad = false);
    // The same read, as a plain call (the read is synchronous).
    // With requireDigest a downloaded copy the package does not list is refused.
    static std::optional<Bytes> ReadStreamingBytes(const std::string& fileName, const std::string& subFolder,
                                                   std::string* error = nullptr, bool requireDigest = false);
    // A raw asset by key, read asynchronously; nothing on failure or an empty key.
    static Framework::Tasks::Task<std::optional<Bytes>> LoadBytesAsync(std::string key);
};

}  // namespace AssetBundleMgr
