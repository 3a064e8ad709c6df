/*
 * Feeds waiting requests into four reusable operations and steps them each time Update is called.
 * A request goes onto the stack, is popped into a free slot, is polled until its read ends, gets
 * its completion call and then leaves the slot free for the next pass.
 */
#include "data/native/async_load_manager.h"

#include <exception>
#include <string>

#include "runtime/logging/zb_debug.h"

namespace NativeUtility {

AsyncLoadManager::AsyncLoadManager() : mRequests(mRequestUnitCount) {
    for (auto& op : mOperations) op = std::make_unique<AsyncLoadOperation>();
}

AsyncLoadManager::~AsyncLoadManager() { Dispose(); }

void AsyncLoadManager::RequestLoad(std::shared_ptr<AsyncLoadRequestBase> request) {
    if (!request || mDisposed) return;
    if (request->size() == 0) {
        request->errorCode(AsyncLoadOperation::kErrorEmptyFile);
        request->status(LoadingStatus::LS_Completed);
        return;
    }
    if (request->path().empty()) return;
    // mCurRequestCount is the index of the top entry, -1 when empty. With 8 slots and index 7, 7 +
    // 1 equals 8, so the array grows to 16 before the ninth request is stored.
    if (mCurRequestCount + 1 == static_cast<int32_t>(mRequests.size())) mRequests.resize(mRequests.size() + mRequestUnitCount);
    ++mCurRequestCount;
    mRequests[static_cast<size_t>(mCurRequestCount)] = std::move(request);
}

std::shared_ptr<AsyncLoadRequestBase> AsyncLoadManager::PopRequest() {
    if (mCurRequestCount < 0) return nullptr;
    auto r = std::move(mRequests[static_cast<size_t>(mCurRequestCount)]);
    mRequests[static_cast<size_t>(mCurRequestCount)].reset();
    --mCurRequestCount;
    return r;
}

void AsyncLoadManager::Update() {
    if (mDisposed) return;
    // The loaded count of the previous pass keeps polling alive while the stack is empty but reads
    // are still running.
    if (mCurRequestCount == -1 && mCurLoadedCount == 0) return;
    mCurLoadedCount = 0;
    for (auto& op : mOperations) {
        if (!op->IsVaild()) {
            auto request = PopRequest();
            if (!request) continue;
            op->ResetInit(std::move(request));
        }
        if (op->Update()) {
            // A throwing completion must not keep the slot busy or stop the others.
            try {
                op->Finish();
            } catch (const std::exception& e) {
                ZBDebug::LogException("AsyncLoadManager OnFinish " + op->requset()->path() + ": " + e.what());
            } catch (...) {
                ZBDebug::LogException("AsyncLoadManager OnFinish " + op->requset()->path() + ": unknown exception");
            }
            op->Dispose();
        }
        ++mCurLoadedCount;
    }
}

void AsyncLoadManager::Dispose() {
    if (mDisposed) return;
    // The slots become null here, which is why Update and RequestLoad test mDisposed first.
    for (auto& op : mOperations) {
        if (op && op->IsVaild()) op->Dispose();
        op.reset();
    }
    mRequests.clear();
    mRequests.shrink_to_fit();
    mCurRequestCount = -1;
    mDisposed = true;
}

}  // namespace NativeUtility
