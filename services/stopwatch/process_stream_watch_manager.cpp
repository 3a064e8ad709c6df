#include "services/stopwatch/process_stream_watch_manager.h"

ProcessStreamWatchManager* ProcessStreamWatchManager::Instance() {
    static ProcessStreamWatchManager instance;
    return &instance;
}

void ProcessStreamWatchManager::BeginStreamWatch(int32_t streamId, std::vector<std::string>) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (enabled_) running_.insert(streamId);
}

bool ProcessStreamWatchManager::Watch(int32_t streamId, int32_t momentId, std::vector<std::string> args) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enabled_ || !running_.count(streamId)) return false;
    moments_.push_back(Moment{streamId, momentId, std::move(args)});
    return true;
}

bool ProcessStreamWatchManager::IsRunning(int32_t streamId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_.count(streamId) > 0;
}

void ProcessStreamWatchManager::SetEnabled(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = on;
}

std::vector<ProcessStreamWatchManager::Moment> ProcessStreamWatchManager::Moments() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return moments_;
}

void ProcessStreamWatchManager::ResetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = true;
    running_.clear();
    moments_.clear();
}
