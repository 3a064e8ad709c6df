// Feeds arbitrary text to the home scene description's check: it either
// accepts a scene whose every field the worlds run reads is there, of its
// type and in range, or names the step and field at fault.
// Seeds reach: HomeSceneAccepted
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/tessily_story/story_script_fuzz.h"

namespace {
volatile size_t g_steps;
[[gnu::noinline]] void HomeSceneAccepted(size_t steps) { g_steps = steps; }

// What the worlds run reads of an accepted scene, as it reads it.
void ReadAsTheRunDoes(const nlohmann::json& s) {
    (void)s.value("startWorld", 1), (void)s.value("clickWorld", 0);
    (void)s["downloadedModules"].get<std::vector<std::string>>();
    const nlohmann::json texts = s["texts"];
    for (const auto& [id, text] : texts.items()) (void)text.get<std::string>();
    for (const nlohmann::json& f : s.value("clickAreas", nlohmann::json::array())) (void)f.get<std::string>();
    for (const nlohmann::json& c : s.value("characters", nlohmann::json::array()))
        (void)c["npcId"].get<int32_t>(), (void)c["position"][0].get<float>(), (void)c["position"][1].get<float>(),
            (void)c["layer"].get<std::string>(), (void)c["order"].get<int32_t>();
    for (const nlohmann::json& w : s["walk"]) {
        for (const char* pair : {"look", "pinch", "drag", "tap", "longTap"})
            if (w.contains(pair)) (void)w[pair][0].get<float>(), (void)w[pair][1].get<float>();
        (void)w.value("seconds", 0.04f);
        (void)w["step"].get<std::string>();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tools::FuzzStoryScript(data, size, "scene", tools::CheckHomeSceneScript, ReadAsTheRunDoes,
                                  [](const nlohmann::json& s) { HomeSceneAccepted(s.at("walk").size()); });
}
