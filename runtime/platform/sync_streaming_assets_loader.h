#pragma once
// Synchronous reads of files under the streaming-assets folder: paths inside
// the installed package go through the activity, others are plain files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Core {

class SyncStreamingAssetsLoader {
public:
    using Bytes = std::vector<uint8_t>;
    // The engine's streaming-assets folder + "/", with "/" separators.
    static const std::string& OriginalStreamingAssetsPath();
    static bool IsOriginalStreamingAssetsPath(const std::string& path);
    // Null when there is no such file.
    std::optional<Bytes> loadStreamingAsset(const std::string& absolutePath);
    void Open() {}
    void Close() {}
    // Enumerates nothing.
    void GetAllBytes(const std::function<void(const std::string&, const Bytes&, int, int)>&) {}
    int64_t GetAllSize() { return 0; }
};

}  // namespace Core
