/*
 * Checks how a dialog block walks its lines and how it makes, places, scales and reuses a picture
 * object. The tests load no assets: they put a template straight into each entry's obj map, and
 * GetAnimatorEntry then instantiates it as it would a loaded one. Screen size and device check are
 * set per case because both feed the scale.
 */
#include "story/dialogs/dialog_block.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "ui/effects/pad_check.h"

namespace story {
namespace {

class DialogBlockTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PadCheck::ResetForTests();
        engine::Screen::SetResolution(1334, 750);
    }
    void TearDown() override {
        PadCheck::ResetForTests();
        // Still set only when a failed ASSERT left the test before its own cleanup.
        if (cake != nullptr) engine::Object::DestroyImmediate(cake);
    }
    static std::shared_ptr<DialogEntryData> Line(std::vector<DialogPicObjData> pics) {
        auto d = std::make_shared<DialogEntryData>();
        d->picObjData.assign(pics.begin(), pics.end());
        return d;
    }
    // Only x and size vary. The fixed y offset of 2 and the 90 degree turn give each case the same
    // expected values.
    static DialogPicObjData Pic(float x, float size) {
        DialogPicObjData p;
        p.name = "Cake";
        p.offset = {x, 2, 0};
        p.rotation = {0, 0, 90};
        p.size = size;
        return p;
    }
    engine::GameObject* cake = nullptr;
};

TEST_F(DialogBlockTest, IndexMovesForwardOverTheLines) {
    // With no rows the index -1 already equals count() - 1, so there is neither a current line nor
    // a next one.
    DialogBlock empty(1, 5, {});
    EXPECT_EQ(empty.count(), 0);
    EXPECT_FALSE(empty.hasCurrent());
    EXPECT_FALSE(empty.hasNext());

    DialogBlock block(1, 5, {Line({}), Line({}), Line({})});
    std::vector<bool> hasNext;
    // Four passes see the indices -1 to 2, and the last next() moves on to 3, past the end. That
    // is why no line is current after the loop until SetIndexToLast returns to 2.
    for (int i = -1; i <= 2; ++i, block.next()) {
        EXPECT_EQ(block.currentIndex(), i);
        EXPECT_EQ(block.hasCurrent(), i >= 0);
        hasNext.push_back(block.hasNext());
    }
    EXPECT_EQ(hasNext, (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(block.hasCurrent());
    block.SetIndexToLast();
    EXPECT_EQ(block.current().index, 2);
}

TEST_F(DialogBlockTest, APictureObjectIsMadeOncePlacedFromTheFirstLineAndScaledOnATablet) {
    struct Case {
        int width, height;
        float scale;
    };
    // The first size equals the reference size, so its factor is 1 whatever the device check says.
    // The second tests the tablet branch.
    for (const Case& c : {Case{1334, 750, 1.0f}, Case{2048, 1536, 1.334f}}) {
        PadCheck::ResetForTests();
        engine::Screen::SetResolution(c.width, c.height);
        cake = engine::GameObject::Create("CakeTemplate");
        cake->transform()->SetLocalPosition({10, 10, 5});
        // The second line differs in offset and size. Had it been applied to the shared instance,
        // x would no longer be 13.
        DialogBlock block(1, 5, {Line({Pic(3, 1)}), Line({Pic(50, 2)})});
        // The flags differ so that the returned entry shows which line it was made from.
        block.entry(0).obj["Cake"] = {cake, true};
        block.entry(1).obj["Cake"] = {cake, false};
        auto* parent = engine::GameObject::Create("Plate");
        DialogPicAnimatorEntry first = block.GetAnimatorEntry(0, "Cake", parent->transform());
        ASSERT_NE(first.gameObject, nullptr);
        EXPECT_TRUE(first.hasBackGround);
        EXPECT_EQ(first.gameObject->transform()->parent(), parent->transform());
        const engine::Vector3 p = first.gameObject->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, 13);
        EXPECT_FLOAT_EQ(p.y, 12);
        EXPECT_FLOAT_EQ(p.z, 5);
        EXPECT_NEAR(first.gameObject->transform()->localScale().x, c.scale, 1e-4);
        EXPECT_NEAR(first.gameObject->transform()->localEulerAngles().z, 90, 1e-3);
        // A later line that names it gets the same instance, unmoved.
        EXPECT_EQ(block.GetAnimatorEntry(1, "Cake", nullptr).gameObject, first.gameObject);
        EXPECT_FLOAT_EQ(first.gameObject->transform()->localPosition().x, 13);
        // Unknown names and lines outside the block give a name-only entry, stored nowhere.
        for (int32_t index : {-1, 2, 0}) {
            // The block has two lines, so -1 and 2 lie just outside it, while index 0 is valid and
            // fails on the name.
            DialogPicAnimatorEntry none = block.GetAnimatorEntry(index, index == 0 ? "Pie" : "Tart", nullptr);
            EXPECT_EQ(none.gameObject, nullptr);
            EXPECT_FALSE(none.name.empty());
        }
        block.Dispose();
        EXPECT_EQ(block.count(), 0);
        engine::Object::DestroyImmediate(parent);
        engine::Object::DestroyImmediate(cake);
        // Cleared so that TearDown does not destroy the template a second time.
        cake = nullptr;
    }
}

}  // namespace
}  // namespace story
