/*
 * Builds log lines from a prefix, the time and a tag, and sends them to the engine's console or to
 * standard output. Log calls test the switches first, then build the text and hand it to an
 * Internal_ function or straight to the engine. The same settings serve a run log file, exception
 * reports and a collector that ends in a report. One shared state holds it all, with separate
 * locks for settings, run file, collection and standard output. The settings lock is taken while
 * the file lock is held, so the reverse order must not be introduced.
 */
#include "runtime/logging/zb_debug.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/atomic_file_writer.h"
#include "runtime/core/exception.h"
#include "runtime/core/config.h"
#include "runtime/core/background_file_writer.h"
#include "runtime/logging/wall_clock.h"

namespace fs = std::filesystem;
using Global::DateTime;
using Global::FormatArg;
using Global::StringFormat;

namespace {

// prefixVersion starts at 1 and a thread's copy at 0, so a thread's first use fetches the prefix.
// Handlers and providers are copied out under the settings lock and called without it, which lets
// them read or change settings themselves.
struct ZbDebugState {
    std::mutex mutex;  // guards everything below
    std::string prefix = "> ";
    // Moves (under the mutex) with every change of the prefix: a thread keeps
    // its own copy of the prefix while it stands.
    std::atomic<uint64_t> prefixVersion{1};
    std::string logFileDir;
    std::string logFileName;
    std::map<std::string, int64_t> logTag;
    ZBDebug::ExceptionHandler handler;
    std::function<std::string()> persistentPath;
    std::function<std::string()> baseDirectory;

    std::mutex fileMutex;  // the run log file
    // Null while no run log is open; OpenRunLog fills it and CloseLogFileWriter empties it.
    std::unique_ptr<std::ofstream> logFileWriter;

    std::mutex collectMutex;  // log collection
    std::atomic<bool> isLogOutput{false};
    std::shared_ptr<const std::regex> filter;
    std::string logPath;
    // Grows with each accepted message; cleared by StartLogOutput and after a report has been
    // written.
    std::vector<AutoLog> logs;

    std::mutex stdoutMutex;
};

ZbDebugState& zbDebugState() {
    static auto* s = new ZbDebugState;  // usable by static objects until the process ends
    return *s;
}

// An empty variable counts as unset. The exception for a missing HOME is turned into an error line
// by ResolveLogDir.
std::string DefaultPersistentPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Tessily";
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw std::runtime_error("HOME is not set");
    return std::string(home) + "/.local/share/Tessily";
}

std::string DefaultBaseDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path().string() : exe.parent_path().string();
}

void WriteStdout(std::string_view msg) {
    // Text, newline and flush form one step under the lock, so lines of different threads do not
    // mix.
    std::lock_guard<std::mutex> lock(zbDebugState().stdoutMutex);
    std::fwrite(msg.data(), 1, msg.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Puts the prefix before the time, "> 10:59:33.123 text", while GetLogText puts it after the tag.
std::string StandardText(std::string_view message) {
    std::string t = ZBDebug::Prefix();
    t += ZBDebug::GetLogTime();
    t.append(message);
    return t;
}

std::string ColorMarkup(const ZBDebug::Color& color, std::string_view message) {
    // The message goes in as an argument, so its own braces survive this step and LogFormat can
    // fill them in afterwards.
    return StringFormat::Format("<color=#{0}>{1}{2}{3}</color>",
                                {ZBDebug::ColorToHex(color), ZBDebug::Prefix(), ZBDebug::GetLogTime(), message});
}

// File name from the local time, e.g. 2026_12_18T10_59_33.
std::string FileStamp() {
    std::string s = StringFormat::FormatDateTime(DateTime::Now(), "s");
    std::string out;
    for (char c : s) {
        if (c == '-' || c == ':') out += '_';
        else if (c != ' ') out += c;
    }
    return out;
}

// The log folder, filled into LogFileDir on first use; false (after an error
// line) when the persistent folder cannot be read.
bool ResolveLogDir(std::string& dir) {
    // A folder once found is kept: a later change of provider or UseEngine has no effect until
    // LogFileDir is set to an empty text.
    dir = ZBDebug::LogFileDir();
    if (!dir.empty()) return true;
    std::function<std::string()> provider;
    {
        std::lock_guard<std::mutex> lock(zbDebugState().mutex);
        provider = ZBDebug::UseEngine.load() ? zbDebugState().persistentPath : zbDebugState().baseDirectory;
    }
    try {
        std::string base = provider ? provider()
                                    : (ZBDebug::UseEngine.load() ? DefaultPersistentPath() : DefaultBaseDirectory());
        // The closing slash is needed, as callers join folder and file name directly.
        dir = base + "/ZBDebugLog/";
    } catch (const std::exception& e) {
        ZBDebug::Internal_LogError(ZBDebug::Prefix() + "读取持久化数据路径失败: " + e.what());
        return false;
    }
    ZBDebug::LogFileDir(dir);
    return true;
}

void CreateFolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
}

// Always gives at least one element: an empty text gives one empty line, and a text ending in a
// newline gives an empty last line.
std::vector<std::string> SplitLines(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        if (nl == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            break;
        }
        out.emplace_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

}  // namespace

std::string AutoLog::ToJson() const {
    nlohmann::ordered_json j;
    j["time"] = time;
    j["message"] = message;
    j["stackTrace"] = stackTrace;
    j["type"] = type;
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw and the entry
    // would be lost.
    return j.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Switches

std::string ZBDebug::Prefix() {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    return zbDebugState().prefix;
}
void ZBDebug::Prefix(std::string prefix) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().prefix = std::move(prefix);
    // Raised while the lock is held, so ThreadPrefix, which reads both under it, cannot pair a new
    // version with an old prefix.
    zbDebugState().prefixVersion.fetch_add(1);
}
std::string ZBDebug::LogFileDir() {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    return zbDebugState().logFileDir;
}
void ZBDebug::LogFileDir(std::string dir) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().logFileDir = std::move(dir);
}
std::string ZBDebug::LogFileName() {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    return zbDebugState().logFileName;
}
void ZBDebug::LogFileName(std::string name) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().logFileName = std::move(name);
}
bool ZBDebug::LogFileWriter() {
    std::lock_guard<std::mutex> lock(zbDebugState().fileMutex);
    return zbDebugState().logFileWriter != nullptr;
}
void ZBDebug::CloseLogFileWriter() {
    std::lock_guard<std::mutex> lock(zbDebugState().fileMutex);
    // Destroying the stream flushes and closes it; the next LogToFile that gets past its switch
    // opens a file under a fresh stamp.
    zbDebugState().logFileWriter.reset();
}
std::map<std::string, int64_t> ZBDebug::logTag() {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    return zbDebugState().logTag;
}
// Replaces the whole table of last report times used by LogExceptionWithoutWriting; an empty map
// lets every key report again at once.
void ZBDebug::logTag(std::map<std::string, int64_t> tags) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().logTag = std::move(tags);
}
void ZBDebug::SetPersistentDataPathProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().persistentPath = std::move(provider);
}
void ZBDebug::SetBaseDirectoryProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().baseDirectory = std::move(provider);
}

// Texts

// "HH:mm:ss.fff " of a local time, the digits put in place: every line asks
// for it (a drag logs every frame). The time of day is taken once, in 32 bits.
namespace {
void PutStamp(char (&stamp)[13], const DateTime& now) {
    constexpr int64_t kMsPerDay = 86400000;
    // The addition and second modulo bring a negative remainder back into the day: -1 becomes
    // 86399999, shown as 23:59:59.999. The result fits 32 bits, so the divisions below can be
    // 32-bit ones. 39573123 gives 10:59:33.123.
    const auto ms = static_cast<uint32_t>((now.FaceMs() % kMsPerDay + kMsPerDay) % kMsPerDay);
    auto two = [&stamp](int at, uint32_t v) {
        stamp[at] = static_cast<char>('0' + v / 10);
        stamp[at + 1] = static_cast<char>('0' + v % 10);
    };
    two(0, ms / 3600000);
    two(3, ms / 60000 % 60);
    two(6, ms / 1000 % 60);
    const uint32_t milli = ms % 1000;
    stamp[9] = static_cast<char>('0' + milli / 100);
    two(10, milli % 100);
    stamp[2] = stamp[5] = ':';
    stamp[8] = '.';
    stamp[12] = ' ';
}

// The stamp of `now`, this thread's last one again while the clock face
// stays in the same millisecond (a frame's lines mostly do).
std::string_view StampOf(const DateTime& now) {
    thread_local int64_t lastMs = INT64_MIN;
    thread_local char stamp[13];
    if (now.FaceMs() != lastMs) {
        PutStamp(stamp, now);
        lastMs = now.FaceMs();
    }
    // The view points into this thread's buffer and holds until a later call here meets another
    // millisecond, so callers copy it before asking again. The size is given because there is no
    // terminator.
    return {stamp, sizeof stamp};
}

// "HH:mm:ss.fff tag::prefixmessage" (or "tag::message" without times) in
// `t`, which is emptied first.
template <class Out>
void PutLogText(Out& t, std::string_view tag, std::string_view message, bool time, std::string_view stamp,
                std::string_view prefix) {
    t.clear();
    if (time) {
        t.reserve(stamp.size() + tag.size() + 2 + prefix.size() + message.size());
        t.append(stamp);
        t.append(tag);
        t.append("::");
        t.append(prefix);
    } else {
        t.reserve(tag.size() + 2 + message.size());
        t.append(tag);
        t.append("::");
    }
    t.append(message);
}

// This thread's copy of the prefix, taken again only once the prefix has
// changed, so a line takes no lock to read it. False (and no copy) for a
// prefix too long to keep. Plain arrays: nothing to destroy at thread end.
bool ThreadPrefix(std::string_view& out) {
    thread_local uint64_t seen = 0;
    thread_local char copy[64];
    thread_local size_t size = 0;
    thread_local bool fits = false;
    ZbDebugState& s = zbDebugState();
    if (s.prefixVersion.load(std::memory_order_acquire) != seen) {
        std::lock_guard<std::mutex> lock(s.mutex);
        fits = s.prefix.size() <= sizeof copy;
        size = fits ? s.prefix.size() : 0;
        std::memcpy(copy, s.prefix.data(), size);
        // Stored for a prefix that is too long as well, so the next line gets its false without
        // the lock.
        seen = s.prefixVersion.load(std::memory_order_relaxed);
    }
    out = {copy, size};
    return fits;
}

// A line in a fixed thread-local array: it has nothing to destroy, so a line
// logged while a thread or the program ends still finds it whole.
struct FixedLine {
    char* data;
    size_t capacity;
    size_t size = 0;
    bool overflow = false;
    void clear() {
        size = 0;
        overflow = false;
    }
    void reserve(size_t) {}
    void append(std::string_view s) {
        // size never exceeds capacity, so the subtraction cannot wrap. A piece that does not fit
        // is left out whole and a later, shorter one may still be added, so the text must not be
        // used once overflow is set.
        if (s.size() > capacity - size) {
            overflow = true;
            return;
        }
        std::memcpy(data + size, s.data(), s.size());
        size += s.size();
    }
};
}  // namespace

std::string ZBDebug::GetLogTime() {
    if (!EnableTime.load()) return {};
    return std::string(StampOf(DateTime::Now()));
}

std::string ZBDebug::ColorToHex(const Color& c) {
    // Rounds to the nearest step: under the default rounding mode 0.5 gives 127.5, which goes to
    // the even 128, hex 80. Channels have to lie in 0 to 1 to fill exactly two digits.
    auto channel = [](float v) { return static_cast<int>(std::nearbyint(v * 255.0f)); };
    return StringFormat::Format("{0:X2}{1:X2}{2:X2}{3:X2}", {channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

std::string ZBDebug::GetLogText(std::string_view tag, std::string_view message) {
    std::string t;
    if (!EnableTime.load()) {
        PutLogText(t, tag, message, false, {}, {});
        return t;
    }
    const std::string_view stamp = StampOf(DateTime::Now());
    // The prefix is read in place, not copied out first.
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    PutLogText(t, tag, message, true, stamp, zbDebugState().prefix);
    return t;
}

std::string ZBDebug::GetLogText(std::string_view tag, std::string_view format, std::span<const FormatArg> args) {
    std::string text = StringFormat::Format(format, args);
    // The text is formatted first and then passed as an argument, so braces that came from the
    // caller's values are not parsed a second time.
    if (EnableTime.load()) return StringFormat::Format("{0:HH:mm:ss.fff} {1}::{2}", {DateTime::Now(), tag, text});
    std::string t(tag);
    t += "::";
    t += text;
    return t;
}

// Output

bool ZBDebug::LineOpen() {
    // Error calls test EnableLog alone, so errors pass even while the build's log switch is
    // closed.
    if (!EnableLog.load()) return false;
    // Through the engine an ordinary line passes only while the build's log switch is open.
    return !UseEngine.load() || Config::IsLogOpen();
}

// The Internal_ functions test no log switch; that is left to the caller. On the standard output
// path the context is not printed and the level leaves no mark in the line.
void ZBDebug::Internal_Log(std::string_view msg, const LogContext& context) {
    if (UseEngine.load()) Debug::Log(msg, context);
    else WriteStdout(msg);
}
void ZBDebug::Internal_LogWarning(std::string_view msg, const LogContext& context) {
    if (UseEngine.load()) Debug::LogWarning(msg, context);
    else WriteStdout(msg);
}
void ZBDebug::Internal_LogError(std::string_view msg, const LogContext& context) {
    if (UseEngine.load()) Debug::LogError(msg, context);
    else WriteStdout(msg);
}

void ZBDebug::Log(std::string_view message) {
    if (LineOpen()) Debug::Log(StandardText(message));
}
void ZBDebug::Log(std::string_view message, const LogContext& context) {
    if (LineOpen()) Internal_Log(StandardText(message), context);
}
void ZBDebug::Log(std::string_view message, const Color& color) {
    if (LineOpen()) Debug::Log(ColorMarkup(color, message));
}
void ZBDebug::LogFormat(std::string_view message, std::span<const FormatArg> args) {
    if (LineOpen()) Debug::LogFormat(StandardText(message), args);
}
void ZBDebug::LogFormat(std::string_view message, const Color& color, std::span<const FormatArg> args) {
    if (LineOpen()) Debug::LogFormat(ColorMarkup(color, message), args);
}
void ZBDebug::LogErrorFormat(std::string_view message, std::span<const FormatArg> args) {
    if (EnableLog.load()) Debug::LogErrorFormat(StandardText(message), args);
}
void ZBDebug::LogError(std::string_view message) {
    if (EnableLog.load()) Internal_LogError(StandardText(message));
}
void ZBDebug::LogError(std::string_view message, const LogContext& context) {
    if (EnableLog.load()) Internal_LogError(StandardText(message), context);
}
void ZBDebug::LogWarning(std::string_view message) {
    if (LineOpen()) Internal_LogWarning(StandardText(message));
}
void ZBDebug::LogWarning(std::string_view message, const LogContext& context) {
    if (LineOpen()) Internal_LogWarning(StandardText(message), context);
}

void ZBDebug::Log(std::string_view tag, std::string_view message) {
    if (!LineOpen()) return;
    // Touch gestures log every frame: the line is put together in this
    // thread's array rather than a new string. A longer line or prefix, or
    // one logged from inside a sink while the array is still being read, gets
    // a string.
    thread_local char storage[512];
    thread_local bool inUse = false;
    if (!inUse) {
        inUse = true;
        // Clears the mark on every way out of the block, including an exception, so this thread
        // gets its array back.
        struct Release {
            ~Release() { inUse = false; }
        } release;
        FixedLine line{storage, sizeof storage};
        const bool time = EnableTime.load();
        std::string_view prefix;
        if (!time || ThreadPrefix(prefix)) {
            PutLogText(line, tag, message, time, time ? StampOf(DateTime::Now()) : std::string_view(), prefix);
            // With a 5-byte tag and "> " as prefix, 13 + 5 + 2 + 2 bytes are taken and 490 remain
            // for the message; a longer one falls through to the string below.
            if (!line.overflow) {
                // LineOpen has passed the engine's log switch already.
                const std::string_view text(storage, line.size);
                if (UseEngine.load()) engine::LogConsole::Write(engine::LogType::Log, text);
                else WriteStdout(text);
                return;
            }
        }
    }
    Internal_Log(GetLogText(tag, message));
}
void ZBDebug::LogError(std::string_view tag, std::string_view message) {
    if (EnableLog.load()) Internal_LogError(GetLogText(tag, message));
}
void ZBDebug::LogWarning(std::string_view tag, std::string_view message) {
    if (LineOpen()) Internal_LogWarning(GetLogText(tag, message));
}
void ZBDebug::Log(std::string_view tag, std::string_view format, std::span<const FormatArg> args) {
    if (LineOpen()) Internal_Log(GetLogText(tag, format, args));
}
void ZBDebug::LogError(std::string_view tag, std::string_view format, std::span<const FormatArg> args) {
    if (EnableLog.load()) Internal_LogError(GetLogText(tag, format, args));
}
void ZBDebug::LogWarning(std::string_view tag, std::string_view format, std::span<const FormatArg> args) {
    if (LineOpen()) Internal_LogWarning(GetLogText(tag, format, args));
}

// Exception reports

void ZBDebug::SetupExceptionHandler(ExceptionHandler handler) {
    std::lock_guard<std::mutex> lock(zbDebugState().mutex);
    zbDebugState().handler = std::move(handler);
}

void ZBDebug::LogException(std::string_view msg, const Details* dict, bool writeLocal) {
    // EnableLog silences the line but not the handler, which is called either way.
    if (EnableLog.load()) LogError(msg);
    ExceptionHandler handler;
    {
        std::lock_guard<std::mutex> lock(zbDebugState().mutex);
        handler = zbDebugState().handler;
    }
    if (handler) handler(msg, dict, writeLocal);
}

void ZBDebug::LogException(std::string_view message) {
    std::string msg = Prefix();
    msg.append(message);
    LogException(msg, nullptr, true);
}

// Limits the handler, not the log line: a key reported within the last 20 seconds skips the
// handler.
void ZBDebug::LogExceptionWithoutWriting(std::string_view key, std::string_view msg, const Details* dict,
                                         bool writeLocal) {
    if (EnableLog.load()) LogError(msg);
    int64_t t = Global::WallClock::Current().UtcNowMs() / 1000;
    ExceptionHandler handler;
    {
        std::lock_guard<std::mutex> lock(zbDebugState().mutex);
        auto it = zbDebugState().logTag.find(std::string(key));
        // Reported at second 100, a key is held back up to and including 120 and passes at 121. A
        // skipped report does not move the stored time, so a steady stream still gets through now
        // and then. Test and update share one lock, so two threads cannot both pass for the same
        // key at once.
        if (it != zbDebugState().logTag.end() && t - it->second <= 20) return;
        zbDebugState().logTag[std::string(key)] = t;
        handler = zbDebugState().handler;
    }
    if (handler) handler(msg, dict, writeLocal);
}

// Files and measurement

void ZBDebug::WatchPerformance(const std::function<void()>& del) { WatchPerformance("执行耗费时间: {0}s", del); }

void ZBDebug::WatchPerformance(std::string_view outputStr, const std::function<void()>& del) {
    // The clock is fetched once, so start and end are read from the same one even if del installs
    // another.
    Global::IWallClock& clock = Global::WallClock::Current();
    int64_t start = clock.MonotonicNs();
    if (del) del();
    int64_t ticks = (clock.MonotonicNs() - start) / 100;  // 100 ns steps: exactly 7 decimals of a second
    // The remainder is padded to seven places: 50 ms is 500000 ticks, six digits, so one zero is
    // put in front and the text is 0.0500000.
    std::string digits = std::to_string(ticks % 10000000);
    std::string seconds = std::to_string(ticks / 10000000) + "." + std::string(7 - digits.size(), '0') + digits;
    LogWarning(std::string_view(StringFormat::Format(outputStr, {seconds})));
}

void ZBDebug::ProfilerToFile(std::string_view logTxt, std::string_view logName) {
    std::string name = FileStamp() + "_" + std::string(logName) + ".log";
    LogFileName(name);
    std::string dir;
    if (!ResolveLogDir(dir)) return;
    std::string path = dir + name;
    try {
        fs::create_directories(dir);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!out) throw std::runtime_error("cannot open " + path);
        out.write(logTxt.data(), static_cast<std::streamsize>(logTxt.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    } catch (...) {
        // Failures to create, open or write the file become an error line and are not passed on to
        // the caller.
        Internal_LogError("LogToCache() " + Global::ExceptionText(std::current_exception()));
        return;
    }
    Log(std::string_view(std::string(logName) + "保存完成！地址:" + path));
}

namespace {

// The run log file, opened when it is not yet (under the file lock).
bool OpenRunLog(ZbDebugState& s) {
    if (s.logFileWriter) return true;
    std::string name = FileStamp() + ".log";
    ZBDebug::LogFileName(name);
    std::string dir;
    if (!ResolveLogDir(dir)) return false;
    try {
        fs::create_directories(dir);
        auto out = std::make_unique<std::ofstream>(dir + name, std::ios::binary | std::ios::app);
        if (!*out) throw std::runtime_error("cannot open " + dir + name);
        // Stored after the open succeeded, so after a failure the writer stays null and the next
        // call tries again.
        s.logFileWriter = std::move(out);
    } catch (...) {
        ZBDebug::Internal_LogError("LogToCache() " + Global::ExceptionText(std::current_exception()));
        return false;
    }
    return true;
}

}  // namespace

bool ZBDebug::OpenLogFileWriter() {
    ZbDebugState& s = zbDebugState();
    std::lock_guard<std::mutex> lock(s.fileMutex);
    return OpenRunLog(s);
}

void ZBDebug::LogToFile(std::string_view message, bool enableStack) {
    if (!EnableSave.load()) return;
    ZbDebugState& s = zbDebugState();
    // Held through the write, so a message, its newline and its stack stay together. The settings
    // lock is taken inside it, by LogFileName for example.
    std::lock_guard<std::mutex> lock(s.fileMutex);
    if (!OpenRunLog(s)) return;
    std::ofstream& out = *s.logFileWriter;
    out.write(message.data(), static_cast<std::streamsize>(message.size()));
    out.put('\n');
    if ((enableStack || EnableStack.load()) && UseEngine.load()) {
        std::string stack = Global::CurrentStackTrace();
        out << stack << '\n';
    }
    // Flushed per message, so what is written reaches the system even if the process ends abruptly
    // afterwards.
    out.flush();
    if (!out) {
        // Stream errors stick, and later writes would do nothing; clearing lets the next message
        // try again.
        out.clear();
        // Runs with the file lock held, so whatever receives this line must not call LogToFile
        // itself.
        Log("LogToFile 写入失败: " + LogFileName());
    }
}

void ZBDebug::WriteLog(const std::string& outputPath, std::string_view msg) {
    if (outputPath.empty()) return;
    CreateFolderOf(outputPath);
    std::string error;
    // Unlike in the run log, a failure here is thrown to the caller, as are errors from creating
    // the folder.
    if (!engine::AtomicFileWriter::WriteFile(outputPath, msg, &error)) throw std::runtime_error(error);
}

// Log collection

void ZBDebug::StartLogOutput() {
    {
        std::lock_guard<std::mutex> lock(zbDebugState().collectMutex);
        zbDebugState().isLogOutput.store(true);
        zbDebugState().logs.clear();
    }
    // Logged after the lock is released: a sink that passes the line to
    // OnLogMessageReceivedThreaded takes the same lock.
    Log("开始收集日志输出");
}

void ZBDebug::SetFilter(std::string_view filter) {
    // Built before the lock is taken; an invalid pattern throws here and leaves the previous
    // filter in force. An empty one lets every message through.
    std::shared_ptr<const std::regex> re;
    if (!filter.empty())
        re = std::make_shared<const std::regex>(std::string(filter), std::regex::ECMAScript | std::regex::icase);
    std::lock_guard<std::mutex> lock(zbDebugState().collectMutex);
    zbDebugState().filter = std::move(re);
}

void ZBDebug::SetLogPath(std::string_view path) {
    std::lock_guard<std::mutex> lock(zbDebugState().collectMutex);
    zbDebugState().logPath = std::string(path);
}

void ZBDebug::OnLogMessageReceivedThreaded(std::string_view message, std::string_view stackTrace,
                                           engine::LogType type) {
    ZbDebugState& s = zbDebugState();
    // Leaves without taking a lock while nothing is being collected.
    if (!s.isLogOutput.load()) return;
    std::shared_ptr<const std::regex> filter;
    std::string logPath;
    {
        std::lock_guard<std::mutex> lock(s.collectMutex);
        // Copied so that the search and the JSON run outside the lock and other threads can log
        // meanwhile. The shared pointer keeps the expression alive if SetFilter replaces it.
        filter = s.filter;
        logPath = s.logPath;
    }
    if (filter && !std::regex_search(message.begin(), message.end(), *filter)) return;
    AutoLog entry;
    entry.time = StringFormat::Format("{0:yyyy-MM-dd-HH:mm:ss.fff} ", {DateTime::Now()});
    entry.message = std::string(message);
    entry.stackTrace = SplitLines(stackTrace);
    entry.type = static_cast<int>(type);
    // Made before the entry is moved into the list, after which its fields can no longer be relied
    // on.
    std::string json = logPath.empty() ? std::string() : entry.ToJson();
    {
        // Every message gets its own key, also when threads race.
        std::lock_guard<std::mutex> lock(s.collectMutex);
        s.logs.push_back(std::move(entry));
    }
    if (!logPath.empty()) BackgroundFileWriter::WriteFile(logPath, logPath + ".temp", json, true);
}

void ZBDebug::EndLogOutput(const std::string& outputPath) {
    // Lowered first so the line below is not collected itself.
    zbDebugState().isLogOutput.store(false);
    Log(std::string_view("停止收集日志输出: " + outputPath));
    GenerateLogReport(outputPath);
}

void ZBDebug::GenerateLogReport(const std::string& outputPath) {
    if (outputPath.empty()) return;
    ZbDebugState& s = zbDebugState();
    CreateFolderOf(outputPath);
    // The report replaces the old one whole once it is complete.
    std::string out;
    int total = 0, errors = 0, warnings = 0;
    for (size_t i = 0;; ++i) {
        AutoLog entry;
        {
            std::lock_guard<std::mutex> lock(s.collectMutex);
            if (i >= s.logs.size()) break;
            // Copied one at a time, so loggers wait for one copy and not for the JSON of the whole
            // list. The size is read afresh in each round, so messages that arrive meanwhile are
            // counted.
            entry = s.logs[i];
        }
        ++total;
        if (entry.type == static_cast<int>(engine::LogType::Error)) {
            // Only errors are written out; warnings count in the summary and other types in the
            // total alone.
            out += entry.ToJson();
            ++errors;
        } else if (entry.type == static_cast<int>(engine::LogType::Warning)) {
            ++warnings;
        }
    }
    std::string summary;
    if (total == 0) {
        summary = "\n无日志信息";
    } else {
        // total is above zero here, so the division is defined. With 8 entries, 1 error and 2
        // warnings the summary shows 12.50% and 25.00%.
        float errPct = static_cast<float>(errors) * 100.0f / static_cast<float>(total);
        float warnPct = static_cast<float>(warnings) * 100.0f / static_cast<float>(total);
        summary = "\n" + StringFormat::Format("总计: {0}, 错误: {1}({2:F2}%), 警告: {3}({4:F2}%)",
                                              {total, errors, errPct, warnings, warnPct});
    }
    out += summary;
    std::string error;
    // Thrown before the list is cleared, so a failed write keeps the entries for another try.
    if (!engine::AtomicFileWriter::WriteFile(outputPath, out, &error)) throw std::runtime_error(error);
    std::lock_guard<std::mutex> lock(s.collectMutex);
    s.logs.clear();
}

size_t ZBDebug::CollectedCount() {
    std::lock_guard<std::mutex> lock(zbDebugState().collectMutex);
    return zbDebugState().logs.size();
}
