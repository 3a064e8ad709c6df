/*
 * Takes over the buffer of a finished load and reads it as a ByteData image. OnFinish moves
 * ownership from the operation to the loader, and Dispose ends it; the accessors look at the
 * buffer only after HasHeader has approved its length.
 */
#include "data/native/byte_loader.h"

#include <filesystem>

#include "data/native/async_load_operation.h"
#include "data/native/byte_data.h"
#include "engine/native_memory.h"

namespace NativeUtility {

ByteLoader& ByteLoader::Init(const std::string& path) {
    mPath = path;
    mSize = static_cast<int32_t>(std::filesystem::file_size(path));
    return *this;
}

ByteLoader& ByteLoader::Init(const std::string& path, int32_t size) {
    mPath = path;
    mSize = size;
    return *this;
}

// The buffer of an earlier load is freed first, so one loader can serve several loads, and a
// failed reload leaves nothing loaded.
void ByteLoader::OnFinish(AsyncLoadOperation& operation) {
    if (mBufferPtr != nullptr) {
        engine::NativeMemory::Free(mBufferPtr, engine::Allocator::Persistent);
        mBufferPtr = nullptr;
        mLoadedSize = 0;
    }
    if (operation.ErrorCode() == 0 && operation.IsCompleted()) {
        uint8_t* content = nullptr;
        if (operation.GetResult(content) && content != nullptr) {
            mBufferPtr = content;
            mLoadedSize = operation.size();
            mValid = true;
        }
    }
}

void ByteLoader::Dispose() {
    if (mBufferPtr != nullptr) engine::NativeMemory::Free(mBufferPtr, engine::Allocator::Persistent);
    mBufferPtr = nullptr;
    mLoadedSize = 0;
}

// Tests the size recorded with the buffer, not mSize, which a new Init may already have changed.
bool ByteLoader::HasHeader() const { return mBufferPtr != nullptr && mLoadedSize >= ByteData::kHeaderSize; }

int32_t ByteLoader::TypeIndex() const { return HasHeader() ? ByteData::GetTypeIndex(mBufferPtr) : -1; }
int32_t ByteLoader::Length() const { return HasHeader() ? ByteData::GetLength(mBufferPtr) : -1; }
const uint8_t* ByteLoader::Ptr() const { return HasHeader() ? mBufferPtr + ByteData::kHeaderSize : nullptr; }

}  // namespace NativeUtility
