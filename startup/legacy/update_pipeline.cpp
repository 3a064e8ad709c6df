/*
 * Runs update stages in sequence, times the moments between them and reports the outcome. Each
 * stage leaves its code in the shared return code, and a negative one turns the later stages into
 * no-ops. Recording a moment also moves the start time, from which the next span is measured by
 * default. PostAsync comes last and picks its callback from the code that the stages left.
 */
#include "startup/legacy/update_pipeline.h"

#include <cstdio>

#include "services/stopwatch/process_stream_watch_manager.h"

using Framework::Tasks::Task;

namespace {
// One clock source for all pipelines. As a function-local static it is built on first use.
std::function<UpdatePipeline::Clock::time_point()>& NowSource() {
    static std::function<UpdatePipeline::Clock::time_point()> now;
    return now;
}
}  // namespace

// An empty function brings the system clock back.
void UpdatePipeline::SetNowForTests(std::function<Clock::time_point()> now) { NowSource() = std::move(now); }

UpdatePipeline::Clock::time_point UpdatePipeline::Now() { return NowSource() ? NowSource()() : Clock::now(); }

UpdatePipeline::UpdatePipeline() : _startTime(Now()) {}

// Called only after a stage has returned, so a skipped stage neither counts nor records its
// moment, while a failing one does both.
void UpdatePipeline::Count(UpdateReturnCode code, int32_t momentId) {
    _returnCode = code;
    Watch(momentId);
    ++_stageCount;
}

void UpdatePipeline::Stage(const std::function<UpdateReturnCode()>& task, int32_t momentId) {
    if (static_cast<int32_t>(_returnCode) < 0) return;
    Count(task(), momentId);
}

// The function is taken by value, so it and its captures live in the coroutine frame while the
// stage is suspended.
Task<void> UpdatePipeline::StageAsync(std::function<Task<UpdateReturnCode>()> task, int32_t momentId) {
    if (static_cast<int32_t>(_returnCode) < 0) co_return;
    auto codeTask = task();
    const UpdateReturnCode code = co_await codeTask;
    Count(code, momentId);
}

// Moment 0 means "record nothing" and leaves the start time alone. Recording the same id again
// replaces its time.
void UpdatePipeline::Watch(int32_t momentId, std::vector<std::string> args) {
    if (momentId == 0) return;
    _startTime = Now();
    _moments[momentId] = _startTime;
    ProcessStreamWatchManager::Instance()->Watch(1, momentId, std::move(args));
}

void UpdatePipeline::WatchAndSendEvent(int32_t momentId, const std::string& watchName,
                                       const std::vector<std::string>* messages) {
    // Measured before Watch moves the start time. With moment 0 the start stays put, so the next
    // span includes this one too.
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - _startTime).count();
    SendTidyEvent(cost, watchName, messages);
    Watch(momentId);
}

void UpdatePipeline::WatchAndSendEvent(int32_t momentId1, int32_t momentId2, const std::string& watchName,
                                       const std::vector<std::string>* messages) {
    // Looked up before the second moment is recorded, so both ids may be equal. An unknown id
    // falls back to the start time.
    auto it = _moments.find(momentId1);
    const auto from = it == _moments.end() ? _startTime : it->second;
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - from).count();
    SendTidyEvent(cost, watchName, messages);
    Watch(momentId2);
}

void UpdatePipeline::AddMessages(DataCollectManager::Record& record, const std::vector<std::string>* messages) {
    if (!messages) return;
    // Comparing i + 1 keeps an empty list from wrapping around below zero.
    for (size_t i = 0; i + 1 < messages->size(); i += 2) record[(*messages)[i]] = (*messages)[i + 1];
}

void UpdatePipeline::SendTidyEvent(int64_t cost, const std::string& watchName,
                                   const std::vector<std::string>* messages) {
    DataCollectManager::Record record = DataCollectManager::Record::object();
    record["loading_type"] = watchName;
    char seconds[32];
    // %g drops trailing zeros and keeps six significant digits: 1500 ms becomes "1.5", 1234567 ms
    // becomes "1234.57".
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(static_cast<float>(cost) / 1000.f));
    record["time_period"] = seconds;
    // Added last, so a message with the key loading_type or time_period replaces the value set
    // above.
    AddMessages(record, messages);
    SendTidyEvent("loading", record);
}

void UpdatePipeline::SendTidyEvent(const std::string& eventName, const std::vector<std::string>* messages) {
    DataCollectManager::Record record = DataCollectManager::Record::object();
    AddMessages(record, messages);
    SendTidyEvent(eventName, record);
}

void UpdatePipeline::SendTidyEvent(const std::string& eventName, const DataCollectManager::Record& customRecord) {
    // Without a collector the event is silently dropped.
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendEvent(eventName, customRecord, false, false, std::nullopt);
}

Task<void> UpdatePipeline::PostAsync(std::function<Task<void>()> always, std::function<Task<void>()> success,
                                     std::function<Task<void>(int32_t, int32_t)> failure,
                                     std::function<Task<void>()> cancel) {
    _isPostProcess = true;
    const int32_t code = static_cast<int32_t>(_returnCode);
    // A pipeline that ran no stage also ends up here, as success.
    if (code >= 0) {
        if (success) {
            auto successTask = success();
            co_await successTask;
        }
    } else if (_returnCode == UpdateReturnCode::Cancel) {
        if (cancel) {
            auto cancelTask = cancel();
            co_await cancelTask;
        }
    } else if (_returnCode == UpdateReturnCode::Failed) {
        if (failure) {
            auto failureTask = failure(code, _stageCount);
            co_await failureTask;
        }
    }
    // Runs for every outcome, after the matching callback has finished. The completed flag is set
    // only after both.
    if (always) {
        auto alwaysTask = always();
        co_await alwaysTask;
    }
    _isCompleted = true;
}
