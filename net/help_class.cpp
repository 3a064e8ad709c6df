#include "net/help_class.h"

#include <mutex>
#include <optional>

#include "runtime/core/config.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/prefs.h"

namespace {
std::mutex g_mutex;
std::optional<std::string> g_helpUserId;
}  // namespace

std::string HelpClass::ReadHelpUserId() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_helpUserId) return *g_helpUserId;
    try {
        g_helpUserId = Core::Prefs::GetString("ZBUserID" + std::to_string(Config::RuntimeEnv()));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("ReadHelpUserId : ") + e.what());
        return g_helpUserId.value_or("");
    }
    return *g_helpUserId;
}

void HelpClass::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_helpUserId.reset();
}
