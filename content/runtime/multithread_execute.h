#pragma once
// Work on the thread pool for the content code: the task completes when the
// action has run and faults with its exception.

#include <functional>

#include "runtime/core/multithread_async_op.h"

namespace AssetBundleMgr {

class MultithreadExecute {
public:
    static Framework::Tasks::Task<void> Execute(std::function<void()> action) {
        return Framework::Tasks::MultithreadAsyncOp::ExecuteTask(std::move(action));
    }
};

}  // namespace AssetBundleMgr
