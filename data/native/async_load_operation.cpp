/*
 * Carries one request through one file read: allocates the buffer, starts the read, polls it and
 * hands the bytes over or frees them. ResetInit must come first, then Update until it returns
 * true, then Finish and Dispose, after which the object can take another request. Status and error
 * code are mirrored into the request, so its owner can follow them without the operation.
 */
#include "data/native/async_load_operation.h"

namespace NativeUtility {

const char* AsyncLoadOperation::ErrorCodeToDes(int32_t errorCode) {
    switch (errorCode) {
        case kErrorEmptyFile: return "Failed to load Asset：File size == 0";
        case kErrorReadStart: return "AsyncRead Exception";
        case kErrorInvalidHandle: return "Failed to load Asset：mReadHandle isn't valid";
        case kErrorReadFailed: return "Failed to load Asset";
        default: return nullptr;
    }
}

void AsyncLoadOperation::loadingStatus(LoadingStatus value) {
    mLoadingStatus = value;
    if (mRequest) mRequest->status(value);
}

void AsyncLoadOperation::ErrorCode(int32_t value) {
    mErrorCode = value;
    if (mRequest) mRequest->errorCode(value);
}

// The request is stored before the setters run, so the cleared error and status reach the new
// request, not the previous one.
void AsyncLoadOperation::ResetInit(std::shared_ptr<AsyncLoadRequestBase> request) {
    mRequest = std::move(request);
    mValid = true;
    mFileContent = nullptr;
    mReadHandle = engine::ReadHandle();
    ErrorCode(0);
    loadingStatus(LoadingStatus::LS_NotStarted);
}

bool AsyncLoadOperation::Update() {
    if (mLoadingStatus == LoadingStatus::LS_NotStarted) {
        // Covers both the allocation and the start of the read. If the read cannot start, the
        // buffer stays in mFileContent until Dispose frees it.
        try {
            int32_t bytes = mRequest->size();
            mFileContent = static_cast<uint8_t*>(engine::NativeMemory::Malloc(bytes, 16, engine::Allocator::Persistent));
            engine::ReadCommand cmd{mFileContent, 0, bytes};
            mReadHandle = engine::AsyncReadManager::Read(mRequest->path(), &cmd, 1);
            loadingStatus(LoadingStatus::LS_WaitingForAssetLoad);
        } catch (...) {
            ErrorCode(kErrorReadStart);
            loadingStatus(LoadingStatus::LS_Completed);
            return true;
        }
    }
    // Not an else branch: a read started just above is polled in the same call and may already be
    // complete.
    if (mLoadingStatus == LoadingStatus::LS_WaitingForAssetLoad) {
        // A handle can be invalid without an exception having been thrown; this gives 103 instead
        // of 102.
        if (!mReadHandle.IsValid()) {
            ErrorCode(kErrorInvalidHandle);
            loadingStatus(LoadingStatus::LS_Completed);
        } else {
            switch (mReadHandle.Status()) {
                case engine::ReadStatus::Complete: loadingStatus(LoadingStatus::LS_Completed); break;
                case engine::ReadStatus::InProgress: break;
                // A truncated or canceled read is a failed one: it must not wait for ever.
                case engine::ReadStatus::Failed:
                case engine::ReadStatus::Truncated:
                case engine::ReadStatus::Canceled:
                    ErrorCode(kErrorReadFailed);
                    loadingStatus(LoadingStatus::LS_Completed);
                    break;
            }
        }
    }
    return mLoadingStatus == LoadingStatus::LS_Completed;
}

// Moves ownership to the caller by clearing the member, so FreeFile no longer sees the buffer.
// After an error it returns false with null, and the buffer stays here to be freed.
bool AsyncLoadOperation::GetResult(uint8_t*& fileContent) {
    fileContent = nullptr;
    if (mErrorCode != 0 || mLoadingStatus != LoadingStatus::LS_Completed) return false;
    fileContent = mFileContent;
    mFileContent = nullptr;
    return true;
}

void AsyncLoadOperation::Finish() {
    if (mRequest) mRequest->OnFinish(*this);
}

void AsyncLoadOperation::FreeFile() {
    // Buffer and handle move to locals and the members are cleared first, so the deferred callback
    // needs nothing from this object, which may be destroyed before the read ends.
    uint8_t* buffer = mFileContent;
    mFileContent = nullptr;
    engine::ReadHandle handle = mReadHandle;
    mReadHandle = engine::ReadHandle();
    if (handle.IsValid() && handle.Status() == engine::ReadStatus::InProgress) {
        // The engine may still write into the buffer: free it, and release the
        // handle, as the read ends (no job thread woken for it).
        handle.GetJobHandle().OnCompleted([buffer, handle]() mutable {
            engine::NativeMemory::Free(buffer, engine::Allocator::Persistent);
            handle.Dispose();
        });
        return;
    }
    // Reached when no read is running. The buffer is null here if GetResult handed it out; the
    // handle still has to be released.
    if (buffer != nullptr) engine::NativeMemory::Free(buffer, engine::Allocator::Persistent);
    if (handle.IsValid()) handle.Dispose();
}

void AsyncLoadOperation::Dispose() {
    // Runs while the operation is still marked valid. The request keeps its last status and error
    // code after it is let go below.
    FreeFile();
    mValid = false;
    mRequest.reset();
}

}  // namespace NativeUtility
