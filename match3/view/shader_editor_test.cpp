/*
 * Checks that the lift reaches the image's material and that the time offset is rewritten at each
 * enable. The editors sit on a root object, and the results are read back from the material's
 * floats.
 */
#include "match3/view/shader_editor.h"

#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "engine/frame_driver.h"
#include "engine/object_tree.h"
#include "match3/view/testing/component_fixture.h"
#include "match3/view/view_com_kinds.h"

namespace Core {
namespace {
namespace shader_editor_test {

using view_testing::ComponentTest;

class ShaderEditors : public ComponentTest {};

TEST_F(ShaderEditors, TheTimeOffsetIsSetOnEachEnableWithARandomPartOnlyForAWidth) {
    struct Case {
        float min, max;
    };
    // Equal, reversed and rising ranges: only the last has a width and so a random part.
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.6f, 0.2f}, Case{0.2f, 0.6f}}) {
        SCOPED_TRACE(c.max);
        auto* e = root->AddComponent<ShaderTimeOffsetEditor>();
        // Switched off while the material and range are filled in, so that the enable below writes
        // the offset; without a material OnEnable returns early.
        e->SetEnabled(false);
        e->_material = std::make_shared<engine::Material>();
        e->range = {c.min, c.max};
        e->SetEnabled(true);
        const float offset = e->_material->GetFloat("_TimeOffset") - engine::Time::timeSinceLevelLoad();
        if (c.max > c.min) {
            // Adding the time and taking it away again rounds in float, hence the small slack.
            EXPECT_GE(offset, c.min - 1e-4f);
            EXPECT_LE(offset, c.max + 1e-4f);
        } else {
            EXPECT_NEAR(offset, 0.0f, 1e-4f);
        }
    }
}

TEST_F(ShaderEditors, TheLiftGoesToTheImagesMaterialAndKeepsIt) {
    auto* editor = root->AddComponent<ShaderEditor>();
    editor->setLift(0.3f);  // no image: nothing to set
    EXPECT_EQ(editor->_material, nullptr);
    auto* image = root->AddComponent<engine::Image>();
    image->material = std::make_shared<engine::Material>();
    editor->setLift(0.3f);
    EXPECT_EQ(editor->_material, image->material);
    EXPECT_FLOAT_EQ(image->material->GetFloat("_lift"), 0.3f);
}

// A level's object carries the editor with its values from its template: the
// offset is set when the object is made and enabled, and again at each enable.
TEST_F(ShaderEditors, ATemplatesTimeOffsetEditorSetsItsMaterialWhenEnabled) {
    RegisterViewComKinds();
    const auto tree = nlohmann::json::parse(R"({"name": "Glow", "components": ["ShaderTimeOffsetEditor"],
        "fields": {"ShaderTimeOffsetEditor": {"_material": "GlowLoop", "range": [0.5, 0.5]}}})");
    engine::CheckObjectTree(tree);
    engine::FrameDriver::RunFrame(0.25f);
    engine::GameObject* go = engine::BuildObjectTree(tree, root->transform());
    auto* e = go->GetComponent<ShaderTimeOffsetEditor>();
    ASSERT_NE(e->_material, nullptr);
    EXPECT_EQ(e->_material->name, "GlowLoop");
    // The range 0.5 to 0.5 has no width, so the value is the bare time.
    EXPECT_NEAR(e->_material->GetFloat("_TimeOffset"), engine::Time::timeSinceLevelLoad(), 1e-4f);
    // If the clock moves on here, a value left from the first enable would miss the check below.
    engine::FrameDriver::RunFrame(0.25f);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_NEAR(e->_material->GetFloat("_TimeOffset"), engine::Time::timeSinceLevelLoad(), 1e-4f);
}

}  // namespace shader_editor_test
}  // namespace
}  // namespace Core
