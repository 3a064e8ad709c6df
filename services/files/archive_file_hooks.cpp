/*
 * Builds a set of three callbacks and installs it, so that the archive layer's reads, writes and
 * folder creation go through FileManager and its path checks.
 */
#include "services/files/archive_file_hooks.h"

#include "data/storage/archive_file_access.h"
#include "services/files/file_manager.h"

namespace FileHooks {

void InstallArchiveFileAccess() {
    storage::ArchiveFileAccess a;
    a.tryReadBytes = [](const std::string& path) { return FileManager::TryReadBytes(path); };
    a.tryWriteBytes = [](const std::string& path, const storage::ArchiveFileAccess::Bytes& bytes) {
        return FileManager::TryWriteBytes(path, bytes);
    };
    // CreateDirectory throws for a path outside the roots, while the two calls above report a
    // refusal in their result.
    a.createDirectory = [](const std::string& dir) { FileManager::CreateDirectory(dir); };
    storage::ArchiveFileAccess::Install(std::move(a));
}

}  // namespace FileHooks
