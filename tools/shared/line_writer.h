#pragma once
// The programs' output lines (one JSON line a step): each goes out whole and
// is flushed at once, so whoever reads the pipe has every line the program
// wrote, even when a kill -9 comes right after it. Lines from several
// threads never mix.
//
// Fault drill: with TESSILY_STOP_AFTER_LINE=K in its environment a program
// stops itself (SIGSTOP) once its K-th line is out, after saying
// "<program>: stopped after line K" on standard error; it is killed there,
// or goes on when continued (SIGCONT).

#include <cstdio>
#include <iosfwd>
#include <string_view>

namespace tools {

class LineWriter {
public:
    static constexpr const char* kStopAfterLine = "TESSILY_STOP_AFTER_LINE";

    // A line to standard output.
    static void Write(std::string_view line);
    static void Write(std::ostream& out, std::string_view line);
    static void Write(std::FILE* out, std::string_view line);
};

}  // namespace tools
