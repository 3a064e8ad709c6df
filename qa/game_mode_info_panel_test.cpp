#include "qa/game_mode_info_panel.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui_tree_dump.h"

namespace Core::QA {
namespace {

const nlohmann::json* Find(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (n.contains("children"))
            if (const auto* below = Find(n["children"], name)) return below;
    }
    return nullptr;
}

// What a tester reads off the panel after a level: its number, the state and
// moves texts, and one slot shown per goal with its count; the panel goes
// with its owner.
TEST(GameModeInfoPanel, ShowsTheLastLevelsTextsAndOnlyItsGoalSlots) {
    {
        GameModeInfoPanel panel;
        nlohmann::json tree = engine::DumpAllCanvases();
        ASSERT_NE(Find(tree, "TestGameCanvas"), nullptr) << tree.dump();
        EXPECT_EQ((*Find(tree, "levelText"))["text"], "") << "no level played yet";

        GameModeInfo info;
        info.stateText = "Idle";
        info.stepText = "12";
        info.targets[0] = {true, 5, "3"};
        info.targets[1] = {true, 7, "0"};
        panel.Refresh(4, info);
        tree = engine::DumpAllCanvases();
        EXPECT_EQ((*Find(tree, "levelText"))["text"], "Level 4");
        EXPECT_EQ((*Find(tree, "stateText"))["text"], "Idle");
        EXPECT_EQ((*Find(tree, "stepText"))["text"], "12");
        const bool shown[] = {true, true, false, false};
        for (int i = 0; i < GameModeInfo::Slots; ++i) {
            const std::string slot = "target" + std::to_string(i + 1);
            EXPECT_EQ((*Find(tree, slot))["active"], shown[i]) << slot;
        }
        EXPECT_EQ((*Find(tree, "target1Text"))["text"], "3");
    }
    EXPECT_EQ(Find(engine::DumpAllCanvases(), "TestGameCanvas"), nullptr);
}

}  // namespace
}  // namespace Core::QA
