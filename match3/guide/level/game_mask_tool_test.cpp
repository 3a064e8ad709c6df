/*
 * Checks the sibling order for each prop id in the table and for an unknown one, the alpha written
 * to the mask material, and the way of a sprite load from lookup to release. Bar() builds the row
 * and Order() turns it into a short string to compare. Sprite loading is replaced by a stub whose
 * release function counts its calls.
 */
#include "match3/guide/level/game_mask_tool.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"

namespace Core {
namespace {
namespace game_mask_tool_test {

class GameMaskToolTest : public engine::testing::EngineTest {
protected:
    // "bg" and "title" fill indices 0 and 1, because ChangeBtnGoIndex places its names from index
    // 2. The starting order equals the one for id 0.
    engine::GameObject* Bar() {
        engine::GameObject* bar = engine::GameObject::Create("bar");
        for (const char* name : {"bg", "title", "Mask", "InlevlepropBtn1PH", "InlevlepropBtn2PH", "InlevlepropBtn3PH",
                                 "InlevlepropBtn4PH", "usepropTipfoder", "greenBtnPH"}) {
            engine::GameObject::Create(name)->transform()->SetParent(bar->transform(), false);
        }
        return bar;
    }
    static std::string Order(engine::GameObject* bar) {
        std::string out;
        for (int i = 2; i < bar->transform()->childCount(); ++i) {
            std::string n = bar->transform()->GetChild(i)->gameObject()->name();
            // "InlevlepropBtn3PH" reads as 3.
            if (n.rfind("InlevlepropBtn", 0) == 0) n = n.substr(14, 1);
            out += (out.empty() ? "" : " ") + n;
        }
        return out;
    }
};

TEST_F(GameMaskToolTest, TheGuidedToolShowsAboveTheMask) {
    struct Case {
        int32_t propId;
        std::string order;
    } cases[] = {{1004, "3 4 2 Mask 1 usepropTipfoder greenBtnPH"}, {1005, "3 1 4 Mask 2 usepropTipfoder greenBtnPH"},
                 {1006, "1 4 2 Mask 3 usepropTipfoder greenBtnPH"}, {1007, "3 1 2 Mask 4 usepropTipfoder greenBtnPH"},
                 {0, "Mask 1 2 3 4 usepropTipfoder greenBtnPH"}};
    for (const Case& c : cases) {
        // A fresh bar per case keeps one order from influencing the next.
        engine::GameObject* bar = Bar();
        GameMaskTool::ChangeBtnGoIndex(bar, c.propId);
        EXPECT_EQ(Order(bar), c.order) << c.propId;
    }
    engine::GameObject* bar = Bar();
    // Id 1006 moves the row away from its starting order first, so an unknown id that fell back to
    // the order of id 0 would be noticed.
    GameMaskTool::ChangeBtnGoIndex(bar, 1006);
    const std::string before = Order(bar);
    GameMaskTool::ChangeBtnGoIndex(bar, 1008);
    EXPECT_EQ(Order(bar), before);
}

TEST_F(GameMaskToolTest, MaskMaterialAndSpriteLoads) {
    engine::GameObject* bar = Bar();
    // The children from Bar() carry no Image, so the mask gets one here together with a material.
    auto* image = bar->transform()->Find("Mask")->gameObject()->AddComponent<engine::Image>();
    image->material = std::make_shared<engine::Material>("mask");
    GameMaskTool::CreateGameMaskAsync(bar, true);
    EXPECT_EQ(image->material->GetFloat("_AlphaMask"), 1.0f);
    GameMaskTool::CreateGameMaskAsync(bar, false);
    EXPECT_EQ(image->material->GetFloat("_AlphaMask"), 0.0f);
    GameMaskTool::CreateGameMaskAsync(Bar(), true);  // no material: nothing

    int released = 0;
    // The stub names the sprite after its key, which lets the test see which pair was loaded.
    GuideSprites::loadSpriteSync = [&](int, const std::string& key) {
        return GuideSpriteRequest{std::make_shared<engine::Sprite>(key), [&released] { ++released; }};
    };
    // The first pair matches by name but has no key, so the lookup must pass over it and load
    // "c1".
    const std::vector<GameLevelCellGuideMask::CornerSpritePair> pairs = {{"corner", ""}, {"corner", "c1"}};
    int answered = 0;
    auto sprite = GameMaskTool::GetSpriteByNameAsync(pairs, "corner", [&](GuideSpriteRequest r) {
        ++answered;
        // The load is queued under the bar, the key that Release looks up below.
        GameMaskTool::requestQueue()[bar].push_back(std::move(r));
    });
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "c1");
    // With no matching pair the callback is not called, so answered stays at 1.
    EXPECT_EQ(GameMaskTool::GetSpriteByNameAsync(pairs, "none", [&](GuideSpriteRequest) { ++answered; }), nullptr);
    EXPECT_EQ(answered, 1);
    GameMaskTool::Release(bar);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(GameMaskTool::requestQueue().count(bar), 0u);
    // The stub refers to the local counter, so it must not outlive the test.
    GuideSprites::loadSpriteSync = nullptr;
}

}  // namespace game_mask_tool_test
}  // namespace
}  // namespace Core
