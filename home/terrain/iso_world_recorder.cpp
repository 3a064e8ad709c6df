/*
 * Keeps its whole state in one static Journal that the static methods below work on. Log stamps a
 * line with the time and hands it either to the sink or to both the file and the kept list. The
 * file is opened by the first line that needs it and trimmed once it grows past the cap. Upload
 * reads the file back, reports it compressed and deletes it, and the next line starts a new one.
 */
#include "home/terrain/iso_world_recorder.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/base64.h"
#include "services/analytics/http_manager.h"

namespace home {

namespace {
// An empty path means no file is wanted; a null file means it is closed for now and the next line
// opens it.
struct Journal {
    bool enabled = false;
    std::function<void(std::string_view)> sink;
    std::function<std::time_t()> clock;
    std::vector<std::string> lines;
    std::string path;
    std::FILE* file = nullptr;
    bool failureLogged = false;
};
Journal& J() {
    static Journal j;
    return j;
}

// Local date and time as month/day/year hours:minutes:seconds.
std::string JournalNow() {
    const std::time_t t =
        J().clock ? J().clock() : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // The text is 19 characters plus the terminator, so 32 bytes leave room.
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

void CloseJournal() {
    if (J().file) std::fclose(J().file);
    J().file = nullptr;
}

// Closing makes the next line try to open the file again, but the flag keeps later failures silent
// until SetJournalFile picks a path.
void JournalFailed(const std::string& what) {
    CloseJournal();
    if (J().failureLogged) return;
    J().failureLogged = true;
    engine::LogConsole::Write(engine::LogType::Error, "IsoWorldRecorder " + J().path + ": " + what + ", journal not written");
}

// Keeps the newest lines within half the cap, replacing the file whole.
void TrimJournal() {
    // The append handle must not outlive the file it was opened on, which is replaced below; the
    // next line opens the new one.
    CloseJournal();
    std::string text;
    if (!engine::FileReader::ReadAll(J().path, text)) return JournalFailed("not read back for its trim");
    const size_t keep = IsoWorldRecorder::MaxJournalBytes.load() / 2;
    size_t from = text.size() > keep ? text.size() - keep : 0;
    if (from > 0) {
        // Starting one character early keeps a line that begins exactly at the cut: with 2010
        // bytes and 1000 to keep, a newline at 1009 leaves the cut at 1010. Otherwise the cut
        // moves on to the next line start, so no half line stays.
        const size_t eol = text.find('\n', from - 1);
        from = eol == std::string::npos ? text.size() : eol + 1;
    }
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(J().path, std::string_view(text).substr(from), &error))
        JournalFailed(error);
}

void AppendToJournal(const std::string& line) {
    if (J().path.empty()) return;
    if (!J().file) {
        std::error_code ec;
        // An error here is ignored because the open below then fails and reports it.
        std::filesystem::create_directories(std::filesystem::path(J().path).parent_path(), ec);
        J().file = std::fopen(J().path.c_str(), "ab");
        if (!J().file) return JournalFailed("not opened");
    }
    // Flushing per line lets a reader of the file see it at once.
    if (std::fwrite(line.data(), 1, line.size(), J().file) != line.size() || std::fputc('\n', J().file) == EOF ||
        std::fflush(J().file) != 0)
        return JournalFailed("not written");
    // After an append the position is the file's full size, older lines included. ftell gives -1
    // on failure, which the check below passes over.
    const long size = std::ftell(J().file);
    if (size > 0 && static_cast<size_t>(size) > IsoWorldRecorder::MaxJournalBytes.load()) TrimJournal();
}
}  // namespace

void IsoWorldRecorder::SetEnabled(bool enabled) {
    J().enabled = enabled;
    if (!enabled) CloseJournal();
}
bool IsoWorldRecorder::Enabled() { return J().enabled; }
void IsoWorldRecorder::SetClock(std::function<std::time_t()> now) { J().clock = std::move(now); }
void IsoWorldRecorder::SetSink(std::function<void(std::string_view)> sink) { J().sink = std::move(sink); }

void IsoWorldRecorder::SetJournalFile(std::string path) {
    CloseJournal();
    J().path = std::move(path);
    J().failureLogged = false;
}
void IsoWorldRecorder::UsePersistentJournal() { SetJournalFile(engine::Application::persistentDataPath() + kFileName); }
const std::string& IsoWorldRecorder::JournalFile() { return J().path; }

void IsoWorldRecorder::Log(std::string_view text) {
    if (!J().enabled) return;
    std::string line = "[" + JournalNow() + "] " + std::string(text);
    if (J().sink) return J().sink(line);
    AppendToJournal(line);
    // At 1000 lines the oldest 500 go in one move, so the erase is not paid on every line.
    if (J().lines.size() >= kKeptLines) J().lines.erase(J().lines.begin(), J().lines.begin() + kKeptLines / 2);
    J().lines.push_back(std::move(line));
}

const std::vector<std::string>& IsoWorldRecorder::Lines() { return J().lines; }
void IsoWorldRecorder::Clear() { J().lines.clear(); }

std::string IsoWorldRecorder::Compress(std::string_view text) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const auto packed = HttpManager::Compress(bytes);
    return Core::Base64::Encode(std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
}

// Works whether or not logging is enabled. An unset path or an unreadable file gives false and
// reports nothing.
bool IsoWorldRecorder::Upload(std::string_view errorText) {
    CloseJournal();
    if (J().path.empty()) return false;
    std::string journal;
    if (!engine::FileReader::ReadAll(J().path, journal)) return false;
    const std::string now = JournalNow();
    const std::string report = Compress(std::string(errorText) + "\n" + journal);
    ZBDebug::LogExceptionWithoutWriting("IsoWorldRecorder" + now, "IsoWorldRecorder " + now + " " + report, nullptr, false);
    Reset();
    return true;
}

void IsoWorldRecorder::CloseJournalFile() { CloseJournal(); }

// The path stays set, and a file that does not exist is no error.
void IsoWorldRecorder::Reset() {
    CloseJournal();
    if (J().path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(J().path, ec);
}

}  // namespace home
