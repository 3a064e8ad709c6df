/*
 * Drives one wind object through simulated frames and reads back the two shader globals it
 * publishes, which are the only output compared after each change. The fixture builds a fresh
 * object with default settings for each test, and the cases then move it, switch its field or
 * build a second wind from a JSON template. Because the globals are shared by the whole process,
 * they are reset on both sides of a test.
 */
#include "storyworld/world/wind_controller.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "storyworld/furniture/story_furniture_kinds.h"

namespace storyworld {
namespace {
namespace wind_controller_test {

class WindControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Shader::ResetGlobals();
        engine::FrameDriver::Reset();
        go = engine::GameObject::Create("wind");
        // Placed before the component is added, since the first test expects this position to be
        // published without running a frame.
        go->transform()->SetPosition({1.0f, 2.0f, 9.0f});
        wind = go->AddComponent<WindController>();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(go);
        engine::Shader::ResetGlobals();
        engine::FrameDriver::Reset();
    }
    static engine::Vector4 Centre() { return engine::Shader::GetGlobalVector(WindController::WindCenterPosProperty); }
    static engine::Vector4 Field() { return engine::Shader::GetGlobalVector(WindController::WindFieldParamProperty); }
    engine::GameObject* go = nullptr;
    WindController* wind = nullptr;
};

TEST_F(WindControllerTest, TheCentreIsRepublishedOnlyPastTheTolerance) {
    EXPECT_EQ(Centre(), engine::Vector4(1.0f, 2.0f, 0.0f, 0.0f));  // z never reaches it
    EXPECT_EQ(Field(), engine::Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    struct Move {
        float dx;
        float published;  // the centre's x after the frame
    };
    // Both moves start from x = 1 and both are measured against the published 1.0, because the
    // first one is too small to update it. Squared, they are 0.000025 and 0.0004 against a
    // tolerance of 0.0001.
    for (const Move& m : {Move{0.005f, 1.0f}, Move{0.02f, 1.02f}}) {
        go->transform()->SetPosition({1.0f + m.dx, 2.0f, 9.0f});
        engine::FrameDriver::RunFrame(0.016f);
        EXPECT_FLOAT_EQ(Centre().x, m.published) << m.dx;
    }
}

TEST_F(WindControllerTest, SwitchingTheFieldPublishesItOnTheNextFrame) {
    wind->FieldStrength = 3.0f;
    wind->Range = 4.0f;
    struct Case {
        WindFieldType type;
        bool right;
        engine::Vector4 field;
    };
    // The settings are only assigned here; the frame's Update picks them up. The last case leaves
    // right set to true to show that a sphere field still publishes 0 for the direction.
    for (const Case& c : {Case{WindFieldType::DirectionField, true, {0, 1, 3, 4}}, Case{WindFieldType::DirectionField, false, {0, -1, 3, 4}},
                          Case{WindFieldType::SphereField, true, {1, 0, 3, 4}}}) {
        wind->FieldType = c.type;
        wind->DirectionFieldRight = c.right;
        engine::FrameDriver::RunFrame(0.016f);
        EXPECT_EQ(Field(), c.field) << static_cast<int>(c.type) << c.right;
    }
}

// A template sets every one of the designers' five settings: a direction field
// to the right is published as the wind object is made.
TEST_F(WindControllerTest, ATemplateMakesADirectionField) {
    RegisterStoryFurnitureKinds();
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "gust", "components": ["WindController"],
        "fields": {"WindController": {"FieldType": 1, "DirectionFieldRight": true, "FieldStrength": 2.5, "Range": 6,
                                      "IgnoreError": 0.5}}})");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // with an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* gust = engine::BuildObjectTree(tree, nullptr);
    EXPECT_EQ(gust->GetComponent<WindController>()->FieldType, WindFieldType::DirectionField);
    // No frame has run, so these values come from the publish on waking, which has to follow the
    // setting of the fields. They replace the (1, 0, 0, 0) that the fixture's own wind published
    // earlier.
    EXPECT_EQ(Field(), engine::Vector4(0, 1, 2.5f, 6));
    engine::Object::DestroyImmediate(gust);
}

}  // namespace wind_controller_test
}  // namespace
}  // namespace storyworld
