#pragma once
// One read slot of AsyncLoadManager: reads a request's file into a fresh
// native buffer through the engine's asynchronous read service. Every change
// of its status and error code is mirrored into the request at once.

#include <cstdint>
#include <memory>

#include "data/native/async_load_request_base.h"
#include "engine/async_read.h"
#include "engine/native_memory.h"

namespace NativeUtility {

class AsyncLoadOperation {
public:
    static constexpr int32_t kErrorEmptyFile = 101;
    static constexpr int32_t kErrorReadStart = 102;
    static constexpr int32_t kErrorInvalidHandle = 103;
    static constexpr int32_t kErrorReadFailed = 104;

    AsyncLoadOperation() = default;
    AsyncLoadOperation(const AsyncLoadOperation&) = delete;
    AsyncLoadOperation& operator=(const AsyncLoadOperation&) = delete;
    ~AsyncLoadOperation() { Dispose(); }

    void ResetInit(std::shared_ptr<AsyncLoadRequestBase> request);
    // One step; true when the load has completed (with or without error).
    bool Update();
    // Hands the buffer over once: true with the buffer after a load without
    // error, true with null on a second call, false otherwise.
    bool GetResult(uint8_t*& fileContent);
    void Finish();
    // Frees a buffer the request did not take and releases the read handle,
    // both after the read has finished when it is still in flight; frees the slot.
    void Dispose();

    LoadingStatus loadingStatus() const { return mLoadingStatus; }
    void loadingStatus(LoadingStatus value);
    int32_t ErrorCode() const { return mErrorCode; }
    void ErrorCode(int32_t value);
    bool IsCompleted() const { return mLoadingStatus == LoadingStatus::LS_Completed; }
    const char* ErrorStatus() const { return ErrorCodeToDes(mErrorCode); }
    const std::shared_ptr<AsyncLoadRequestBase>& requset() const { return mRequest; }
    bool IsVaild() const { return mValid; }
    int32_t size() const { return mRequest ? mRequest->size() : 0; }
    engine::Allocator allocator() const { return engine::Allocator::Persistent; }
    // The buffer being filled; diagnostics only.
    const uint8_t* fileContent() const { return mFileContent; }

    // The text of an error code, or null for 0 and unknown codes.
    static const char* ErrorCodeToDes(int32_t errorCode);

private:
    void FreeFile();

    std::shared_ptr<AsyncLoadRequestBase> mRequest;
    LoadingStatus mLoadingStatus = LoadingStatus::LS_NotStarted;
    uint8_t* mFileContent = nullptr;
    engine::ReadHandle mReadHandle;
    bool mValid = false;
    int32_t mErrorCode = 0;
};

}  // namespace NativeUtility
