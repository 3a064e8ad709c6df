/*
 * Holds the part of the table manager that does not depend on a table's type: key translation, raw
 * bytes, local files and removal from the cache. A name passes through transKey to the installed
 * loader, and GetTable copies the resulting bytes into a holder it caches under the untranslated
 * name. The holder's last Dispose comes back through OnBlobTableDisable, which erases that entry.
 * Methods that return a future finish their work first, so the future is ready at once.
 */
#include "data/tables/flatbuffer_obj_manager.h"

#include <filesystem>
#include <limits>

#include "engine/application.h"

namespace config {

// The object is not deleted, so a holder disposed while static objects are being destroyed still
// calls back into a live manager.
FlatbufferObjManager& FlatbufferObjManager::Instance() {
    static FlatbufferObjManager* instance = new FlatbufferObjManager();
    return *instance;
}

FlatbufferObjManager::FlatbufferObjManager() : loader_(FolderTableAssetLoader::PackagedContent()) {}

FlatbufferObjManager::~FlatbufferObjManager() {
    // Holders that outlive the manager must not call back into it.
    for (auto& [name, holder] : _blobTables) {
        // GetTable's callback captures a raw this pointer, which would dangle from here on.
        if (auto* t = dynamic_cast<BlobTableBase*>(holder.get())) t->DetachReleaseCallback();
    }
}

std::string FlatbufferObjManager::transKey(std::string_view key) {
    std::string s;
    s.reserve(key.size() + 8);
    for (char c : key) s += c == '/' ? '_' : c;
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size();) {
        // Replaces each ".bin", not just a final one, and is case-sensitive: "a.binx" becomes
        // "a.bytesx" and then, lacking the ending, "a.bytesx.bytes".
        if (s.compare(i, 4, ".bin") == 0) {
            out += ".bytes";
            i += 4;
        } else {
            out += s[i++];
        }
    }
    constexpr std::string_view bytesExt = ".bytes";
    // The size is tested first because the subtraction would wrap around for a string shorter than
    // the ending.
    if (out.size() < bytesExt.size() || out.compare(out.size() - bytesExt.size(), bytesExt.size(), bytesExt) != 0) out += bytesExt;
    return out;
}

std::optional<std::vector<uint8_t>> FlatbufferObjManager::LoadFlatBytes(const std::string& key) {
    if (!loader_) return std::nullopt;
    return loader_->LoadTextAssetsSync(transKey(key));
}

std::future<std::optional<std::vector<uint8_t>>> FlatbufferObjManager::GetObjectForLuaAsync(const std::string& tableName) {
    std::promise<std::optional<std::vector<uint8_t>>> p;
    try {
        if (tableName.empty()) {
            p.set_value(std::nullopt);
        } else {
            auto bytes = LoadFlatBytes(tableName);
            if (!bytes) ZBDebug::LogException("error load table name == " + tableName);
            p.set_value(std::move(bytes));
        }
    } catch (...) {
        // A failure while loading reaches the caller from get(), not from this call.
        p.set_exception(std::current_exception());
    }
    return p.get_future();
}

bool FlatbufferObjManager::ExistEntryAddress(const std::string& address) {
    if (address.empty() || !loader_) return false;
    return loader_->IsDownloaded(transKey(address));
}

void FlatbufferObjManager::OnBlobTableDisable(const std::string& tableName) {
    if (tableName.empty()) return;
    // Drops only the cache's share. Pointers held by callers still lead to the holder object, and
    // the next GetTable for this name loads a new one.
    _blobTables.erase(tableName);
}

std::future<bool> FlatbufferObjManager::LoadGlobalConfig(const std::string& label, std::function<void()> onComplete) {
    (void)label;
    (void)onComplete;
    return Ready(true);
}

std::future<bool> FlatbufferObjManager::LoadLanguageAssetAsync(int32_t languageId, std::function<void()> onComplete) {
    (void)languageId;
    (void)onComplete;
    return Ready(true);
}

std::future<std::string> FlatbufferObjManager::CheckMergeFile(const std::string& tableName, std::function<void()> onComplete) {
    (void)tableName;
    (void)onComplete;
    return Ready(std::string(DEFAULT_BACK_STRING));
}

std::future<std::string> FlatbufferObjManager::LoadNativeBinaryAssetAsync(const std::string& tableName, std::function<void()> onComplete) {
    return Ready(CheckMergeFile(tableName, std::move(onComplete)).get());
}

// Unlike the single-name form, which passes its callback to CheckMergeFile where it is dropped,
// this one calls it, even for an empty list.
std::future<bool> FlatbufferObjManager::LoadNativeBinaryAssetAsync(const std::vector<std::string>& tableNames,
                                                                   std::function<void()> onComplete) {
    if (onComplete) onComplete();
    return Ready(!tableNames.empty());
}

std::optional<std::string> FlatbufferObjManager::LocalTablePath(const std::string& tableName) const {
    std::string appData = appDataPath_ ? *appDataPath_ : engine::Application::dataPath();
    if (appData.empty()) return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(appData) / "ConfigAssetsData" / "Data";
    auto resolved = ResolveInside(folder, tableName);
    if (!resolved) {
        ZBDebug::LogWarning("FlatbufferObjManager: refused table name outside its folder: " + tableName);
        return std::nullopt;
    }
    return appData + "/ConfigAssetsData/Data/" + tableName;
}

void FlatbufferObjManager::LoadFileSync(const std::shared_ptr<BlobTableBase>& holder, const std::string& path) {
    std::error_code ec;
    auto length = std::filesystem::file_size(path, ec);
    // The error code is tested first, since length means nothing when the query failed. A size of
    // -1 stands for an unreadable file or one too large for int32_t.
    int32_t size = ec || length > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max()) ? -1 : static_cast<int32_t>(length);
    holder->Init(path, size);
    NativeUtility::AsyncLoadManager loader;
    loader.RequestLoad(holder);
    // Completed does not mean success: an empty or damaged file also ends here, so callers must
    // ask the holder whether it is valid. Update has to be called on this thread for the load to
    // advance.
    while (holder->status() != NativeUtility::LoadingStatus::LS_Completed) {
        loader.Update();
        if (holder->status() != NativeUtility::LoadingStatus::LS_Completed) std::this_thread::yield();
    }
    loader.Dispose();
}

}  // namespace config
