#pragma once
// The level's goal panel as the scripts build it: the content's panel script
// (beside the level files) run by the game's Lua host makes a goal icon for
// each goal of the level and a move counter, and binds them to the goal
// flights (CollectTargetManager.initData); the level's end drops them
// (destroy). Without a Lua host or a panel script there is no panel, and a
// collected goal item flies nowhere (its count is told at once).

#include <cstdint>
#include <string>
#include <vector>

namespace Core::QA {

class LevelGoalPanel {
public:
    static constexpr const char* kScript = "goal_panel.lua";

    // levelsDir: the folder of the level files, which holds the script.
    explicit LevelGoalPanel(std::string levelsDir);

    // Builds the panel for the level's goals (their ids in slot order). False
    // with the reason when the script fails; true, with no panel, when there
    // is no host or script.
    bool Build(const std::vector<int32_t>& goals, std::string& why);
    // Drops the panel and every flight still under way.
    void Destroy();
    bool built() const { return built_; }
    // Goal items that reached their icon since the panel was built.
    int32_t flights() const;

private:
    std::string script_;
    bool built_ = false;
};

}  // namespace Core::QA
