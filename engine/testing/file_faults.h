#pragma once
// Test support: makes one step of the atomic file writer fail while in scope,
// and lists what a folder holds (to see that no temporary file stayed).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Runs save(1), save(2), ... in a forked child and kills it (SIGKILL) once
// it reports savesBeforeKill saves done, so that the kill lands in the
// middle of a later save or between two. False when the child ended some
// other way (a save that returns false ends it). Fork only from a test
// process without threads of its own at work.
inline bool KillSavingChild(uint32_t savesBeforeKill, const std::function<bool(uint32_t generation)>& save) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ready[0]);
        for (uint32_t generation = 1;; ++generation) {
            if (!save(generation)) ::_exit(4);
            if (generation == savesBeforeKill) (void)!::write(ready[1], "k", 1);
        }
    }
    ::close(ready[1]);
    char mark = 0;
    const bool reported = ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return reported && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace engine::testing
