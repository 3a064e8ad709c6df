#pragma once
// Scratch folders in the temporary folder that go with their owner, without
// a test framework (fuzz targets use them): the process's own one goes at
// its exit, so repeated runs leave nothing behind. A crash skips the removal
// and leaves the folder to look at.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace engine::testing {

// <temp>/<prefix>XXXXXX, made now (mkdtemp); empty when it could not be made.
inline std::string MakeScratchFolder(const std::string& prefix) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    if (ec || ::mkdtemp(tmpl.data()) == nullptr) return {};
    return tmpl;
}

// Owns a folder: removes it and all below it when it goes (at exit, for a
// static one).
class FolderOwner {
public:
    explicit FolderOwner(std::string path) : path_(std::move(path)) {}
    ~FolderOwner() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The process's one scratch folder, made at the first call (its prefix
// names it) and removed at exit. Made before whatever is then pointed at it,
// so it outlives every static that still writes there at exit. Aborts when
// it cannot be made: a fuzz run has nowhere to work.
inline const std::string& ProcessScratchFolder(const std::string& prefix) {
    static const FolderOwner folder([&] {
        std::string path = MakeScratchFolder(prefix);
        if (path.empty()) std::abort();
        return path;
    }());
    return folder.path();
}

}  // namespace engine::testing
