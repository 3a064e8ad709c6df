#pragma once
// Checks the story world entry's report a program printed ({"wiring": {...}})
// against the entry itself: the same names in the same order, and every hook
// the entry installs for the process set (the world's, the characters' and the
// home scene's services are set only while a world, its characters or the home scene are up).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "story/entry/story_world_entry.h"

namespace tools_test {

// While a story world is shown its services are set too, but for those no
// world a program enters can reach (notReachedInAWorld).
enum class WorldShown { no, yes };

inline bool NotReachedInAWorld(const std::string& name);

inline void ExpectStoryWiring(const std::string& out, const std::string& what, WorldShown shown = WorldShown::no) {
    nlohmann::ordered_json report;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("wiring")) {
            report = j["wiring"];
            break;
        }
    }
    ASSERT_TRUE(report.is_object()) << what << ": no wiring line in\n" << out;
    const story::StoryWorldWiring expected = story::StoryWorldEntry::Wiring();
    ASSERT_EQ(report.size(), expected.items.size()) << what << ": " << report.dump();
    size_t i = 0;
    for (const auto& [name, set] : report.items()) {
        ASSERT_LT(i, expected.items.size());
        EXPECT_EQ(name, expected.items[i++].name) << what;
        const bool perWorld = name.rfind("IsometricWorld.", 0) == 0 || name.rfind("NpcControllerManager.", 0) == 0 ||
                              name.rfind("NPCBehaviorManager.", 0) == 0 || name.rfind("VirtualWorld.", 0) == 0 ||
                              name.rfind("HomeScene.", 0) == 0;
        if (shown == WorldShown::yes ? !NotReachedInAWorld(name) : !perWorld) {
            EXPECT_TRUE(set.get<bool>()) << what << ": " << name;
        }
    }
}

// What stays unset while a story world is shown, and why each:
inline bool NotReachedInAWorld(const std::string& name) {
    static const char* const kNotReached[] = {
        // The home-side world switcher (the virtual world) belongs to the old
        // home's scene: of the programs only the home scene walk of
        // `tessily_story worlds N` builds it, and its report comes before the walk.
        // The world runs checked here (walk, scene, state, the host's story
        // world) enter a story world without it.
        "VirtualWorld.",
        // A headless host's replacements of package loads (the home scene's
        // templates, the behaviour cut-scenes read from a folder): unset, the
        // game's own loads from the content package stand.
        "HomeScene.SceneManager.templateLoader",
        "NPCBehaviorManager.loadTimeline",
    };
    for (const char* prefix : kNotReached)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace tools_test
