/*
 * Frees ByteData blocks, reads header fields out of raw bytes and streams a block to disk. The
 * writer treats header and data as one run of bytes cut into pieces of a fixed size, the last
 * perhaps shorter, so one piece can hold the end of the header and the start of the data.
 */
#include "data/native/byte_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"

namespace NativeUtility {

// The data pointer sits in the header, so the data has to be freed first. The label must be the
// one given to Allocate.
void ByteData::Deallocate(ByteData* data, engine::Allocator allocation) {
    if (data == nullptr) return;
    engine::NativeMemory::Free(data->dataBuffer, allocation);
    engine::NativeMemory::Free(data, allocation);
}

namespace {
// Copying the four bytes lets p have any alignment, as a file image may.
int32_t ReadInt(const void* p, int offset) {
    if (p == nullptr) return -1;
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(p) + offset, 4);
    return v;
}
}  // namespace

int32_t ByteData::GetTypeIndex(const void* bytePtr) { return ReadInt(bytePtr, 0); }
int32_t ByteData::GetSize(const void* bytePtr) { return ReadInt(bytePtr, 8); }
int32_t ByteData::GetLength(const void* bytePtr) { return ReadInt(bytePtr, 16); }

std::exception_ptr ByteData::Wirte(const std::string& path, const ByteData* data, int32_t bufferSize) {
    if (data == nullptr) return std::make_exception_ptr(std::invalid_argument("data"));
    engine::LogConsole::Write(engine::LogType::Log, "size:" + std::to_string(kHeaderSize));
    // Summed in 64 bits, since a size near the int32 maximum plus 32 would overflow.
    int64_t total = static_cast<int64_t>(data->size) + kHeaderSize;
    if (total <= 0) return std::make_exception_ptr(std::invalid_argument("data"));

    // The address is cleared in a copy, so the caller's block keeps its pointer and equal blocks
    // give equal files.
    ByteData header = *data;
    header.padding0 = header.padding1 = header.padding2 = 0;
    header.dataBuffer = nullptr;
    const auto* head = reinterpret_cast<const uint8_t*>(&header);
    const auto* body = static_cast<const uint8_t*>(data->dataBuffer);

    // The file is replaced whole once complete; a failure keeps the old one.
    engine::AtomicFileWriter f(path);
    if (!f.ok()) return std::make_exception_ptr(std::runtime_error("ByteData.Wirte: " + f.error()));
    int64_t chunk = bufferSize < 1 ? kDefaultWirteWrite : bufferSize;
    std::vector<uint8_t> staging(static_cast<size_t>(std::min(chunk, total)));
    std::exception_ptr error;
    for (int64_t offset = 0; offset < total;) {
        int64_t piece = offset + chunk < total ? chunk : total - offset;
        int64_t filled = 0;
        if (offset < kHeaderSize) {
            filled = std::min<int64_t>(piece, kHeaderSize - offset);
            std::memcpy(staging.data(), head + offset, static_cast<size_t>(filled));
        }
        // With 7-byte pieces, the one at offset 28 takes 4 header bytes, then 3 data bytes from
        // body + (28 + 4 - 32) = body + 0.
        if (filled < piece) {
            std::memcpy(staging.data() + filled, body + (offset + filled - kHeaderSize), static_cast<size_t>(piece - filled));
        }
        if (!f.Write(staging.data(), static_cast<size_t>(piece))) {
            error = std::make_exception_ptr(std::runtime_error("ByteData.Wirte: " + f.error()));
            break;
        }
        offset += piece;
    }
    if (!error && !f.Commit()) error = std::make_exception_ptr(std::runtime_error("ByteData.Wirte: " + f.error()));
    return error;
}

}  // namespace NativeUtility
