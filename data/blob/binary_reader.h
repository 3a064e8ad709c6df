#pragma once
// Byte-level input beneath blobs. Reading past the available bytes raises
// BinaryIOError and copies nothing.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/blob/binary_writer.h"
#include "data/native/native_containers.h"

namespace NativeUtility {

class IBinaryReader {
public:
    virtual ~IBinaryReader() = default;
    virtual void SetStreamByteSize(int32_t size) = 0;
    virtual void ReadBytes(void* data, int32_t bytes) = 0;
    virtual void Dispose() {}
    // Bytes left to read, or -1 when the reader cannot tell.
    virtual int64_t RemainingBytes() const { return -1; }
};

struct BinaryReaderExtensions {
    static uint8_t ReadByte(IBinaryReader& r) {
        uint8_t v;
        r.ReadBytes(&v, 1);
        return v;
    }
    static int32_t ReadInt(IBinaryReader& r) {
        int32_t v;
        r.ReadBytes(&v, 4);
        return v;
    }
    static uint64_t ReadULong(IBinaryReader& r) {
        uint64_t v;
        r.ReadBytes(&v, 8);
        return v;
    }
    static void ReadBytes(IBinaryReader& r, NativeArray<uint8_t>& elements, int32_t count, int32_t offset) {
        if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > elements.Length())
            throw BinaryIOError("ReadBytes: range outside the array");
        r.ReadBytes(elements.GetUnsafePtr() + offset, count);
    }
    template <class T>
    static void ReadArray(IBinaryReader& r, NativeArray<T>& elements, int32_t count) {
        if (count < 0 || count > elements.Length()) throw BinaryIOError("ReadArray: count outside the array");
        r.ReadBytes(elements.GetUnsafePtr(), count * static_cast<int32_t>(sizeof(T)));
    }
};

// Reads a file through a bounce buffer. Throws BinaryIOError when the file
// cannot be opened.
class StreamBinaryReader final : public IBinaryReader {
public:
    StreamBinaryReader(const std::string& fileName, int32_t bufferSize);
    explicit StreamBinaryReader(const std::string& fileName);
    ~StreamBinaryReader() override;
    void SetStreamByteSize(int32_t size) override { _buffer.assign(static_cast<size_t>(size > 0 ? size : 0), 0); }
    void ReadBytes(void* data, int32_t bytes) override;
    int64_t RemainingBytes() const override;
    void Dispose() override;
    // Stream reads made so far.
    int32_t StreamReadCount() const { return _reads; }

private:
    std::FILE* _stream = nullptr;
    std::vector<uint8_t> _buffer;
    int32_t _reads = 0;
};

// Reads from one byte array supplied by the archive content provider.
class FixedSizeBufBinaryReader final : public IBinaryReader {
public:
    using CheckFunc = std::function<bool(FixedSizeBufBinaryReader&)>;

    // Asks the archive manager's content providers for fileName without a
    // trailing ".bak"; with a check, a provider may try candidates through it.
    FixedSizeBufBinaryReader(const std::string& fileName, int32_t bufferSize, CheckFunc check);
    // Over bytes already at hand.
    explicit FixedSizeBufBinaryReader(std::optional<std::vector<uint8_t>> content) { SetContent(std::move(content)); }

    void SetStreamByteSize(int32_t size) override { _buffer = std::vector<uint8_t>(static_cast<size_t>(size > 0 ? size : 0)); }
    void ReadBytes(void* data, int32_t bytes) override;
    int64_t RemainingBytes() const override { return _buffer ? static_cast<int64_t>(_buffer->size()) - _pos : 0; }

    bool haveBytes() const { return _haveBytes; }
    void haveBytes(bool value) { _haveBytes = value; }
    // Makes content the buffer, position 0.
    void SetContent(std::optional<std::vector<uint8_t>> content);

private:
    std::optional<std::vector<uint8_t>> _buffer;
    int32_t _pos = 0;
    bool _haveBytes = false;
};

// Reads from raw memory it does not own.
class MemoryBinaryReader final : public IBinaryReader {
public:
    MemoryBinaryReader(const void* content, int64_t length)
        : _content(static_cast<const uint8_t*>(content)), _end(static_cast<const uint8_t*>(content) + (length > 0 ? length : 0)) {}
    void SetStreamByteSize(int32_t) override {}
    void ReadBytes(void* data, int32_t bytes) override;
    int64_t RemainingBytes() const override { return _end - _content; }

private:
    const uint8_t* _content;
    const uint8_t* _end;
};

}  // namespace NativeUtility
