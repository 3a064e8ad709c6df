#include "engine/log_console.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::mutex& ConsoleMutex() {
    static std::mutex m;
    return m;
}
// By handle, in the order added. The list is never changed once published:
// adding or removing a sink publishes a new one, so a line takes the current
// list with one reference instead of copying every sink.
using SinkList = std::vector<std::pair<int, LogSink>>;
std::shared_ptr<const SinkList>& Sinks() {
    static std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    return sinks;
}
int g_nextHandle = 1;
std::atomic<bool> g_echo{true};
std::atomic<int> g_echoLevel{static_cast<int>(LogLevel::Info)};

LogLevel LevelOf(LogType t) {
    switch (t) {
        case LogType::Log: return LogLevel::Info;
        case LogType::Warning: return LogLevel::Warning;
        default: return LogLevel::Error;
    }
}

const char* Marker(LogType t) {
    switch (t) {
        case LogType::Error: return "E";
        case LogType::Assert: return "A";
        case LogType::Warning: return "W";
        case LogType::Log: return "I";
        case LogType::Exception: return "X";
    }
    return "?";
}

}  // namespace

void LogConsole::Write(LogType type, std::string_view message) {
    std::shared_ptr<const SinkList> sinks;
    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        if (g_echo.load(std::memory_order_relaxed) && LogConsole::Echoes(type)) {
            std::fprintf(stderr, "[%s] %.*s\n", Marker(type), static_cast<int>(message.size()), message.data());
        }
        if (!Sinks()->empty()) sinks = Sinks();
    }
    // Sinks run outside the lock so a sink may log again.
    if (sinks)
        for (const auto& [h, s] : *sinks) s(type, message);
}

int LogConsole::AddSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    int h = g_nextHandle++;
    auto next = std::make_shared<SinkList>(*Sinks());
    next->emplace_back(h, std::move(sink));
    Sinks() = std::move(next);
    return h;
}

void LogConsole::RemoveSink(int handle) {
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    auto next = std::make_shared<SinkList>();
    next->reserve(Sinks()->size());
    for (const auto& entry : *Sinks())
        if (entry.first != handle) next->push_back(entry);
    Sinks() = std::move(next);
}

void LogConsole::SetEcho(bool on) { g_echo.store(on); }

void LogConsole::SetEchoLevel(LogLevel level) { g_echoLevel.store(static_cast<int>(level)); }

bool LogConsole::Echoes(LogType type) {
    return static_cast<int>(LevelOf(type)) <= g_echoLevel.load(std::memory_order_relaxed);
}

// The lines' texts one after another in one buffer, kept across Clear, as a
// console's buffer is: a captured line costs a copy, not a string of its own.
struct ScopedLogCapture::State {
    struct Entry {
        LogType type;
        size_t begin, size;
    };
    mutable std::mutex mutex;
    std::string text;
    std::vector<Entry> entries;
    std::string_view TextOf(const Entry& e) const { return std::string_view(text).substr(e.begin, e.size); }
};

ScopedLogCapture::ScopedLogCapture(bool echo) : state_(new State) {
    previousEcho_ = g_echo.exchange(echo);
    State* st = state_;
    handle_ = LogConsole::AddSink([st](LogType t, std::string_view m) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->entries.push_back({t, st->text.size(), m.size()});
        st->text.append(m);
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    LogConsole::RemoveSink(handle_);
    g_echo.store(previousEcho_);
    delete state_;
}

std::vector<ScopedLogCapture::Line> ScopedLogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<Line> out;
    out.reserve(state_->entries.size());
    for (const auto& e : state_->entries) out.push_back({e.type, std::string(state_->TextOf(e))});
    return out;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const auto& e : state_->entries)
        if (state_->TextOf(e).find(fragment) != std::string_view::npos) return true;
    return false;
}

size_t ScopedLogCapture::Count(LogType type) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    size_t n = 0;
    for (const auto& e : state_->entries)
        if (e.type == type) ++n;
    return n;
}

void ScopedLogCapture::Clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->text.clear();
    state_->entries.clear();
}

}  // namespace engine
