#pragma once
// How the archive layer reaches the disk. The file manager of the services
// installs its safe reads and writes here (services/files); the archive layer
// sits below it and never writes a file by itself. Without an installed
// access a read finds nothing and a write is refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace storage {

struct ArchiveFileAccess {
    using Bytes = std::vector<uint8_t>;
    // The file, else its ".bak" copy when the file is missing, unreadable or empty.
    std::function<std::optional<Bytes>(const std::string& path)> tryReadBytes;
    // Replaces the file whole (temporary file, flush, rename); false on failure.
    std::function<bool(const std::string& path, const Bytes& bytes)> tryWriteBytes;
    std::function<void(const std::string& dir)> createDirectory;

    static ArchiveFileAccess& Current();
    static void Install(ArchiveFileAccess access) { Current() = std::move(access); }

    static std::optional<Bytes> TryReadBytes(const std::string& path);
    static bool TryWriteBytes(const std::string& path, const Bytes& bytes);
    static bool CreateDirectory(const std::string& dir);
};

}  // namespace storage
