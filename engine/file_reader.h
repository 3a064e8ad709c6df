#pragma once
// Whole-file reads of files the program does not control (content, saves,
// tool input). A read never throws: it gives the bytes, or the reason it
// failed ("Is a directory", "No such file or directory", ...), with a flag
// for a missing file, which many callers treat as "nothing stored".

#include <cstddef>
#include <cstdint>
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
};

}  // namespace engine
