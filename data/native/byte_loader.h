#pragma once
// Loads a whole ByteData file (32-byte header, then the data) into native
// memory through AsyncLoadManager.

#include <cstdint>
#include <string>

#include "data/native/async_load_request_base.h"

namespace NativeUtility {

class ByteLoader : public AsyncLoadRequestBase {
public:
    ByteLoader() = default;
    ByteLoader(const ByteLoader&) = delete;
    ByteLoader& operator=(const ByteLoader&) = delete;
    ~ByteLoader() override { Dispose(); }

    // Size from the file's current length; throws std::filesystem::filesystem_error
    // when the file is not there.
    ByteLoader& Init(const std::string& path);
    ByteLoader& Init(const std::string& path, int32_t size);

    int32_t size() const override { return mSize; }
    int32_t Size() const override { return mSize; }
    const std::string& path() const override { return mPath; }
    bool isVaild() const { return mValid; }

    void OnFinish(AsyncLoadOperation& operation) override;
    void Dispose() override;

    // Header fields of the loaded file, -1 when nothing is loaded or the file is
    // too short for a header; Ptr is the data 32 bytes into the block, or null.
    int32_t TypeIndex() const;
    int32_t Length() const;
    const uint8_t* Ptr() const;

private:
    bool HasHeader() const;

    uint8_t* mBufferPtr = nullptr;
    int32_t mSize = 0;
    std::string mPath;
    bool mValid = false;
    int32_t mLoadedSize = 0;
};

}  // namespace NativeUtility
