/*
 * Runs the four shape views on real scene objects from the ComponentTest fixture and checks the
 * positions, sizes, angles and active children they leave. Several tests call initView twice on
 * one component, to show what a missing value or a changed level does to a view that already
 * exists.
 */
#include "match3/view/machine_tool_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace machine_tool_view_com_test {

using view_testing::ComponentTest;
using view_testing::Spr;

class Shapes : public ComponentTest {};

TEST_F(Shapes, MachineToolLaysItsTrackAndRebuildsIt) {
    auto* c = root->AddComponent<MachineToolViewCom>();
    c->trackRootGo = Obj("track");
    c->track1Go = Obj("middle", nullptr, false);
    // The children are made in the order SetGoTransform indexes them: vertical then horizontal
    // here, and top, bottom, left, right for the end piece below.
    Obj("vertical", c->track1Go), Obj("horizontal", c->track1Go);
    c->track2Go = Obj("end", nullptr, false);
    for (const char* n : {"top", "bottom", "left", "right"}) Obj(n, c->track2Go);
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::Level, 3);
    d.AddValue(ViewDatabasesKey::Dir, Dir::Left);
    c->initView(d);
    engine::Transform* t = c->trackRootGo->transform();
    ASSERT_EQ(t->childCount(), 3);
    // Pieces step 0.8 per index to the left, starting one cell away from the root at index 1.
    EXPECT_NEAR(t->GetChild(0)->localPosition().x, -0.8f, 1e-6f);
    EXPECT_NEAR(t->GetChild(1)->localPosition().x, -1.6f, 1e-6f);
    EXPECT_NEAR(t->GetChild(2)->localPosition().x, -2.4f, 1e-5f);
    // A leftward middle piece shows its horizontal child, index 1, and hides the vertical one.
    EXPECT_FALSE(t->GetChild(0)->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(t->GetChild(0)->GetChild(1)->gameObject()->activeSelf());
    EXPECT_EQ(Active(std::vector<engine::GameObject*>{t->GetChild(2)->GetChild(0)->gameObject(), t->GetChild(2)->GetChild(1)->gameObject(),
                                                      t->GetChild(2)->GetChild(2)->gameObject(), t->GetChild(2)->GetChild(3)->gameObject()}),
              std::vector<std::string>{"left"});
    // A second run at level 1 has to leave a single end piece. The count is read right after the
    // call, so the old pieces must already be detached by then.
    d.AddValue(ViewDatabasesKey::Level, 1);
    c->initView(d);
    ASSERT_EQ(t->childCount(), 1);
    EXPECT_EQ(t->GetChild(0)->gameObject()->name(), "end");
    EXPECT_NEAR(t->GetChild(0)->localPosition().x, -0.8f, 1e-6f);
}

TEST_F(Shapes, ChangeLevelSwitchesOffTheFirstChildren) {
    auto* go = Obj("levels");
    auto* c = go->AddComponent<MachineToolChangeLevelViewCom>();
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(Obj("c" + std::to_string(i), go));
    ViewDatabases d;
    // Without a level nothing is hidden.
    c->initView(d);
    EXPECT_EQ(Active(kids).size(), 5u);
    // Level 2 of 5 children switches off the first three, c0 to c2.
    d.AddValue(ViewDatabasesKey::Level, 2);
    c->initView(d);
    EXPECT_EQ(Active(kids), (std::vector<std::string>{"c3", "c4"}));
}

TEST_F(Shapes, MatTurnsAndCoversItsRectangle) {
    auto* go = Obj("mat");
    auto* c = go->AddComponent<MatViewCom>();
    c->matMain = Ren("main");
    auto* ring = Obj("Mat_Ring_01", go);
    c->sizeStep = {0.8f, 0.8f};
    c->positionOffset = {0.1f, 0.2f};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::MatWidth, 3);
    d.AddValue(ViewDatabasesKey::MatHeight, 2);
    d.AddValue(ViewDatabasesKey::MatDir, Dir::Left);
    d.AddValue(ViewDatabasesKey::MatX, 1.0f);
    c->initView(d);  // MatY missing: nothing
    // The size still has its starting value, as the missing MatY stops the method before any
    // change.
    EXPECT_FLOAT_EQ(c->matMain->size.x, 1.0f);
    d.AddValue(ViewDatabasesKey::MatY, 2.0f);
    c->initView(d);
    // The angle is set as -90 and read back as 270.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 270, 1e-3f);
    // Left places y at MatY - positionOffset.y + sizeStep.y * width, which is 2.0 - 0.2 + 2.4 =
    // 4.2.
    EXPECT_NEAR(go->transform()->localPosition().y, 2.0f - 0.2f + 2.4f, 1e-5f);
    EXPECT_NEAR(c->matMain->size.x, 2.4f, 1e-5f);
    EXPECT_NEAR(ring->transform()->localPosition().x, 2.4f, 1e-5f);
}

TEST_F(Shapes, MagnetFacesItsNextCellAndPlaysByFacing) {
    auto* c = Obj("magnet")->AddComponent<MagnetViewCom>();
    c->up = Spr("up"), c->down = Spr("down"), c->left = Spr("left"), c->right = Spr("right");
    c->currentRender = Ren("render");
    c->ani = Obj("ani")->AddComponent<engine::Animator>();
    for (const char* s : {"Idle", "MagnetClickRight", "MagnetMoveDown"}) c->ani->AddState(s, 1);
    // The cells around (4,5), each with the sprite and the angle it should give; -90 reads back as
    // 270.
    const struct {
        RowCol next;
        const char* sprite;
        float z;
    } rows[] = {{{4, 4}, "right", 270}, {{3, 5}, "down", 180}, {{5, 5}, "up", 0}, {{4, 6}, "left", 90}};
    for (const auto& r : rows) {
        c->SetRotation({4, 5}, r.next);
        EXPECT_EQ(c->currentRender->spriteName(), r.sprite);
        EXPECT_NEAR(c->transform()->eulerAngles().z, r.z, 1e-3f);
    }
    // Turns the magnet back to right, since the loop ended on left and PlayClick picks its state
    // by the sprite.
    c->SetRotation({4, 5}, {4, 4});
    c->PlayClick();
    EXPECT_TRUE(c->ani->GetCurrentAnimatorStateInfo(0).IsName("MagnetClickRight"));
    c->effect = Obj("effect", nullptr, false), c->front = Obj("front");
    c->PlayMove();
    EXPECT_EQ(Active({c->effect, c->front}), std::vector<std::string>{"effect"});
    // The facing is still right, whose move state was not added to the animator, so only the swap
    // of effect and front is checked.
    c->PlayMoveEndShake();
    EXPECT_EQ(Active({c->effect, c->front}), std::vector<std::string>{"front"});
}

}  // namespace machine_tool_view_com_test
}  // namespace
}  // namespace Core
