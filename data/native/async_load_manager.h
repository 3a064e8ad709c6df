#pragma once
// Loads whole files into native memory with at most four reads in flight.
// Waiting requests form a stack and are served newest first. Everything here
// runs on the thread that owns the manager; the engine reads on its own threads.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/native/async_load_operation.h"
#include "data/native/async_load_request_base.h"

namespace NativeUtility {

class AsyncLoadManager {
public:
    static constexpr int32_t mLoadPerFrame = 4;
    static constexpr int32_t mRequestUnitCount = 8;

    AsyncLoadManager();
    AsyncLoadManager(const AsyncLoadManager&) = delete;
    AsyncLoadManager& operator=(const AsyncLoadManager&) = delete;
    ~AsyncLoadManager();

    // A request of 0 bytes completes at once with error 101 and no OnFinish;
    // one without a path is ignored.
    void RequestLoad(std::shared_ptr<AsyncLoadRequestBase> request);
    void Update();
    // Waiting requests are dropped silently; reads in flight free their
    // buffers once they finish.
    void Dispose();

    // Diagnostics.
    int32_t RequestArrayLength() const { return static_cast<int32_t>(mRequests.size()); }
    int32_t WaitingCount() const { return mCurRequestCount + 1; }
    int32_t LoadedCount() const { return mCurLoadedCount; }
    const AsyncLoadOperation& Operation(int32_t i) const { return *mOperations[static_cast<size_t>(i)]; }

private:
    std::shared_ptr<AsyncLoadRequestBase> PopRequest();

    std::array<std::unique_ptr<AsyncLoadOperation>, mLoadPerFrame> mOperations;
    std::vector<std::shared_ptr<AsyncLoadRequestBase>> mRequests;
    int32_t mCurRequestCount = -1;
    int32_t mCurLoadedCount = 0;
    bool mDisposed = false;
};

}  // namespace NativeUtility
