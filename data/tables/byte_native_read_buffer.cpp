/*
 * Implements the memory side of the table reader: who owns the block, when it is freed and which
 * offsets may be read. A reader either owns its block and frees it with its allocator, or borrows
 * one and gives the load handle back. It also holds the process-wide choice of text builder for
 * the one-shot array read.
 */
#include "data/tables/byte_native_read_buffer.h"

#include <atomic>

#include "runtime/pools/byte_builder.h"

namespace config {

namespace {

// The process-wide text builder of the runtime.
class RuntimeByteBuilderTarget final : public IByteBuilderTarget {
public:
    uint8_t* Cache() override { return Code::Texts::ByteBuilder::Cache().data(); }
    int32_t CacheLength() override { return static_cast<int32_t>(Code::Texts::ByteBuilder::Cache().size()); }
    void SetOffset(int32_t offset) override { Code::Texts::ByteBuilder::Offset(offset); }
    void Reset() override { Code::Texts::ByteBuilder::Reset(); }
};

RuntimeByteBuilderTarget g_runtimeBuilder;
std::atomic<IByteBuilderTarget*> g_target{&g_runtimeBuilder};

}  // namespace

// Null is mapped to the runtime builder, so Get never returns null.
void SharedByteBuilder::Install(IByteBuilderTarget* target) { g_target.store(target ? target : &g_runtimeBuilder); }
IByteBuilderTarget* SharedByteBuilder::Get() { return g_target.load(); }

ByteNativeReadAllocator::ByteNativeReadAllocator(uint8_t* buffer, int32_t length, engine::Allocator allocator)
    : mBuffer(buffer), mLength(length), mAllocator(allocator) {}

// If the handle yields no asset the block stays null with length 0, and each later read throws
// out_of_range.
ByteNativeReadAllocator::ByteNativeReadAllocator(NativeBinaryAssetHandle handle) : mHandle(std::move(handle)) {
    if (const NativeBinaryAsset* asset = mHandle.Result()) {
        NativeBinary nb = asset->GetNativeBinary();
        mBuffer = nb.m_Buffer;
        mLength = nb.m_Buffer != nullptr && nb.m_Size > 0 ? nb.m_Size : 0;
    }
    mAllocator = engine::Allocator::None;
}

ByteNativeReadAllocator& ByteNativeReadAllocator::operator=(ByteNativeReadAllocator&& o) noexcept {
    if (this != &o) {
        // The block or handle held so far is given back before the members are overwritten, or it
        // would leak.
        Dispose();
        mEnableByteBuilder = o.mEnableByteBuilder;
        mBuffer = o.mBuffer;
        mLength = o.mLength;
        mAllocator = o.mAllocator;
        mHandle = std::move(o.mHandle);
        // The source is emptied so that its destructor can't release the same block or handle
        // again.
        o.mBuffer = nullptr;
        o.mHandle = NativeBinaryAssetHandle{};
        o.mAllocator = engine::Allocator::None;
    }
    return *this;
}

void ByteNativeReadAllocator::Dispose() {
    if (mHandle.IsValid()) {
        mHandle.Release();
    } else if (mBuffer != nullptr && mAllocator != engine::Allocator::None) {
        // A borrowed block (allocator None) is never freed here, even when its
        // handle has gone stale.
        engine::NativeMemory::Free(mBuffer, mAllocator);
    }
    // Clearing both makes a second call do nothing. The length is kept, but reads still fail on
    // the null block.
    mHandle = NativeBinaryAssetHandle{};
    mBuffer = nullptr;
}

void ByteNativeReadAllocator::AssertOffsetAndLength(int32_t offset, int32_t length) const {
    // The 64-bit subtraction avoids overflow in offset + length. For a block of 10 bytes and a
    // 4-byte read, offset 6 passes and offset 7 throws.
    if (offset < 0 || length < 0 || mBuffer == nullptr || static_cast<int64_t>(offset) > static_cast<int64_t>(mLength) - length)
        throw std::out_of_range("");
}

std::string ByteNativeReadAllocator::GetStringUTF8(int32_t startPos, int32_t len) const {
    AssertOffsetAndLength(startPos, len);
    return std::string(reinterpret_cast<const char*>(mBuffer) + startPos, static_cast<size_t>(len));
}

void ByteNativeReadAllocator::ActiveByteBuilder() {
    // Stays armed until the next ToArray, which disarms it whatever its element type.
    mEnableByteBuilder = true;
    if (IByteBuilderTarget* b = SharedByteBuilder::Get()) b->Reset();
}

}  // namespace config
