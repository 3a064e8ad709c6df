/*
 * Routes archive questions to the callbacks installed on one shared instance, with a fixed answer
 * where none is set: no bytes, no archive, or a remembered failure. A trailing ".bak" is cut
 * before a callback sees the path, so a file and its backup count as the same archive.
 */
#include "data/storage/archive_manager.h"

#include "runtime/core/exception.h"
#include "runtime/logging/zb_debug.h"

namespace storage {

ArchiveManager& ArchiveManager::Instance() {
    static ArchiveManager instance;
    return instance;
}

void ArchiveManager::LogFunc(const std::function<std::string()>& text) {
    if (!text || !EnableLog.load() || !ZBDebug::EnableLog.load()) return;
    ZBDebug::Log("cl-log-Archive " + text() + "\nstack: " + Global::CurrentStackTrace());
}

int ArchiveManager::AddByteContentHandler(GetByteContentDelegate handler) {
    // Numbers rise from 1 and are not reused after a removal; as std::map iterates by ascending
    // key, this gives the calling order.
    int h = nextHandle_++;
    handlers_.emplace(h, std::move(handler));
    return h;
}

void ArchiveManager::RemoveByteContentHandler(int handle) { handlers_.erase(handle); }

void ArchiveManager::RemoveAllByteContentHandlers() { handlers_.clear(); }

std::string ArchiveManager::GetNoBakPath(std::string_view path) {
    if (path.size() >= 4 && path.substr(path.size() - 4) == ".bak") return std::string(path.substr(0, path.size() - 4));
    return std::string(path);
}

std::optional<ByteArray> ArchiveManager::GetArchiveData(const std::string& path, bool decrypt, const ByteCheckFunc* checkFun) {
    if (handlers_.empty()) return std::nullopt;
    std::string noBak = GetNoBakPath(path);
    std::optional<ByteArray> result;
    // A copy, so a handler may unsubscribe while being called.
    auto handlers = handlers_;
    for (auto& [h, fn] : handlers) result = fn(noBak, decrypt, checkFun);
    return result;
}

bool ArchiveManager::IsArchiveFileExit(const std::string& path, bool decrypt) {
    std::string name = GetNoBakPath(path);
    // With decrypt set, "a.dat.bak" is looked up as "a.dat.enc".
    if (decrypt) name += ".enc";
    if (!getArchiveTypeByPathFunc) return false;
    int32_t type = getArchiveTypeByPathFunc(name);
    if (type <= 0) return false;
    return archiveExistFunc ? archiveExistFunc(type) : false;
}

void ArchiveManager::CallReadFail() {
    if (readArchiveFailCall)
        readArchiveFailCall();
    else
        haveFailRecord_ = true;
}

}  // namespace storage
