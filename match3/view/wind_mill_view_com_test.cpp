/*
 * Checks the windmill components on real engine objects, reading the results back from renderers
 * and transforms. The first test takes one blade through colouring, lighting, unlighting and
 * turning, and each step starts from the state the last one left. The second disturbs the mill's
 * objects before the reset, then tries good, empty and missing collect sprites. Logged errors are
 * counted at the end of each test, so an unexpected one anywhere before fails it too.
 */
#include "match3/view/wind_mill_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace wind_mill_view_com_test {

using view_testing::ComponentTest;

class WindMill : public ComponentTest {};

TEST_F(WindMill, BladesAreColouredLitAndPlaced) {
    auto* blade = Obj("blade")->AddComponent<WindMillViewCom>();
    blade->windMillGO = Obj("wing");
    auto* wing = blade->windMillGO->AddComponent<engine::MeshRenderer>();
    blade->windMillBorderGO = Obj("border", nullptr, false);
    auto* border = blade->windMillBorderGO->AddComponent<engine::MeshRenderer>();
    blade->SetColor(ColorType::Color3);
    EXPECT_TRUE(blade->windMillBorderGO->activeSelf());
    engine::Material block;
    border->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_MainColor"), engine::Color(188 / 255.0f, 1, 37 / 255.0f, 1));
    EXPECT_FLOAT_EQ(block.GetFloat("_Intesty"), 1.37f);
    blade->SetTrigger(true);
    EXPECT_FALSE(blade->windMillBorderGO->activeSelf());
    // SetColor had made the wing's main colour white, so this value can come from SetTrigger
    // alone.
    wing->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_MainColor"), engine::Color(188 / 255.0f, 1, 37 / 255.0f, 1));
    blade->SetTrigger(false);
    EXPECT_TRUE(blade->windMillBorderGO->activeSelf());
    // Unlighting does not restore the white; the wing keeps the lit colour.
    wing->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_MainColor"), engine::Color(188 / 255.0f, 1, 37 / 255.0f, 1));

    // 360 / 4 * 2 is 180 and 360 / 7 * 3 is 153. The last row has a total of 0, which must leave
    // the angle of the row before it, so the order of the rows matters.
    const struct {
        int32_t index, total;
        float z;
    } rows[] = {{2, 4, 180}, {3, 7, 153}, {1, 0, 153}};
    for (const auto& r : rows) {
        blade->SetIndexAndTotal(r.index, r.total);
        EXPECT_NEAR(blade->transform()->eulerAngles().z, r.z, 1e-3f);
    }
    // A colour outside the table is logged, nothing read past it.
    blade->SetColor(ColorType::ColorButterFly);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(WindMill, ResetAndCollectSprite) {
    auto* init = root->AddComponent<WindMillInitViewCom>();
    init->WindMillAniGo = Obj("ani"), init->WindMillLandGo = Obj("land"), init->WindFan = Obj("fan");
    init->WindMillAniGo->transform()->SetLocalPosition({1, 1, 1});
    init->WindMillLandGo->GetComponent<engine::SpriteRenderer>()->color = engine::Color(0, 0, 0, 0);
    init->WindFan->transform()->SetLocalEulerAngles({0, 0, 40});
    init->initView(ViewDatabases{});
    EXPECT_FLOAT_EQ(init->WindMillAniGo->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(init->WindMillLandGo->GetComponent<engine::SpriteRenderer>()->color, engine::Color::white());
    EXPECT_NEAR(init->WindFan->transform()->localEulerAngles().z, 0, 1e-3f);

    auto* collect = root->AddComponent<WindMillCollectViewCom>();
    collect->windMillCollectSpriteList = {view_testing::Spr("three"), nullptr};
    auto* fly = Obj("fly");
    // Builds the path Ani/Ani/wind below fly, which setCollectSprite searches for.
    auto* wind = Obj("wind", Obj("Ani", Obj("Ani", fly)));
    collect->setCollectSprite(fly, 3);
    collect->setCollectSprite(fly, 4);  // an empty entry keeps the sprite
    collect->setCollectSprite(fly, 9);  // past the list: logged
    EXPECT_EQ(wind->GetComponent<engine::SpriteRenderer>()->spriteName(), "three");
    // The one error is from level 9, entry 6 of a list of two; the empty entry logs nothing.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace wind_mill_view_com_test
}  // namespace
}  // namespace Core
