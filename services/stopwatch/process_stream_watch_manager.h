#pragma once
// Loading stopwatches: named streams, started once, on which moments are
// recorded with their texts. Stream 1 is the start-up stream. The moments
// are kept in order for the report.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ProcessStreamWatchManager {
public:
    struct Moment {
        int32_t streamId = 0;
        int32_t momentId = 0;
        std::vector<std::string> args;
    };

    static ProcessStreamWatchManager* Instance();

    // Starts the stream unless it runs already.
    void BeginStreamWatch(int32_t streamId, std::vector<std::string> args = {});
    // False, recording nothing, while the manager is off or the stream does not run.
    bool Watch(int32_t streamId, int32_t momentId, std::vector<std::string> args = {});
    bool IsRunning(int32_t streamId) const;

    void SetEnabled(bool on);
    std::vector<Moment> Moments() const;
    void ResetForTests();

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::set<int32_t> running_;
    std::vector<Moment> moments_;
};
