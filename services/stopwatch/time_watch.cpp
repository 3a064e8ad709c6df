/*
 * Keeps one instance for the process, with a stack of open units and a text that grows by a line
 * per closed unit until Reset or Dispose.
 */
#include "services/stopwatch/time_watch.h"

#include "engine/log_console.h"

namespace {
std::unique_ptr<TimeWatch> g_instance;
}

void TimeWatch::Init() {
    if (!g_instance) g_instance = std::make_unique<TimeWatch>();
}

TimeWatch* TimeWatch::Instance() { return g_instance.get(); }

void TimeWatch::Dispose() { g_instance.reset(); }

void TimeWatch::Begin(const std::string& message) { units_.push_back(WatchUnit{message}); }

void TimeWatch::End() {
    if (units_.empty()) return;
    // Copied, because pop_back destroys the element that a reference would point to.
    const WatchUnit unit = units_.back();
    units_.pop_back();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - unit.Watch);
    log_ += unit.Message + " --------- " + std::to_string(ms.count()) + "\n";
}

void TimeWatch::Print() const { engine::LogConsole::Write(engine::LogType::Warning, log_); }

void TimeWatch::Reset() {
    units_.clear();
    log_.clear();
}
