#pragma once
// A typed block of native bytes behind a fixed 32-byte header, and its file
// form: the header (little-endian) followed at once by the data.

#include <cstdint>
#include <exception>
#include <string>

#include "engine/native_memory.h"

namespace NativeUtility {

struct ByteData {
    static constexpr int32_t kDefaultWirteWrite = 1024;
    static constexpr int32_t kHeaderSize = 32;

    int32_t typeIndex = 0;
    int32_t padding0 = 0;
    int32_t size = 0;
    int32_t padding1 = 0;
    int32_t length = 0;
    int32_t padding2 = 0;
    void* dataBuffer = nullptr;

    template <class T>
    static int32_t CalculateSize(int32_t length) {
        return length * static_cast<int32_t>(sizeof(T));
    }

    // Header and data as two blocks of one label; the data is not initialised.
    template <class T>
    static ByteData* Allocate(int32_t typeIndex, int32_t length, engine::Allocator allocation) {
        auto* header = static_cast<ByteData*>(engine::NativeMemory::Malloc(sizeof(ByteData), alignof(ByteData), allocation));
        *header = ByteData{};
        int32_t bytes = CalculateSize<T>(length);
        try {
            header->dataBuffer = engine::NativeMemory::Malloc(bytes, static_cast<int32_t>(alignof(T)), allocation);
        } catch (...) {
            engine::NativeMemory::Free(header, allocation);
            throw;
        }
        header->typeIndex = typeIndex;
        header->length = length;
        header->size = bytes;
        return header;
    }

    static void Deallocate(ByteData* data, engine::Allocator allocation);

    // The int32 at offset 0, 8 or 16 of a header in memory or of a loaded file
    // image; -1 for null.
    static int32_t GetTypeIndex(const void* bytePtr);
    static int32_t GetSize(const void* bytePtr);
    static int32_t GetLength(const void* bytePtr);

    // Writes the file form through a staging buffer of bufferSize bytes
    // (1024 when below 1). Never throws: returns the error, or null on success.
    // The file is truncated first, so a shorter write leaves no old tail; the
    // padding and the address slot are written as zeros.
    static std::exception_ptr Wirte(const std::string& path, const ByteData* data, int32_t bufferSize);
};
static_assert(sizeof(ByteData) == 32, "ByteData header is 32 bytes");

}  // namespace NativeUtility
