/*
 * Checks the cropper's jump to a level, its timed climb and the case without a colour, then the
 * curtain's sizing and its choice of rope clip. The cropper tests share a builder that wires the
 * components and lets them start, after which progress calls take effect at once and simulated
 * frames move the liquid.
 */
#include "match3/view/cropper_item_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace cropper_item_view_com_test {

using view_testing::ComponentTest;
using view_testing::Spr;

class Cropper : public ComponentTest {
protected:
    CropperItemViewCom* Make() {
        // Activated after its fields are filled; the frame that follows starts the components, as
        // SetProgress merely stores its values before that.
        auto* go = Obj("cropper", nullptr, false);
        color = go->AddComponent<CropperItemColorCom>();
        auto* c = go->AddComponent<CropperItemViewCom>();
        for (int i = 0; i < 10; ++i) c->numSp[static_cast<size_t>(i)] = Spr(std::to_string(i));
        c->progress_units = Ren("units");
        c->water = Obj("water");
        c->cropperBody = Obj("body");
        for (int i = 0; i < 6; ++i) c->_sprites[static_cast<size_t>(i)] = Spr("body" + std::to_string(i + 1));
        go->SetActive(true);
        engine::FrameDriver::RunFrame(0.02f);
        return c;
    }
    CropperItemColorCom* color = nullptr;
};

TEST_F(Cropper, LevelsFollowTheCountAndTheLiquidRisesToThem) {
    auto* c = Make();
    color->setColor(2);
    c->SetProgress(0, 4);
    EXPECT_FLOAT_EQ(c->_liftValue, 0.1f);
    EXPECT_EQ(c->cropperBody->GetComponent<engine::SpriteRenderer>()->spriteName(), "body2");
    EXPECT_EQ(c->_material->GetColor("_FrontColor"), engine::Color(247 / 255.0f, 109 / 255.0f, 2 / 255.0f, 1));
    // With a target of 4 a piece is worth 0.75 / 4 = 0.1875 above the base of 0.1.
    const struct {
        int32_t count;
        float lift;
    } rows[] = {{1, 0.2875f}, {2, 0.475f}, {4, 0.85f}};
    for (const auto& r : rows) {
        // The jump uses the argument while the climb's goal uses this field, so both get the same
        // count.
        c->curCollectNum = r.count;
        c->SetCurCropperColor(r.count);
        EXPECT_NEAR(c->_liftValue, r.lift, 1e-5f) << r.count;
    }
    // A count that is not 0 only moves the target of the running rise.
    c->SetCurCropperColor(0);
    c->SetProgress(2, 4);
    EXPECT_FLOAT_EQ(c->_liftValue, 0.1f);
    // 100 frames make 2 s, more than enough for the 38 rises from 0.1 to 0.48, the first step at
    // or above the goal of 0.475. The tolerance leaves room for one more rise caused by float
    // rounding.
    engine::FrameDriver::RunFrames(100, 0.02f);
    EXPECT_NEAR(c->_liftValue, 0.48f, 0.011f);
    // 0.48 is short of EndLiftValue, so the climb is still armed for the next count.
    EXPECT_TRUE(c->rising());
    c->SetProgress(4, 4);
    engine::FrameDriver::RunFrames(100, 0.02f);
    // Exact, since reaching the end assigns EndLiftValue instead of keeping the summed steps.
    EXPECT_FLOAT_EQ(c->_liftValue, 0.85f);
    EXPECT_FALSE(c->rising());
}

TEST_F(Cropper, WithoutColourNothingIsRefreshed) {
    auto* c = Make();
    c->SetProgress(0, 4);
    // The colour is still None, so the refresh returns before the water's material is fetched.
    EXPECT_EQ(c->_material, nullptr);
    EXPECT_FALSE(c->rising());
}

TEST_F(Cropper, CurtainSizesItselfAndFindsItsTarget) {
    auto* go = Obj("curtain");
    auto* c = go->AddComponent<CurtainViewCom>();
    c->spriteRenderer = Ren("sprite");
    c->ropeGo = Obj("Rope", go), c->lineGo = Obj("line", go);
    c->lineGo->transform()->SetLocalPosition({0, 0.5f, 3});
    auto* target = Obj("target", c->ropeGo)->AddComponent<TargetInfoCom>();
    c->offset = {0.2f, 0.1f}, c->sizeStep = {0.8f, 0.8f};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::LargeItemWidth, 3);
    c->initView(d);  // height missing: nothing
    EXPECT_EQ(c->com, nullptr);
    d.AddValue(ViewDatabasesKey::LargeItemHeight, 2);
    c->initView(d);
    // 0.2 + 0.8 * 3 = 2.6 for the sprite's width, and 3 * 0.4 = 1.2 for the line's x.
    EXPECT_NEAR(c->spriteRenderer->size.x, 2.6f, 1e-5f);
    EXPECT_NEAR(c->lineGo->transform()->localPosition().x, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(c->lineGo->transform()->localPosition().y, 0.5f);
    EXPECT_EQ(c->com, target);

    auto* rope = root->AddComponent<CurtainViewRopeCom>();
    rope->ani = Obj("ani")->AddComponent<engine::Animation>();
    rope->ani->AddClip("h2", 1);
    rope->setDatas = {{1, "h1"}, {2, "h2"}};
    // No entry has height 5, so no clip starts; height 2 then picks "h2".
    d.AddValue(ViewDatabasesKey::LargeItemHeight, 5);
    rope->initView(d);
    EXPECT_FALSE(rope->ani->isPlaying());
    d.AddValue(ViewDatabasesKey::LargeItemHeight, 2);
    rope->initView(d);
    EXPECT_TRUE(rope->ani->isPlaying());
}

}  // namespace cropper_item_view_com_test
}  // namespace
}  // namespace Core
