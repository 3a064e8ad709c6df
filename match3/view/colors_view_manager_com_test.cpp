/*
 * Checks how a layout is chosen, how missing marks are copied and how hits tick marks off, using a
 * mark that records what it was told. Each manager test sets up layouts, runs one frame so that
 * Start takes place, then looks at the manager's fields and the recorded values. Count and colours
 * are given before that frame in the first test and after it in the others, which covers both the
 * stored and the direct path.
 */
#include "match3/view/colors_view_manager_com.h"

#include <gtest/gtest.h>

#include "engine/instantiate.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace colors_view_manager_com_test {

using view_testing::ComponentTest;

class Mark : public ColorsViewElementCom {
public:
    void SetColor(ColorType c) override { shown = static_cast<int32_t>(c); }
    void SetTrigger(bool v) override { ticked = v; }
    void SetEnabled(bool v) override { enabled = v; }
    void SetIndexAndTotal(int32_t i, int32_t t) override { index = i, total = t; }
    // A clone begins with the default values, so whatever a copied mark shows was set after the
    // copy was made.
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<Mark>(); }
    int32_t shown = 0, index = -1, total = 0;
    bool ticked = false, enabled = false;
};

class ColorSlots : public ComponentTest {
protected:
    // A layout of n marks; only the first exists unless full.
    ColorsViewSlotCom* Layout(const std::string& name, int n, bool full = true) {
        auto* go = Obj(name);
        auto* slot = go->AddComponent<ColorsViewSlotCom>();
        // Marks are children of the layout object, which lets a test compare a copy's parent with
        // the layout's transform.
        for (int i = 0; i < n; ++i)
            slot->slots.push_back(i == 0 || full ? Obj(name + "_" + std::to_string(i), go)->AddComponent<Mark>() : nullptr);
        return slot;
    }
    ColorsViewManagerCom* Manager(std::vector<ColorsViewSlotCom*> layouts) {
        auto* go = engine::GameObject::Create("manager");
        auto* m = go->AddComponent<ColorsViewManagerCom>();
        m->colorsManager = std::move(layouts);
        return m;
    }
    // The cast is unchecked: it holds because the marks in these layouts are created as Mark.
    static Mark* M(ColorsViewElementCom* e) { return static_cast<Mark*>(e); }
};

TEST_F(ColorSlots, TheLastLayoutOfTheCountIsUsedAndOthersAreHidden) {
    auto *two = Layout("two", 2), *threeA = Layout("threeA", 3), *threeB = Layout("threeB", 3);
    auto* m = Manager({two, threeA, threeB});
    m->InitSlotsCount(2);  // before start: stored only
    m->InitSlotsCount(3);
    m->SetColors({ColorType::Color1, ColorType::Color1, ColorType::Color4});
    EXPECT_EQ(m->current, nullptr);
    // Start runs in this frame and replays the stored count 3, then the three colours.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(m->minSlot, two);
    // Both threeA and threeB have three marks; the later entry in colorsManager replaces the
    // earlier one.
    EXPECT_EQ(m->current, threeB);
    EXPECT_FALSE(two->gameObject()->activeSelf());
    EXPECT_TRUE(threeA->gameObject()->activeSelf());
    EXPECT_TRUE(threeB->gameObject()->activeSelf());
    EXPECT_EQ(M(threeB->slots[2])->shown, 4);
    EXPECT_EQ(M(threeB->slots[2])->total, 3);
    // Two hits of colour 1 tick marks 0 and 1; a third finds none.
    EXPECT_EQ(m->TriggerColor(ColorType::Color1), threeB->slots[0]);
    EXPECT_EQ(m->TriggerColor(ColorType::Color1), threeB->slots[1]);
    EXPECT_EQ(m->TriggerColor(ColorType::Color1), nullptr);
    EXPECT_TRUE(M(threeB->slots[1])->ticked);
    // New colours clear the ticks; a mark without a colour is disabled and never returned.
    m->SetColors({ColorType::Color1, ColorType::Color2});
    EXPECT_FALSE(threeB->slots[0]->IsTrigger);
    EXPECT_FALSE(M(threeB->slots[2])->enabled);
    // The colour is forced to match by hand, so the disabled state alone keeps this mark from
    // being returned.
    threeB->slots[2]->Color = ColorType::Color3;
    EXPECT_EQ(m->TriggerColor(ColorType::Color3), nullptr);
}

TEST_F(ColorSlots, ACountWithoutLayoutUsesTheSmallestAndMissingMarksAreCopied) {
    // Slot 1 of the smaller layout starts out null and has to be copied from slot 0.
    auto *three = Layout("three", 3), *two = Layout("two", 2, false);
    auto* m = Manager({three, two});
    engine::FrameDriver::RunFrame(0.02f);
    // Neither 3 nor 2 equals 5, so the choice falls back to minSlot, the layout with two marks.
    m->InitSlotsCount(5);
    EXPECT_EQ(m->current, two);
    m->SetColors({ColorType::Color2, ColorType::Color5, ColorType::Color6});
    ASSERT_NE(two->slots[1], nullptr);
    EXPECT_EQ(two->slots[1]->transform()->parent(), two->transform());
    EXPECT_EQ(M(two->slots[1])->shown, 5);
    EXPECT_EQ(M(two->slots[1])->index, 1);
    EXPECT_EQ(m->TriggerColor(ColorType::Color6), nullptr);  // the third colour has no mark
    EXPECT_EQ(m->TriggerColor(ColorType::Color5), two->slots[1]);
}

TEST_F(ColorSlots, NoLayoutsOrNoPatternAreLoggedNotFatal) {
    auto* m = Manager({});
    engine::FrameDriver::RunFrame(0.02f);
    m->InitSlotsCount(2);
    m->SetColors({ColorType::Color1});
    // Without layouts current stays null, and a hit finds nothing.
    EXPECT_EQ(m->TriggerColor(ColorType::Color1), nullptr);
    EXPECT_FALSE(errors.empty());

    auto* slot = Obj("broken")->AddComponent<ColorsViewSlotCom>();
    // With no first mark to copy, both slots are skipped and stay null.
    slot->slots = {nullptr, nullptr};
    slot->SetColors({ColorType::Color1});
    EXPECT_EQ(slot->slots[1], nullptr);
}

}  // namespace colors_view_manager_com_test
}  // namespace
}  // namespace Core
