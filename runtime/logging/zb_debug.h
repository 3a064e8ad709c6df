#pragma once
// The logging facade used everywhere in the core and by the Lua scripts.
// Lines get a prefix ("> ") and the time of day ("HH:mm:ss.fff "), go to the
// engine's console through Debug (or to standard output with UseEngine off),
// can be appended to a run log file, collected into a report, and exception
// reports reach an installed handler (the analytics service).
//
// Every line operation does nothing while EnableLog is off, and an ordinary
// line nothing while it would not pass the engine's log switch; callers test
// LineOpen before composing costly messages. Safe to call from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/string_format.h"

// One collected log message.
struct AutoLog {
    std::string time;  // "{0:yyyy-MM-dd-HH:mm:ss.fff} " of the arrival
    std::string message;
    std::vector<std::string> stackTrace;
    int type = 3;  // error 0, assert 1, warning 2, log 3, exception 4
    // Pretty-printed JSON with "time", "message", "stackTrace", "type".
    std::string ToJson() const;
};

class ZBDebug {
public:
    // Details of an exception report, in the order given.
    using Details = std::vector<std::pair<std::string, std::string>>;
    using ExceptionHandler = std::function<void(std::string_view msg, const Details* dict, bool writeLocal)>;
    // RGBA, channels 0 to 1.
    struct Color {
        float r = 0, g = 0, b = 0, a = 1;
    };
    template <class T>
    static constexpr bool IsValue = !std::is_convertible_v<const T&, std::string_view> &&
                                    std::is_constructible_v<Global::FormatArg, const T&>;

    // Switches (readable and writable by the scripts).
    static inline std::atomic<bool> EnableTime{true};
    static inline std::atomic<bool> EnableSave{false};
    static inline std::atomic<bool> EnableStack{false};
    static inline std::atomic<bool> UseEngine{true};
    static inline std::atomic<bool> EnableLog{true};
    static inline std::atomic<bool> isShowLogUI{true};  // for the Lua side only

    static std::string Prefix();
    static void Prefix(std::string prefix);
    static std::string LogFileDir();
    static void LogFileDir(std::string dir);
    static std::string LogFileName();
    static void LogFileName(std::string name);
    // Whether the run log file is open; closing lets the next LogToFile start a new one.
    static bool LogFileWriter();
    // Opens the run log file as the first LogToFile does (when not open yet,
    // and whether or not EnableSave is on); false when it cannot be opened.
    static bool OpenLogFileWriter();
    static void CloseLogFileWriter();
    static std::map<std::string, int64_t> logTag();
    static void logTag(std::map<std::string, int64_t> tags);

    // Where the log folder lives: the persistent data folder (UseEngine on)
    // or the application's base folder (off). A provider may throw when the
    // folder cannot be read. Defaults: under the user's data directory, and
    // the program's own folder.
    static void SetPersistentDataPathProvider(std::function<std::string()> provider);
    static void SetBaseDirectoryProvider(std::function<std::string()> provider);

    // Whether an ordinary (not error) line goes anywhere: EnableLog is on
    // and, through the engine, the build's log switch is open. Lines are put
    // together only then; callers composing a costly text test this.
    static bool LineOpen();

    // Line output.
    static void Log(std::string_view message);
    static void Log(std::string_view message, const LogContext& context);
    static void Log(std::string_view message, const Color& color);
    static void LogFormat(std::string_view message, std::span<const Global::FormatArg> args);
    static void LogFormat(std::string_view message, const Color& color, std::span<const Global::FormatArg> args);
    static void LogErrorFormat(std::string_view message, std::span<const Global::FormatArg> args);
    static void LogError(std::string_view message);
    static void LogError(std::string_view message, const LogContext& context);
    static void LogWarning(std::string_view message);
    static void LogWarning(std::string_view message, const LogContext& context);

    static void Log(std::string_view tag, std::string_view message);
    static void LogError(std::string_view tag, std::string_view message);
    static void LogWarning(std::string_view tag, std::string_view message);
    static void Log(std::string_view tag, std::string_view format, std::span<const Global::FormatArg> args);
    static void LogError(std::string_view tag, std::string_view format, std::span<const Global::FormatArg> args);
    static void LogWarning(std::string_view tag, std::string_view format, std::span<const Global::FormatArg> args);

    static void LogFormat(std::string_view message, std::initializer_list<Global::FormatArg> args) {
        LogFormat(message, Span(args));
    }
    static void LogFormat(std::string_view message, const Color& color, std::initializer_list<Global::FormatArg> args) {
        LogFormat(message, color, Span(args));
    }
    static void LogErrorFormat(std::string_view message, std::initializer_list<Global::FormatArg> args) {
        LogErrorFormat(message, Span(args));
    }
    static void Log(std::string_view tag, std::string_view format, std::initializer_list<Global::FormatArg> args) {
        Log(tag, format, Span(args));
    }
    static void LogError(std::string_view tag, std::string_view format, std::initializer_list<Global::FormatArg> args) {
        LogError(tag, format, Span(args));
    }
    static void LogWarning(std::string_view tag, std::string_view format,
                           std::initializer_list<Global::FormatArg> args) {
        LogWarning(tag, format, Span(args));
    }

    // Any value as message (its text form).
    template <class T>
        requires IsValue<T>
    static void Log(const T& message) {
        if (LineOpen()) Log(std::string_view(Global::FormatArg(message).ToText()));
    }
    template <class T>
        requires IsValue<T>
    static void LogWarning(const T& message) {
        if (LineOpen()) LogWarning(std::string_view(Global::FormatArg(message).ToText()));
    }
    template <class T>
        requires IsValue<T>
    static void LogError(const T& message) {
        if (EnableLog.load()) LogError(std::string_view(Global::FormatArg(message).ToText()));
    }

    // Console or standard output, by UseEngine.
    static void Internal_Log(std::string_view msg, const LogContext& context = {});
    static void Internal_LogWarning(std::string_view msg, const LogContext& context = {});
    static void Internal_LogError(std::string_view msg, const LogContext& context = {});

    // "HH:mm:ss.fff " with EnableTime on, else empty.
    static std::string GetLogTime();
    static std::string ColorToHex(const Color& color);
    static std::string GetLogText(std::string_view tag, std::string_view message);
    static std::string GetLogText(std::string_view tag, std::string_view format, std::span<const Global::FormatArg> args);

    // Exception reports.
    static void SetupExceptionHandler(ExceptionHandler handler);
    static void LogException(std::string_view msg, const Details* dict, bool writeLocal);
    static void LogException(std::string_view message);
    // The handler hears of a key at most once per 20 s; the error line is written every time.
    static void LogExceptionWithoutWriting(std::string_view key, std::string_view msg, const Details* dict,
                                           bool writeLocal);

    // Files and measurement.
    static void WatchPerformance(const std::function<void()>& del);
    static void WatchPerformance(std::string_view outputStr, const std::function<void()>& del);
    static void ProfilerToFile(std::string_view logTxt, std::string_view logName);
    static void LogToFile(std::string_view message, bool enableStack = false);
    // Replaces the file by msg (UTF-8); failures reach the caller.
    static void WriteLog(const std::string& outputPath, std::string_view msg);

    // Log collection.
    static void StartLogOutput();
    // A regular expression collected messages must contain (case ignored);
    // empty: everything. An invalid expression throws and keeps the old one.
    static void SetFilter(std::string_view filter);
    static void SetLogPath(std::string_view path);
    // One engine log message, from any thread.
    static void OnLogMessageReceivedThreaded(std::string_view message, std::string_view stackTrace,
                                             engine::LogType type);
    static void EndLogOutput(const std::string& outputPath);
    static void GenerateLogReport(const std::string& outputPath);
    static size_t CollectedCount();

private:
    static std::span<const Global::FormatArg> Span(std::initializer_list<Global::FormatArg> a) {
        return {a.begin(), a.size()};
    }
};
