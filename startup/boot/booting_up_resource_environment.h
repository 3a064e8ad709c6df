#pragma once
// Error and analytics services of the resource side of start-up: the error
// report, the blocking error popup that ends the application, loading-time
// events, the temporary update folder's name and the keyed-asset system's
// exception hook.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "services/analytics/data_collect_manager.h"

class BootingUpResourceEnvironment {
public:
    // The bundle cache's root folder name (the keyed-asset package's own folder).
    static constexpr const char* DefaultRootFolder = "KeyedAssets";

    static void SendErrorLog(const std::string& message, int32_t repairCode);
    // Reports, shows the popup (event 10001), waits frame by frame for the
    // answer (10002), marks the content for repair and quits.
    static Framework::Tasks::Task<void> ThrowExceptionThenQuitAsync(const std::string& title,
                                                                    const std::string& message);
    static void SendTidyEvent(int64_t costMs, const std::string& watchName, const std::vector<std::string>& messages);
    static void SendTidyEvent(const std::string& eventName, const DataCollectManager::Record& fields);
    static void SendTidyEvent(const std::string& eventName, const std::vector<std::string>& messages);
    static std::string TransformRootFolder(const std::string& rootFolderName);
    // The keyed-asset system's hook: (handle valid, handle failed, debug name,
    // status, result, exception type and message).
    struct OperationHandle {
        bool valid = false;
        bool failed = false;
        std::string debugName;
        std::string status;
        std::string result;
    };
    static void ExceptionHandler(const OperationHandle& handle, const std::string& exceptionType,
                                 const std::string& exceptionMessage);
    static Framework::Tasks::Task<void> PreloadThaiFontAsync();

    // Pairs of messages as fields; a repeated key throws std::invalid_argument.
    static DataCollectManager::Record PairFields(const std::vector<std::string>& messages);
    // "1.5" for 1500, "0" for 0: the shortest text of the single-precision value.
    static std::string SecondsText(int64_t costMs);
};
