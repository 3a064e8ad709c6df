#pragma once
// Test support: makes one step of the atomic file writer fail while in scope,
// and lists what a folder holds (to see that no temporary file stayed).

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "engine/atomic_file_writer.h"

namespace engine::testing {

class ScopedWriteFault {
public:
    // Fails `step` with `error` for every target path containing `pathPart`.
    explicit ScopedWriteFault(AtomicFileWriter::Step step, int error = EIO, std::string pathPart = {}) {
        AtomicFileWriter::SetFaultHook([=](AtomicFileWriter::Step s, const std::string& path) {
            return s == step && path.find(pathPart) != std::string::npos ? error : 0;
        });
    }
    ~ScopedWriteFault() { AtomicFileWriter::SetFaultHook(nullptr); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// The steps after the temporary file exists: a failure there must clean up.
inline constexpr AtomicFileWriter::Step kLateWriteSteps[] = {AtomicFileWriter::Step::Write,
                                                              AtomicFileWriter::Step::Flush};

inline const char* StepName(AtomicFileWriter::Step step) {
    switch (step) {
        case AtomicFileWriter::Step::Open: return "open";
        case AtomicFileWriter::Step::Write: return "write";
        case AtomicFileWriter::Step::Flush: return "flush";
        case AtomicFileWriter::Step::Rename: return "rename";
    }
    return "?";
}

// Names of the entries of a folder (recursively, relative to it).
inline std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        names.insert(std::filesystem::relative(it->path(), folder).string());
    }
    return names;
}

}  // namespace engine::testing
