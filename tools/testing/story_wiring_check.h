#pragma once
// Checks the story world entry's report a program printed ({"wiring":[...]})
// against the entry itself: the same names in the same order, and every hook
// the entry installs for the process set (the world's and the characters'
// services are set only while a world or its characters are up).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "story/entry/story_world_entry.h"

namespace tools_test {

inline void ExpectStoryWiring(const std::string& out, const std::string& what) {
    nlohmann::json report;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("wiring")) {
            report = j["wiring"];
            break;
        }
    }
    ASSERT_TRUE(report.is_array()) << what << ": no wiring line in\n" << out;
    const story::StoryWorldWiring expected = story::StoryWorldEntry::Wiring();
    ASSERT_EQ(report.size(), expected.items.size()) << what << ": " << report.dump();
    for (size_t i = 0; i < report.size(); ++i) {
        const std::string& name = expected.items[i].name;
        EXPECT_EQ(report[i].value("name", std::string()), name) << what;
        const bool perWorld = name.rfind("IsometricWorld.", 0) == 0 || name.rfind("NpcControllerManager.", 0) == 0 ||
                              name.rfind("NPCBehaviorManager.", 0) == 0 || name.rfind("VirtualWorld.", 0) == 0;
        if (!perWorld) {
            EXPECT_TRUE(report[i].value("set", false)) << what << ": " << name;
        }
    }
}

}  // namespace tools_test
