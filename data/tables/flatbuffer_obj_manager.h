#pragma once
// The one door to the read-only configuration tables. A table name such as
// "Farm/ConnectionInfo.bin" is translated into the asset key its bytes are
// packaged under, read synchronously through the asset loader, copied into
// native memory inside a BlobTable and cached by name with a reference count:
// every consumer of one name shares one native copy until the last Dispose.
// Also a local-file route for development setups, raw bytes for the scripts,
// and start-up entry points that complete at once. Main thread only.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "data/native/async_load_manager.h"
#include "data/tables/blob_table.h"
#include "data/tables/table_asset_loader.h"
#include "runtime/logging/zb_debug.h"

namespace config {

class FlatbufferObjManager {
public:
    static constexpr const char* DEFAULT_EXT = ".bin";
    static constexpr const char* DEFUALT_BYTES = ".bytes";
    static constexpr const char* SEP = "/";
    static constexpr const char* DOWN = "_";
    static constexpr const char* DEFAULT_BACK_STRING = "true";

    template <class T>
    using Holder = std::shared_ptr<BlobTable<T>>;

    // The instance the game uses; lives for the whole run.
    static FlatbufferObjManager& Instance();

    // Reads tables from the engine's packaged-content folder and local files
    // below the engine's application data folder until told otherwise.
    FlatbufferObjManager();
    FlatbufferObjManager(const FlatbufferObjManager&) = delete;
    FlatbufferObjManager& operator=(const FlatbufferObjManager&) = delete;
    ~FlatbufferObjManager();

    // The asset loader behind LoadFlatBytes and ExistEntryAddress (the asset
    // subsystem installs its own); without one every table is missing.
    void SetAssetLoader(std::shared_ptr<ITableAssetLoader> loader) { loader_ = std::move(loader); }
    const std::shared_ptr<ITableAssetLoader>& assetLoader() const { return loader_; }
    // The application data folder of the local-file route; nothing resets it
    // to the engine's folder, "" turns the route off.
    void SetApplicationDataPath(std::optional<std::string> folder) { appDataPath_ = std::move(folder); }

    // The cached or freshly loaded holder with one more reference, or nothing.
    // tryGet only silences the report for missing or empty data.
    template <class T>
    Holder<T> GetTable(const std::string& tableName, bool tryGet = false);
    template <class T>
    Holder<T> FindObj(const std::string& tableName, bool tryGet = false) {
        return GetTable<T>(tableName, tryGet);
    }
    // fromAssets false: the local-file route, whose holder is neither cached
    // nor counted (its first Dispose frees it).
    template <class T>
    Holder<T> GetObject(const std::string& tableName, bool fromAssets = true, bool tryGet = false);
    // Calls onComplete with the holder when one results, never otherwise.
    template <class T>
    void GetObject(const std::string& tableName, std::function<void(Holder<T>)> onComplete);
    // Complete on return; onComplete only when the result is empty.
    template <class T>
    std::future<Holder<T>> LoadNativeBinaryTableAsync(const std::string& tableName, std::function<void()> onComplete = {},
                                                      bool sendErrorMessage = true);

    std::optional<std::vector<uint8_t>> LoadFlatBytes(const std::string& key);
    static std::string transKey(std::string_view key);
    std::optional<std::vector<uint8_t>> GetObjectForLua(const std::string& key) { return LoadFlatBytes(key); }
    std::future<std::optional<std::vector<uint8_t>>> GetObjectForLuaAsync(const std::string& tableName);
    bool ExistEntryAddress(const std::string& address);
    // The release callback of every cached holder.
    void OnBlobTableDisable(const std::string& tableName);

    std::future<bool> LoadGlobalConfig(const std::string& label, std::function<void()> onComplete = {});
    std::future<bool> LoadLanguageAssetAsync(int32_t languageId, std::function<void()> onComplete = {});
    std::future<std::string> CheckMergeFile(const std::string& tableName, std::function<void()> onComplete = {});
    std::future<std::string> LoadNativeBinaryAssetAsync(const std::string& tableName, std::function<void()> onComplete = {});
    // Loads nothing: calls onComplete when given; true when the list has a name.
    std::future<bool> LoadNativeBinaryAssetAsync(const std::vector<std::string>& tableNames, std::function<void()> onComplete = {});
    void ReleaseUnusedBinaryBundle() {}

    // Diagnostics.
    size_t CachedCount() const { return _blobTables.size(); }
    bool IsCached(const std::string& tableName) const { return _blobTables.count(tableName) != 0; }

private:
    template <class V>
    static std::future<V> Ready(V value) {
        std::promise<V> p;
        p.set_value(std::move(value));
        return p.get_future();
    }
    // The local file of a table name, or nothing when the name would leave the folder.
    std::optional<std::string> LocalTablePath(const std::string& tableName) const;
    // Fills the holder from the file synchronously through a loader of its own.
    static void LoadFileSync(const std::shared_ptr<BlobTableBase>& holder, const std::string& path);

    std::unordered_map<std::string, std::shared_ptr<NativeUtility::AsyncLoadRequestBase>> _blobTables;
    std::shared_ptr<ITableAssetLoader> loader_;
    std::optional<std::string> appDataPath_;
};

template <class T>
FlatbufferObjManager::Holder<T> FlatbufferObjManager::GetTable(const std::string& tableName, bool tryGet) {
    if (auto it = _blobTables.find(tableName); it != _blobTables.end()) {
        if (auto typed = std::dynamic_pointer_cast<BlobTable<T>>(it->second)) {
            ++typed->RefCount;
            return typed;
        }
        auto* cached = dynamic_cast<BlobTableBase*>(it->second.get());
        ZBDebug::LogException("Load NativeBinaryAsset: " + tableName + " failed, can't convert " +
                              (cached ? cached->TypeName() : std::string("AsyncLoadRequestBase")) + " to " +
                              BlobTable<T>::StaticTypeName());
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> bytes = LoadFlatBytes(tableName);
    if (bytes && !bytes->empty()) {
        auto holder = std::make_shared<BlobTable<T>>();
        try {
            holder->Init(*bytes, tableName, [this](const std::string& name) { OnBlobTableDisable(name); }, engine::Allocator::Persistent);
        } catch (const std::exception& e) {
            // Damaged or foreign bytes: a clear error, nothing cached, nothing kept.
            std::string why = e.what();
            if (why.empty()) why = "data too short for a root offset of " + BlobTable<T>::StaticTypeName();
            ZBDebug::LogException("Load NativeBinaryAsset: " + tableName + " failed, " + why);
            return nullptr;
        }
        _blobTables.emplace(tableName, holder);
        return holder;
    }
    if (!tryGet) ZBDebug::LogException("Load NativeBinaryAsset: " + tableName + " failed, data can't be empty");
    return nullptr;
}

template <class T>
FlatbufferObjManager::Holder<T> FlatbufferObjManager::GetObject(const std::string& tableName, bool fromAssets, bool tryGet) {
    if (fromAssets) return FindObj<T>(tableName, tryGet);
    std::optional<std::string> path = LocalTablePath(tableName);
    if (!path) return nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) return nullptr;
    auto holder = std::make_shared<BlobTable<T>>();
    LoadFileSync(holder, *path);
    return holder;
}

template <class T>
void FlatbufferObjManager::GetObject(const std::string& tableName, std::function<void(Holder<T>)> onComplete) {
    Holder<T> h = FindObj<T>(tableName, true);
    if (!h) h = FindObj<T>(tableName, false);
    if (h && onComplete) onComplete(h);
}

template <class T>
std::future<FlatbufferObjManager::Holder<T>> FlatbufferObjManager::LoadNativeBinaryTableAsync(const std::string& tableName,
                                                                                            std::function<void()> onComplete,
                                                                                            bool sendErrorMessage) {
    (void)sendErrorMessage;
    Holder<T> h = GetTable<T>(tableName, true);
    if (!h && onComplete) onComplete();
    return Ready(h);
}

}  // namespace config
