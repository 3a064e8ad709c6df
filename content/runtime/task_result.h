/*
 * Carries a task's status and error text, with TaskResultOf adding a value that is kept whatever
 * the error says.
 */
#pragma once
// The outcome of a content task: succeeded exactly when the error is empty.

#include <string>
#include <utility>

namespace AssetBundleMgr {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

struct TaskResult {
    AsyncOperationStatus Status = AsyncOperationStatus::Succeeded;
    std::string Error;
    TaskResult() = default;
    // Status is declared before Error, so it tests the text before the move empties it; swapping
    // the two fields would break that.
    explicit TaskResult(std::string error)
        : Status(error.empty() ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed),
          Error(std::move(error)) {}
    bool Succeeded() const { return Status == AsyncOperationStatus::Succeeded; }
};

template <class T>
struct TaskResultOf : TaskResult {
    T Result{};
    TaskResultOf() = default;
    TaskResultOf(T result, std::string error) : TaskResult(std::move(error)), Result(std::move(result)) {}
};

}  // namespace AssetBundleMgr
