// The effect kinds as content places them: a template naming a kind and its
// fields, checked strictly, built, and what the player then sees or hears.

#include "ui/effects/effect_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "ui/effects/play_spine_audio.h"
#include "ui/framework/ui_kinds.h"

namespace {
namespace effect_kinds_test {

using nlohmann::json;

class EffectKindsTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ui::RegisterUIKinds();
        ui::RegisterEffectKinds();
    }
    // Checked as content is (every field must set its member), then built under the canvas.
    engine::GameObject* Build(json tree) {
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return engine::BuildObjectTree(tree, canvas->transform());
    }
    static std::vector<std::string> Refusals(json tree) {
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        return errors;
    }
    static std::vector<std::string> PlayedClips() {
        std::vector<std::string> played;
        for (const auto& e : engine::AudioRecorder::Events())
            if (e.what == "play") played.push_back(e.clip);
        return played;
    }
};

TEST_F(EffectKindsTest, AnAnimationEventNamedTwiceInTheTemplatePlaysBothClips) {
    auto* chest = Build(json::parse(R"({
      "name": "Chest", "components": ["RectTransform", "SkeletonGraphic", "PlaySpineAudio"],
      "fields": {
        "SkeletonGraphic": {"startingAnimation": "open",
                            "animations": [{"name": "open", "duration": 1, "events": [{"name": "boom", "time": 0.1}]}]},
        "PlaySpineAudio": {"aniToAudioList": [{"ani": "boom", "audioClip": {"name": "boom_a", "length": 0.5}},
                                              {"ani": "creak", "audioClip": {"name": "creak"}},
                                              {"ani": "boom", "audioClip": {"name": "boom_b", "length": 0.5}}]}}})"));
    engine::AudioRecorder::Clear();
    Frames(4);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"boom_a", "boom_b"}));

    // A copy of the chest hears its own events with the same clips.
    auto* copy = engine::Instantiate(chest, canvas->transform());
    ASSERT_EQ(copy->GetComponent<PlaySpineAudio>()->aniToAudioList.size(), 3u);
    engine::AudioRecorder::Clear();
    Frames(4);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"boom_a", "boom_b"}));
}

TEST_F(EffectKindsTest, ClipListsOfTheWrongFormAreRefused) {
    for (const char* list : {R"([{"ani": "boom", "audioClip": "boom_a"}])", R"([{"ani": "boom", "audioClip": {"length": 1}}])",
                             R"([{"ani": "boom", "audioClip": {"name": "a", "length": -1}}])",
                             R"([{"ani": "boom", "clip": {"name": "a"}}])",
                             R"({"ani": "boom"})"}) {
        json tree = json::parse(R"({"name": "Chest", "components": ["PlaySpineAudio"]})");
        tree["fields"]["PlaySpineAudio"]["aniToAudioList"] = json::parse(list);
        EXPECT_EQ(Refusals(tree).size(), 1u) << list;
    }
}

}  // namespace effect_kinds_test
}  // namespace
