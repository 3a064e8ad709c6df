/*
 * Keeps one process-wide map of counts that a captureless hook fills and that outlives Stop, so a
 * run can be read after counting has ended.
 */
#include "match3/view/view_com_counters.h"

#include "match3/view/view_com_util.h"

namespace Core {

std::map<std::string, int64_t, std::less<>>& ViewComCounters::counts() {
    static std::map<std::string, int64_t, std::less<>> c;
    return c;
}

void ViewComCounters::Start() {
    counts().clear();
    ViewComUsage::hook = [](std::string_view kind) {
        auto it = counts().find(kind);
        // Builds the string key only on a kind's first report.
        if (it == counts().end()) it = counts().emplace(std::string(kind), 0).first;
        ++it->second;
    };
}

void ViewComCounters::Stop() { ViewComUsage::hook = nullptr; }

int64_t ViewComCounters::Count(std::string_view kind) {
    auto it = counts().find(kind);
    return it == counts().end() ? 0 : it->second;
}

}  // namespace Core
