/*
 * Checks the board widgets by building small scenes in code, stepping frames or real time by hand
 * and reading back the resulting state. The shared fixture collects log messages and cleans up
 * objects and tweens after each test. Timed cases choose frame counts clearly on either side of a
 * limit, so rounding in the summed frame times does not decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "home/features/ui/circle_layout_group.h"
#include "home/features/ui/image_drag_item.h"
#include "home/features/ui/monopoly_battery_com.h"
#include "home/features/ui/monopoly_catch_cash_item.h"
#include "home/features/ui/monopoly_fund_com.h"
#include "home/features/ui/monopoly_grid_com.h"
#include "home/features/ui/monopoly_piece_cat_com.h"
#include "home/features/ui/testing/made_objects.h"

namespace home {
namespace {
namespace monopoly_pieces_test {

// Base of all tests here: objects come from Make and are destroyed in TearDown, and logs holds
// what was logged since the last clear.
class Pieces : public engine::testing::EngineTest, protected widgets_testing::MadeObjects {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sink = engine::LogConsole::AddSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logs, so it must be removed before the fixture goes
        // away.
        engine::LogConsole::RemoveSink(sink);
        DestroyMade();
        // Tweens are global, so any left running would carry over into the next test.
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    void Frames(int n, float dt = 1.0f / 60) { engine::FrameDriver::RunFrames(n, dt); }

    int sink = 0;
    std::vector<std::string> logs;
};

// Follows three jumps in a row, each starting from the facing and place the one before left, and
// samples the yaw every frame to catch a turn the wrong way.
TEST_F(Pieces, TheCatTurnsTheShortWayAndLandsOnTheSquare) {
    engine::GameObject* go = Make("Cat");
    engine::GameObject* body = Make("piece", go->transform());
    auto* cat = go->AddComponent<MonopolyPieceCatCom>();
    cat->piece = body;
    cat->ChangeRotation(PieceDir::DIR_Up);
    EXPECT_FLOAT_EQ(cat->GetPieceJumpTime(), 0.033333f + 0.2f + 0.033333f);

    // yaw after each jump's turn: up to right goes +90 past 360, right to left -180 back.
    struct Jump {
        PieceDir to;
        float fromYaw, toYaw;
    };
    // The last jump keeps its facing, so it moves without any turn. The second starts at 405
    // rather than 45, because the wrap raises the smaller angle.
    const Jump jumps[] = {{PieceDir::DIR_RIGHT, 315, 405}, {PieceDir::DIR_LEFT, 405, 225}, {PieceDir::DIR_LEFT, 225, 225}};
    engine::Vector3 at{};
    for (const Jump& j : jumps) {
        std::vector<float> yaws;
        at = at + engine::Vector3{1, 0, 2};
        cat->PlayJump(at, j.to);
        // Thirty frames are half a second, well past the 0.267 seconds of a jump.
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            yaws.push_back(cat->degree);
        }
        EXPECT_NEAR(cat->degree, j.toYaw, 1e-3) << static_cast<int>(j.to);
        EXPECT_NEAR(go->transform()->position().z, at.z, 1e-4);
        EXPECT_EQ(cat->oldDir, j.to);
        // Monotonic between the two yaws: never the long way round.
        for (float y : yaws) {
            EXPECT_GE(y, std::min(j.fromYaw, j.toYaw) - 1e-3);
            EXPECT_LE(y, std::max(j.fromYaw, j.toYaw) + 1e-3);
        }
        // The handle may still hold the finished tween of the previous jump, so it is enough that
        // it is not active.
        if (j.fromYaw == j.toYaw) {
            EXPECT_FALSE(cat->eulerAnglesTween && cat->eulerAnglesTween->IsActive());
        }
    }
    // An unknown facing counts as down.
    EXPECT_FLOAT_EQ(cat->GetDir(static_cast<PieceDir>(9)), 135);
}

// Walks the same component through a run without a tip and then one with it, which also shows that
// a finished run leaves nothing behind.
TEST_F(Pieces, TheFundCountsUpOverSixtyFramesThenHidesAndShowsTheTip) {
    engine::GameObject* go = Make("Fund");
    engine::GameObject* bubble = Make("bubble", go->transform());
    engine::GameObject* num = Make("num", bubble->transform());
    engine::GameObject* desc = Make("desc", bubble->transform());
    auto* fund = go->AddComponent<MonopolyFundCom>();
    fund->bubbleAni = bubble->AddComponent<engine::Animation>();
    fund->numText = num->AddComponent<engine::Text>();
    fund->descText = desc->AddComponent<engine::Text>();
    // The first frame runs Start, which hides the bubble.
    Frames(1);
    EXPECT_FALSE(bubble->activeSelf());

    for (bool tip : {false, true}) {
        fund->ShowBubbleOpenAni(10, 70, tip);
        std::vector<std::string> shown;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            shown.push_back(fund->numText->text);
        }
        // The step is (70 - 10) / 60 = 1 and is added before the text is written, so the first
        // frame shows 11 and not 10.
        EXPECT_EQ(shown.front(), "11");
        EXPECT_EQ(shown[1], "12");
        EXPECT_EQ(shown.back(), "70");
        EXPECT_TRUE(bubble->activeSelf());
        Frames(170, 1.0f / 60);  // 2.83 s of the 3 s hold
        EXPECT_TRUE(bubble->activeSelf());
        // Now 190 frames, about 3.17 seconds, have passed since the count ended, so the hold is
        // over and some 10 frames of the tip delay are used up.
        Frames(20, 1.0f / 60);
        EXPECT_FALSE(bubble->activeSelf());
        if (!tip) {
            // A full second, twice the tip delay, would be enough for an unwanted tip to appear.
            Frames(60);
            EXPECT_FALSE(bubble->activeSelf());
            EXPECT_EQ(fund->RunningCount(), 0u);
            continue;
        }
        // About 45 frames after the bubble went away, against a delay of 30.
        Frames(35);  // past the half second
        EXPECT_TRUE(bubble->activeSelf());
        EXPECT_FALSE(num->activeSelf());
        EXPECT_TRUE(desc->activeSelf());
        // The tip has been up for about 15 frames; 185 more pass its 180-frame hold.
        Frames(185);
        EXPECT_FALSE(bubble->activeSelf());
        EXPECT_EQ(fund->RunningCount(), 0u);
    }
}

// Covers the lit count, a lit copy, refused indexes and the full state on three batteries.
TEST_F(Pieces, BatteriesLightUpToTheCountAndRefuseAnIndexOutOfRange) {
    engine::GameObject* go = Make("Batteries");
    auto* com = go->AddComponent<MonopolyBatteryCom>();
    com->graySprite = std::make_shared<engine::Sprite>("gray");
    com->lightSprite = std::make_shared<engine::Sprite>("light");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* b = Make("battery", go->transform());
        b->AddComponent<engine::SpriteRenderer>();
        com->batteries.push_back(b);
    }
    com->full = Make("full", go->transform());
    // Switched on first, so that finding it off later proves ShowLight hid it.
    com->full->SetActive(true);
    com->ShowLight(2);
    std::string lit;
    for (auto* b : com->batteries) lit += b->GetComponent<engine::SpriteRenderer>()->spriteName() + " ";
    EXPECT_EQ(lit, "light light gray ");
    EXPECT_FALSE(com->full->activeSelf());

    // Battery 2 is gray at this point, so a light sprite on the copy must come from the cloning.
    engine::GameObject* copy = com->CloneLightBatteries(2);
    ASSERT_NE(copy, nullptr);
    // The copy has no parent to be destroyed with, so it joins the list that TearDown clears.
    made.push_back(copy);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->spriteName(), "light");

    // One below the range, the first index past the end and one far beyond; each must log exactly
    // one error.
    for (int bad : {-1, 3, 40}) {
        logs.clear();
        EXPECT_EQ(com->CloneLightBatteries(bad), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("MonopolyBatteryCom"), std::string::npos);
        EXPECT_NE(logs[0].find("index " + std::to_string(bad)), std::string::npos) << logs[0];
    }
    // No effect or particle system is set, so this also covers ShowFull without them.
    com->ShowFull();
    EXPECT_TRUE(com->full->activeSelf());
}

// Records the callbacks as words, so that their order is checked as well as their presence.
TEST_F(Pieces, AQuickTapClicksAndADragDoesNot) {
    engine::GameObject* go = Make("Item");
    auto* item = go->AddComponent<ImageDragItem>();
    std::vector<std::string> seen;
    item->onTapDown = [&] { seen.push_back("down"); };
    item->onTapUp = [&] { seen.push_back("up"); };
    item->onClick = [&] { seen.push_back("click"); };
    item->onMoved = [&] { seen.push_back("moved"); };
    engine::PointerEventData e;

    struct Case {
        float hold;
        bool drag;
        const char* expected;
    };
    // The click limit is 0.2 seconds: 0.1 is within it and 0.3 is over. The third is quick enough
    // at 0.05, so only the drag can stop its click.
    const Case cases[] = {{0.1f, false, "down up click "}, {0.3f, false, "down up "}, {0.05f, true, "down moved up "}};
    for (const Case& c : cases) {
        seen.clear();
        item->OnPointerDown(e);
        // The tap is timed by real time, so no frames need to run.
        engine::FrameDriver::AdvanceRealtime(c.hold);
        if (c.drag) {
            item->OnBeginDrag(e);
            item->OnDrag(e);
            item->OnEndDrag(e);  // before the pointer up: still no click
        }
        item->OnPointerUp(e);
        std::string got;
        for (auto& s : seen) got += s + " ";
        EXPECT_EQ(got, c.expected) << c.hold;
    }
}

// Covers the sprite choice, the resize to the sprite, an empty set and the catch callback.
TEST_F(Pieces, ACashNoteIsCaughtAtTouchAndDragAndPicksAllButTheLastSprite) {
    engine::GameObject* go = Make("Cash");
    // These two must be there before the note is added, since its Awake looks them up.
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Image>();
    auto* cash = go->AddComponent<MonopolyCatchCashItem>();
    // A fixed seed makes the picks the same in every run.
    cash->Seed(7);
    auto sprite = [](const char* n, float w) {
        return std::make_shared<engine::Sprite>(n, nullptr, engine::Rect{0, 0, w, w / 2});
    };
    cash->yellows = {sprite("y0", 40), sprite("y1", 50), sprite("yLast", 60)};
    cash->purples = {sprite("p0", 30)};
    // If all three sprites were equally likely, 40 picks would miss the last one only about once
    // in ten million runs.
    for (int i = 0; i < 40; ++i) {
        cash->SetColor(3);
        ASSERT_NE(cash->image->sprite->name(), "yLast");
    }
    // A set of one is the exception to leaving out the last sprite; the width of 30 is that
    // sprite's own.
    cash->SetColor(2);
    EXPECT_EQ(cash->image->sprite->name(), "p0");
    EXPECT_FLOAT_EQ(cash->rectTransform->sizeDelta.x, 30);

    // An empty set is logged and keeps the sprite.
    logs.clear();
    // The greens were never filled. Awake already applied colour 1 and logged the same error, so
    // the log has to be cleared before this call.
    cash->SetColor(1);
    EXPECT_EQ(cash->image->sprite->name(), "p0");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("sprite set 1"), std::string::npos);

    std::vector<std::string> caught;
    cash->SetTag(5);
    cash->SetClickAction([&](int32_t tag, int32_t color) { caught.push_back(std::to_string(tag) + "/" + std::to_string(color)); });
    engine::PointerEventData e;
    cash->OnPointerDown(e);
    cash->OnBeginDrag(e);
    // The press and the drag start each report the catch, hence two equal entries of tag 5 and
    // colour 1.
    EXPECT_EQ(caught, (std::vector<std::string>{"5/1", "5/1"}));
}

// Expects children on a circle of radius 300, starting at the top and going counterclockwise.
TEST_F(Pieces, ACircleOfFourGoesTopLeftBottomRightFacingOutward) {
    engine::GameObject* go = Make("Circle");
    for (int i = 0; i < 4; ++i) Make("c", go->transform());
    auto* circle = go->AddComponent<CircleLayoutGroup>();
    circle->SetCycleLayout();
    const engine::Vector3 expected[] = {{0, 300, 0}, {-300, 0, 0}, {0, -300, 0}, {300, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        engine::Transform* c = go->transform()->GetChild(i);
        EXPECT_NEAR(c->localPosition().x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(c->localPosition().y, expected[i].y, 1e-3) << i;
        const engine::Vector3 up = c->localRotation() * engine::Vector3{0, 1, 0};
        // The rotated up vector, scaled to the radius, must land on the child's own position,
        // which means it points away from the centre.
        EXPECT_NEAR(up.x * 300, expected[i].x, 1e-2) << i;
        EXPECT_NEAR(up.y * 300, expected[i].y, 1e-2) << i;
    }
    // Seven children step by whole degrees.
    for (int i = 0; i < 3; ++i) Make("c", go->transform());
    circle->SetCycleLayout();
    const engine::Vector3 p1 = go->transform()->GetChild(1)->localPosition();
    // 360 / 7 is 51.43, cut to 51, so the second child stands at 141 degrees.
    EXPECT_NEAR(std::atan2(p1.y, p1.x) * 180 / 3.14159265, 90 + 51, 1e-3);
}

// Checks that draw orders follow z and that the depth the component starts with leaves them alone.
TEST_F(Pieces, AFriendsPieceDrawsByDepthOnlyWhenItMoved) {
    engine::GameObject* go = Make("Friend");
    auto* friendPiece = go->AddComponent<MonopolyFriendPieceCom>();
    friendPiece->headRender = Make("head", go->transform())->AddComponent<engine::SpriteRenderer>();
    friendPiece->bgRender = Make("bg", go->transform())->AddComponent<engine::SpriteRenderer>();
    friendPiece->spriteMask = Make("mask", go->transform())->AddComponent<engine::SpriteMask>();
    friendPiece->spriteMask->isCustomRangeActive = true;
    friendPiece->headRender->sortingOrder = 5;
    go->transform()->SetPosition({0, 0, -1});  // the first recorded depth: the scene's order stays
    // The recorded depth also starts at -1, so Update sees no change and returns early.
    Frames(1);
    EXPECT_EQ(friendPiece->headRender->sortingOrder, 5);
    struct Step {
        float z;
        int order;
    };
    // The order is 1000 - z with the fraction cut: 997.5 gives 997 and 1003.5 gives 1003.
    for (const Step s : {Step{2.5f, 997}, Step{-3.5f, 1003}, Step{0, 1000}}) {
        go->transform()->SetPosition({1, 1, s.z});
        Frames(1);
        EXPECT_EQ(friendPiece->headRender->sortingOrder, s.order) << s.z;
        EXPECT_EQ(friendPiece->bgRender->sortingOrder, s.order);
        // The mask's front stays one above the head and background, so both fall below its upper
        // limit.
        EXPECT_EQ(friendPiece->spriteMask->frontSortingOrder, s.order + 1);
    }
}

}  // namespace monopoly_pieces_test
}  // namespace
}  // namespace home
