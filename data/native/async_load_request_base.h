#pragma once
// A whole-file load request into native memory, served by AsyncLoadManager.

#include <cstdint>
#include <string>

namespace NativeUtility {

enum class LoadingStatus : int32_t {
    LS_NotStarted = 0,
    LS_Completed = 1,
    LS_WaitingForAssetLoad = 2,
};

class AsyncLoadOperation;

class AsyncLoadRequestBase {
public:
    virtual ~AsyncLoadRequestBase() = default;

    // Bytes to read and the file to read them from.
    virtual int32_t size() const { return 0; }
    virtual int32_t Size() const { return 0; }
    virtual const std::string& path() const {
        static const std::string none;
        return none;
    }
    // Called once when the request's load has ended, successfully or not.
    virtual void OnFinish(AsyncLoadOperation& operation) { (void)operation; }
    virtual void Dispose() {}
    virtual LoadingStatus status() const { return mStatus; }
    virtual void status(LoadingStatus value) { mStatus = value; }
    virtual int32_t errorCode() const { return mErrorCode; }
    virtual void errorCode(int32_t value) { mErrorCode = value; }

private:
    LoadingStatus mStatus = LoadingStatus::LS_NotStarted;
    int32_t mErrorCode = 0;
};

}  // namespace NativeUtility
