/*
 * Checks that behaviours listed in an object tree's JSON reach the animator state they are
 * declared on, and that malformed entries are reported. The fixture registers a kind whose
 * behaviour writes to a global journal pointer, which SetUp aims at the running test's vector. One
 * test builds an object, copies it and plays the state on both; the other only runs the field
 * check and compares messages.
 */
#include "engine/state_behaviour_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component_registry.h"
#include "engine/engine_component_fields.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"

namespace engine {
namespace {
namespace state_behaviour_kinds_test {

// The factory receives nothing but JSON, so a behaviour reaches the test's vector through this
// global. It is set only between SetUp and TearDown, and OnStateEnter uses it without a null
// check.
std::vector<std::string>* g_heard = nullptr;

struct Telling : StateMachineBehaviour {
    std::string text;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int layer) override {
        g_heard->push_back("enter " + text + " " + std::to_string(layer));
    }
};

class StateBehaviourKindsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<Animator>("Animator");
        RegisterEngineComponentFields();
        // Runs again for each test; the repeats are ignored, which is harmless because the lambda
        // captures nothing from the fixture.
        StateBehaviourKinds::Register("Telling", [](const nlohmann::json& settings) {
            if (!settings.contains("text") || !settings.at("text").is_string()) throw std::runtime_error("no text");
            auto b = std::make_shared<Telling>();
            b->text = settings.at("text").get<std::string>();
            return b;
        });
        g_heard = &heard;
    }
    void TearDown() override {
        g_heard = nullptr;
        EngineTest::TearDown();
    }
    static nlohmann::json Tree(const nlohmann::json& behaviours) {
        nlohmann::json tree = nlohmann::json::parse(R"({"name": "npc", "components": ["Animator"],
            "fields": {"Animator": {"states": [{"name": "Idle"}, {"name": "Walk", "layer": 1}]}}})");
        // Index 1 is Walk, on layer 1. The value is inserted as given, so a test can also pass
        // something that is not a list.
        tree["fields"]["Animator"]["states"][1]["behaviours"] = behaviours;
        return tree;
    }
    std::vector<std::string> heard;
};

TEST_F(StateBehaviourKindsTest, ContentAttachesBehavioursToAStateAndACopySharesThem) {
    GameObject* go = BuildObjectTree(Tree(nlohmann::json::parse(R"([{"kind": "Telling", "text": "walk"}])")), nullptr);
    GameObject* copy = Instantiate(go, nullptr);
    go->GetComponent<Animator>()->Play("Walk", 1);
    copy->GetComponent<Animator>()->Play("Walk", 1);
    FrameDriver::RunFrame(0.02f);
    // One entry for each of the two animators, both with the text "walk" and layer 1.
    EXPECT_EQ(heard, (std::vector<std::string>{"enter walk 1", "enter walk 1"}));
    EXPECT_EQ(copy->GetComponent<Animator>()->BehavioursOf("Walk", 1), go->GetComponent<Animator>()->BehavioursOf("Walk", 1));
}

TEST_F(StateBehaviourKindsTest, UnknownKindsAndBadSettingsAreNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([{"kind": "Nobody"}])", "no state behaviour kind \"Nobody\""},
        {R"([{"kind": "Telling"}])", "state Walk, behaviour Telling: no text"},
        {R"([{"text": "walk"}])", "state Walk: a behaviour without a kind"},
        {R"({"kind": "Telling"})", "state Walk: behaviours is not a list"},
    };
    for (const auto& [behaviours, why] : cases) {
        nlohmann::json tree = Tree(nlohmann::json::parse(behaviours));
        std::vector<std::string> errors;
        CheckTreeFields(tree, nullptr, errors);
        // Stops the test here on a wrong count, so that errors[0] below is never read from an
        // empty list.
        ASSERT_EQ(errors.size(), 1u) << behaviours;
        // Looks for a substring, so the message may carry more context around the expected words.
        EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
    }
}

}  // namespace state_behaviour_kinds_test
}  // namespace
}  // namespace engine
