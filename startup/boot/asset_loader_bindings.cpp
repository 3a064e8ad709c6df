/*
 * Offers the static asset and bundle loading calls to Lua, and installs two hooks that connect the
 * loader to start-up and to the level scene's release. In a typical load, the script's game object
 * becomes an optional life reference, passed to the loader by pointer, and the Lua callback is
 * wrapped so that it receives the type the script expects. ToAsset, ToPrefab and ToBundle do that
 * wrapping; AssetLoad builds the whole binding for loads that share one signature. The hooks do
 * nothing until their owner calls them.
 */
#include "startup/boot/asset_loader_bindings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/bundles/asset_bundle_loader.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/formats/binary_bundle.h"
#include "engine/game_object.h"
#include "match3/scene/game_scene.h"
#include "services/lua/binding/lua_binding.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/boot/boot_content_hooks.h"

namespace {

using AssetBundleMgr::AssetBundleLoader;
using AssetBundleMgr::LifeRef;
using engine::Asset;
using engine::GameObject;
using AssetCb = std::function<void(Asset*, int)>;
using PrefabCb = std::function<void(GameObject*, int)>;

// A life reference from Lua: a scene object, or nothing.
std::optional<LifeRef> Life(GameObject* lifeRef) {
    // A script may pass nil to load without tying the result to an object; Ptr then turns the
    // empty optional into a null pointer.
    if (!lifeRef) return std::nullopt;
    return LifeRef(lifeRef);
}
// The pointer leads into the caller's optional and is valid only while that optional lives. Each
// binding therefore keeps it in a local named life until the loader call has returned.
const LifeRef* Ptr(const std::optional<LifeRef>& l) { return l ? &*l : nullptr; }

// A null object, or one that is not an Asset, becomes null through dynamic_cast, and the callback
// still runs with the id. The script thus always learns the outcome: in the tests a sprite missing
// from an atlas arrives with id -1. An absent callback is allowed and makes the wrapper do
// nothing.
AssetBundleLoader::AssetCallback ToAsset(AssetCb cb) {
    return [cb](engine::Object* o, int id) {
        if (cb) cb(dynamic_cast<Asset*>(o), id);
    };
}
// Same rules as ToAsset, but the cast is to GameObject, the type that prefab callbacks take.
AssetBundleLoader::AssetCallback ToPrefab(PrefabCb cb) {
    return [cb](engine::Object* o, int id) {
        if (cb) cb(dynamic_cast<GameObject*>(o), id);
    };
}

using TypedLoad = int (*)(const LifeRef*, const std::string&, AssetBundleLoader::AssetCallback);
// Takes the loader function as a pointer, so one lambda serves the sprite, audio clip and font
// loads, each in both forms. Prefab loads have an extra flag and atlas loads a second name, so
// they do not fit TypedLoad and are written out below.
auto AssetLoad(TypedLoad load) {
    return [load](GameObject* lifeRef, std::string name, AssetCb cb) {
        auto life = Life(lifeRef);
        return load(Ptr(life), name, ToAsset(std::move(cb)));
    };
}

using BundleCb = std::function<void(std::optional<std::string>)>;
// Scripts get the bundle's name, not the bundle itself, and nil when there is none.
AssetBundleLoader::BundleCallback ToBundle(BundleCb cb) {
    return [cb](const engine::AssetBundlePtr& b) {
        if (cb) cb(b ? std::optional<std::string>(b->name()) : std::nullopt);
    };
}

}  // namespace

// Registers Asset and BinaryBundle next to the loader itself. GameObject is not registered here,
// so scripts that read members of a loaded prefab need that class from elsewhere; the tests
// register their own.
void InstallAssetLoaderBindings(Lua::Env& env) {
    Lua::Class<Asset>(env, "Asset")
        .Property("name", [](Asset* a) { return a->name(); })
        .Property("kind", [](Asset* a) { return a->kind(); })
        .Property("text", [](Asset* a) { return a->text(); });
    Lua::Class<AssetBundleMgr::BinaryBundle>(env, "BinaryBundle")
        .Method("ContainsAsset", [](AssetBundleMgr::BinaryBundle* b, std::string name) { return b->ContainsAsset(name); })
        .Method("LoadAsset", [](AssetBundleMgr::BinaryBundle* b, std::string name) { return b->LoadAsset(name); });
    Lua::Class<AssetBundleLoader>(env, "AssetBundleLoader")
        .Static("LoadPrefabAsync",
                [](GameObject* lifeRef, std::string name, PrefabCb cb, bool requestIns) {
                    auto life = Life(lifeRef);
                    return AssetBundleLoader::LoadPrefabAsync(Ptr(life), name, ToPrefab(std::move(cb)), requestIns);
                })
        .Static("LoadPrefabSync",
                [](GameObject* lifeRef, std::string name, PrefabCb cb, bool requestIns) {
                    auto life = Life(lifeRef);
                    return AssetBundleLoader::LoadPrefabSync(Ptr(life), name, ToPrefab(std::move(cb)), requestIns);
                })
        .Static("LoadSpriteAsync", AssetLoad(&AssetBundleLoader::LoadSpriteAsync))
        .Static("LoadSpriteSync", AssetLoad(&AssetBundleLoader::LoadSpriteSync))
        .Static("LoadAtlasAsync",
                [](GameObject* lifeRef, std::string atlas, std::string sprite, AssetCb cb) {
                    auto life = Life(lifeRef);
                    return AssetBundleLoader::LoadAtlasAsync(Ptr(life), atlas, sprite, ToAsset(std::move(cb)));
                })
        .Static("LoadAtlasSync",
                [](GameObject* lifeRef, std::string atlas, std::string sprite, AssetCb cb) {
                    auto life = Life(lifeRef);
                    return AssetBundleLoader::LoadAtlasSync(Ptr(life), atlas, sprite, ToAsset(std::move(cb)));
                })
        .Static("LoadAudioClipAsync", AssetLoad(&AssetBundleLoader::LoadAudioClipAsync))
        .Static("LoadAudioClipSync", AssetLoad(&AssetBundleLoader::LoadAudioClipSync))
        .Static("LoadFontAsync", AssetLoad(&AssetBundleLoader::LoadFontAsync))
        .Static("LoadFontSync", AssetLoad(&AssetBundleLoader::LoadFontSync))
        .Static("LoadTMP_FontAssetAsync", AssetLoad(&AssetBundleLoader::LoadTMP_FontAssetAsync))
        .Static("LoadTMP_FontAssetSync", AssetLoad(&AssetBundleLoader::LoadTMP_FontAssetSync))
        .Static("LoadMergeBytesAsync", [](std::string name) { return AssetBundleLoader::LoadMergeBytesAsync(name); })
        .Static("LoadAllBytesAsync", [](std::string name) { return AssetBundleLoader::LoadAllBytesAsync(name); })
        .Static("LoadStreamingBytesSync",
                [](std::string name, std::string subDir) { return AssetBundleLoader::LoadStreamingBytesSync(name, subDir); })
        .Static("LoadBundle",
                [](GameObject* lifeRef, std::string name, BundleCb cb, bool isSync) {
                    auto life = Life(lifeRef);
                    // Unlike the typed loads, which return the loader's int to the script, this
                    // call reports through the callback alone.
                    AssetBundleLoader::LoadBundle(Ptr(life), name, ToBundle(std::move(cb)), isSync);
                })
        .Static("PreReadBundle",
                [](GameObject* lifeRef, std::string name, BundleCb cb, bool isSync, bool uptLifeRef) {
                    auto life = Life(lifeRef);
                    AssetBundleLoader::PreReadBundle(Ptr(life), name, ToBundle(std::move(cb)), isSync, uptLifeRef);
                })
        .Static("AddLifeRef",
                [](GameObject* lifeRef, std::string name) {
                    // The loader takes a LifeRef here, not a pointer that could be null, so a nil
                    // object is filtered out and the call has no effect.
                    if (lifeRef) AssetBundleLoader::AddLifeRef(LifeRef(lifeRef), name);
                })
        .Static("UnloadBundleOnly", [](std::string name, bool isForce) { AssetBundleLoader::UnloadBundleOnly(name, isForce); })
        .Static("UnloadAsset", [](Asset* asset) { AssetBundleLoader::UnloadAsset(asset); })
        .Static("UnloadUnUseResources", [] { AssetBundleLoader::UnloadUnUseResources(); });
}

void InstallAssetLoaderStart(BootContentHooks& hooks) {
    // The load-moment callback is set before the manager starts, so loads made during
    // initialisation are reported too. CheckABMode comes before InitMgr, so that the manager is
    // initialised with the mode already settled.
    hooks.startAssetLoader = [] {
        // Load moments go to the loading stopwatch (stream 1, moment 1008).
        AssetBundleMgr::ResourceItem::AssetLoadMoment = [](const std::string& text) {
            // The stopwatch is looked up at each moment, not once at installation, so one created
            // later is still used. Without one the moment is dropped.
            if (auto* watch = ProcessStreamWatchManager::Instance()) watch->Watch(1, 1008, {text});
        };
        auto* mgr = AssetBundleMgr::LoadAssetMgr::Instance();
        mgr->CheckABMode();
        mgr->InitMgr();
    };
}

void InstallLevelReleaseUnload() {
    // The scene calls through a static slot, so it needs no knowledge of the loader. Installing
    // replaces whatever the slot held.
    Core::GameScene::unloadUnUseResources = [] { AssetBundleLoader::UnloadUnUseResources(); };
}
