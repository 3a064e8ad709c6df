/*
 * Loads assets, text and raw bytes by key through engine::AssetPackage, and reads streaming files
 * through engine::FileReader. The asset and text loads funnel into LoadAssetAsync or
 * LoadAssetSync, which map the key with KeyToPath, start the package's load, check the outcome
 * with CheckAndLogError and then run the callback; prefab and atlas loads slip an adapter in front
 * of that callback. Function-local statics hold the folder override and the sprite requests that
 * belong to atlas requests. InstallPackageHooks has to run before bundle errors, on-demand
 * downloads and bundle timings reach the handlers here.
 */
#include "content/loading/bundle_asset_loader.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "content/bundles/asset_bundle_loader.h"
#include "content/requests/keyed_asset_loader.h"
#include "content/runtime/contained_path.h"
#include "content/runtime/file_info_cache_manager.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {

// Callers pass a key they have just found empty, so the line shows which entry point was called
// with nothing after it. It is silent while logging is off.
void LogEmptyKey(const char* what, const std::string& key) {
    if (ZBDebug::EnableLog.load()) Debug::LogError(std::string(what) + key + " ");
}

// Lets the reads release on one path for success and failure alike: a failed load may still have a
// request to give back, or none at all.
void ReleaseRequest(const engine::AssetRequestPtr& request) {
    if (request) request->Release();
}

// The sub-folder as a packaged path: backslashes become slashes.
std::string PackagedName(const std::string& subFolder, const std::string& fileName) {
    // With "cfg\sub" and "f.txt" the result is "cfg/sub/f.txt". An empty sub-folder gives plain
    // "f.txt", because joining it would put a slash in front and make the path a rooted one.
    std::string name = subFolder.empty() ? fileName : subFolder + "/" + fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::optional<BundleAssetLoader::Bytes> ReadStreaming(const std::string& fileName, const std::string& subFolder) {
    const std::string packagedName = PackagedName(subFolder, fileName);
    // Both names are checked because each is appended to a different folder. The joined name alone
    // is not enough: "cfg" with "../f.txt" resolves to "f.txt" inside the packaged folder, while
    // "../f.txt" by itself climbs out of the download folder.
    if (!IsContainedRelativePath(fileName) || !IsContainedRelativePath(packagedName)) {
        Debug::LogError("LoadStreamingBytesSync: " + fileName + " leaves its folder");
        return std::nullopt;
    }
    Debug::Log("LoadStreamingBytesSync :" + fileName);
    // The sub-folder plays no part here. Downloaded files are looked up by file name alone, so
    // packaged files of the same name in different sub-folders are all overridden by one
    // downloaded file.
    const std::string path = BundleAssetLoader::LocalAssetBundlePath() + "/" + fileName;
    std::error_code ec;
    // The error_code form keeps a failed lookup from throwing: it counts as not existing, as does
    // a directory of that name.
    const bool exists = std::filesystem::is_regular_file(path, ec);
    Debug::Log("LoadStreamingBytesSync :" + path + " " + (exists ? "True" : "False"));
    if (exists) {
        BundleAssetLoader::Bytes bytes;
        // The result r is still in scope in the else branch, which logs its reason. A file that
        // exists but can't be read does not end the search; control falls through to the packaged
        // copy.
        if (auto r = engine::FileReader::ReadAll(path, bytes)) return bytes;
        else
            Debug::LogError("LoadStreamingBytesSync: " + fileName + " - " + path + ", " + r.reason);
    }
    // The application package's copy: the streaming-assets folder headless.
    BundleAssetLoader::Bytes packaged;
    // A file absent from both folders is an ordinary outcome: it gives nullopt and adds no error
    // line here.
    if (engine::FileReader::ReadAll(engine::Application::streamingAssetsPath() + "/" + packagedName, packaged))
        return packaged;
    return std::nullopt;
}

}  // namespace

namespace {
// Built on first use, so it can be called during static initialization of other files without
// depending on their order.
std::optional<std::string>& LocalPathOverride() {
    static std::optional<std::string> path;
    return path;
}
}  // namespace

std::string BundleAssetLoader::LocalAssetBundlePath() {
    // What counts is whether a path was set, not what it holds: a set empty string is returned as
    // it is. The path is worked out again on each call, so a change takes effect from the next
    // read.
    return LocalPathOverride() ? *LocalPathOverride() : engine::Application::persistentDataPath() + "/Bundles";
}

void BundleAssetLoader::SetLocalAssetBundlePath(std::string path) { LocalPathOverride() = std::move(path); }

// The analyzer belongs to KeyedAssetLoader, so paths registered through either loader end up in
// the same place.
xAssetRefBundleAnalyzer& BundleAssetLoader::bundleAnalyzer() { return KeyedAssetLoader::bundleAnalyzer(); }

std::string BundleAssetLoader::KeyToPath(const std::string& key) { return KeyedAssetLoader::KeyToPath(key); }

bool BundleAssetLoader::CheckAndLogError(const engine::AssetRequestPtr& request, bool raw, const std::string& key,
                                         const std::string& path, const std::string& label) {
    if (request && request->result() == engine::AssetRequest::Result::Success) {
        // A successful raw load can still have no bytes. This branch comes before the EnableLog
        // test, which is why its line is written even with logging off; without an error text it
        // reads "Failed:Success,,rawAssetRequest.length == 0".
        if (raw && request->bytes().empty()) {
            Debug::LogError(label + " " + key + ":" + path + " Failed:" + engine::AssetRequest::ResultName(request->result()) + "," +
                            request->error() + ",rawAssetRequest.length == 0");
            return true;
        }
        return false;
    }
    // The load has failed by now whatever the switch says, so this must stay true. On false,
    // LoadBytesSync would go on to read bytes from a request that may be null.
    if (!ZBDebug::EnableLog.load()) return true;
    if (!request) {
        Debug::LogError(label + " " + key + ":" + path + " Failed:" + (raw ? "RawAssetRequest" : "AssetRequest") +
                        " == null");
    } else if (raw) {
        Debug::LogError(label + " " + key + ":" + path + " Failed:" + engine::AssetRequest::ResultName(request->result()) + "," +
                        request->error() + ",length=" + std::to_string(request->bytes().size()) + ",offset=0");
    } else {
        Debug::LogError(label + " " + key + ":" + path + " Failed:" + engine::AssetRequest::ResultName(request->result()) + "," +
                        request->error());
    }
    return true;
}

// The path is registered with the analyzer only while the load is under way, so that
// OnAssetPassiveDownload can name the assets concerned; each way out after AddAsset has to pass a
// RemoveAsset. An empty key or a null request runs the callback inside this call, before it
// returns, so callers can't count on having the returned request by then.
engine::AssetRequestPtr BundleAssetLoader::LoadAssetAsync(const std::string& key, const std::string& kind,
                                                          Callback callback) {
    if (key.empty()) {
        LogEmptyKey("xAssetLoader.LoadAssetAsync assetName = ", key);
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    const std::string path = KeyToPath(key);
    bundleAnalyzer().AddAsset(path);
    auto request = engine::AssetPackage::LoadAssetAsync(path, kind);
    if (!request) {
        bundleAnalyzer().RemoveAsset(path);
        CheckAndLogError(nullptr, false, key, path, "LoadAssetAsync<T>");
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    // The handler is kept by the request itself. Capturing the shared pointer would make the
    // request own itself through its handler, so only a weak one goes in.
    std::weak_ptr<engine::AssetRequest> weak = request;
    request->OnCompleted([key, path, weak, callback = std::move(callback)](engine::AssetRequest& r) {
        // Removed before the callback runs, so a load of the same path started from there adds its
        // entry after this one is gone.
        bundleAnalyzer().RemoveAsset(path);
        auto held = weak.lock();
        CheckAndLogError(held, false, key, path, "LoadAssetAsync<T>");
        if (callback) callback(r.asset(), held);
    });
    return request;
}

// The callback has run by the time this returns, so callers may capture locals by reference. A
// failed load can still return a request, with a null asset, and that request needs releasing too.
// Unlike the asynchronous load, this one registers nothing with the analyzer.
engine::AssetRequestPtr BundleAssetLoader::LoadAssetSync(const std::string& key, const std::string& kind,
                                                         const Callback& callback) {
    if (key.empty()) {
        LogEmptyKey("xAssetLoader.LoadAssetSync assetName = ", key);
        if (callback) callback(nullptr, nullptr);
        return nullptr;
    }
    const std::string path = KeyToPath(key);
    auto request = engine::AssetPackage::LoadAsset(path, kind);
    CheckAndLogError(request, false, key, path, "LoadAssetSync<T>");
    if (callback) callback(request ? request->asset() : nullptr, request);
    return request;
}

namespace {

// Wraps the caller's callback so that a loaded template can be swapped for an instance before the
// caller sees it. The lambda keeps form as a bare pointer and may run much later, so form must
// outlive the load; the callers pass string literals.
BundleAssetLoader::Callback PrefabAdapter(const std::string& key, BundleAssetLoader::Callback callback, bool requestIns,
                                          const char* form) {
    return [key, callback = std::move(callback), requestIns, form](engine::Object* asset,
                                                                   const engine::AssetRequestPtr& request) {
        engine::Object* out = asset;
        // A null asset or one that isn't a GameObject casts to null. It then skips the instancing
        // and reaches the callback unchanged, so a failed load still arrives as null.
        auto* original = dynamic_cast<engine::GameObject*>(asset);
        if (requestIns && original) {
            Statistics().AddLog(std::string("Prefab Instantiate xAssetLoader.") + form + " begin assetName: " + key);
            engine::GameObject* instance = engine::Instantiate(original, nullptr);
            Statistics().AddLog(std::string("Prefab Instantiate xAssetLoader.") + form + " end assetName: " + key);
            // If no instance was made, out still points to the template, and that is what the
            // callback gets.
            if (instance) {
                instance->SetName(original->name());
                out = instance;
            }
        }
        if (callback) callback(out, request);
    };
}

}  // namespace

engine::AssetRequestPtr BundleAssetLoader::LoadPrefabAsync(const std::string& key, Callback callback, bool requestIns) {
    return LoadAssetAsync(key, engine::AssetBundle::kTemplateKind,
                          PrefabAdapter(key, std::move(callback), requestIns, "LoadPrefabAsync"));
}

engine::AssetRequestPtr BundleAssetLoader::LoadPrefabSync(const std::string& key, const Callback& callback,
                                                          bool requestIns) {
    return LoadAssetSync(key, engine::AssetBundle::kTemplateKind,
                         PrefabAdapter(key, callback, requestIns, "LoadPrefabSync"));
}

namespace {

// The sprite requests of the atlas requests handed out, given back with them.
std::unordered_map<const engine::AssetRequest*, engine::AssetRequestPtr>& AtlasSprites() {
    // Keyed by the request's address, which may be reused once the request is gone. An entry
    // therefore has to be erased while its atlas request is still alive, or a later request at
    // that address would find the wrong sprite.
    static std::unordered_map<const engine::AssetRequest*, engine::AssetRequestPtr> held;
    return held;
}

// An atlas holds its sprites as assets of its bundle named "<atlas>#<sprite>".
BundleAssetLoader::Callback AtlasSpriteAdapter(const std::string& key, const std::string& spriteName,
                                               BundleAssetLoader::Callback callback) {
    return [key, spriteName, callback = std::move(callback)](engine::Object* atlas, const engine::AssetRequestPtr& request) {
        engine::Object* sprite = nullptr;
        if (atlas && request) {
            // The atlas key is mapped first and the suffix added to the resulting path: when that
            // path is "Assets/UI/Icons.spriteatlas" and the sprite is "coin", the lookup is for
            // "Assets/UI/Icons.spriteatlas#coin".
            const std::string path = BundleAssetLoader::KeyToPath(key) + "#" + spriteName;
            // Asking first means a sprite the package doesn't know starts no load of its own; it
            // just gets the error line below.
            if (engine::AssetPackage::ContainsAsset(path)) {
                auto spriteRequest = engine::AssetPackage::LoadAsset(path, "sprite");
                if (spriteRequest && spriteRequest->succeeded()) {
                    sprite = spriteRequest->asset();
                    // The sprite has a request of its own that the caller never sees, so it is
                    // parked here until UnloadAtlasSprite. A failed one is released at once, since
                    // nobody else could give it back.
                    AtlasSprites()[request.get()] = std::move(spriteRequest);
                } else if (spriteRequest) {
                    spriteRequest->Release();
                }
            }
            // Reached only with a loaded atlas. When the atlas itself fails, LoadAssetAsync or
            // LoadAssetSync has already dealt with the reporting.
            if (!sprite) Debug::LogError("LoadAtlasSprite " + key + ": no sprite " + spriteName);
        }
        if (callback) callback(sprite, request);
    };
}

}  // namespace

engine::AssetRequestPtr BundleAssetLoader::LoadAtlasSpriteAsync(const std::string& atlasKey, const std::string& spriteName,
                                                                Callback callback) {
    return LoadAssetAsync(atlasKey, "spriteatlas", AtlasSpriteAdapter(atlasKey, spriteName, std::move(callback)));
}

engine::AssetRequestPtr BundleAssetLoader::LoadAtlasSpriteSync(const std::string& atlasKey, const std::string& spriteName,
                                                               const Callback& callback) {
    return LoadAssetSync(atlasKey, "spriteatlas", AtlasSpriteAdapter(atlasKey, spriteName, callback));
}

engine::AssetRequestPtr BundleAssetLoader::LoadSpriteAsync(const std::string& key, Callback callback) {
    return LoadAssetAsync(key, "sprite", std::move(callback));
}
engine::AssetRequestPtr BundleAssetLoader::LoadSpriteSync(const std::string& key, const Callback& callback) {
    return LoadAssetSync(key, "sprite", callback);
}
engine::AssetRequestPtr BundleAssetLoader::LoadAudioClipAsync(const std::string& key, Callback callback) {
    return LoadAssetAsync(key, AssetKind::AudioClip, std::move(callback));
}
engine::AssetRequestPtr BundleAssetLoader::LoadAudioClipSync(const std::string& key, const Callback& callback) {
    return LoadAssetSync(key, AssetKind::AudioClip, callback);
}
engine::AssetRequestPtr BundleAssetLoader::LoadFontAsync(const std::string& fontKey, Callback callback) {
    return LoadAssetAsync(fontKey, AssetKind::Font, std::move(callback));
}
engine::AssetRequestPtr BundleAssetLoader::LoadFontSync(const std::string& fontKey, const Callback& callback) {
    return LoadAssetSync(fontKey, AssetKind::Font, callback);
}
engine::AssetRequestPtr BundleAssetLoader::LoadTMP_FontAssetAsync(const std::string& fontKey, Callback callback) {
    return LoadAssetAsync(fontKey, AssetKind::TmpFont, std::move(callback));
}
engine::AssetRequestPtr BundleAssetLoader::LoadTMP_FontAssetSync(const std::string& fontKey, const Callback& callback) {
    return LoadAssetSync(fontKey, AssetKind::TmpFont, callback);
}

void BundleAssetLoader::AddLoadRecorder(const std::string& key, const std::string& path, bool isAsync,
                                        AssetLoaderRecorder::AssetType type, const std::string& label) {
    if (_loaderRecorder) _loaderRecorder->Log(key, path, isAsync, type, label);
}

// Releases the sprite's request and erases its entry before the atlas goes back, while the address
// used as key is still valid. An atlas request without a parked sprite, as after a failed sprite
// lookup, is simply released. Calling Release directly on an atlas request would leave its
// sprite's request in the map.
void BundleAssetLoader::UnloadAtlasSprite(const engine::AssetRequestPtr& request) {
    if (!request) return;
    if (auto it = AtlasSprites().find(request.get()); it != AtlasSprites().end()) {
        it->second->Release();
        AtlasSprites().erase(it);
    }
    request->Release();
}

// The text is copied out before the release, after which the asset may be gone. A failed load and
// an empty text both give "", so use LoadTextAssetsSync where the difference matters.
std::string BundleAssetLoader::LoadTextSync(const std::string& key) {
    engine::Object* asset = nullptr;
    // Capturing a local by reference works only because LoadAssetSync runs the callback before it
    // returns.
    auto request = LoadAssetSync(key, "text", [&asset](engine::Object* a, const engine::AssetRequestPtr&) { asset = a; });
    auto* text = dynamic_cast<engine::Asset*>(asset);
    std::string out = text ? text->text() : std::string();
    ReleaseRequest(request);
    return out;
}

// Gives nullopt when there is no request or the asset isn't an engine::Asset; a text that loaded
// but is empty gives an empty vector instead.
std::optional<BundleAssetLoader::Bytes> BundleAssetLoader::LoadTextAssetsSync(const std::string& key) {
    auto request = LoadAssetSync(key, "text", nullptr);
    if (!request) return std::nullopt;
    auto* text = dynamic_cast<engine::Asset*>(request->asset());
    std::optional<Bytes> out;
    if (text) out = text->bytes();  // a copy: the asset may be unloaded afterwards
    request->Release();
    return out;
}

// A returned value holds at least one byte, since CheckAndLogError treats a raw file of length 0
// as failed.
std::optional<BundleAssetLoader::Bytes> BundleAssetLoader::LoadBytesSync(const std::string& key) {
    if (key.empty()) {
        LogEmptyKey("xAssetLoader.LoadBytesSync assetName = ", key);
        return std::nullopt;
    }
    const std::string path = KeyToPath(key);
    bundleAnalyzer().AddAsset(path);
    auto request = engine::AssetPackage::LoadRawFile(path);
    bundleAnalyzer().RemoveAsset(path);
    std::optional<Bytes> out;
    // The bytes are copied into out while the request is still held; the release below must stay
    // after this line.
    if (!CheckAndLogError(request, true, key, path, "LoadBytesSync")) out = request->bytes();
    ReleaseRequest(request);
    return out;
}

// The key is taken by value because the coroutine can suspend, and a reference to the caller's
// string might not survive until it resumes.
Framework::Tasks::Task<std::optional<BundleAssetLoader::Bytes>> BundleAssetLoader::LoadBytesAsync(std::string key) {
    if (key.empty()) {
        LogEmptyKey("xAssetLoader.LoadBytesSync assetName = ", key);
        co_return std::nullopt;
    }
    const std::string path = KeyToPath(key);
    bundleAnalyzer().AddAsset(path);
    // The loop below polls for the end of the load, yielding to the scheduler between checks. The
    // path stays registered with the analyzer all that time. A null request skips the loop and is
    // reported as a failure by CheckAndLogError.
    auto request = engine::AssetPackage::LoadRawFileAsync(path);
    while (request && !request->isDone()) co_await Framework::Tasks::CoScheduler::YieldTask();
    bundleAnalyzer().RemoveAsset(path);
    std::optional<Bytes> out;
    if (!CheckAndLogError(request, true, key, path, "LoadBytesSync")) out = request->bytes();
    ReleaseRequest(request);
    co_return out;
}

// Gives null when the bytes can't be loaded. Otherwise they are moved, not copied, into a shared
// read-only buffer for BinaryBundle to parse.
std::shared_ptr<BinaryBundle> BundleAssetLoader::LoadMergeBytesSync(const std::string& key) {
    auto bytes = LoadBytesSync(key);
    if (!bytes) return nullptr;
    return BinaryBundle::Load(std::make_shared<const Bytes>(std::move(*bytes)));
}

// The read is finished before the task is returned, so the caller blocks here for the file access
// and gets a task that already holds its result.
Framework::Tasks::Task<std::optional<BundleAssetLoader::Bytes>> BundleAssetLoader::LoadStreamingBytesSync(
    const std::string& fileName, const std::string& subFolder, int64_t, bool) {
    return Framework::Tasks::Task<std::optional<Bytes>>::FromResult(ReadStreaming(fileName, subFolder));
}

Framework::Tasks::Task<std::string> BundleAssetLoader::LoadStreamingStrSync(const std::string& fileName,
                                                                           const std::string& subFolder) {
    // A missing file and an empty one both come out as ""; LoadStreamingBytesSync keeps them
    // apart.
    auto bytes = ReadStreaming(fileName, subFolder);
    return Framework::Tasks::Task<std::string>::FromResult(bytes ? std::string(bytes->begin(), bytes->end())
                                                                 : std::string());
}

// Asks about the download state of the mapped path and loads nothing. This is a different question
// from the ContainsAsset one asked for atlas sprites.
bool BundleAssetLoader::IsAssetExist(const std::string& key) {
    return engine::AssetPackage::IsDownloaded(KeyToPath(key));
}

void BundleAssetLoader::OnBundleError(const engine::AssetRequest& request) {
    // Without an event manager only the dispatch is skipped; the exception report below goes out
    // either way.
    if (auto* events = Core::Event::EventManager::Instance())
        events->DispatchEvent(Core::Event::GameEventDef::ShowABFailedConfirmUI);
    ZBDebug::LogExceptionWithoutWriting(request.error(), "XAssetLoadError:" + request.error(), nullptr, true);
    // A load log written beside the bundle's path tells more.
    if (!IsContainedRelativePath(request.path())) return;
    Bytes log;
    // The request's path becomes part of a file name, hence the containment check above. A path
    // "a/b" is looked up as "a/b.txt" under the download folder.
    const std::string logPath = engine::AssetPackage::downloadFolder() + "/" + request.path() + ".txt";
    // Having no such log is normal, and then nothing more is reported.
    if (engine::FileReader::ReadAll(logPath, log))
        ZBDebug::LogExceptionWithoutWriting("XassetLog " + request.error(),
                                            "XAssetLoadError: Log \n " + std::string(log.begin(), log.end()), nullptr,
                                            true);
}

void BundleAssetLoader::OnAssetPassiveDownload(const engine::PackageFile& bundle, const std::string& downloadPath,
                                               const std::string& url) {
    if (TestIsLoadingAsset) Debug::LogError("TestDLC ------------------------ dlc资源划分有问题！！资源被动下载触发！！");
    // The assets part lists what the analyzer holds for this bundle at this moment, so it depends
    // on loads registering their paths before they start.
    const std::string report = "DLC -- AssetPassiveDownload isRaw=" + std::string(bundle.raw ? "True" : "False") +
                               ",name=" + bundle.name + ",hash=" + bundle.md5 + ",size=" + std::to_string(bundle.size) +
                               ",downloadPath=" + downloadPath + ",url=" + url + ",assets={" +
                               bundleAnalyzer().GetRelativeAssetsString(bundle.name) + "}";
    // The player's details go only into this log line, and passiveDownloadContext is called only
    // while logging is on. With no provider set, the line shows an empty user and zeros.
    if (ZBDebug::EnableLog.load()) {
        const PassiveDownloadContext context = passiveDownloadContext ? passiveDownloadContext() : PassiveDownloadContext{};
        Debug::Log(report + ",userID=" + context.userId + ",lvl=" + std::to_string(context.level) +
                   ",taskID=" + std::to_string(context.taskId));
    }
    ZBDebug::LogExceptionWithoutWriting(ErrorHandleKey, report, nullptr, true);
}

// Assigns the package's static hooks, replacing whatever was there, so calling it again changes
// nothing. The hooks stay until they are set to something else.
void BundleAssetLoader::InstallPackageHooks() {
    engine::AssetPackage::onBundleError = [](const engine::AssetRequest& r) { OnBundleError(r); };
    engine::AssetPackage::onAssetPassiveDownload = [](const engine::PackageFile& bundle, const std::string& downloadPath,
                                                      const std::string& url) {
        OnAssetPassiveDownload(bundle, downloadPath, url);
    };
    engine::AssetPackage::onBundleLoad = [](const std::string& path, bool end) {
        BundleStatistics& statistics = Statistics().bundleStatistics;
        // The package calls this hook twice for a bundle it opens: first with end false, then with
        // end true.
        end ? statistics.EndLoadBundle(path) : statistics.BeginLoadBundle(path);
    };
}

}  // namespace AssetBundleMgr
