#pragma once
// Registry service that watches the main thread for stalls. A pool task
// samples the frame counter every 3 s; when no frame ran for a whole cycle
// while a stage text is known, it measures the stall in 100 ms steps and,
// once the main thread runs again, appends one record line to
// "<persistent>/data/engine_thread_detect.txt". On Init the records of the
// previous run are read into PreDetectMsgs and the file is emptied.
//
// Record line: "<unix seconds>|Blocking TotalTime : <seconds>|<stage text>".
// The fields shared with the checking task are atomics or locked.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    static constexpr const char* Pattern = "\\|Blocking TotalTime : (.*?)\\|";
    static constexpr int CheckInterval = 3000;  // ms
    static constexpr char Separator = '|';
    static constexpr float Mintime = 0.1f;  // s

    // Sleeps the checking task for that many milliseconds (tests drive a
    // virtual clock through it). The default one wakes early on OnDestroy.
    using Sleeper = std::function<void(int ms)>;

    EngineThreadDetect();
    ~EngineThreadDetect() override;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override;
    // One frame of the main thread.
    void Update() override;

    // Main thread only; calls from other threads are ignored. Empty clears.
    void SetMsg(const std::string& msg);
    void Pause(bool pause);
    // The checking task's body; returns once OnDestroy ran.
    void CheckMainThread();
    // Appends the current stall's record and leaves recording mode.
    void MessageRecordSave();

    // None when the file was missing or empty.
    std::optional<std::vector<DetectMsg>> PreDetectMsgs;

    static std::string RecordPath();
    static std::vector<DetectMsg> ParseRecords(std::string_view text);
    // "<seconds>|Blocking TotalTime : <total>|<msg>" (the float in its shortest form).
    static std::string RecordLine(int64_t unixSeconds, float totalTime, std::string_view msg);

    // Set before Init.
    void SetSleep(Sleeper sleep);
    // While it answers true (the QA test-game mode) the record file is not touched.
    static void SetTestGameCheck(std::function<bool()> isTestGame);
    // Run after each record is written (the match-3 message log saves its temp file).
    static void SetRecordSavedHook(std::function<void()> hook);

    std::string msg() const;
    bool isRecording() const;
    float totalTime() const;
    int32_t mainThreadFrame() const;

protected:
    // Starts CheckMainThread on the thread pool.
    virtual void StartChecking();

private:
    struct Shared;
    static void SetMsgOn(Shared& s, const std::string& msg);
    static void RunCheck(Shared& s);
    static void SaveRecord(Shared& s);
    std::shared_ptr<Shared> s_;
};

}  // namespace Global
