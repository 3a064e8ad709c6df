#pragma once
// The home edit journal: one "[time] text" line per change while enabled.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace home {

class IsoWorldRecorder {
public:
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Where lines go; without a sink they are kept for Lines().
    static void SetSink(std::function<void(std::string_view)> sink);
    static void Log(std::string_view text);
    static const std::vector<std::string>& Lines();
    static void Clear();
};

}  // namespace home
