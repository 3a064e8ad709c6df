/*
 * Writers that append bytes to a file, to a buffer of fixed size or to a growing native list. The
 * file writer sends its bytes to an AtomicFileWriter, and only Dispose commits them to the target
 * path.
 */
#include "data/blob/binary_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace NativeUtility {

// At least one byte of buffer, or the loop in WriteBytes would copy pieces of 0 for ever.
StreamBinaryWriter::StreamBinaryWriter(const std::string& fileName, int32_t bufferSize)
    : _buffer(static_cast<size_t>(std::max(bufferSize, 1))), _path(fileName) {
    std::filesystem::path dir = std::filesystem::path(fileName).parent_path();
    std::error_code ec;
    // The error is not looked at here; a folder that could not be made shows when the file is
    // opened below.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    _stream = std::make_unique<engine::AtomicFileWriter>(fileName);
    if (!_stream->ok()) throw BinaryIOError("StreamBinaryWriter: cannot create " + fileName + ": " + _stream->error());
}

// Without Dispose the temporary file goes and the old file stays.
StreamBinaryWriter::~StreamBinaryWriter() = default;

void StreamBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    if (_stream == nullptr) throw BinaryIOError("StreamBinaryWriter: closed");
    const auto* src = static_cast<const uint8_t*>(data);
    // With a 16-byte buffer, 40 bytes go out as 16, 16 and 8. A count of 0 or less writes nothing.
    while (bytes > 0) {
        int32_t piece = std::min<int32_t>(bytes, static_cast<int32_t>(_buffer.size()));
        std::memcpy(_buffer.data(), src, static_cast<size_t>(piece));
        if (!_stream->Write(_buffer.data(), static_cast<size_t>(piece)))
            throw BinaryIOError("StreamBinaryWriter: write failed " + _path + ": " + _stream->error());
        _written += piece;
        src += piece;
        bytes -= piece;
    }
}

int64_t StreamBinaryWriter::Length() const { return _stream == nullptr ? 0 : _written; }

void StreamBinaryWriter::Dispose() {
    if (_stream == nullptr) return;
    // Taken out of the member first, so the writer is closed even if Commit fails: a second
    // Dispose does nothing and WriteBytes throws.
    std::unique_ptr<engine::AtomicFileWriter> w = std::move(_stream);
    if (!w->Commit()) throw BinaryIOError("StreamBinaryWriter: closing failed " + _path + ": " + w->error());
}

void FixedSizeBufBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    // A write that does not fit copies nothing and leaves the position as it was.
    if (bytes < 0 || static_cast<int64_t>(_pos) + bytes > static_cast<int64_t>(_buffer.size()))
        throw BinaryIOError("FixedSizeBufBinaryWriter: buffer full");
    if (bytes > 0) std::memcpy(_buffer.data() + _pos, data, static_cast<size_t>(bytes));
    _pos += bytes;
}

void MemoryBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    if (bytes <= 0) return;
    int32_t at = _content.Length();
    _content.ResizeUninitialized(at + bytes);
    // The pointer is fetched after the resize, as growing may move the block.
    std::memcpy(_content.GetUnsafePtr() + at, data, static_cast<size_t>(bytes));
}

}  // namespace NativeUtility
