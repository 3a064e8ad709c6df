#pragma once
// The engine's log console: every line the game logs ends here. Headless, it
// writes to standard error; tests and tools attach sinks to read the lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Message kinds as the console numbers them.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogSink = std::function<void(LogType type, std::string_view message)>;

// The least serious kind of line standard error echoes: errors (asserts and
// exceptions with them), warnings and errors, or every line.
enum class LogLevel : int { Error = 0, Warning = 1, Info = 2 };

class LogConsole {
public:
    // Thread-safe; lines from several threads never interleave within a line.
    static void Write(LogType type, std::string_view message);

    // Returns a handle for RemoveSink. Sinks run on the thread that logged.
    static int AddSink(LogSink sink);
    static void RemoveSink(int handle);

    // Standard error echo; on by default, tests turn it off to keep output quiet.
    static void SetEcho(bool on);
    // Which lines the echo writes (Info, every line, by default); sinks get every line.
    static void SetEchoLevel(LogLevel level);
    static bool Echoes(LogType type);
};

// Collects console lines for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };
    explicit ScopedLogCapture(bool echo = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(LogType type) const;
    void Clear();

private:
    int handle_;
    bool previousEcho_;
    struct State;
    State* state_;
};

}  // namespace engine
