#pragma once
// The binary bundle container: many named byte entries behind a small header,
// read from a file or from bytes in memory.
//
//   int32 header length H | int32 file count N | H bytes: the header, a
//   BinaryBundleInfo in MS-NRBF | body: each entry at 8 + H + its Offset
//
// Containers come with downloaded content, so Init checks the header length
// and every entry's Offset + Size against the file or array and refuses
// negative values; the header reader is bounded (see nrbf_reader.h). A bad
// container fails Init with the reader disposed.
//
// One reader is used from one thread (the main thread); its file is open only
// while a read is under way.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "engine/stream.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

struct BundleFileInfo {
    int32_t Offset = 0;
    int32_t Size = 0;
    int32_t Loaded = 0;  // how many times the entry was read
};

class BinaryBundle {
public:
    using Bytes = std::vector<uint8_t>;
    using Task = Framework::Tasks::Task<std::shared_ptr<BinaryBundle>>;

    BinaryBundle() = default;
    ~BinaryBundle();
    BinaryBundle(const BinaryBundle&) = delete;
    BinaryBundle& operator=(const BinaryBundle&) = delete;

    // Null when the container cannot be opened (the reader is disposed).
    static std::shared_ptr<BinaryBundle> Load(const std::string& path);
    static std::shared_ptr<BinaryBundle> Load(std::shared_ptr<const Bytes> bytes);
    static Task LoadAsync(std::string path);
    static void Unload(const std::shared_ptr<BinaryBundle>& bundle);

    // A missing file is false without a log line; a bad container logs why.
    bool Init(const std::string& path);
    bool Init(std::shared_ptr<const Bytes> bytes);
    // The header is parsed on the thread pool.
    Framework::Tasks::Task<bool> InitAsync(std::string path);

    // A copy of the entry; nullopt, with an error line, for an unknown name,
    // a disposed reader or a failed read.
    std::optional<Bytes> LoadAsset(const std::string& assetFile);
    // The same, read on the thread pool; a read failure faults the task.
    Framework::Tasks::Task<std::optional<Bytes>> LoadAssetAsync(std::string assetFile);

    bool Contains(const std::string& assetFile) const;
    bool ContainsAsset(const std::string& assetFile) const { return Contains(assetFile); }
    bool IsLoadedAllAssets() const;
    void ForeachSubAssets(const std::function<void(const std::string&, const BundleFileInfo&)>& action) const;
    int32_t FileCount() const { return _fileCount; }
    void Dispose();

private:
    using Table = tsl::ordered_map<std::string, BundleFileInfo>;
    // Reads the header from the prefix on and fills a table; throws on a bad one.
    static std::unique_ptr<Table> ParseHeader(const uint8_t* header, int32_t headerLength, int64_t total, int32_t fileCount);
    bool Fail(const std::string& why);
    engine::FileStream* BeginOpenFS();
    void EndOpenFS();
    std::optional<Bytes> Found(const std::string& assetFile, BundleFileInfo*& info);

    std::string _path;
    std::shared_ptr<const Bytes> _bytes;
    std::unique_ptr<engine::FileStream> _fileStream;
    int32_t _count = 0;
    std::unique_ptr<Table> _fileHeadMap;
    int64_t _fileLength = 0;
    int32_t _bodyStart = 0;
    int32_t _fileCount = 0;
    int32_t _disposals = 0;  // an open that finishes after a Dispose is dropped
};

}  // namespace AssetBundleMgr
