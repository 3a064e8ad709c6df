#include "home/terrain/iso_world_recorder.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace home {

namespace {
struct Journal {
    bool enabled = false;
    std::function<void(std::string_view)> sink;
    std::vector<std::string> lines;
};
Journal& J() {
    static Journal j;
    return j;
}
std::string Now() {
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}
}  // namespace

void IsoWorldRecorder::SetEnabled(bool enabled) { J().enabled = enabled; }
bool IsoWorldRecorder::Enabled() { return J().enabled; }
void IsoWorldRecorder::SetSink(std::function<void(std::string_view)> sink) { J().sink = std::move(sink); }

void IsoWorldRecorder::Log(std::string_view text) {
    if (!J().enabled) return;
    std::string line = "[" + Now() + "] " + std::string(text);
    if (J().sink)
        J().sink(line);
    else
        J().lines.push_back(std::move(line));
}

const std::vector<std::string>& IsoWorldRecorder::Lines() { return J().lines; }
void IsoWorldRecorder::Clear() { J().lines.clear(); }

}  // namespace home
