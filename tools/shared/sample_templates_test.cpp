// Every template of the sample content loads strictly, with the component
// kinds of every world registered as the game's entries register them: the
// item views, the guide screens, the story world's sections, props and
// characters, the home's objects, terrain and screens' widgets, the merge board, the start-up
// screen and the kit's screens and effects. A template naming a kind or a field that no
// code registers would be shown by a program with a part left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/runtime_kinds.h"
#include "engine/object_tree.h"
#include "home/entry/home_entry.h"
#include "home/features/ui/widget_kinds.h"
#include "match3/guide/guide_com_kinds.h"
#include "match3/view/view_com_kinds.h"
#include "merge/merge_view_kinds.h"
#include "startup/legacy/update_controller.h"
#include "startup/video/video_kinds.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/npc_template.h"
#include "ui/effects/effect_kinds.h"
#include "ui/framework/ui_kinds.h"

namespace {
namespace sample_templates_test {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// The component kinds of every world, as their entries register them.
void RegisterEveryWorldsKinds() {
    Core::RegisterViewComKinds();
    Core::RegisterGuideComKinds();
    story::StoryWorldEntry::RegisterKinds();
    home::HomeEntry::RegisterKinds();
    home::RegisterHomeWidgetKinds();
    merge::RegisterMergeViewKinds();
    UpdateController::RegisterKinds();
    ui::RegisterUIKinds();
    ui::RegisterEffectKinds();
    video::RegisterVideoKinds();
    // The boot's own: the start-up root's frame-rate controller.
    RegisterRuntimeComponentKinds();
}

bool IsTree(const json& v) {
    if (!v.is_object() || !v.value("name", json()).is_string()) return false;
    return (v.contains("components") && v["components"].is_array()) ||
           (v.contains("children") && v["children"].is_array());
}

// Every outermost object tree in a JSON document, with where it lies.
void Trees(const json& v, const std::string& at, std::vector<std::pair<std::string, const json*>>& out) {
    if (IsTree(v)) {
        out.emplace_back(at, &v);
        return;
    }
    if (v.is_object())
        for (const auto& [k, e] : v.items()) Trees(e, at + "/" + k, out);
    else if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i) Trees(v[i], at + "/" + std::to_string(i), out);
}

TEST(SampleTemplates, EveryTemplateOfTheSampleContentLoadsStrictly) {
    ASSERT_TRUE(engine::TemplateNames::Strict());
    RegisterEveryWorldsKinds();
    std::vector<std::string> faults;
    size_t checked = 0;
    const fs::path assets = fs::path(SourceDir()) / "assets";
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".json" && ext != ".prefab")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const json doc = json::parse(text.str(), nullptr, false);
        if (doc.is_discarded()) continue;
        std::vector<std::pair<std::string, const json*>> trees;
        Trees(doc, "", trees);
        const std::string file = fs::relative(entry.path(), assets).string();
        for (const auto& [at, tree] : trees) {
            ++checked;
            try {
                engine::CheckObjectTree(*tree, file + "#" + at);
                json copy = *tree;
                std::vector<std::string> errors;
                engine::CheckTreeFields(copy, nullptr, errors, file + "#" + at);
                for (const std::string& e : errors) faults.push_back(file + "#" + at + ": " + e);
            } catch (const std::exception& e) {
                faults.push_back(e.what());
            }
        }
    }
    // The characters' models are made from their sample description.
    std::ifstream in(assets / "story" / "npc_templates.json");
    const json npcs = json::parse(in, nullptr, false);
    ASSERT_FALSE(npcs.is_discarded());
    for (const json& c : npcs.at("characters")) {
        ++checked;
        try {
            engine::CheckObjectTree(story::NpcTemplateTree(npcs, c), c.value("name", "") + ".prefab");
        } catch (const std::exception& e) {
            faults.push_back(e.what());
        }
    }
    EXPECT_GT(checked, 100u);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace sample_templates_test
}  // namespace
