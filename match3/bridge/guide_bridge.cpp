#include "match3/bridge/guide_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
std::function<bool()> g_query;
}  // namespace

void GuideBridge::SetIsGuideIsOn(std::function<bool()> query) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_query = std::move(query);
}

bool GuideBridge::IsGuideIsOn() {
    std::function<bool()> q;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        q = g_query;
    }
    return q ? q() : false;
}

}  // namespace Core
