#include "engine/log_console.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Guards adding and removing sinks; a line takes no lock.
std::mutex& ConsoleMutex() {
    static std::mutex m;
    return m;
}
// By handle, in the order added. A published list is never changed: adding
// or removing a sink publishes a new one. A line reads the current list
// while counted among the readers; a list replaced while any line is being
// delivered is kept until no line is, so a sink may remove itself or log
// again while it runs. No list (none added yet) is an empty one; the pointer
// is set before any object's start-up code runs and the lists are never
// freed at exit, so lines logged while static objects start or end are safe.
using SinkList = std::vector<std::pair<int, LogSink>>;
std::atomic<const SinkList*> g_sinks{nullptr};
std::atomic<int> g_readers{0};
std::atomic<bool> g_anyRetired{false};
std::vector<const SinkList*>& Retired() {  // under ConsoleMutex
    static auto* retired = new std::vector<const SinkList*>;
    return *retired;
}

// Under ConsoleMutex. A reader counted after its list was replaced reads the
// newer one (both sides are sequentially consistent), so once none is
// counted no retired list can be in use. The lists are handed back to be
// freed after the lock is let go: a sink's destructor may log.
std::vector<const SinkList*> TakeRetiredIfUnread() {
    std::vector<const SinkList*> taken;
    if (g_readers.load() != 0) return taken;
    taken.swap(Retired());
    g_anyRetired.store(false);
    return taken;
}

void Free(const std::vector<const SinkList*>& lists) {
    for (const SinkList* l : lists) delete l;
}

// Under ConsoleMutex; gives back the lists now free to go.
std::vector<const SinkList*> Publish(const SinkList* next) {
    if (const SinkList* old = g_sinks.exchange(next)) Retired().push_back(old);
    g_anyRetired.store(true);
    return TakeRetiredIfUnread();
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
    // One call writes the whole line: standard error's own lock keeps lines
    // from several threads apart.
    if (g_echo.load(std::memory_order_relaxed) && LogConsole::Echoes(type))
        std::fprintf(stderr, "[%s] %.*s\n", Marker(type), static_cast<int>(message.size()), message.data());
    // Counted until the last sink returns, also when one throws.
    struct Reading {
        Reading() { g_readers.fetch_add(1); }
        ~Reading() {
            if (g_readers.fetch_sub(1) == 1 && g_anyRetired.load()) {
                std::vector<const SinkList*> unread;
                {
                    std::lock_guard<std::mutex> lock(ConsoleMutex());
                    unread = TakeRetiredIfUnread();
                }
                Free(unread);
            }
        }
    } reading;
    // Sinks may log again, add and remove sinks.
    if (const SinkList* sinks = g_sinks.load())
        for (const auto& [h, s] : *sinks) s(type, message);
}

int LogConsole::AddSink(LogSink sink) {
    std::vector<const SinkList*> unread;
    int h;
    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        h = g_nextHandle++;
        const SinkList* now = g_sinks.load();
        auto* next = now ? new SinkList(*now) : new SinkList;
        next->emplace_back(h, std::move(sink));
        unread = Publish(next);
    }
    Free(unread);
    return h;
}

void LogConsole::RemoveSink(int handle) {
    std::vector<const SinkList*> unread;
    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        auto* next = new SinkList();
        if (const SinkList* now = g_sinks.load()) {
            next->reserve(now->size());
            for (const auto& entry : *now)
                if (entry.first != handle) next->push_back(entry);
        }
        unread = Publish(next);
    }
    // A removed sink goes here, outside the lock, so its destructor may log.
    Free(unread);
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
