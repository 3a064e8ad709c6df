#pragma once
// A small stage runner and stopwatch for an update sequence: stages run one
// after another until one fails or is cancelled, named moments are recorded
// on the loading stopwatch, the time between moments goes out as "loading"
// analytics events, and the post-processing callbacks matching the outcome
// run at the end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/update/update_enums.h"

class UpdatePipeline {
public:
    using Clock = std::chrono::system_clock;

    UpdatePipeline();

    void Stage(const std::function<UpdateReturnCode()>& task, int32_t momentId);
    Framework::Tasks::Task<void> StageAsync(std::function<Framework::Tasks::Task<UpdateReturnCode>()> task,
                                            int32_t momentId);
    void Watch(int32_t momentId, std::vector<std::string> args = {});
    void WatchAndSendEvent(int32_t momentId, const std::string& watchName, const std::vector<std::string>* messages);
    void WatchAndSendEvent(int32_t momentId1, int32_t momentId2, const std::string& watchName,
                           const std::vector<std::string>* messages);
    void SendTidyEvent(int64_t cost, const std::string& watchName, const std::vector<std::string>* messages);
    void SendTidyEvent(const std::string& eventName, const std::vector<std::string>* messages);
    void SendTidyEvent(const std::string& eventName, const DataCollectManager::Record& customRecord);
    Framework::Tasks::Task<void> PostAsync(std::function<Framework::Tasks::Task<void>()> always,
                                           std::function<Framework::Tasks::Task<void>()> success,
                                           std::function<Framework::Tasks::Task<void>(int32_t, int32_t)> failure,
                                           std::function<Framework::Tasks::Task<void>()> cancel);

    // The key, value, key, value, ... pairs; a last unpaired element is ignored.
    static void AddMessages(DataCollectManager::Record& record, const std::vector<std::string>* messages);

    bool IsPostProcess() const { return _isPostProcess; }
    bool IsCompleted() const { return _isCompleted; }
    UpdateReturnCode returnCode() const { return _returnCode; }
    int32_t stageCount() const { return _stageCount; }
    Clock::time_point startTime() const { return _startTime; }

    // Tests: where "now" comes from.
    static void SetNowForTests(std::function<Clock::time_point()> now);

private:
    static Clock::time_point Now();
    void Count(UpdateReturnCode code, int32_t momentId);

    UpdateReturnCode _returnCode = UpdateReturnCode::None;
    bool _isPostProcess = false;
    bool _isCompleted = false;
    int32_t _stageCount = 0;
    Clock::time_point _startTime;
    std::map<int32_t, Clock::time_point> _moments;
};
