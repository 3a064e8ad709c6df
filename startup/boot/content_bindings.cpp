/*
 * Registers the content system's classes with a Lua environment, so scripts can load assets, read
 * files and reach the bundle paths. InstallContentBindings runs one binder per area, and most
 * entries are thin lambdas that turn optional arguments, out parameters and callback types into
 * what the C++ side takes. Results of asynchronous reads and uploads go back through the
 * main-thread context, by way of Then, AwaitUpload or a Post of their own. The bindings keep no
 * state: scripts read and write the same static members and singletons as C++ code does.
 */
#include "startup/boot/content_bindings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/asset_loader_recorder.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/formats/binary_bundle.h"
#include "content/loading/bundle_asset_loader.h"
#include "content/requests/addressable_manager.h"
#include "content/requests/asset_request_handle.h"
#include "content/requests/lua_res_manager.h"
#include "content/requests/resource_mgr.h"
#include "engine/asset_package.h"
#include "services/lua/binding/lua_binding.h"

namespace {

using AssetBundleMgr::AddressableManager;
using AssetBundleMgr::AssetBundleUtility;
using AssetBundleMgr::BinaryBundle;
using AssetBundleMgr::BundleAssetLoader;
using AssetBundleMgr::LuaResManager;
using AssetBundleMgr::ProtoResManager;
using Bytes = std::vector<uint8_t>;
using Framework::Tasks::Task;

// The task's result to a Lua callback on the main thread, once it completed;
// a faulted task gives the callback the empty value (false, nothing, "").
template <class T>
void Then(Task<T> task, std::function<void(T)> done) {
    // With no callback nothing is attached and the outcome, a fault included, is dropped.
    if (!done) return;
    // The task is captured by value so that its state can still be read inside the completion
    // handler after Then has returned.
    task.OnCompleted([task, done] {
        // T must be default-constructible, as this value is what a faulted task reports: false for
        // bool, no value for an optional, "" for a string. A script therefore cannot tell a fault
        // from a real result of that value.
        T result{};
        if (!task.IsFaulted()) result = task.Result();
        // The completion handler may run on another thread, and the callback enters the Lua state,
        // so the call is posted with its own copy of the result.
        Framework::Tasks::MainThreadContext::Instance().Post([done, result] { done(result); });
    });
}

// Looks at the upload once a frame on the main thread until it answered.
void AwaitUpload(std::shared_ptr<std::future<bool>> sent, std::function<void(bool)> done) {
    // The future is shared through a pointer because std::future can only be moved, while the
    // posted function object and the repeated calls need copies.
    Framework::Tasks::MainThreadContext::Instance().Post([sent, done] {
        // A zero wait only asks for the state and does not block the frame. The future has to come
        // from work that runs by itself: a deferred one never reports ready, and the polling would
        // go on.
        if (sent->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            // This queues another look and returns, so waiting over many frames does not deepen
            // the call stack.
            AwaitUpload(sent, done);
            return;
        }
        bool ok = false;
        // get rethrows an exception stored by the upload. The empty handler leaves ok at false, so
        // the script still gets its answer and the exception does not escape into the main-thread
        // loop.
        try {
            ok = sent->get();
        } catch (const std::exception&) {
        }
        // Already on the main thread here, so the callback is called directly.
        done(ok);
    });
}

// The path functions return references to the stored strings, so assigning a property from Lua
// changes the path for the C++ code as well. Entries given only a getter, such as the version file
// names and the config names, have no setter registered.
void BindUtility(Lua::Env& env) {
    using U = AssetBundleUtility;
    // The constants are turned into std::string inside the getters, so the script is handed a
    // string value and not a raw character pointer.
    Lua::Class<U>(env, "AssetBundleUtility")
        .StaticProperty("AssetPath", [] { return std::string(U::AssetPath); })
        .StaticProperty("RESOURCE_CHECKSUM_KEY", [] { return std::string(U::RESOURCE_CHECKSUM_KEY); })
        .StaticProperty("AssetPackDeliveryConfig", [] { return std::string(U::AssetPackDeliveryConfig); })
        .StaticProperty("StreamingAssetsConfig", [] { return std::string(U::StreamingAssetsConfig); })
        .StaticProperty("LocalAssetBundlePath", [] { return U::LocalAssetBundlePath(); },
                        [](std::string p) { U::LocalAssetBundlePath() = std::move(p); })
        .StaticProperty("StreamingAssetBundlePath", [] { return U::StreamingAssetBundlePath(); },
                        [](std::string p) { U::StreamingAssetBundlePath() = std::move(p); })
        .StaticProperty("AssetsRoot", [] { return U::AssetsRoot(); }, [](std::string p) { U::AssetsRoot() = std::move(p); })
        .StaticProperty("HotPatchFilePath", [] { return U::HotPatchFilePath(); },
                        [](std::string p) { U::HotPatchFilePath() = std::move(p); })
        .StaticProperty("abExtension", [] { return U::abExtension; }, [](std::string e) { U::abExtension = std::move(e); })
        .StaticProperty("AbEncyption", [] { return U::AbEncyption; }, [](bool on) { U::AbEncyption = on; })
        .StaticProperty("VersionFileName", [] { return U::VersionFileName(); })
        .StaticProperty("NextVersionFileName", [] { return U::NextVersionFileName(); })
        .Static("GetMD5HashFromFile", [](const std::string& path) { return U::GetMD5HashFromFile(path); })
        .Static("CheckMd5", [](const std::string& path) { return U::CheckMd5(path); })
        .Static("Encrypt", [](const Bytes& bytes, const std::string& key) { return U::Encrypt(bytes, key); })
        .Static("Decrypt", [](const Bytes& bytes, const std::string& key) { return U::Decrypt(bytes, key); })
        .Static("GetPlatformName", [] { return U::GetPlatformName(); })
        .Static("IsDownloadingResource", [] { return U::IsDownloadingResource(); })
        .Static("GetNameRemoveMD5", [](const std::string& name) { return U::GetNameRemoveMD5(name); });
}

// Covers the binary containers and the two singletons that serve Lua scripts and proto files from
// them. Loading is asynchronous with a bool callback, while fetching a file's data by name returns
// directly, so scripts wait for the load's callback before they ask for data.
void BindContainers(Lua::Env& env) {
    // LoadAsset goes through a lambda with only the name as argument, while Contains and
    // IsLoadedAllAssets are bound as plain member pointers.
    Lua::Class<BinaryBundle>(env, "BinaryBundle")
        .Method("Contains", &BinaryBundle::Contains)
        .Method("LoadAsset", [](BinaryBundle* b, const std::string& name) { return b->LoadAsset(name); })
        .Method("IsLoadedAllAssets", &BinaryBundle::IsLoadedAllAssets);

    using L = LuaResManager;
    using Done = std::function<void(bool)>;
    // The load methods pass their task to Then, so the callback gets false both for a load that
    // reported failure and for one that faulted. LoadNativeBinaryMergeFileList has one more C++
    // parameter, which scripts cannot set and which is passed as null.
    Lua::Class<L>(env, "LuaResManager")
        .StaticProperty("Instance", [] { return L::Instance(); })
        .StaticProperty("MergeFileName", [] { return std::string(L::MergeFileName); })
        .StaticProperty("BootingUpMergeFileName", [] { return std::string(L::BootingUpMergeFileName); })
        .Field("mergeFileList", &L::mergeFileList)
        .Method("LoadBootingUpLua", [](L* l, Done done) { Then(l->LoadBootingUpLua(), done); })
        .Method("LoadLua", [](L* l, Done done) { Then(l->LoadLua(), done); })
        .Method("LoadNativeBinaryMergeFileList",
                [](L* l, std::vector<std::string> names, Done done) { Then(l->LoadNativeBinaryMergeFileList(names, nullptr), done); })
        .Method("GetLuaFileData", [](L* l, const std::string& name) { return l->GetLuaFileData(name); })
        .Property("LuaBootingUpMode", [](L* l) { return l->LuaBootingUpMode(); })
        .Method("ReleaseUnusedBinaryBundle", &L::ReleaseUnusedBinaryBundle)
        .Method("ReleaseBinaryBundle", &L::ReleaseBinaryBundle)
        .Method("ClearLuaData", &L::ClearLuaData);

    using P = ProtoResManager;
    // Follows the same pattern as LuaResManager: Instance gives the shared object, the load
    // answers through Then, and GetProtoFileData returns its data at once.
    Lua::Class<P>(env, "ProtoResManager")
        .StaticProperty("Instance", [] { return P::Instance(); })
        .StaticProperty("MergeFileName", [] { return std::string(P::MergeFileName); })
        .Method("LoadBinaryProtoMergeFile", [](P* p, Done done) { Then(p->LoadBinaryProtoMergeFile(), done); })
        .Method("GetProtoFileData", [](P* p, const std::string& name) { return p->GetProtoFileData(name); })
        .Method("ReleaseUnusedBinaryBundle", &P::ReleaseUnusedBinaryBundle)
        .Method("ReleaseUnusedMainBinaryBundle", &P::ReleaseUnusedMainBinaryBundle);
}

// The direct loads take a canBeNull flag from the script and pass it on unchanged. Only the
// asynchronous read needs code of its own, because it reports two values.
void BindAddressable(Lua::Env& env) {
    using A = AddressableManager;
    // TryLoadMergeFileInDebugMode fills an out parameter in C++. Its binding returns that bundle
    // instead, which is null when the call did not set one.
    Lua::Class<A>(env, "AddressableManager")
        .StaticProperty("IsFastestMode", [] { return A::IsFastestMode(); })
        .Static("LoadNativeText", [](const std::string& address, bool canBeNull) { return A::LoadNativeText(address, canBeNull); })
        .Static("LoadNativeBytes", [](const std::string& address, bool canBeNull) { return A::LoadNativeBytes(address, canBeNull); })
        .Static("LoadBinaryBundleAsset",
                [](const std::string& address, bool canBeNull) { return A::LoadBinaryBundleAsset(address, canBeNull); })
        // The callback gets the bytes and the error text (empty on success).
        .Static("LoadNativeBinaryAssetAsync",
                [](const std::string& address, std::function<void(std::optional<Bytes>, std::string)> done) {
                    // Unlike in Then, the check comes before the task is created, so without a
                    // callback the read is not even asked for.
                    if (!done) return;
                    auto task = A::LoadNativeBinaryAssetAsync(address);
                    // Then passes a single value, and a faulted task would arrive there as an
                    // empty result with no error text. This handler builds the bytes and the error
                    // as a pair instead.
                    task.OnCompleted([task, done] {
                        std::optional<Bytes> bytes;
                        // This text stays only when the task faulted; otherwise the result's own
                        // error replaces it. So a fault also gives a non-empty error, and scripts
                        // can decide on the text alone.
                        std::string error = "the read failed";
                        if (!task.IsFaulted()) {
                            auto result = task.Result();
                            error = result.Error;
                            // Bytes are handed over only with an empty error, so data from a
                            // failed read does not reach the script. A successful read of an empty
                            // file gives a present but empty value, which differs from no value.
                            if (error.empty()) bytes = std::move(result.Result);
                        }
                        // Posted for the same reason as in Then: the callback enters Lua and has
                        // to run on the main thread.
                        Framework::Tasks::MainThreadContext::Instance().Post([done, bytes, error] { done(bytes, error); });
                    });
                })
        .Static("TryLoadMergeFileInDebugMode", [](const std::string& fileName) {
            std::shared_ptr<BinaryBundle> bundle;
            A::TryLoadMergeFileInDebugMode(fileName, bundle);
            return bundle;
        });
}

// The type and middle parts of a name are optional, so a script may pass nil for them; the missing
// value goes on to ResourceMgr as an empty optional and not as an empty string.
void BindResourceMgr(Lua::Env& env) {
    using R = ResourceMgr;
    using OptText = std::optional<std::string>;
    // LoadBytes takes the level as text and LoadLevelDataBytes as a number; both hand their
    // arguments on unchanged.
    Lua::Class<R>(env, "ResourceMgr")
        .Static("GetFileName", [](const std::string& level, const std::string& group) { return R::GetFileName(level, group); })
        .Static("LoadBytes", [](const std::string& level, OptText type, OptText middle) { return R::LoadBytes(level, type, middle); })
        .Static("LoadLevelDataBytes",
                [](int32_t level, OptText type, OptText middle) { return R::LoadLevelDataBytes(level, type, middle); })
        .Static("LoadLevelConfigBytes", [](OptText type, OptText middle) { return R::LoadLevelConfigBytes(type, middle); })
        .Static("LuaPath", [](std::string module) { return R::LuaPath(std::move(module)); })
        .Static("LoadLuaScriptFile", [](const std::string& module) { return R::LoadLuaScriptFile(module); })
        // A clip by key; nil for an empty key. The caller gives the handle back (AssetRequestHandle.Release).
        .Static("LoadAudioClipAsync", [](const std::string& key) { return R::LoadAudioClipAsync(key); })
        .Static("UnZip", [](const std::string& zip, const std::string& folder) { return R::UnZip(zip, folder); })
        // The callback gets whether the server took the file.
        .Static("UploadFileToServer",
                [](const std::string& url, const std::string& file, const std::string& path, std::function<void(bool)> done) {
                    // The upload is asked for whether or not there is a callback; the callback
                    // only decides if its outcome is polled for.
                    auto sent = std::make_shared<std::future<bool>>(R::UploadFileToServer(url, file, path));
                    if (done) AwaitUpload(std::move(sent), std::move(done));
                });
}

// Asynchronous and synchronous loads come in pairs with the same arguments, and in both the
// callback gets the asset together with its request. The two adapters below turn script callbacks
// into the loader's single callback type, and the handle and request classes are registered here
// because the loads return or pass them.
void BindBundleAssetLoader(Lua::Env& env) {
    using B = BundleAssetLoader;
    using Cb = std::function<void(engine::Object*, engine::AssetRequestPtr)>;
    using GoCb = std::function<void(engine::GameObject*, engine::AssetRequestPtr)>;
    // The bound lambdas capture this adapter by value, since they are called long after this
    // function has returned.
    auto asObject = [](Cb cb) -> B::Callback {
        // An empty script callback becomes a null loader callback. Wrapping it would give the
        // loader a callback that looks set but throws std::bad_function_call when called.
        if (!cb) return nullptr;
        return [cb](engine::Object* asset, const engine::AssetRequestPtr& request) { cb(asset, request); };
    };
    auto asGameObject = [](GoCb cb) -> B::Callback {
        if (!cb) return nullptr;
        return [cb](engine::Object* asset, const engine::AssetRequestPtr& request) {
            // The loader reports a plain Object. The cast gives null for a null asset and also for
            // one that is not a GameObject, so prefab callbacks must check the object even when
            // the request is there.
            cb(dynamic_cast<engine::GameObject*>(asset), request);
        };
    };
    // A pooled handle the scripts hold until they give it back.
    using H = AssetBundleMgr::AssetRequestHandle;
    // A handle without a request counts as done, so a script that polls isDone does not wait
    // forever for something that will not arrive.
    Lua::Class<H>(env, "AssetRequestHandle")
        .Property("Request", [](H* h) { return h->Request(); })
        .Property("isDone", [](H* h) { return h->Request() == nullptr || h->Request()->isDone(); })
        .Static("Release", [](H* h) { H::Release(h); });
    // The result is exposed as the number behind the C++ enum, so scripts compare integers, and
    // reordering the enum's values would change what they see.
    Lua::Class<engine::AssetRequest>(env, "AssetRequest")
        .Property("isDone", [](engine::AssetRequest* r) { return r->isDone(); })
        .Property("result", [](engine::AssetRequest* r) { return static_cast<int>(r->result()); })
        .Property("error", [](engine::AssetRequest* r) { return r->error(); })
        .Property("path", [](engine::AssetRequest* r) { return r->path(); })
        .Method("Release", &engine::AssetRequest::Release);
    // The sprite, font, audio and text entries all follow one scheme: the key goes through
    // unchanged and the callback passes through asObject. Only the prefab loads use asGameObject.
    Lua::Class<B>(env, "BundleAssetLoader")
        .StaticProperty("LocalAssetBundlePath", [] { return B::LocalAssetBundlePath(); },
                        [](std::string p) { B::SetLocalAssetBundlePath(std::move(p)); })
        .StaticProperty("TestIsLoadingAsset", [] { return B::TestIsLoadingAsset; }, [](bool on) { B::TestIsLoadingAsset = on; })
        .StaticProperty("UseLoaderRecoder", [] { return B::UseLoaderRecoder; })
        .StaticProperty("ErrorHandleKey", [] { return std::string(B::ErrorHandleKey); })
        .Static("KeyToPath", [](const std::string& key) { return B::KeyToPath(key); })
        .Static("LoadAssetAsync",
                [asObject](const std::string& key, const std::string& kind, Cb cb) { return B::LoadAssetAsync(key, kind, asObject(cb)); })
        .Static("LoadAssetSync",
                [asObject](const std::string& key, const std::string& kind, Cb cb) { return B::LoadAssetSync(key, kind, asObject(cb)); })
        .Static("LoadPrefabAsync", [asGameObject](const std::string& key, GoCb cb, bool requestIns) {
            // requestIns is passed on as given, here and in the synchronous twin, so both treat
            // the flag alike.
            return B::LoadPrefabAsync(key, asGameObject(cb), requestIns);
        })
        .Static("LoadPrefabSync", [asGameObject](const std::string& key, GoCb cb, bool requestIns) {
            return B::LoadPrefabSync(key, asGameObject(cb), requestIns);
        })
        .Static("LoadAtlasSpriteAsync", [asObject](const std::string& atlas, const std::string& sprite, Cb cb) {
            // An atlas sprite is named by two keys, the atlas and the sprite inside it.
            // UnloadAtlasSprite takes the request and not these names, so a script has to keep the
            // request it was given.
            return B::LoadAtlasSpriteAsync(atlas, sprite, asObject(cb));
        })
        .Static("LoadAtlasSpriteSync", [asObject](const std::string& atlas, const std::string& sprite, Cb cb) {
            return B::LoadAtlasSpriteSync(atlas, sprite, asObject(cb));
        })
        // The sprite is not used: giving the atlas request back is enough.
        .Static("UnloadAtlasSprite", [](engine::AssetRequestPtr request, std::optional<engine::Object*>) {
            B::UnloadAtlasSprite(request);
        })
        .Static("LoadSpriteAsync", [asObject](const std::string& key, Cb cb) { return B::LoadSpriteAsync(key, asObject(cb)); })
        .Static("LoadSpriteSync", [asObject](const std::string& key, Cb cb) { return B::LoadSpriteSync(key, asObject(cb)); })
        .Static("LoadAudioClipAsync",
                [asObject](const std::string& key, Cb cb) { return B::LoadAudioClipAsync(key, asObject(cb)); })
        .Static("LoadAudioClipSync", [asObject](const std::string& key, Cb cb) { return B::LoadAudioClipSync(key, asObject(cb)); })
        .Static("LoadFontAsync", [asObject](const std::string& key, Cb cb) { return B::LoadFontAsync(key, asObject(cb)); })
        .Static("LoadFontSync", [asObject](const std::string& key, Cb cb) { return B::LoadFontSync(key, asObject(cb)); })
        .Static("LoadTMP_FontAssetAsync",
                [asObject](const std::string& key, Cb cb) { return B::LoadTMP_FontAssetAsync(key, asObject(cb)); })
        .Static("LoadTMP_FontAssetSync",
                [asObject](const std::string& key, Cb cb) { return B::LoadTMP_FontAssetSync(key, asObject(cb)); })
        .Static("AddLoadRecorder",
                [](const std::string& key, const std::string& path, bool isAsync, int32_t type, const std::string& label) {
                    // Scripts give the asset type as a number, which is cast without a lookup, so
                    // it has to be one of AssetType's values.
                    B::AddLoadRecorder(key, path, isAsync, static_cast<AssetBundleMgr::AssetLoaderRecorder::AssetType>(type),
                                       label);
                })
        .Static("OnBundleError",
                [](engine::AssetRequestPtr request) {
                    // OnBundleError takes a reference, so a nil request must be dropped before it
                    // is dereferenced.
                    if (request) B::OnBundleError(*request);
                })
        // Where the package keeps downloads unless told, and the file's address when known.
        .Static("OnAssetPassiveDownload",
                [](engine::PackageFile* bundle, std::optional<std::string> downloadPath, std::optional<std::string> url) {
                    // A nil bundle is ignored for the same reason. A nil path becomes the
                    // package's download folder and a nil address becomes "", so a script can pass
                    // the bundle alone.
                    if (bundle)
                        B::OnAssetPassiveDownload(*bundle, downloadPath.value_or(engine::AssetPackage::downloadFolder()),
                                                  url.value_or(""));
                })
        .Static("LoadTextSync", [](const std::string& key) { return B::LoadTextSync(key); })
        .Static("LoadTextAssetsSync", [](const std::string& key) { return B::LoadTextAssetsSync(key); })
        .Static("LoadBytesSync", [](const std::string& key) { return B::LoadBytesSync(key); })
        .Static("LoadBytesAsync", [](const std::string& key, std::function<void(std::optional<Bytes>)> done) {
            // A faulted read arrives as no value, so the script needs only the one nil check.
            Then(B::LoadBytesAsync(key), done);
        })
        .Static("LoadMergeBytesSync", [](const std::string& key) { return B::LoadMergeBytesSync(key); })
        .Static("LoadStreamingBytesSync",
                [](const std::string& file, const std::string& sub, std::function<void(std::optional<Bytes>)> done) {
                    // Despite the Sync in the name, the C++ call gives a task, and the bytes reach
                    // the script through the callback and not as a return value.
                    Then(B::LoadStreamingBytesSync(file, sub), done);
                },
                // The offset and the auto-load flag are taken and have no effect.
                [](const std::string& file, const std::string& sub, int64_t, bool,
                   std::function<void(std::optional<Bytes>)> done) { Then(B::LoadStreamingBytesSync(file, sub), done); })
        .Static("LoadStreamingStrSync",
                [](const std::string& file, const std::string& sub, std::function<void(std::string)> done) {
                    // Faults arrive as "" here, the same as an empty file. Scripts that must tell
                    // the two apart can use LoadStreamingBytesSync, where a fault gives no value.
                    Then(B::LoadStreamingStrSync(file, sub), done);
                })
        .Static("IsAssetExist", [](const std::string& key) { return B::IsAssetExist(key); });
}

}  // namespace

// The loader's module download hook, which the scripts may call: names,
// success, failure with its text. With no hook installed the failure says so.
void BindLoadAssetMgr(Lua::Env& env) {
    using L = AssetBundleMgr::LoadAssetMgr;
    // The hook is looked up at each call and not when the class is bound, so a download installed
    // or replaced later is used without binding again.
    Lua::Class<L>(env, "LoadAssetMgr")
        .Static("DownloadDLCFunction", [](std::vector<std::string> names, std::function<void()> success,
                                          std::function<void(std::string)> failure) {
            // The wrapper makes the failure callback optional for scripts while the hook may call
            // it unchecked. It also adapts the types: the hook passes the text by reference, the
            // script's function takes it by value.
            std::function<void(const std::string&)> failed = [failure](const std::string& e) {
                if (failure) failure(e);
            };
            // Calling an empty std::function would throw, so a missing hook is reported through
            // the failure callback and the call ends there.
            if (!L::DownloadDLCFunction) {
                failed("no module download is installed");
                return;
            }
            // Success gets the same wrapper, so a script may leave out either callback.
            L::DownloadDLCFunction(names, [success] { if (success) success(); }, failed);
        });
}

// Has to run once for each environment before its scripts use these classes. Some binders hand out
// types that another one registers: ResourceMgr's audio clips come as an AssetRequestHandle, which
// is registered only in BindBundleAssetLoader. Scripts should therefore start after the whole
// function has finished, and a binder left out can affect more than its own classes.
void InstallContentBindings(Lua::Env& env) {
    BindUtility(env);
    BindContainers(env);
    BindAddressable(env);
    BindResourceMgr(env);
    BindBundleAssetLoader(env);
    BindLoadAssetMgr(env);
}
