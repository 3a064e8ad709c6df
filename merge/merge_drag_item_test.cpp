// Gestures of a piece from scripted touch frames through the engine's event system.

#include "merge/merge_drag_item.h"

#include <gtest/gtest.h>

#include "engine/testing/ui_fixture.h"
#include "merge/merge_item.h"

namespace merge {
namespace {

// Each gesture event writes a word into the log, so a test can compare both which events came and
// in what order.
class MergeDragItemTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        piece = AddUI(canvas, "piece", {0, 0}, {100, 100});
        drag = piece->AddComponent<MergeDragItem>();
        drag->onTap.Add([this] { log.push_back("tap"); });
        drag->onBeginDrag.Add([this] { log.push_back("begin"); });
        drag->onMoved.Add([this] { log.push_back("moved"); });
        drag->onDrag.Add([this](engine::Vector3) { log.push_back("drag"); });
        drag->onEndDrag.Add([this] { log.push_back("end"); });
        drag->onCancelDrag.Add([this] { log.push_back("cancel"); });
    }
    engine::GameObject* piece = nullptr;
    MergeDragItem* drag = nullptr;
    std::vector<std::string> log;
};

TEST_F(MergeDragItemTest, TapsDragsAndLongPresses) {
    const engine::Vector2 centre{960, 540};
    struct Case {
        const char* name;
        float hold;       // seconds between down and up
        bool move;        // moved past the drag threshold before release
        std::vector<std::string> expected;
    } cases[] = {
        {"quick tap", 0.0f, false, {"tap"}},
        {"held past 0.2 s", 0.25f, false, {}},
        {"drag", 0.0f, true, {"begin", "moved", "drag", "end"}},
    };
    for (const Case& c : cases) {
        log.clear();
        touches.Down(0, centre);
        Frame();
        // A hold of 0.25 s passes the 0.2 s tap limit, so the release gives no event; without a
        // hold the release follows in the next frame.
        if (c.hold > 0) Frame(c.hold);
        if (c.move) {
            touches.MoveTo(0, {centre.x + 40, centre.y});
            Frame();
        }
        touches.Up(0);
        Frame();
        // This further frame without a finger lets Update look for a drag to cancel. The drag case
        // expects no "cancel", because OnEndDrag has already cleared dragTag.
        Frame();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(MergeDragItemTest, ADragWithoutFingersIsCancelledForTheBoundItemOnly) {
    MergeItem first, second;
    // The position is needed: without a PosCom isCanDrag is false, and the cancel would leave no
    // PutDownCMDCom to check.
    first.AddCom<PosCom>();
    second.AddCom<PosCom>();
    drag->Bind(&first, true);
    drag->Bind(&second, true);  // the view was taken by another item
    engine::PointerEventData p;
    // Called directly with no touch on the screen, so the Update of the next frame finds a running
    // drag without fingers and cancels it.
    drag->OnBeginDrag(p);
    Frame();
    // The log's own listeners outlast both Bind calls, which drop just the first item's handlers.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "cancel"}));
    EXPECT_FALSE(first.HasCom<PutDownCMDCom>());
    ASSERT_TRUE(second.HasCom<PutDownCMDCom>());
    EXPECT_FALSE(second.GetCom<PutDownCMDCom>()->effective);
    // The items are locals and die before the view, so the view must let go of them here.
    drag->Unbind();
}

}  // namespace
}  // namespace merge
