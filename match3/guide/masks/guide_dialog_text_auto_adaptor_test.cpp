/*
 * Checks the width search, the right-to-left mirroring and the guide frame's mesh and grid queries
 * against worked numbers. The fixture wires separate text, background and panel objects into one
 * adaptor, so a test sets the text and box height, runs the adaptor and reads the widths back from
 * the rectangles. The language callback and the game logic pointer are static and outlive a test
 * unless they are cleared.
 */
#include "match3/guide/masks/guide_dialog_text_auto_adaptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "match3/board/game_logic.h"
#include "match3/guide/masks/game_guide.h"
#include "match3/guide/masks/ui_mesh.h"

namespace Core {
namespace {
namespace guide_dialog_text_auto_adaptor_test {

class GuideDialogTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("dialog");
        adaptor = go->AddComponent<GuideDialogTextAutoAdaptor>();
        engine::GameObject* t = engine::GameObject::Create("text");
        textRect = t->AddComponent<engine::RectTransform>();
        textRect->sizeDelta = {100, 45};  // three lines of 14
        adaptor->text = t->AddComponent<engine::Text>();
        engine::GameObject* b = engine::GameObject::Create("bg");
        bgRect = b->AddComponent<engine::RectTransform>();
        adaptor->bg = b->AddComponent<engine::Image>();
        adaptor->setParentRect(engine::GameObject::Create("panel")->AddComponent<engine::RectTransform>());
    }
    void TearDown() override {
        GuideDialogTextAutoAdaptor::currentLanguage = nullptr;
        EngineTest::TearDown();
    }
    engine::GameObject* go = nullptr;
    GuideDialogTextAutoAdaptor* adaptor = nullptr;
    engine::RectTransform* textRect = nullptr;
    engine::RectTransform* bgRect = nullptr;
};

TEST_F(GuideDialogTest, WidthGrowsUntilTheTextFits) {
    struct Case {
        std::string text;
        float boxHeight;
        float width;
    } cases[] = {
        {std::string(120, 'a'), 45, 340},  // 48 characters a line at 340: fits at once
        // 160 / 3 lines starts at 374 (53 a line, 159 in all): one step more.
        {std::string(160, 'a'), 45, 394},
        // Room for two lines only: never fits, so the start plus 21 steps.
        {std::string(2000, 'a'), 30, 4667 + 420},
    };
    // The numbers agree with 7 units a character: 340 holds 48 a line and 144 in three lines,
    // enough for 120; 394 holds 56 a line and 168 in all, enough for 160.
    for (const Case& c : cases) {
        adaptor->text->text = c.text;
        textRect->sizeDelta.y = c.boxHeight;
        adaptor->updateWidth();
        EXPECT_EQ(textRect->sizeDelta.x, c.width) << c.text.size();
        // The background and panel keep the gaps between the minimum widths: 420 - 340 = 80 and
        // 560 - 340 = 220.
        EXPECT_EQ(bgRect->sizeDelta.x, c.width + 80);
        EXPECT_EQ(adaptor->parentRect->sizeDelta.x, c.width + 220);
    }
    // The box is 5087 wide after the last case, so this shows that a short text brings all three
    // widths back to their minimums.
    textRect->sizeDelta.y = 45;
    adaptor->text->text = std::string(120, 'a');
    adaptor->updateWidth();
    EXPECT_EQ(textRect->sizeDelta.x, 340);
    EXPECT_EQ(bgRect->sizeDelta.x, 420);
    EXPECT_EQ(adaptor->parentRect->sizeDelta.x, 560);
}

TEST_F(GuideDialogTest, RightToLeftMirrorsTheAlignment) {
    using A = engine::TextAnchor;
    // Language 15 turns left into right and language 1 turns right into left, so text mirrored
    // earlier can come back after a language change. Centred text stays centred.
    struct Case {
        int language;
        A from, to;
    } cases[] = {{15, A::UpperLeft, A::UpperRight}, {15, A::MiddleCenter, A::MiddleCenter},
                 {15, A::LowerLeft, A::LowerRight}, {1, A::UpperRight, A::UpperLeft},
                 {1, A::MiddleRight, A::MiddleLeft}, {1, A::UpperLeft, A::UpperLeft}};
    for (const Case& c : cases) {
        GuideDialogTextAutoAdaptor::currentLanguage = [l = c.language] { return l; };
        adaptor->text->alignment = c.from;
        adaptor->setArabicText();
        EXPECT_EQ(adaptor->text->alignment, c.to) << c.language << " " << static_cast<int>(c.from);
    }
}

TEST_F(GuideDialogTest, FrameMeshLeavesTheCentreOpen) {
    auto* frame = go->AddComponent<GameGuide>();
    auto* ui = go->AddComponent<UIMesh>();
    frame->initTriangleIndex();
    ASSERT_EQ(frame->triList.size(), 16u);
    // Each point's x is its index, so a vertex tells which point it came from: with the object at
    // x 1, point 3 must land at 3 - 1 = 2.
    for (int i = 0; i < 16; ++i) frame->pointList.push_back({static_cast<float>(i), 0, 0});
    go->transform()->SetLocalPosition({1, 0, 0});
    frame->updateMesh();
    ASSERT_EQ(ui->mesh()->triangles.size(), 48u);
    EXPECT_EQ(ui->mesh()->vertices[3].x, 2.0f);  // into local space
    // No triangle spans the centre quad's diagonal (3, 4, 10, 9 with 3 and 10 opposite).
    for (const auto& t : frame->triList) {
        const std::set<int> corners{t.idx0, t.idx1, t.idx2};
        EXPECT_FALSE(corners.count(3) && corners.count(10));
        EXPECT_FALSE(corners.count(4) && corners.count(9));
    }
    GameLogic logic;
    logic.minRow = 1;
    logic.maxRow = 7;
    logic.minCol = 2;
    logic.maxCol = 9;
    GameLogic::Instance = &logic;
    EXPECT_EQ(frame->getMinRow(), 7);
    EXPECT_EQ(frame->getMaxCol(), 2);
    frame->initGridList({RowCol(3, 4), RowCol(5, 6)});
    EXPECT_EQ(frame->getMinRow(), 3);
    EXPECT_EQ(frame->getMaxRow(), 5);
    EXPECT_FALSE(frame->isNeedDraw(3, 4));
    EXPECT_TRUE(frame->isNeedDraw(4, 4));
    // The entry under row 2 answers the query for row 3. It names points 3 and 5, which lie at x 2
    // and 4 in local space, so those ends match; a different z does not.
    frame->cellCIndex[RowCol(2, 4)] = {3, 5};
    EXPECT_TRUE(frame->isEqual(3, 4, {2, 0, 0}, {4, 0, 0}));
    EXPECT_FALSE(frame->isEqual(3, 4, {2, 0, 0}, {4, 0, 1}));
    EXPECT_FALSE(frame->isEqual(4, 4, {2, 0, 0}, {4, 0, 0}));
    // The logic object lives on the stack, so the static pointer must be cleared before it goes.
    GameLogic::Instance = nullptr;
}

}  // namespace guide_dialog_text_auto_adaptor_test
}  // namespace
}  // namespace Core
