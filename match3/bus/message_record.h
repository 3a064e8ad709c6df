#pragma once
// An optional text log of the bus. ClearMessage binds it to the calling
// thread; only that thread's RecordMessage calls add lines, timestamped, to
// one of two in-memory buffers. A save (from any thread) switches the buffers
// and appends the full one to "<persistent data>/data/GameMessageLog.txt",
// and with the temp flag also writes it alone to GameMessageLog_temp.txt.
// While the QA test game runs nothing is written. Process-wide.

#include <atomic>
#include <functional>
#include <string>

namespace Core {

class MessageRecord {
public:
    // Starts a log on the calling thread and empties the log file.
    static void ClearMessage();
    // The text function runs only when the line is recorded.
    static void RecordMessage(const std::function<std::string()>& msgCallBack);
    static void RecordMessage(const std::string& msg);
    // Writes the buffered lines; a file error is thrown after the lines are
    // kept for a later save.
    static void SaveMessage(bool wirteTemp);

    static std::string SavePath();
    static std::string SavePathTemp();

    // Recording switch of the callback form.
    static inline std::atomic<bool> open{true};

private:
    static bool onRecordingThread();
    static void append(const std::string& msg);
};

}  // namespace Core
