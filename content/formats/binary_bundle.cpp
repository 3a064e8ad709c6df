/*
 * Reads a container made of an 8-byte prefix (header length, file count), a header listing the
 * entries, and a body that holds their bytes. Loading parses the header into a table of offset,
 * size and load count, and later reads use that table to find an entry in the body. The source is
 * either a file or a shared memory block, and a set memory block takes precedence. Synchronous
 * file reads share one counted stream, while asynchronous ones open their own on the pool. Dispose
 * drops the table and the source, after which lookups fail.
 */
#include "content/formats/binary_bundle.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "content/formats/nrbf_reader.h"
#include "engine/log_console.h"
#include "runtime/core/multithread_async_op.h"

namespace AssetBundleMgr {

namespace {
// Copied with memcpy because the pointer need not be aligned for an int32. The value is taken in
// the host's byte order.
int32_t ReadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void LogError(const std::string& message) { engine::LogConsole::Write(engine::LogType::Error, message); }
}  // namespace

BinaryBundle::~BinaryBundle() { Dispose(); }

std::shared_ptr<BinaryBundle> BinaryBundle::Load(const std::string& path) {
    auto bundle = std::make_shared<BinaryBundle>();
    if (!bundle->Init(path)) return nullptr;
    return bundle;
}

std::shared_ptr<BinaryBundle> BinaryBundle::Load(std::shared_ptr<const Bytes> bytes) {
    auto bundle = std::make_shared<BinaryBundle>();
    if (!bundle->Init(std::move(bytes))) return nullptr;
    return bundle;
}

// The path is taken by value so that it outlives the caller's string across suspension. The local
// shared pointer keeps the bundle alive while its InitAsync is suspended.
BinaryBundle::Task BinaryBundle::LoadAsync(std::string path) {
    auto bundle = std::make_shared<BinaryBundle>();
    auto okTask = bundle->InitAsync(std::move(path));
    bool ok = co_await okTask;
    if (!ok) {
        bundle->Dispose();
        co_return nullptr;
    }
    co_return bundle;
}

void BinaryBundle::Unload(const std::shared_ptr<BinaryBundle>& bundle) {
    if (bundle) bundle->Dispose();
}

// Offsets count from the body, not from the start of the container. With a 100-byte header the
// body starts at 108, so an entry at offset 0 with size 20 needs a total of at least 128. Bad
// entries throw, and the callers turn that into a failed load.
std::unique_ptr<BinaryBundle::Table> BinaryBundle::ParseHeader(const uint8_t* header, int32_t headerLength,
                                                                 int64_t total, int32_t fileCount) {
    std::vector<NrbfBundleFile> files = ReadBinaryBundleInfo({header, static_cast<size_t>(headerLength)});
    auto table = std::make_unique<Table>();
    // The file count comes from the prefix and is only a hint, so it is capped by the entries
    // really read; a huge count can't force a huge allocation.
    table->reserve(std::min<size_t>(static_cast<size_t>(fileCount), files.size()));
    const int64_t body = 8 + static_cast<int64_t>(headerLength);
    for (const auto& f : files) {
        if (f.Offset < 0 || f.Size < 0 || body + f.Offset + f.Size > total)
            throw std::runtime_error("entry " + f.FileName + " lies outside the container");
        if (!table->emplace(f.FileName, BundleFileInfo{f.Offset, f.Size, 0}).second)
            throw std::runtime_error("entry " + f.FileName + " is listed twice");
    }
    return table;
}

// Leaves the bundle without table or source, and returns false so that callers can return it
// directly.
bool BinaryBundle::Fail(const std::string& why) {
    engine::LogConsole::Write(engine::LogType::Exception, "BinaryBundle - " + _path + " Init failed: " + why);
    Dispose();
    return false;
}

// A path that is no regular file gives false without a log line; a file that can't be parsed is
// logged through Fail.
bool BinaryBundle::Init(const std::string& path) {
    _path = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        engine::FileStream* fs = BeginOpenFS();
        if (!fs) return false;
        // Gives the stream back on every exit. On an exception this happens during unwinding,
        // before Fail disposes the bundle.
        struct Release {
            BinaryBundle* b;
            ~Release() { b->EndOpenFS(); }
        } release{this};
        uint8_t prefix[8];
        if (fs->Read(prefix, 0, 8) != 8) throw std::runtime_error("shorter than its prefix");
        int32_t h = ReadInt32(prefix), n = ReadInt32(prefix + 4);
        // The sum is widened to 64 bits, since 8 plus a length near the int32 maximum would
        // overflow. The check also bounds the header buffer by the real file length before it is
        // allocated.
        if (h < 0 || n < 0 || 8 + static_cast<int64_t>(h) > fs->Length())
            throw std::runtime_error("header length or file count out of range");
        _fileCount = n;
        _fileLength = fs->Length();
        std::vector<uint8_t> header(static_cast<size_t>(h));
        if (h > 0 && fs->Read(header, 0, h) != h) throw std::runtime_error("header cut short");
        _fileHeadMap = ParseHeader(header.data(), h, _fileLength, n);
        _bodyStart = h + 8;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// The block is kept, not copied, because later asset reads take their bytes from it.
bool BinaryBundle::Init(std::shared_ptr<const Bytes> bytes) {
    if (!bytes) return false;
    _bytes = std::move(bytes);
    try {
        const Bytes& b = *_bytes;
        if (b.size() < 8) throw std::runtime_error("shorter than its prefix");
        int32_t h = ReadInt32(b.data()), n = ReadInt32(b.data() + 4);
        if (h < 0 || n < 0 || 8 + static_cast<uint64_t>(h) > b.size())
            throw std::runtime_error("header length or file count out of range");
        _fileCount = n;
        _fileLength = static_cast<int64_t>(b.size());
        _fileHeadMap = ParseHeader(b.data() + 8, h, _fileLength, n);
        _bodyStart = h + 8;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// The worker touches only the shared Parsed record. The bundle's members are written after the
// await, so the pool thread never races with them.
Framework::Tasks::Task<bool> BinaryBundle::InitAsync(std::string path) {
    _path = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) co_return false;
    struct Parsed {
        std::unique_ptr<Table> table;
        int32_t h = 0, n = 0;
        int64_t length = 0;
        std::string error;
    };
    auto parsed = std::make_shared<Parsed>();
    // Remembered so that a Dispose during the await can be noticed. Without the comparison below,
    // a finished read would put a table back into a disposed bundle.
    const int32_t disposals = _disposals;
    // The reads and the parse run on the pool with a stream of their own.
    // (Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.)
    std::function<void()> work = [path, parsed] {
        try {
            engine::FileStream fs(path, engine::FileMode::Open, engine::FileAccess::Read, engine::FileShare::Read, 4096,
                                  true);
            uint8_t prefix[8];
            if (fs.Read(prefix, 0, 8) != 8) throw std::runtime_error("shorter than its prefix");
            parsed->h = ReadInt32(prefix);
            parsed->n = ReadInt32(prefix + 4);
            parsed->length = fs.Length();
            if (parsed->h < 0 || parsed->n < 0 || 8 + static_cast<int64_t>(parsed->h) > parsed->length)
                throw std::runtime_error("header length or file count out of range");
            std::vector<uint8_t> header(static_cast<size_t>(parsed->h));
            if (parsed->h > 0 && fs.Read(header, 0, parsed->h) != parsed->h)
                throw std::runtime_error("header cut short");
            parsed->table = ParseHeader(header.data(), parsed->h, parsed->length, parsed->n);
        } catch (const std::exception& e) {
            // Parse failures travel back as text, and an empty text means success.
            parsed->error = e.what();
        }
    };
    auto read = Framework::Tasks::MultithreadAsyncOp::ExecuteTask(std::move(work));
    co_await read;
    if (!parsed->error.empty()) co_return Fail(parsed->error);
    if (disposals != _disposals) co_return false;  // disposed while the header was read
    _fileCount = parsed->n;
    _fileLength = parsed->length;
    _fileHeadMap = std::move(parsed->table);
    _bodyStart = parsed->h + 8;
    co_return true;
}

// Each non-null result must be matched by one EndOpenFS. Null, or an exception from opening,
// leaves the count as it was, so nothing is owed then.
engine::FileStream* BinaryBundle::BeginOpenFS() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(_path, ec)) return nullptr;
    ++_count;
    if (!_fileStream) {
        try {
            _fileStream = std::make_unique<engine::FileStream>(_path, engine::FileMode::Open, engine::FileAccess::Read,
                                                               engine::FileShare::Read, 4096, false);
        } catch (...) {
            --_count;
            throw;
        }
    }
    return _fileStream.get();
}

// Closes the stream when the last user is done. The clamp covers an EndOpenFS that arrives after
// Dispose has already zeroed the count, which would otherwise leave it at -1.
void BinaryBundle::EndOpenFS() {
    if (--_count <= 0) {
        _count = 0;
        _fileStream.reset();
    }
}

// On success info points into the table and the result is a zeroed buffer of the entry's size,
// still to be filled. A null info marks a miss, already logged.
std::optional<BinaryBundle::Bytes> BinaryBundle::Found(const std::string& assetFile, BundleFileInfo*& info) {
    info = nullptr;
    if (!_fileHeadMap) {
        LogError("BinaryBundle - " + _path + " LoadAsset " + assetFile + "  Bundle Invalid!!!!");
        return std::nullopt;
    }
    auto it = _fileHeadMap->find(assetFile);
    if (it == _fileHeadMap->end()) {
        LogError("BinaryBundle - " + _path + " LoadAsset " + assetFile + " Cannt Found!!!!");
        return std::nullopt;
    }
    info = &it.value();
    return Bytes(static_cast<size_t>(info->Size));
}

// Any failure is logged and gives an empty optional; an entry of size 0 succeeds with an empty
// buffer.
std::optional<BinaryBundle::Bytes> BinaryBundle::LoadAsset(const std::string& assetFile) {
    BundleFileInfo* info = nullptr;
    std::optional<Bytes> out = Found(assetFile, info);
    if (!info) return std::nullopt;
    // Turns the body offset into a container position: a body start of 108 and an offset of 20
    // give 128.
    const int64_t at = static_cast<int64_t>(_bodyStart) + info->Offset;
    try {
        if (_bytes) {
            if (at + info->Size > static_cast<int64_t>(_bytes->size())) throw std::runtime_error("entry past the end");
            if (info->Size > 0) std::memcpy(out->data(), _bytes->data() + at, static_cast<size_t>(info->Size));
        } else {
            engine::FileStream* fs = BeginOpenFS();
            if (!fs) throw std::runtime_error("file no longer exists");
            struct Release {
                BinaryBundle* b;
                ~Release() { b->EndOpenFS(); }
            } release{this};
            fs->Seek(at, engine::SeekOrigin::Begin);
            int32_t got = 0;
            // A read may return fewer bytes than asked, so it repeats until the entry is full.
            // Zero before that means the file has shrunk since its header was parsed.
            while (got < info->Size) {
                int32_t n = fs->Read(*out, got, info->Size - got);
                if (n <= 0) throw std::runtime_error("entry cut short");
                got += n;
            }
        }
    } catch (const std::exception& e) {
        LogError("BinaryBundle - " + _path + " LoadAsset " + assetFile + " Read Failed!!!! " + e.what());
        return std::nullopt;
    }
    // Counted only after a complete read, since IsLoadedAllAssets relies on it.
    ++info->Loaded;
    return out;
}

Framework::Tasks::Task<std::optional<BinaryBundle::Bytes>> BinaryBundle::LoadAssetAsync(std::string assetFile) {
    // A memory bundle needs no file access, so it is served at once; a missing table goes the same
    // way to get its error logged.
    if (_bytes || !_fileHeadMap) co_return LoadAsset(assetFile);
    BundleFileInfo* info = nullptr;
    std::optional<Bytes> probe = Found(assetFile, info);
    if (!info) co_return std::nullopt;
    // Position and size are copied out because info points into the table, which a Dispose during
    // the await would destroy.
    const int64_t at = static_cast<int64_t>(_bodyStart) + info->Offset;
    const int32_t size = info->Size;
    auto out = std::make_shared<Bytes>(std::move(*probe));
    // Each asynchronous read has a stream of its own, so reads may overlap.
    std::function<void()> work = [path = _path, at, size, out] {
        engine::FileStream fs(path, engine::FileMode::Open, engine::FileAccess::Read, engine::FileShare::Read, 4096,
                              true);
        fs.Seek(at, engine::SeekOrigin::Begin);
        int32_t got = 0;
        while (got < size) {
            int32_t n = fs.Read(*out, got, size - got);
            if (n <= 0) throw std::runtime_error("BinaryBundle - " + path + " entry cut short");
            got += n;
        }
    };
    auto read = Framework::Tasks::MultithreadAsyncOp::ExecuteTask(std::move(work));
    co_await read;
    // Looked up afresh for the same reason. If the table is gone the count is skipped, but the
    // bytes read are still returned.
    if (_fileHeadMap) {
        auto it = _fileHeadMap->find(assetFile);
        if (it != _fileHeadMap->end()) ++it.value().Loaded;
    }
    co_return std::move(*out);
}

bool BinaryBundle::Contains(const std::string& assetFile) const {
    return _fileHeadMap && _fileHeadMap->find(assetFile) != _fileHeadMap->end();
}

// With no table, as after Dispose or a failed load, this is true, and so it is for a container
// without entries.
bool BinaryBundle::IsLoadedAllAssets() const {
    if (!_fileHeadMap) return true;
    for (const auto& [name, info] : *_fileHeadMap)
        if (info.Loaded <= 0) return false;
    return true;
}

// Walks the live table, so the action must not dispose the bundle.
void BinaryBundle::ForeachSubAssets(const std::function<void(const std::string&, const BundleFileInfo&)>& action) const {
    if (!action || !_fileHeadMap) return;
    for (const auto& [name, info] : *_fileHeadMap) action(name, info);
}

// Raising the counter tells an InitAsync still waiting for its read to discard the result. Asset
// reads on the pool have their own stream and buffer, so they can finish regardless.
void BinaryBundle::Dispose() {
    ++_disposals;
    _bytes.reset();
    _fileHeadMap.reset();
    _fileStream.reset();
    _count = 0;
}

}  // namespace AssetBundleMgr
