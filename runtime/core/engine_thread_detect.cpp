/*
 * Detects a main thread that has stopped running frames and writes one line per stall to a record
 * file. The main thread counts frames in Update and posts stage texts; a pool task in RunCheck
 * samples the counter, times the stall and saves the record once frames run again. Both sides meet
 * in a shared block that the task co-owns, so it outlives the service if needed. Init must run on
 * the main thread, because it stores that thread's id and starts the task; clearing the playing
 * flag ends the loop.
 */
#include "runtime/core/engine_thread_detect.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/core/system_message.h"
#include "runtime/logging/debug.h"

namespace Global {

namespace {

// The hooks sit in function statics, created on first use, so setting one during static
// initialization of another file is fine.
std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
std::function<bool()>& testGameCheck() {
    static std::function<bool()> f;
    return f;
}
std::function<void()>& recordSavedHook() {
    static std::function<void()> f;
    return f;
}

// The check is copied under the lock and called outside it, so it may itself set a hook without
// deadlock. With no check set, the answer is false.
bool IsTestGame() {
    std::function<bool()> f;
    {
        std::lock_guard lock(hookMutex());
        f = testGameCheck();
    }
    return f && f();
}

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// State used by both threads. The flags and counters are atomic and the stage text has its own
// mutex; the thread id and the path are plain because Init writes them before the task starts.
struct EngineThreadDetect::Shared {
    std::atomic<bool> initialized{false};
    std::atomic<bool> isPlaying{false};
    std::atomic<int32_t> mainThreadFrame{0};
    std::atomic<bool> pause{false};
    std::atomic<float> totalTime{0};
    std::atomic<bool> isRecording{false};
    std::atomic<int32_t> lastFrame{0};
    std::thread::id mainThreadId;
    std::string savePath;

    // The stage text with its time; msgSerial grows with each text, so two
    // texts posted within one second are still told apart.
    mutable std::mutex msgMutex;
    std::string msg;
    int64_t msgTime = 0;
    uint64_t msgSerial = 0;
    uint64_t writeMsgSerial = 0;

    std::mutex sleepMutex;
    std::condition_variable wake;
    // Read by the task without a lock, so it has to be set before Init.
    Sleeper sleep;

    std::string stringBuilder;

    void Sleep(int ms) {
        if (sleep) {
            sleep(ms);
            return;
        }
        // The wait ends early once isPlaying is cleared, so shutdown does not sit out a whole
        // interval.
        std::unique_lock lock(sleepMutex);
        wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !isPlaying.load(); });
    }

    // True when there is a stage text that no record has covered yet. Serial 0 on both sides, or a
    // text already saved, gives false, which limits each posted text to one record.
    bool StallPending() const {
        std::lock_guard lock(msgMutex);
        return !msg.empty() && msgSerial != writeMsgSerial;
    }
};

EngineThreadDetect::EngineThreadDetect() : s_(std::make_shared<Shared>()) {}

EngineThreadDetect::~EngineThreadDetect() {
    {
        // The flag changes under the mutex of the wait; otherwise the change could fall between
        // the waiter's test and its sleep, and the wake would be lost.
        std::lock_guard lock(s_->sleepMutex);
        s_->isPlaying = false;
    }
    s_->wake.notify_all();
}

std::string EngineThreadDetect::RecordPath() {
    return engine::Application::persistentDataPath() + "/data/engine_thread_detect.txt";
}

// Lines without a separator, blank ones included, are dropped, and a last line without a newline
// still counts. For "5|Blocking TotalTime : 3|a" the event time is "5" and the total time "3"; for
// "5|a" the total time is "0.0".
std::vector<EngineThreadDetect::DetectMsg> EngineThreadDetect::ParseRecords(std::string_view text) {
    static const std::regex total(Pattern);
    std::vector<DetectMsg> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t bar = line.find(Separator);
        if (bar == std::string::npos) continue;
        DetectMsg m;
        m.EventTime = line.substr(0, bar);
        std::smatch match;
        // The match points into the line, so its text is copied out before the line is moved
        // below.
        m.TotalTime = std::regex_search(line, match, total) ? match[1].str() : "0.0";
        m.Msg = std::move(line);
        out.push_back(std::move(m));
    }
    return out;
}

std::string EngineThreadDetect::RecordLine(int64_t unixSeconds, float totalTime, std::string_view msg) {
    char num[32];
    // Gives the shortest text that reads back to the same float, whatever the locale: 3.0f becomes
    // "3" and 6.1f becomes "6.1".
    auto r = std::to_chars(num, num + sizeof num, totalTime);
    std::string line = std::to_string(unixSeconds);
    line += Separator;
    line += "Blocking TotalTime : ";
    line.append(num, r.ptr);
    line += Separator;
    line += msg;
    return line;
}

void EngineThreadDetect::SetSleep(Sleeper sleep) { s_->sleep = std::move(sleep); }

void EngineThreadDetect::SetTestGameCheck(std::function<bool()> isTestGame) {
    std::lock_guard lock(hookMutex());
    testGameCheck() = std::move(isTestGame);
}

void EngineThreadDetect::SetRecordSavedHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex());
    recordSavedHook() = std::move(hook);
}

void EngineThreadDetect::Init() {
    Shared& s = *s_;
    s.mainThreadId = std::this_thread::get_id();
    s.isPlaying = true;
    s.savePath = RecordPath();
    // In a test game the old records are neither read nor emptied, matching SaveRecord, which
    // writes none there.
    if (!IsTestGame()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(s.savePath).parent_path(), ec);
        std::string text;
        if (engine::FileReader::ReadAll(s.savePath, text, 4 << 20) && !text.empty()) PreDetectMsgs = ParseRecords(text);
        std::string error;
        if (!engine::AtomicFileWriter::WriteFile(s.savePath, "", &error))
            Debug::LogError("EngineThreadDetect: " + error);
    }
    // The sink and the listener hold weak references, so they do not prolong the state's life and
    // do nothing once it is gone.
    std::weak_ptr<Shared> weak = s_;
    IntervalMonitor::SetMsgSink([weak](const std::string& m) {
        if (auto shared = weak.lock()) SetMsgOn(*shared, m);
    });
    Core::Event::SystemMessage::SetPauseStateListener([weak](bool paused) {
        if (auto shared = weak.lock()) shared->pause = paused;
    });
    s.initialized = true;
    // Comes after every field the task reads has been set.
    StartChecking();
    engine::LogConsole::Write(engine::LogType::Log, "EngineThreadDetect Start");
}

void EngineThreadDetect::StartChecking() {
    // The task keeps the shared state alive after the service is gone.
    Framework::Tasks::MultithreadAsyncOp::Execute([keep = s_] { RunCheck(*keep); });
}

void EngineThreadDetect::OnDestroy() {
    engine::LogConsole::Write(engine::LogType::Log, "EngineThreadDetect Destroy");
    IntervalMonitor::SetMsgSink(nullptr);
    Core::Event::SystemMessage::SetPauseStateListener(nullptr);
    {
        std::lock_guard lock(s_->sleepMutex);
        s_->isPlaying = false;
    }
    s_->wake.notify_all();
}

bool EngineThreadDetect::IsInitialized() const { return s_->initialized.load(); }

// Relaxed order is enough, since the task only asks whether the number changed. An atomic counter
// wraps on overflow without undefined behaviour.
void EngineThreadDetect::Update() { s_->mainThreadFrame.fetch_add(1, std::memory_order_relaxed); }

void EngineThreadDetect::SetMsg(const std::string& msg) { SetMsgOn(*s_, msg); }

// Drops calls from threads other than the one that ran Init; before Init the stored id matches no
// running thread, so texts are dropped then too. An empty text clears the stage without a new
// serial.
void EngineThreadDetect::SetMsgOn(Shared& s, const std::string& msg) {
    if (std::this_thread::get_id() != s.mainThreadId) return;
    std::lock_guard lock(s.msgMutex);
    if (msg.empty()) {
        s.msg.clear();
        return;
    }
    s.msg = msg;
    s.msgTime = UnixSeconds();
    ++s.msgSerial;
}

void EngineThreadDetect::Pause(bool pause) { s_->pause = pause; }

void EngineThreadDetect::CheckMainThread() { RunCheck(*s_); }

void EngineThreadDetect::RunCheck(Shared& s) {
    while (s.isPlaying) {
        if (!s.isRecording) {
            if (s.pause) {
                s.Sleep(100);
                continue;
            }
            // The frame number is sampled before the sleep, so a stall is noticed only if it
            // covers a whole interval from sample to check. A shorter one leaves at least one
            // frame inside the window.
            s.lastFrame = s.mainThreadFrame.load();
            s.Sleep(CheckInterval);
            // A pause during the interval explains missing frames, so the cycle is discarded.
            if (s.pause) continue;
            // Shutdown cuts the sleep short, and an unchanged counter would then look like a
            // stall.
            if (!s.isPlaying) break;
            if (s.lastFrame == s.mainThreadFrame && s.StallPending()) {
                s.totalTime = 3.0f;
                s.isRecording = true;
            }
        } else {
            s.Sleep(100);
            if (s.pause) continue;
            // lastFrame still holds the number from before the stall. Each further step without a
            // frame adds Mintime to the 3 seconds already counted; paused steps add nothing.
            if (s.mainThreadFrame == s.lastFrame) s.totalTime = s.totalTime + Mintime;
            else SaveRecord(s);  // the stall has ended
        }
    }
    // A stall that lasted until the end is still worth its record.
    if (s.isRecording) SaveRecord(s);
}

void EngineThreadDetect::MessageRecordSave() { SaveRecord(*s_); }

void EngineThreadDetect::SaveRecord(Shared& s) {
    if (IsTestGame()) return;
    std::string msg;
    uint64_t serial;
    {
        // Text and serial are taken together, so the serial stored later belongs to the text that
        // was written.
        std::lock_guard lock(s.msgMutex);
        msg = s.msg;
        serial = s.msgSerial;
    }
    try {
        Debug::Log("Record Detect: " + msg);
        // The record file is replaced whole, so a killed write leaves the old lines.
        std::string& text = s.stringBuilder;
        text.clear();
        std::string old;
        if (engine::FileReader::ReadAll(s.savePath, old, 4 << 20)) text = std::move(old);
        // Closes an unfinished last line, so the new record does not run into it.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += RecordLine(UnixSeconds(), s.totalTime, msg);
        text += '\n';
        std::string error;
        if (!engine::AtomicFileWriter::WriteFile(s.savePath, text, &error)) throw std::runtime_error(error);
        {
            std::lock_guard lock(s.msgMutex);
            // Stores the serial of the snapshot, not the current one: if text 5 arrives while text
            // 4 is being written, 5 still differs from 4 and can get its own record.
            s.writeMsgSerial = serial;
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("CheckMainThread ") + e.what());
        // Returning here keeps isRecording and the total, so the checking loop tries the save
        // again at its next step.
        return;
    }
    s.totalTime = 0;
    s.isRecording = false;
    Debug::Log("Record Detect: MessageRecord.SaveMessage");
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex());
        hook = recordSavedHook();
    }
    // Caught separately, because the record is already on disk and the state reset; a throwing
    // hook does not lead to a second write.
    try {
        if (hook) hook();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("CheckMainThread ") + e.what());
    }
}

std::string EngineThreadDetect::msg() const {
    std::lock_guard lock(s_->msgMutex);
    return s_->msg;
}
bool EngineThreadDetect::isRecording() const { return s_->isRecording; }
float EngineThreadDetect::totalTime() const { return s_->totalTime; }
int32_t EngineThreadDetect::mainThreadFrame() const { return s_->mainThreadFrame; }

}  // namespace Global
