/*
 * Opens the merged script containers and the descriptor container, and answers lookups by entry
 * name from them. The load coroutines leave container handles in _bootingUpBinaryBundle and
 * _binaryBundleList; Rebuild then wraps both for _scripts, which does the lookup behind
 * GetLuaFileData. Any change to those handles therefore has to be followed by Rebuild, or lookups
 * keep answering from the old set. ContentScriptAssets holds no state and passes the Lua host's
 * requests on to the manager and the asset package. ProtoResManager is separate: one container,
 * read once and checked against the listed MD5 before it is opened.
 */
#include "content/requests/lua_res_manager.h"

#include <filesystem>

#include "content/requests/addressable_manager.h"
#include "content/requests/keyed_asset_loader.h"
#include "content/runtime/md5_utility.h"
#include "engine/asset_package.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sys_config.h"
#include "services/lua/lua_manager.h"

namespace AssetBundleMgr {

// Asks Contains first, so a name from another container comes back as nothing and LoadAsset runs
// just for entries this one holds.
std::optional<LuaBytes> BinaryScriptBundle::Entry(const std::string& name) {
    if (!bundle_ || !bundle_->Contains(name)) return std::nullopt;
    return bundle_->LoadAsset(name);
}

// Copies the bytes into a shared buffer for the container to hold, so the caller's vector may go
// afterwards. Callers must expect null for bytes that are not a container.
std::shared_ptr<BinaryBundle> LuaResManager::LoadMergeFile(const std::vector<uint8_t>& bytes) {
    return BinaryBundle::Load(std::make_shared<const std::vector<uint8_t>>(bytes));
}

// The final true makes the digest mandatory: a downloaded copy the package does not list is
// refused. A miss that brings no error text returns null without a log line.
std::shared_ptr<BinaryBundle> LuaResManager::OpenStreaming(const std::string& fileName) {
    std::string error;
    auto bytes = KeyedAssetLoader::ReadStreamingBytes(fileName, "", &error, true);
    if (!bytes) {
        if (!error.empty()) ZBDebug::LogError(fileName + " was not opened: " + error);
        return nullptr;
    }
    return LoadMergeFile(*bytes);
}

// Starts from an empty lookup, since wrappers left from an earlier call would keep released
// containers alive and answering. The new wrappers share the same BinaryBundle objects, so what
// has already been read from a container is still known after a rebuild.
void LuaResManager::Rebuild() {
    _scripts.ClearBundles();
    if (_bootingUpBinaryBundle) _scripts.SetBootingUpBundle(std::make_shared<BinaryScriptBundle>(_bootingUpBinaryBundle));
    if (_binaryBundleList)
        for (const auto& b : *_binaryBundleList) _scripts.AddBundle(std::make_shared<BinaryScriptBundle>(b));
}

Framework::Tasks::Task<bool> LuaResManager::LoadBootingUpLua(Callback callback) {
    if (SimulationMode) co_return true;
    // Scripts are code: the application folder's copy counts only in debug runs.
    const std::string appCopy = Core::SysConfig::AppDir() + "/" + BootingUpMergeFileName;
    std::error_code ec;
    // Debug mode is tested first, so a release run never looks for the file. The error_code
    // overload turns a file system failure into "not there" instead of an exception.
    if (Core::SysConfig::IsDebugMode() && std::filesystem::is_regular_file(appCopy, ec)) {
        _bootingUpBinaryBundle = BinaryBundle::Load(appCopy);
        Rebuild();
        co_return true;
    }
    std::string error;
    auto bytes = KeyedAssetLoader::ReadStreamingBytes(BootingUpMergeFileName, "", &error, true);
    if (!bytes) {
        if (!error.empty()) ZBDebug::LogError(std::string(BootingUpMergeFileName) + " was not opened: " + error);
        co_return false;
    }
    _bootingUpBinaryBundle = LoadMergeFile(*bytes);
    if (!_bootingUpBinaryBundle)
        Debug::LogError(std::string("LoadBootingUpMergeFileInternal Exception:") + BootingUpMergeFileName +
                        " is not a binary bundle container");
    Rebuild();
    if (callback) callback();
    co_return true;
}

// _loadState lets the callback run on the first call alone; later calls complete with true and
// leave it out.
Framework::Tasks::Task<bool> LuaResManager::LoadNativeBinaryMergeFileList(const std::vector<std::string>&,
                                                                          Callback callback) {
    if (!_loadState) {
        _loadState = true;
        if (callback) callback();
    }
    co_return true;
}

// True means the load step has finished, not that a container is open: in a release run none is
// opened here and the call still gives true. HasMainBundles tells the difference.
Framework::Tasks::Task<bool> LuaResManager::LoadLua(Callback callback) {
    if (SimulationMode) co_return true;
    const bool debug = Core::SysConfig::IsDebugMode();
    LuaManager::LogFunc([&] { return std::string("LoadLua 是否是lua debug: ") + (debug ? "True" : "False"); });
    if (debug) {
        std::shared_ptr<BinaryBundle> bundle;
        const bool copied = AddressableManager::TryLoadMergeFileInDebugMode(MergeFileName, bundle);
        LuaManager::LogFunc([&] {
            return std::string("LoadLua success: ") + (copied ? "True" : "False") +
                   ", _binaryBundle: " + (bundle ? "BinaryBundle" : "null");
        });
        // The streaming copy is tried when no application-folder copy was taken. A copy that was
        // taken but gave no container is not replaced by it; bundle stays null and control falls
        // through to the native step.
        if (!copied) bundle = OpenStreaming(MergeFileName);
        LuaManager::LogFunc([&] { return std::string("LoadLua bb: ") + (bundle ? "BinaryBundle" : "null"); });
        if (bundle) {
            // emplace throws away an earlier list, so a repeated debug load leaves one container
            // in it, not two.
            _binaryBundleList.emplace();
            _binaryBundleList->push_back(std::move(bundle));
            Rebuild();
            co_return true;
        }
    }
    auto loadNativeBinaryMergeFileList = LoadNativeBinaryMergeFileList({}, std::move(callback));
    co_return co_await loadNativeBinaryMergeFileList;
}

// Expects the entry key as stored in the container; ContentScriptAssets normalises module names
// before calling. Both an absent name and a failed read give nothing, but the failure is logged.
std::optional<LuaBytes> LuaResManager::GetLuaFileData(const std::string& name) {
    LuaManager::LogFunc([&] {
        return "GetLuaFileData fileName: " + name + ", _bootingUpBinaryBundle: " +
               (_bootingUpBinaryBundle ? "BinaryBundle" : "null") +
               ", _binaryBundleList: " + (_binaryBundleList ? std::to_string(_binaryBundleList->size()) : "null");
    });
    std::optional<LuaBytes> data;
    try {
        data = _scripts.GetLuaFileData(name);
    } catch (const std::exception& e) {
        ZBDebug::LogError("file: [" + name + "], " + e.what());
        return std::nullopt;
    }
    if (!data) {
        // A held entry that deciphers to nothing; an unknown name is just absent.
        bool held = (_bootingUpBinaryBundle && _bootingUpBinaryBundle->Contains(name));
        if (_binaryBundleList)
            for (const auto& b : *_binaryBundleList) held = held || b->Contains(name);
        if (held) ZBDebug::LogError("file: [" + name + "], serializedLuaFileData is null");
    }
    return data;
}

// The main containers go together, once all of them are fully read, while the boot container is
// judged by itself. With boot and main both holding common/x, reading it marks the boot entry, so
// the main list stays until its own common/x has been read too.
void LuaResManager::ReleaseUnusedBinaryBundle() {
    if (_binaryBundleList) {
        bool allRead = true;
        for (const auto& b : *_binaryBundleList) allRead = allRead && b->IsLoadedAllAssets();
        if (allRead) _binaryBundleList.reset();
    }
    if (_bootingUpBinaryBundle && _bootingUpBinaryBundle->IsLoadedAllAssets()) {
        BinaryBundle::Unload(_bootingUpBinaryBundle);
        _bootingUpBinaryBundle.reset();
    }
    // The wrappers in _scripts share ownership, so without this the containers dropped above would
    // stay in memory and still answer lookups.
    Rebuild();
}

// Closes the containers whether or not their entries were read. Unload needs the handle, so it
// comes before each reset.
void LuaResManager::ReleaseBinaryBundle() {
    if (_binaryBundleList)
        for (const auto& b : *_binaryBundleList) BinaryBundle::Unload(b);
    _binaryBundleList.reset();
    if (_bootingUpBinaryBundle) BinaryBundle::Unload(_bootingUpBinaryBundle);
    _bootingUpBinaryBundle.reset();
    Rebuild();
}

namespace {
// The Lua host's loader: scripts from the merged containers, text assets and
// streaming bytes from the asset package.
class ContentScriptAssets final : public ILuaScriptAssets {
public:
    std::optional<LuaBytes> LoadLuaScriptFile(const std::string& fileName) override {
        // Turns a module name into the entry key, for example BootingUp.Lua.Main.lua into
        // bootingup/lua/main.
        return LuaResManager::Instance()->GetLuaFileData(ScriptBundleAssets::LuaPath(fileName));
    }
    bool IsAssetAvailable(const std::string& assetPath) override {
        return engine::AssetPackage::IsDownloaded(KeyedAssetLoader::KeyToPath(assetPath));
    }
    std::optional<LuaBytes> LoadTextAssetsSync(const std::string& assetPath) override {
        auto request = KeyedAssetLoader::LoadAssetSync(assetPath);
        if (!request) return std::nullopt;
        std::optional<LuaBytes> out;
        // The cast gives null for a null asset or one of another type, leaving out empty. The
        // bytes are taken before Release gives back the caller's reference, and Release is reached
        // on both paths.
        if (auto* asset = dynamic_cast<engine::Asset*>(request->asset())) out = asset->bytes();
        request->Release();
        return out;
    }
    Framework::Tasks::Task<std::optional<LuaBytes>> LoadStreamingBytesSync(const std::string& assetName,
                                                                          const std::string& subDir) override {
        return KeyedAssetLoader::LoadStreamingBytesSync(assetName, subDir);
    }
    bool IsSimulationMode() override { return LuaResManager::SimulationMode; }
};
}  // namespace

std::shared_ptr<ILuaScriptAssets> LuaResManager::ScriptAssets() { return std::make_shared<ContentScriptAssets>(); }

// Makes one attempt until ReleaseBinaryBundle clears _loadState. A refused or missing file counts
// as that attempt and still gives true, so use HasBundle to learn whether descriptors are there.
Framework::Tasks::Task<bool> ProtoResManager::LoadBinaryProtoMergeFile(Callback callback) {
    if (_loadState) co_return true;
    ZBDebug::Log(std::string("加载bytes合并文件: ") + MergeFileName);
    auto bytesTask = KeyedAssetLoader::LoadBytesAsync(MergeFileName);
    auto bytes = co_await bytesTask;
    const std::string path = KeyedAssetLoader::KeyToPath(MergeFileName);
    if (bytes) {
        // Descriptors come with downloaded content: only the listed bytes count.
        auto listed = engine::AssetPackage::RawFile(path);
        // Compares before anything parses the bytes. An unlisted file is treated like a mismatch:
        // bytes is emptied and no container is opened from it.
        if (!listed || Md5Utility::GetMd5FromBytes(*bytes) != listed->md5) {
            ZBDebug::LogError(path + " does not match its MD5 and was not opened");
            bytes.reset();
        }
    }
    if (bytes) _binaryBundle = BinaryBundle::Load(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
    _loadState = true;
    if (callback) callback();
    co_return true;
}

// Hands back the entry as stored, with no deciphering step. After ReleaseUnusedBinaryBundle it
// gives nothing, and a new load call does not reopen the container.
std::optional<std::vector<uint8_t>> ProtoResManager::GetProtoFileData(const std::string& name) {
    ZBDebug::Log("获取proto文件: " + name);
    if (!_binaryBundle || !_binaryBundle->Contains(name)) return std::nullopt;
    return _binaryBundle->LoadAsset(name);
}

}  // namespace AssetBundleMgr
