/*
 * Forwards the static read, write and directory calls to function objects held in one process-wide
 * instance. Each slot is tested first, because calling an empty std::function throws
 * std::bad_function_call.
 */
#include "data/storage/archive_file_access.h"

#include "runtime/logging/zb_debug.h"

namespace storage {

ArchiveFileAccess& ArchiveFileAccess::Current() {
    static ArchiveFileAccess access;
    return access;
}

std::optional<ArchiveFileAccess::Bytes> ArchiveFileAccess::TryReadBytes(const std::string& path) {
    auto& a = Current();
    if (!a.tryReadBytes) return std::nullopt;
    return a.tryReadBytes(path);
}

bool ArchiveFileAccess::TryWriteBytes(const std::string& path, const Bytes& bytes) {
    auto& a = Current();
    if (!a.tryWriteBytes) {
        ZBDebug::LogError("ArchiveFileAccess: no file access installed, not written: " + path);
        return false;
    }
    return a.tryWriteBytes(path, bytes);
}

bool ArchiveFileAccess::CreateDirectory(const std::string& dir) {
    auto& a = Current();
    if (!a.createDirectory) return false;
    // Exceptions derived from std::exception become a false result; the read and write wrappers
    // let through whatever their slot throws.
    try {
        a.createDirectory(dir);
        return true;
    } catch (const std::exception& e) {
        ZBDebug::LogError("ArchiveFileAccess CreateDirectory " + dir + ": " + e.what());
        return false;
    }
}

}  // namespace storage
