/*
 * Runs the goal panel script through the Lua host, with built_ recording whether both script calls
 * went through; Build first drops the panel before it, so a host can call it again for each level.
 */
#include "qa/level_goal_panel.h"

#include <exception>

#include "engine/file_reader.h"
#include "match3/scene/collect_target_manager.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {

LevelGoalPanel::LevelGoalPanel(std::string levelsDir) : script_(std::move(levelsDir) + "/" + kScript) {}

bool LevelGoalPanel::Build(const std::vector<int32_t>& goals, std::string& why) {
    Destroy();
    LuaManager* host = LuaManager::Instance();
    if (host == nullptr || host->getLuaEnvButYouShouldNotDoThat() == nullptr) return true;
    std::string text;
    if (!engine::FileReader::ReadAll(script_, text)) return true;
    std::string list;
    // Goals 3 and 7 give "3, 7", so the script is called with {3, 7}; no goals give an empty
    // table.
    for (int32_t goal : goals) list += (list.empty() ? "" : ", ") + std::to_string(goal);
    try {
        host->doString(text);
        host->doString("LevelGoalPanel.Build({" + list + "})");
    } catch (const std::exception& e) {
        why = script_ + ": " + e.what();
        return false;
    }
    built_ = true;
    return true;
}

void LevelGoalPanel::Destroy() {
    if (!built_) return;
    // Cleared before the script runs, so a clean-up that throws is not tried again.
    built_ = false;
    try {
        LuaManager::Instance()->doString("LevelGoalPanel.Destroy()");
    } catch (const std::exception&) {
        // The flights go even when the script's own clean-up fails.
        CollectTargetManager::Instance().destroy();
    }
}

// The count is kept by the shared manager, not by this panel.
int32_t LevelGoalPanel::flights() const { return CollectTargetManager::Instance().landedCount(); }

}  // namespace Core::QA
