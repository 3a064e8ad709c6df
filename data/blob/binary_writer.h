#pragma once
// Byte-level output beneath blobs: values are written as their in-memory
// (little-endian) bytes, with no padding, tags or length prefixes.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/native/native_containers.h"
#include "engine/atomic_file_writer.h"

namespace NativeUtility {

// Short reads, full buffers and failed file operations.
class BinaryIOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IBinaryWriter {
public:
    virtual ~IBinaryWriter() = default;
    virtual void WriteBytes(const void* data, int32_t bytes) = 0;
    virtual void Dispose() {}
};

struct BinaryWriterExtensions {
    static void Write(IBinaryWriter& w, uint8_t value) { w.WriteBytes(&value, 1); }
    static void Write(IBinaryWriter& w, int32_t value) { w.WriteBytes(&value, 4); }
    static void Write(IBinaryWriter& w, uint64_t value) { w.WriteBytes(&value, 8); }
    static void Write(IBinaryWriter& w, std::span<const uint8_t> bytes) {
        if (!bytes.empty()) w.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    template <class T>
    static void WriteArray(IBinaryWriter& w, const NativeArray<T>& data) {
        w.WriteBytes(data.GetUnsafePtr(), data.Length() * static_cast<int32_t>(sizeof(T)));
    }
    template <class T>
    static void WriteList(IBinaryWriter& w, const NativeList<T>& data) {
        w.WriteBytes(data.GetUnsafePtr(), data.Length() * static_cast<int32_t>(sizeof(T)));
    }
};

// Writes a file through a bounce buffer; creates the folder. The file is
// replaced whole by Dispose: until then (and when the writer is dropped
// without it) the old file stays untouched.
class StreamBinaryWriter final : public IBinaryWriter {
public:
    StreamBinaryWriter(const std::string& fileName, int32_t bufferSize);
    ~StreamBinaryWriter() override;
    void WriteBytes(const void* data, int32_t bytes) override;
    int64_t Length() const;
    // Flushes and closes; throws BinaryIOError when that fails.
    void Dispose() override;

private:
    std::unique_ptr<engine::AtomicFileWriter> _stream;
    std::vector<uint8_t> _buffer;
    std::string _path;
    int64_t _written = 0;
};

// Writes into one array of a size fixed in advance.
class FixedSizeBufBinaryWriter final : public IBinaryWriter {
public:
    explicit FixedSizeBufBinaryWriter(int32_t bufferSize) : _buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 0)) {}
    void WriteBytes(const void* data, int32_t bytes) override;
    int32_t Length() const { return static_cast<int32_t>(_buffer.size()); }
    std::vector<uint8_t>& GetBuffer() { return _buffer; }

private:
    std::vector<uint8_t> _buffer;
    int32_t _pos = 0;
};

// Collects bytes in native memory (temporary label).
class MemoryBinaryWriter final : public IBinaryWriter {
public:
    MemoryBinaryWriter() : _content(0, engine::Allocator::Temp) {}
    ~MemoryBinaryWriter() override { Dispose(); }
    void WriteBytes(const void* data, int32_t bytes) override;
    const uint8_t* Data() const { return _content.GetUnsafePtr(); }
    int32_t Length() const { return _content.Length(); }
    NativeArray<uint8_t> GetContentAsNativeArray() const { return NativeArray<uint8_t>::View(_content.GetUnsafePtr(), _content.Length()); }
    void Dispose() override { _content.Dispose(); }

private:
    NativeList<uint8_t> _content;
};

}  // namespace NativeUtility
