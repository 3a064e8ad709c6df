#pragma once
// Test support: the process's peak resident memory (VmHWM), which a test can
// set back to the present use first so that earlier tests do not count.

#include <fstream>
#include <string>

namespace engine::testing {

// Bytes, or -1 when /proc cannot be read.
inline long long PeakResidentBytes() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// Best effort: the peak starts again from the present resident size.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace engine::testing
