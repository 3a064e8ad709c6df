#pragma once
// The load-by-key adapter of the asset package: a key becomes its package
// path (the key itself when the key table has none), the package's load
// runs, and every outcome is checked and logged in one place. Asset loads
// hand the caller the asset with the package's request, which the caller
// releases; text and byte reads release their requests themselves. Nothing
// throws: a failed load gives nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/asset_loader_recorder.h"
#include "content/formats/binary_bundle.h"
#include "content/loading/x_asset_ref_bundle_analyzer.h"
#include "engine/asset_package.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

class BundleAssetLoader {
public:
    using Bytes = std::vector<uint8_t>;
    using Callback = std::function<void(engine::Object* asset, const engine::AssetRequestPtr& request)>;
    static constexpr const char* ErrorHandleKey = "assetLoader";
    static constexpr bool UseLoaderRecoder = false;

    // The folder of downloaded bundle files (persistent data / "Bundles" unless replaced).
    static std::string LocalAssetBundlePath();
    static void SetLocalAssetBundlePath(std::string path);
    static xAssetRefBundleAnalyzer& bundleAnalyzer();
    static inline bool TestIsLoadingAsset = false;

    static std::string KeyToPath(const std::string& key);
    // True when the load failed; a raw file of length 0 counts as failed and
    // is logged always, other failures only while logging is on.
    static bool CheckAndLogError(const engine::AssetRequestPtr& request, bool raw, const std::string& key,
                                 const std::string& path, const std::string& label);

    static engine::AssetRequestPtr LoadAssetAsync(const std::string& key, const std::string& kind, Callback callback);
    static engine::AssetRequestPtr LoadAssetSync(const std::string& key, const std::string& kind,
                                                 const Callback& callback);
    // Scene object templates: with requestIns the callback gets an instance named as the template.
    static engine::AssetRequestPtr LoadPrefabAsync(const std::string& key, Callback callback, bool requestIns);
    static engine::AssetRequestPtr LoadPrefabSync(const std::string& key, const Callback& callback, bool requestIns);

    // The atlas loaded as a sprite atlas, then its sprite by name: the
    // callback gets the sprite (none when the atlas or the sprite is missing)
    // and the atlas request, which goes back through UnloadAtlasSprite.
    static engine::AssetRequestPtr LoadAtlasSpriteAsync(const std::string& atlasKey, const std::string& spriteName,
                                                        Callback callback);
    static engine::AssetRequestPtr LoadAtlasSpriteSync(const std::string& atlasKey, const std::string& spriteName,
                                                       const Callback& callback);
    static void UnloadAtlasSprite(const engine::AssetRequestPtr& request);

    // The generic loads for one kind each, nothing more.
    static engine::AssetRequestPtr LoadSpriteAsync(const std::string& key, Callback callback);
    static engine::AssetRequestPtr LoadSpriteSync(const std::string& key, const Callback& callback);
    static engine::AssetRequestPtr LoadAudioClipAsync(const std::string& key, Callback callback);
    static engine::AssetRequestPtr LoadAudioClipSync(const std::string& key, const Callback& callback);
    static engine::AssetRequestPtr LoadFontAsync(const std::string& fontKey, Callback callback);
    static engine::AssetRequestPtr LoadFontSync(const std::string& fontKey, const Callback& callback);
    static engine::AssetRequestPtr LoadTMP_FontAssetAsync(const std::string& fontKey, Callback callback);
    static engine::AssetRequestPtr LoadTMP_FontAssetSync(const std::string& fontKey, const Callback& callback);

    // Reports a load to the recorder when there is one; nothing creates one
    // here, so it does nothing.
    static void AddLoadRecorder(const std::string& key, const std::string& path, bool isAsync,
                                AssetLoaderRecorder::AssetType type, const std::string& label);
    static inline AssetLoaderRecorder* _loaderRecorder = nullptr;

    static std::string LoadTextSync(const std::string& key);
    static std::optional<Bytes> LoadTextAssetsSync(const std::string& key);
    static std::optional<Bytes> LoadBytesSync(const std::string& key);
    static Framework::Tasks::Task<std::optional<Bytes>> LoadBytesAsync(std::string key);
    static std::shared_ptr<BinaryBundle> LoadMergeBytesSync(const std::string& key);
    // The downloaded bundle folder's file first, else the packaged file under subFolder.
    static Framework::Tasks::Task<std::optional<Bytes>> LoadStreamingBytesSync(const std::string& fileName,
                                                                               const std::string& subFolder,
                                                                               int64_t offset = 0, bool autoLoad = false);
    static Framework::Tasks::Task<std::string> LoadStreamingStrSync(const std::string& fileName,
                                                                    const std::string& subFolder);
    static bool IsAssetExist(const std::string& key);

    // Who and where the player is, for the on-demand download's log line (the
    // layers above fill it; empty values until they do).
    struct PassiveDownloadContext {
        std::string userId;
        int32_t level = 0;
        int32_t taskId = 0;
    };
    static inline std::function<PassiveDownloadContext()> passiveDownloadContext;

    // The package's hooks: a bundle that did not open, and a bundle fetched on demand.
    static void OnBundleError(const engine::AssetRequest& request);
    static void OnAssetPassiveDownload(const engine::PackageFile& bundle, const std::string& downloadPath,
                                       const std::string& url);
    // Attaches OnBundleError to the package.
    static void InstallPackageHooks();
};

}  // namespace AssetBundleMgr
