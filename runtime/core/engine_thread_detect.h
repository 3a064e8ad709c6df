#pragma once
// Registry service that watches the main thread for stalls. On Init it takes
// the stall records of the previous run from
// "<persistent>/data/engine_thread_detect.txt" (one record per line) and
// empties the file.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/singleton_instance_base.h"

namespace Global {

class EngineThreadDetect : public SingletonInstanceBase {
public:
    struct DetectMsg {
        std::string EventTime;  // the text before the first "|"
        std::string TotalTime;  // "|Blocking TotalTime : (.*?)|", else "0.0"
        std::string Msg;        // the whole line
    };

    void Init() override;
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }

    // None when the file was missing or empty.
    std::optional<std::vector<DetectMsg>> PreDetectMsgs;

    static std::string RecordPath();
    static std::vector<DetectMsg> ParseRecords(const std::string& text);

private:
    std::atomic<bool> _isInitialized{false};
};

}  // namespace Global
