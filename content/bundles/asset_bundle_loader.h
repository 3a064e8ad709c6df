#pragma once
// The static loading front of the bundle runtime that Lua and other code call:
// typed loads by asset name, raw byte files and merged binary bundles, whole
// bundles, extra life references and unloads. It keeps no state; every call
// adapts its arguments and goes to the loader service.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/life_ref.h"
#include "engine/asset_bundle.h"

namespace AssetBundleMgr {

class BinaryBundle;

class AssetBundleLoader {
public:
    using AssetCallback = std::function<void(engine::Object*, int)>;
    using ArrayCallback = std::function<void(const std::vector<engine::Object*>*)>;
    using BundleCallback = std::function<void(const engine::AssetBundlePtr&)>;

    // The generic members: kind "" takes any asset, "template" a scene object.
    static int LoadAssetAsync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                              AssetCallback onReadFinished, bool requestIns);
    static int LoadAssetSync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                             AssetCallback onReadFinished, bool requestIns);
    static void LoadAssetArrayAsync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                                    ArrayCallback onReadFinished);
    static void LoadAssetArraySync(const LifeRef* lifeRef, const std::string& bundleName, const std::string& kind,
                                   ArrayCallback onReadFinished);
    // Elements of another kind become null; no array gives no array.
    static void HandleObjectArrayToGenericityArray(const std::vector<engine::Object*>* objects, const std::string& kind,
                                                   const ArrayCallback& onReadFinished);

    // The typed members.
    static int LoadPrefabAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb, bool requestIns);
    static int LoadPrefabSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb, bool requestIns);
    static int LoadSpriteAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb);
    static int LoadSpriteSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb);
    static int LoadAtlasAsync(const LifeRef* lifeRef, const std::string& atlasName, const std::string& spriteName,
                              AssetCallback cb);
    static int LoadAtlasSync(const LifeRef* lifeRef, const std::string& atlasName, const std::string& spriteName,
                             AssetCallback cb);
    static int LoadAudioClipAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb);
    static int LoadAudioClipSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb);
    static int LoadFontAsync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb);
    static int LoadFontSync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb);
    static int LoadTMP_FontAssetAsync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb);
    static int LoadTMP_FontAssetSync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb);

    static std::shared_ptr<BinaryBundle> LoadMergeBytesAsync(const std::string& bundleName);
    static std::optional<std::vector<uint8_t>> LoadAllBytesAsync(const std::string& bundleName);
    // A name holding "..", a backslash or a rooted path is refused before it is joined to a folder.
    static std::optional<std::vector<uint8_t>> LoadStreamingBytesSync(const std::string& assetName,
                                                                      const std::string& subDir);
    static void LoadBundle(const LifeRef* lifeRef, const std::string& bundleName, BundleCallback onReadFinished,
                           bool isSync);
    static void PreReadBundle(const LifeRef* lifeRef, const std::string& bundleName, BundleCallback onReadFinished,
                              bool isSync, bool uptLifeRef);
    static void AddLifeRef(const LifeRef& lifeRef, const std::string& assetName);
    static void UnloadBundleOnly(const std::string& bundleName, bool isForce);
    static void UnloadAsset(engine::Object* asset);
    static void UnloadUnUseResources();

    static bool IsSafeFileName(const std::string& name);
};

namespace AssetKind {
inline constexpr const char* AudioClip = "audioclip";
inline constexpr const char* Font = "font";
inline constexpr const char* TmpFont = "tmpfont";
}  // namespace AssetKind

}  // namespace AssetBundleMgr
