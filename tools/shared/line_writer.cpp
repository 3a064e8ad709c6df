#include "tools/shared/line_writer.h"

#include <errno.h>
#include <signal.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

namespace tools {

namespace {

std::mutex writing;
int64_t written = 0;  // lines out so far, under `writing`

// The line the fault drill stops after, 0 for none: read before any thread
// starts and taken out of the environment, so the programs this one runs
// do not stop too.
const int64_t stopAfter = [] {
    const char* text = std::getenv(LineWriter::kStopAfterLine);
    int64_t n = 0;
    if (text == nullptr) return n;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, n);
    if (ec != std::errc() || ptr != end || n < 1) n = 0;
    ::unsetenv(LineWriter::kStopAfterLine);
    return n;
}();

// The drill's stop, outside the lock: the line before it is out.
void StopHere(int64_t line) {
    std::fprintf(stderr, "%s: stopped after line %lld\n", program_invocation_short_name, static_cast<long long>(line));
    std::fflush(stderr);
    ::raise(SIGSTOP);
}

}  // namespace

void LineWriter::Write(std::string_view line) { Write(std::cout, line); }

void LineWriter::Write(std::ostream& out, std::string_view line) {
    bool stop = false;
    {
        std::lock_guard lock(writing);
        out << line << '\n' << std::flush;
        stop = ++written == stopAfter;
    }
    if (stop) StopHere(stopAfter);
}

void LineWriter::Write(std::FILE* out, std::string_view line) {
    bool stop = false;
    {
        std::lock_guard lock(writing);
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
        stop = ++written == stopAfter;
    }
    if (stop) StopHere(stopAfter);
}

}  // namespace tools
