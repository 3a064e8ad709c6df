#include "data/blob/binary_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace NativeUtility {

StreamBinaryWriter::StreamBinaryWriter(const std::string& fileName, int32_t bufferSize)
    : _buffer(static_cast<size_t>(std::max(bufferSize, 1))), _path(fileName) {
    std::filesystem::path dir = std::filesystem::path(fileName).parent_path();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    _stream = std::fopen(fileName.c_str(), "wb");
    if (_stream == nullptr) throw BinaryIOError("StreamBinaryWriter: cannot create " + fileName + ": " + std::strerror(errno));
}

StreamBinaryWriter::~StreamBinaryWriter() {
    if (_stream != nullptr) std::fclose(_stream);
}

void StreamBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    if (_stream == nullptr) throw BinaryIOError("StreamBinaryWriter: closed");
    const auto* src = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        int32_t piece = std::min<int32_t>(bytes, static_cast<int32_t>(_buffer.size()));
        std::memcpy(_buffer.data(), src, static_cast<size_t>(piece));
        if (std::fwrite(_buffer.data(), 1, static_cast<size_t>(piece), _stream) != static_cast<size_t>(piece))
            throw BinaryIOError("StreamBinaryWriter: write failed " + _path);
        src += piece;
        bytes -= piece;
    }
}

int64_t StreamBinaryWriter::Length() const {
    if (_stream == nullptr) return 0;
    std::fflush(_stream);
    std::error_code ec;
    auto n = std::filesystem::file_size(_path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

void StreamBinaryWriter::Dispose() {
    if (_stream == nullptr) return;
    std::FILE* f = _stream;
    _stream = nullptr;
    bool ok = std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw BinaryIOError("StreamBinaryWriter: closing failed " + _path);
}

void FixedSizeBufBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    if (bytes < 0 || static_cast<int64_t>(_pos) + bytes > static_cast<int64_t>(_buffer.size()))
        throw BinaryIOError("FixedSizeBufBinaryWriter: buffer full");
    if (bytes > 0) std::memcpy(_buffer.data() + _pos, data, static_cast<size_t>(bytes));
    _pos += bytes;
}

void MemoryBinaryWriter::WriteBytes(const void* data, int32_t bytes) {
    if (bytes <= 0) return;
    int32_t at = _content.Length();
    _content.ResizeUninitialized(at + bytes);
    std::memcpy(_content.GetUnsafePtr() + at, data, static_cast<size_t>(bytes));
}

}  // namespace NativeUtility
