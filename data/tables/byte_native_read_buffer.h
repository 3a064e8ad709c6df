#pragma once
// Range-tested little-endian reads over a block of native memory that holds a
// configuration table: a block the buffer owns (freed with its label on
// Dispose) or one borrowed from a native binary asset (given back through its
// load handle). Also the one-shot mode in which the next byte-array read lands
// in the shared text builder instead of a new array.

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "data/tables/byte_builder_target.h"
#include "data/tables/native_binary_asset.h"
#include "engine/native_memory.h"

namespace config {

class ByteNativeReadAllocator {
public:
    ByteNativeReadAllocator() = default;
    // Owns the block and frees it with allocator.
    ByteNativeReadAllocator(uint8_t* buffer, int32_t length, engine::Allocator allocator);
    // Borrows the asset's block; the allocator is None.
    explicit ByteNativeReadAllocator(NativeBinaryAssetHandle handle);
    ByteNativeReadAllocator(const ByteNativeReadAllocator&) = delete;
    ByteNativeReadAllocator& operator=(const ByteNativeReadAllocator&) = delete;
    ByteNativeReadAllocator(ByteNativeReadAllocator&& o) noexcept { *this = std::move(o); }
    ByteNativeReadAllocator& operator=(ByteNativeReadAllocator&& o) noexcept;
    ~ByteNativeReadAllocator() { Dispose(); }

    // Gives the handle back, or frees an owned block; harmless twice.
    void Dispose();
    int32_t Length() const { return mLength; }
    const uint8_t* Data() const { return mBuffer; }

    // std::out_of_range when [offset, offset + length) is not inside the block.
    void AssertOffsetAndLength(int32_t offset, int32_t length) const;

    uint8_t Get(int32_t index) const { return Read<uint8_t>(index); }
    int8_t GetSbyte(int32_t index) const { return Read<int8_t>(index); }
    uint16_t GetUshort(int32_t offset) const { return Read<uint16_t>(offset); }
    int16_t GetShort(int32_t offset) const { return Read<int16_t>(offset); }
    uint32_t GetUint(int32_t offset) const { return Read<uint32_t>(offset); }
    int32_t GetInt(int32_t offset) const { return Read<int32_t>(offset); }
    uint64_t GetUlong(int32_t offset) const { return Read<uint64_t>(offset); }
    int64_t GetLong(int32_t offset) const { return Read<int64_t>(offset); }
    float GetFloat(int32_t offset) const { return Read<float>(offset); }
    double GetDouble(int32_t offset) const { return Read<double>(offset); }
    std::string GetStringUTF8(int32_t startPos, int32_t len) const;

    // len elements from byte pos. With the byte-builder mode armed the mode is
    // disarmed, and bytes that fit the builder's store go there instead: the
    // result is then empty.
    template <class T>
    std::optional<std::vector<T>> ToArray(int32_t pos, int32_t len) {
        static_assert(std::is_trivially_copyable_v<T>, "plain element types only");
        if (mEnableByteBuilder) {
            mEnableByteBuilder = false;
            if constexpr (std::is_same_v<T, uint8_t>) {
                IByteBuilderTarget* b = SharedByteBuilder::Get();
                if (b != nullptr && len >= 0 && b->CacheLength() >= len) {
                    AssertOffsetAndLength(pos, len);
                    if (len > 0) std::memcpy(b->Cache(), mBuffer + pos, static_cast<size_t>(len));
                    b->SetOffset(len);
                    return std::nullopt;
                }
            }
        }
        int64_t bytes = static_cast<int64_t>(len) * static_cast<int64_t>(sizeof(T));
        if (len < 0 || bytes > INT32_MAX) throw std::out_of_range("");
        AssertOffsetAndLength(pos, static_cast<int32_t>(bytes));
        std::vector<T> out(static_cast<size_t>(len));
        if (bytes > 0) std::memcpy(out.data(), mBuffer + pos, static_cast<size_t>(bytes));
        return out;
    }

    // Arms the one-shot mode and resets the shared builder.
    void ActiveByteBuilder();
    bool ByteBuilderArmed() const { return mEnableByteBuilder; }

private:
    template <class T>
    T Read(int32_t offset) const {
        AssertOffsetAndLength(offset, static_cast<int32_t>(sizeof(T)));
        T v;
        std::memcpy(&v, mBuffer + offset, sizeof(T));
        return v;
    }

    bool mEnableByteBuilder = false;
    uint8_t* mBuffer = nullptr;
    int32_t mLength = 0;
    engine::Allocator mAllocator = engine::Allocator::None;
    NativeBinaryAssetHandle mHandle;
};

// The byte buffer the table accessors read through.
class ByteNativeReadBuffer {
public:
    ByteNativeReadBuffer(uint8_t* buffer, int32_t length, engine::Allocator allocator) : mReader(buffer, length, allocator) {}
    explicit ByteNativeReadBuffer(NativeBinaryAssetHandle handle) : mReader(std::move(handle)) {}

    uint8_t Get(int32_t i) const { return mReader.Get(i); }
    int8_t GetSbyte(int32_t i) const { return mReader.GetSbyte(i); }
    int16_t GetShort(int32_t o) const { return mReader.GetShort(o); }
    uint16_t GetUshort(int32_t o) const { return mReader.GetUshort(o); }
    int32_t GetInt(int32_t o) const { return mReader.GetInt(o); }
    uint32_t GetUint(int32_t o) const { return mReader.GetUint(o); }
    int64_t GetLong(int32_t o) const { return mReader.GetLong(o); }
    uint64_t GetUlong(int32_t o) const { return mReader.GetUlong(o); }
    float GetFloat(int32_t o) const { return mReader.GetFloat(o); }
    double GetDouble(int32_t o) const { return mReader.GetDouble(o); }
    std::string GetStringUTF8(int32_t startPos, int32_t len) const { return mReader.GetStringUTF8(startPos, len); }
    template <class T>
    std::optional<std::vector<T>> ToArray(int32_t pos, int32_t len) {
        return mReader.template ToArray<T>(pos, len);
    }
    void ActiveByteBuilder() { mReader.ActiveByteBuilder(); }
    void Dispose() { mReader.Dispose(); }
    int32_t Length() const { return mReader.Length(); }
    const uint8_t* Data() const { return mReader.Data(); }
    const ByteNativeReadAllocator& Reader() const { return mReader; }

private:
    ByteNativeReadAllocator mReader;
};

}  // namespace config
