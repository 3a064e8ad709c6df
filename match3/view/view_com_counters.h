#pragma once
// Counts the item view components' own usage reports (ViewComUsage), one
// counter per component kind, so that a played level can show which kinds the
// view reached. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Core {

class ViewComCounters {
public:
    // Installs the counting hook (replacing any other) and clears the counts.
    static void Start();
    // Removes the hook; the counts stay readable.
    static void Stop();
    static int64_t Count(std::string_view kind);
    static const std::map<std::string, int64_t, std::less<>>& Counts() { return counts(); }

private:
    static std::map<std::string, int64_t, std::less<>>& counts();
};

}  // namespace Core
