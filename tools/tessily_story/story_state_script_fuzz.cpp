// Feeds arbitrary text to the state run's script check: it either accepts
// frames whose every field the run reads is there, of its type and in range,
// or names the step and field at fault.
// Seeds reach: StateAccepted
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/tessily_story/story_script_fuzz.h"

namespace {
volatile size_t g_frames;
[[gnu::noinline]] void StateAccepted(size_t frames) { g_frames = frames; }

// What the state run reads of an accepted script, as it reads it.
void ReadAsTheRunDoes(const nlohmann::json& script) {
    const nlohmann::json& c = script.value("camera", nlohmann::json::object());
    (void)c.value("size", 2.0f), (void)c.value("width", 300), (void)c.value("height", 200);
    for (const nlohmann::json& f : script.at("frames")) {
        for (const nlohmann::json& p : f.value("patches", nlohmann::json::array()))
            (void)p.value("type", std::string()), (void)p.at("area").get<int32_t>(), (void)p.at("node").get<int32_t>(),
                (void)p.at("value").get<int64_t>();
        if (f.contains("level")) (void)f.at("level").get<int32_t>();
        (void)f.at("camera")[0].get<float>(), (void)f.at("camera")[1].get<float>();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tools::FuzzStoryScript(data, size, "state", tools::CheckStateScript, ReadAsTheRunDoes,
                                  [](const nlohmann::json& s) { StateAccepted(s.at("frames").size()); });
}
