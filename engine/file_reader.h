#pragma once
// Whole-file reads of files the program does not control (content, saves,
// tool input). A read never throws: it gives the bytes, or the reason it
// failed ("Is a directory", "No such file or directory", ...), with a flag
// for a missing file, which many callers treat as "nothing stored".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class FileReader {
public:
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

    struct Result {
        bool ok = false;
        bool missing = false;  // nothing at the path (or a folder on the way is missing)
        std::string reason;    // empty when ok
        explicit operator bool() const { return ok; }
    };

    // Reads the regular file at `path` into `out` (replaced). Fails for a
    // folder or another kind of file, an I/O error, or more than maxBytes.
    static Result ReadAll(const std::string& path, std::string& out, size_t maxBytes = kNoLimit);
    static Result ReadAll(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = kNoLimit);
    // The same file in pieces of at most `chunk` bytes, for files too large to
    // hold whole; `sink` sees every piece in order (an exception it throws
    // passes through).
    static Result ReadChunks(const std::string& path, const std::function<void(const uint8_t*, size_t)>& sink,
                             size_t chunk = 64 * 1024);
};

}  // namespace engine
