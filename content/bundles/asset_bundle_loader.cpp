/*
 * Gives callers typed ways to load assets, arrays, bundles and raw bytes, nearly all of them
 * resting on the one LoadAssetMgr instance. The calls for prefabs, sprites, atlases, audio and
 * fonts end in LoadAssetAsync or LoadAssetSync, which choose between bundle loading and the
 * editor-only path by AB_MODE. Atlas and font calls wrap the caller's callback first, to pick out
 * a sprite or settle the id reported on failure. Raw byte reads go their own way: the name is
 * checked, the file located, and the content read from disk or through IOTool before the call
 * returns.
 */
#include "content/bundles/asset_bundle_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/formats/binary_bundle.h"
#include "content/runtime/io_tool.h"
#include "engine/application.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {

std::string AssetBundleLoaderLower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// An empty file gives an empty vector, not nullopt, so callers can tell it from a failure. error
// may be null.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open";
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "read failed";
        return std::nullopt;
    }
    return bytes;
}

// The answer of a font load: an existing font with its id, else nothing and -1.
AssetBundleLoader::AssetCallback FontAnswer(AssetBundleLoader::AssetCallback cb) {
    // The wrapper itself is never empty, even around an empty cb, so the manager cannot tell that
    // there is no listener; the test has to be made here.
    return [cb](engine::Object* font, int id) {
        if (!cb) return;
        if (font)
            cb(font, id);
        else
            cb(nullptr, -1);
    };
}

// Sprites lie in the atlas's own bundle under "atlas#sprite": an atlas asset named icons and the
// sprite coin give icons#coin. The bundle is found by the requested atlas name, but the prefix
// comes from the loaded asset's name. Null when the object is no engine::Asset, has no bundle, or
// the bundle lacks the sprite.
engine::Object* SpriteOfAtlas(const std::string& atlasName, engine::Object* atlas, const std::string& spriteName) {
    auto* a = dynamic_cast<engine::Asset*>(atlas);
    if (!a) return nullptr;
    auto item = LoadAssetMgr::Instance()->GetResourceItemByAssetName(atlasName);
    if (!item || !item->Bundle()) return nullptr;
    const std::string name = a->name() + "#" + spriteName;
    return item->Bundle()->Contains(name) ? item->Bundle()->LoadAsset(name, AssetKind::Sprite) : nullptr;
}

}  // namespace

// The returned id comes from the manager, on either path. The kind is passed on only when loading
// from bundles.
int AssetBundleLoader::LoadAssetAsync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                                      AssetCallback onReadFinished, bool requestIns) {
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    if (!LoadAssetMgr::AB_MODE) return mgr->AssetLoadEditorOnly(lifeRef, assetName, nullptr, false, requestIns);
    return mgr->LoadAsyncId(lifeRef, assetName, kind, std::move(onReadFinished), requestIns);
}

int AssetBundleLoader::LoadAssetSync(const LifeRef* lifeRef, const std::string& assetName, const std::string& kind,
                                     AssetCallback onReadFinished, bool requestIns) {
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    // Same call as in the async version except for the flag, which is true here to ask for a
    // synchronous load.
    if (!LoadAssetMgr::AB_MODE) return mgr->AssetLoadEditorOnly(lifeRef, assetName, nullptr, true, requestIns);
    return mgr->LoadSyncId(lifeRef, assetName, kind, std::move(onReadFinished), requestIns);
}

// Filters by kind but keeps length and positions: a sprite and a font filtered for sprites give
// the sprite and a null. An empty kind keeps all objects, and a null array is passed on as null.
void AssetBundleLoader::HandleObjectArrayToGenericityArray(const std::vector<engine::Object*>* objects,
                                                           const std::string& kind, const ArrayCallback& onReadFinished) {
    if (!onReadFinished) return;
    if (!objects) {
        onReadFinished(nullptr);
        return;
    }
    std::vector<engine::Object*> typed(objects->size(), nullptr);
    for (size_t i = 0; i < objects->size(); ++i)
        if ((*objects)[i] && (kind.empty() || AssetKind::Of((*objects)[i]) == kind)) typed[i] = (*objects)[i];
    // The array is a local, so the pointer is good only during the callback; a listener that needs
    // it later has to copy it.
    onReadFinished(&typed);
}

void AssetBundleLoader::LoadAssetArrayAsync(const LifeRef* lifeRef, const std::string& bundleName,
                                            const std::string& kind, ArrayCallback onReadFinished) {
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    if (!LoadAssetMgr::AB_MODE) {
        mgr->AssetLoadArrayEditorOnly(lifeRef, bundleName, onReadFinished);
        return;
    }
    // The callback may run after this function has returned, so kind and the listener are captured
    // by value. The whole bundle is loaded and the kind filter applied to the result.
    mgr->LoadArrayAsync(lifeRef, bundleName, {}, [kind, onReadFinished](const std::vector<engine::Object*>* all) {
        HandleObjectArrayToGenericityArray(all, kind, onReadFinished);
    });
}

void AssetBundleLoader::LoadAssetArraySync(const LifeRef* lifeRef, const std::string& bundleName,
                                           const std::string& kind, ArrayCallback onReadFinished) {
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    if (!LoadAssetMgr::AB_MODE) {
        mgr->AssetLoadArrayEditorOnly(lifeRef, bundleName, onReadFinished);
        return;
    }
    mgr->LoadArraySync(lifeRef, bundleName, {}, [kind, onReadFinished](const std::vector<engine::Object*>* all) {
        HandleObjectArrayToGenericityArray(all, kind, onReadFinished);
    });
}

// Prefab loads let the caller choose requestIns; the sprite, atlas, audio and font calls below fix
// it at true.
int AssetBundleLoader::LoadPrefabAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb,
                                       bool requestIns) {
    return LoadAssetAsync(lifeRef, assetName, engine::AssetBundle::kTemplateKind, std::move(cb), requestIns);
}
int AssetBundleLoader::LoadPrefabSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb,
                                      bool requestIns) {
    return LoadAssetSync(lifeRef, assetName, engine::AssetBundle::kTemplateKind, std::move(cb), requestIns);
}
int AssetBundleLoader::LoadSpriteAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb) {
    return LoadAssetAsync(lifeRef, assetName, AssetKind::Sprite, std::move(cb), true);
}
int AssetBundleLoader::LoadSpriteSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb) {
    return LoadAssetSync(lifeRef, assetName, AssetKind::Sprite, std::move(cb), true);
}

// Loads the atlas, then takes the sprite from its bundle. The callback sees one of three answers:
// the sprite with the atlas's load id, null with the manager's id when the atlas failed, or null
// with -1 when only the sprite is missing. The return value is the id of the atlas load.
int AssetBundleLoader::LoadAtlasAsync(const LifeRef* lifeRef, const std::string& atlasName,
                                      const std::string& spriteName, AssetCallback cb) {
    return LoadAssetAsync(lifeRef, atlasName, AssetKind::SpriteAtlas,
                          [atlasName, spriteName, cb](engine::Object* atlas, int id) {
                              if (!cb) return;
                              if (!atlas) {
                                  cb(nullptr, id);
                                  return;
                              }
                              engine::Object* sprite = SpriteOfAtlas(atlasName, atlas, spriteName);
                              cb(sprite, sprite ? id : -1);
                          },
                          true);
}

// Unlike the async version, a missing atlas is reported with -1 here as well, whatever id the
// manager gave.
int AssetBundleLoader::LoadAtlasSync(const LifeRef* lifeRef, const std::string& atlasName,
                                     const std::string& spriteName, AssetCallback cb) {
    return LoadAssetSync(lifeRef, atlasName, AssetKind::SpriteAtlas,
                         [atlasName, spriteName, cb](engine::Object* atlas, int id) {
                             if (!cb) return;
                             engine::Object* sprite = atlas ? SpriteOfAtlas(atlasName, atlas, spriteName) : nullptr;
                             cb(sprite, sprite ? id : -1);
                         },
                         true);
}

int AssetBundleLoader::LoadAudioClipAsync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb) {
    return LoadAssetAsync(lifeRef, assetName, AssetKind::AudioClip, std::move(cb), true);
}
int AssetBundleLoader::LoadAudioClipSync(const LifeRef* lifeRef, const std::string& assetName, AssetCallback cb) {
    return LoadAssetSync(lifeRef, assetName, AssetKind::AudioClip, std::move(cb), true);
}
// All four font calls go through FontAnswer, so a failed load reaches the listener as null with
// -1.
int AssetBundleLoader::LoadFontAsync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb) {
    return LoadAssetAsync(lifeRef, fontName, AssetKind::Font, FontAnswer(std::move(cb)), true);
}
int AssetBundleLoader::LoadFontSync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb) {
    return LoadAssetSync(lifeRef, fontName, AssetKind::Font, FontAnswer(std::move(cb)), true);
}
int AssetBundleLoader::LoadTMP_FontAssetAsync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb) {
    return LoadAssetAsync(lifeRef, fontName, AssetKind::TmpFont, FontAnswer(std::move(cb)), true);
}
int AssetBundleLoader::LoadTMP_FontAssetSync(const LifeRef* lifeRef, const std::string& fontName, AssetCallback cb) {
    return LoadAssetSync(lifeRef, fontName, AssetKind::TmpFont, FontAnswer(std::move(cb)), true);
}

// Accepts relative names, subfolders with forward slashes included, such as a/b.bytes. Empty
// names, absolute paths, backslashes and drive letters are refused.
bool AssetBundleLoader::IsSafeFileName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    // Stricter than the loop above: a..b has no part equal to two dots, yet it is refused here.
    return name.find("..") == std::string::npos;
}

// Despite the name, the read is finished when this returns. nullopt covers a refused name, a name
// without a row, a PAD row and a failed read alike.
std::optional<std::vector<uint8_t>> AssetBundleLoader::LoadAllBytesAsync(const std::string& bundleName) {
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    // Outside bundle mode there is no bundle file to read.
    if (!LoadAssetMgr::AB_MODE) return std::nullopt;
    if (!IsSafeFileName(bundleName)) {
        engine::LogConsole::Write(engine::LogType::Error, "LoadAllBytesAsync: refused name " + bundleName);
        return std::nullopt;
    }
    // Drops folders and the last extension only, then lowers the case: Levels/Map.AB.bytes is
    // looked up as map.ab.
    const std::string stem = std::filesystem::path(bundleName).stem().string();
    RES_ITEM_DATA* row = mgr->GetResourceFullPath(AssetBundleLoaderLower(stem));
    if (!row || row->resPathType == RES_PATH_TYPE::PAD) return std::nullopt;
    const std::string root = engine::Application::streamingAssetsPath();
    // A starts-with test. Files under the streaming root are read through IOTool, which is given a
    // path relative to it; others are opened directly.
    if (row->resFullPath.rfind(root, 0) == 0) {
        std::string rel = row->resFullPath.substr(root.size());
        // Drops the separator: with root /app/assets, /app/assets/b/x.ab becomes b/x.ab. The test
        // is needed because substr(1) throws on an empty string.
        if (!rel.empty()) rel = rel.substr(1);
        return IOTool::GetAssetData(rel);
    }
    return ReadWhole(row->resFullPath, nullptr);
}

std::shared_ptr<BinaryBundle> AssetBundleLoader::LoadMergeBytesAsync(const std::string& bundleName) {
    auto bytes = LoadAllBytesAsync(bundleName);
    if (!bytes) return nullptr;
    // The bytes are moved into shared, constant storage, so a large bundle is not copied on the
    // way.
    return BinaryBundle::Load(std::make_shared<const BinaryBundle::Bytes>(std::move(*bytes)));
}

// Looks in the local bundle folder first and in the packaged data second, so a local file takes
// precedence. subDir applies to the packaged path only; the local lookup uses the bare asset name.
std::optional<std::vector<uint8_t>> AssetBundleLoader::LoadStreamingBytesSync(const std::string& assetName,
                                                                              const std::string& subDir) {
    if (!LoadAssetMgr::AB_MODE) return LoadAllBytesAsync(assetName);
    // An empty subDir means no subfolder and has to be let through separately, since
    // IsSafeFileName refuses empty names.
    if (!IsSafeFileName(assetName) || (!subDir.empty() && !IsSafeFileName(subDir))) {
        engine::LogConsole::Write(engine::LogType::Error, "LoadStreamingBytesSync: refused name " + subDir + "/" + assetName);
        return std::nullopt;
    }
    const std::string path = AssetBundleUtility::LocalAssetBundlePath() + "/" + assetName;
    std::error_code ec;
    // The error_code form does not throw; a missing file or a folder of that name simply leads on
    // to the packaged copy.
    if (std::filesystem::is_regular_file(path, ec)) {
        std::string error;
        if (auto bytes = ReadWhole(path, &error)) return bytes;
        // A local file that exists but cannot be read is logged, and the packaged copy is still
        // tried.
        engine::LogConsole::Write(engine::LogType::Error,
                                  "LoadStreamingBytesSync: " + assetName + " - " + path + ", " + error);
    }
    std::string packaged = subDir.empty() ? assetName : subDir + "/" + assetName;
    std::replace(packaged.begin(), packaged.end(), '\\', '/');
    return IOTool::GetAssetData(packaged);
}

void AssetBundleLoader::LoadBundle(const LifeRef* lifeRef, const std::string& bundleName, BundleCallback onReadFinished,
                                   bool isSync) {
    // Bundle names are lowered before they reach the manager, here and in the preload and unload
    // calls, so callers may use any case. The last argument is uptLifeRef, fixed at false;
    // PreReadBundle lets the caller set it.
    LoadAssetMgr::Instance()->PreLoadBundle(lifeRef, AssetBundleLoaderLower(bundleName), std::move(onReadFinished), isSync, false);
}

void AssetBundleLoader::PreReadBundle(const LifeRef* lifeRef, const std::string& bundleName,
                                      BundleCallback onReadFinished, bool isSync, bool uptLifeRef) {
    LoadAssetMgr::Instance()->PreLoadBundle(lifeRef, AssetBundleLoaderLower(bundleName), std::move(onReadFinished), isSync, uptLifeRef);
}

void AssetBundleLoader::AddLifeRef(const LifeRef& lifeRef, const std::string& assetName) {
    // Outside bundle mode this does nothing.
    if (LoadAssetMgr::AB_MODE) LoadAssetMgr::Instance()->AddLifeRef(lifeRef, assetName);
}

void AssetBundleLoader::UnloadBundleOnly(const std::string& bundleName, bool isForce) {
    LoadAssetMgr::Instance()->UnloadBundleOnly(AssetBundleLoaderLower(bundleName), isForce);
}

void AssetBundleLoader::UnloadAsset(engine::Object* asset) { engine::AssetBundle::UnloadAsset(asset); }

void AssetBundleLoader::UnloadUnUseResources() { LoadAssetMgr::Instance()->ImmediatelyUnload(); }

}  // namespace AssetBundleMgr
