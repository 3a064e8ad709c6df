// Feeds arbitrary text to the walk script's check: it either accepts a walk
// whose every field the walk reads is there, of its type and in range, or
// names the step and field at fault.
// Seeds reach: WalkAccepted
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/tessily_story/story_script_fuzz.h"

namespace {
volatile size_t g_changes;
[[gnu::noinline]] void WalkAccepted(size_t changes) { g_changes = changes; }

// What the walk reads of an accepted script, as it reads it.
void ReadAsTheWalkDoes(const nlohmann::json& fx) {
    (void)fx.at("world").get<int32_t>();
    (void)fx.value("open", std::vector<int32_t>{});
    const auto& w = fx.at("walker");
    (void)w.at("npc").get<int32_t>();
    for (const char* p : {"start", "end"}) (void)w.at(p).at("x").get<float>(), (void)w.at(p).at("y").get<float>();
    (void)w.at("speed").get<float>(), (void)w.value("step", 0.5f);
    for (const auto& c : fx.value("changes", nlohmann::json::array()))
        (void)c.at("t").get<float>(), (void)c.at("area").get<int32_t>(), (void)c.at("fid").get<int64_t>(), (void)c.at("node").get<int32_t>();
    const nlohmann::json covers = fx.value("covers", nlohmann::json::object());
    (void)covers.value("layers", std::vector<std::string>{});
    for (const auto& a : covers.value("areas", nlohmann::json::array())) {
        (void)a.at("area").get<int32_t>();
        (void)a.at("clickArea").get<std::vector<float>>();
        if (a.contains("coverInfo"))
            (void)a.at("coverInfo").at("position").get<std::vector<float>>(), (void)a.at("coverInfo").at("minMax").get<std::vector<float>>();
    }
    for (const auto& l : fx.value("talk", nlohmann::json::array())) {
        (void)l.at("t").get<float>(), (void)l.value("quit", false), (void)l.value("duration", 0.0f);
        if (l.contains("ellipsis")) (void)l.at("ellipsis").get<float>();
        if (l.contains("think")) (void)l.at("think").get<std::string>();
        (void)l.value("say", std::string());
    }
    for (const auto& p : fx.value("props", nlohmann::json::array()))
        (void)p.at("t").get<float>(), (void)(p.contains("show") ? p.at("show").get<int32_t>() : p.at("hide").get<int32_t>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tools::FuzzStoryScript(data, size, "walk", tools::CheckWalkScript, ReadAsTheWalkDoes,
                                  [](const nlohmann::json& s) { WalkAccepted(s.value("changes", nlohmann::json::array()).size()); });
}
