#pragma once
// Replaces a file whole: the bytes go to a temporary file beside it, which is
// flushed to the disk and then renamed over the file. Until the rename the
// old file stands untouched; a failure at any step removes the temporary
// file, so a crash or a failed write leaves either the old or the new file.
//
// Unless the caller names one, the temporary file is "<path>.tmp-XXXXXX",
// fresh for each writer, so writers of one file in several threads or
// processes never share it; the last rename wins whole. A writer holds an
// flock on its temporary file until the rename, and removes the unlocked
// ones of that pattern for its target: what a killed writer left.
//
// Tests make a step fail through the fault hook.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct AtomicWriteOptions {
    std::string tempPath;  // empty: a fresh "<path>.tmp-XXXXXX" of this writer alone
    mode_t mode = 0644;    // of a new file (the umask applies)
    bool keepMode = false; // an existing file's permission bits instead of mode
};

class AtomicFileWriter {
public:
    enum class Step { Open, Write, Flush, Rename };
    using Options = AtomicWriteOptions;

    // Opens the temporary file; a failure shows in ok() and error().
    explicit AtomicFileWriter(std::string path, Options options = {});
    ~AtomicFileWriter();  // without a successful Commit the temporary file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    // "write /a/b.tmp-k3Xq9Z: No space left on device"; empty while nothing failed.
    const std::string& error() const { return error_; }

    bool Write(const void* data, size_t size);
    bool Write(std::string_view data) { return Write(data.data(), data.size()); }
    // Grows the temporary file to size at once (writes still start at its
    // beginning); Commit cuts it back to the bytes written.
    bool Preallocate(uint64_t size);
    // Flushes, closes and renames the temporary file over the file.
    bool Commit();

    // The whole cycle for bytes at hand.
    static bool WriteFile(const std::string& path, std::string_view data, std::string* error = nullptr,
                          Options options = {});
    // Replaces path with a copy of the file from, read in pieces.
    static bool CopyFile(const std::string& from, const std::string& path, std::string* error = nullptr,
                         Options options = {});

    // Test hook, called before every step of every writer: a non-zero errno
    // value makes that step fail with it. An empty hook removes it.
    using FaultHook = std::function<int(Step step, const std::string& path)>;
    static void SetFaultHook(FaultHook hook);

    // Whether a file name is one of this writer's own temporary names for
    // the target named targetName (both without folder).
    static bool IsOwnTemporaryName(std::string_view name, std::string_view targetName);

private:
    bool OpenOwnTemporary(mode_t mode);
    static void RemoveStaleTemporaries(const std::string& path);

    bool Fail(const char* step, int error);
    void Abandon();

    std::string path_;
    bool ownTemp_ = false;  // the name is this writer's own pattern
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    bool preallocated_ = false;
    std::string error_;
};

}  // namespace engine
