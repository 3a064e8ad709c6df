#include "net/bh_network_manager.h"

#include <mutex>
#include <optional>

#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/core/config.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/prefs.h"

namespace {
std::mutex g_mutex;
BH_NetworkManager* g_manager = nullptr;
std::optional<std::string> g_helpUserId;
}  // namespace

BH_NetworkManager* BH_NetworkManager::Instance() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_manager) {
        g_manager = new BH_NetworkManager();
        g_manager->object_ = engine::GameObject::Create(ObjectName);
        engine::Object::DontDestroyOnLoad(g_manager->object_);
    }
    return g_manager;
}

void BH_NetworkManager::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_manager;
    g_manager = nullptr;
}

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
