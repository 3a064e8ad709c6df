/*
 * Readers that hand out bytes in order from a file, from an archive provider's array or from
 * borrowed memory. Each keeps its own position, and failures are thrown as BinaryIOError. The file
 * reader copies through a buffer that must be given a size above 0 before the first read.
 */
#include "data/blob/binary_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/storage/archive_manager.h"

namespace NativeUtility {

StreamBinaryReader::StreamBinaryReader(const std::string& fileName, int32_t bufferSize) : StreamBinaryReader(fileName) {
    // The delegated constructor has finished by now, so if this throws, the destructor still runs
    // and closes the file.
    SetStreamByteSize(bufferSize);
}

StreamBinaryReader::StreamBinaryReader(const std::string& fileName) {
    _stream = std::fopen(fileName.c_str(), "rb");
    if (_stream == nullptr) throw BinaryIOError("StreamBinaryReader: cannot open " + fileName + ": " + std::strerror(errno));
}

StreamBinaryReader::~StreamBinaryReader() { Dispose(); }

void StreamBinaryReader::Dispose() {
    if (_stream != nullptr) std::fclose(_stream);
    _stream = nullptr;
}

// Loops because fread may give less than asked. Pieces copied before the end was met stay in data
// when this throws.
void StreamBinaryReader::ReadBytes(void* data, int32_t bytes) {
    if (_stream == nullptr) throw BinaryIOError("StreamBinaryReader: closed");
    if (bytes < 0) throw BinaryIOError("StreamBinaryReader: negative count");
    auto* dst = static_cast<uint8_t*>(data);
    while (bytes > 0) {
        size_t want = std::min<size_t>(static_cast<size_t>(bytes), _buffer.size());
        // An empty buffer counts as the end of the stream; without this the loop would never
        // advance.
        size_t got = want == 0 ? 0 : std::fread(_buffer.data(), 1, want, _stream);
        ++_reads;
        if (got == 0) throw BinaryIOError("StreamBinaryReader: unexpected end of stream");
        std::memcpy(dst, _buffer.data(), got);
        dst += got;
        bytes -= static_cast<int32_t>(got);
    }
}

// Measures by seeking to the end and back, so the read position is kept; a stream that cannot seek
// gives -1.
int64_t StreamBinaryReader::RemainingBytes() const {
    if (_stream == nullptr) return 0;
    off_t pos = ftello(_stream);
    if (fseeko(_stream, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(_stream);
    fseeko(_stream, pos, SEEK_SET);
    return static_cast<int64_t>(end - pos);
}

FixedSizeBufBinaryReader::FixedSizeBufBinaryReader(const std::string& fileName, int32_t bufferSize, CheckFunc check) {
    (void)bufferSize;
    auto& archive = storage::ArchiveManager::Instance();
    std::string path = storage::ArchiveManager::GetNoBakPath(fileName);
    if (!archive.HasByteContentHandler()) return;
    std::optional<std::vector<uint8_t>> result;
    if (check) {
        // Loads each candidate into this reader, so the check can read it by the usual methods. It
        // refers to the local check and is valid only during the call below.
        storage::ByteCheckFunc predicate = [this, &check](const storage::ByteArray* candidate) {
            SetContent(candidate ? std::optional<std::vector<uint8_t>>(*candidate) : std::nullopt);
            return check(*this);
        };
        result = archive.GetArchiveData(path, false, &predicate);
    } else {
        result = archive.GetArchiveData(path, false, nullptr);
    }
    // Also sets the position back to 0 after whatever the check has read.
    SetContent(std::move(result));
}

void FixedSizeBufBinaryReader::SetContent(std::optional<std::vector<uint8_t>> content) {
    _buffer = std::move(content);
    _pos = 0;
    _haveBytes = _buffer.has_value() && !_buffer->empty();
}

void FixedSizeBufBinaryReader::ReadBytes(void* data, int32_t bytes) {
    // The sum is made in 64 bits, since position plus count could overflow 32.
    if (!_buffer || bytes < 0 || static_cast<int64_t>(_pos) + bytes > static_cast<int64_t>(_buffer->size()))
        throw BinaryIOError("FixedSizeBufBinaryReader: read beyond the end of the buffer");
    if (bytes > 0) std::memcpy(data, _buffer->data() + _pos, static_cast<size_t>(bytes));
    _pos += bytes;
}

void MemoryBinaryReader::ReadBytes(void* data, int32_t bytes) {
    // Compares with the bytes left instead of first forming a pointer that might lie past the end.
    if (bytes < 0 || bytes > _end - _content) throw BinaryIOError("MemoryBinaryReader: read beyond the end of the range");
    if (bytes > 0) std::memcpy(data, _content, static_cast<size_t>(bytes));
    _content += bytes;
}

}  // namespace NativeUtility
