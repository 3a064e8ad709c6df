/*
 * Drives ZBButton and ZBCommonComponent through scripted touches and whole frames, then checks the
 * resulting rectangles, callback order and listener counts. The fixture sends sounds into the same
 * list that handlers write to, so one comparison covers the order of hook, handler and sound.
 * Positions given to widgets are offsets from the canvas centre at (960, 540), while taps use
 * screen points, so a button at (0, -300) is tapped at (960, 240).
 */
#include "ui/framework/zb_button.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/button.h"
#include "engine/renderer.h"
#include "engine/testing/ui_fixture.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "ui/framework/ui_hooks.h"

namespace {
namespace zb_button_test {

using engine::Vector2;
using engine::Vector3;

// Widgets on a 1920x1080 canvas, driven by scripted touches; sounds recorded.
class ZBWidgetTest : public engine::testing::UITest {
protected:
    // The player writes entries such as "sound7" into order, next to those the handlers push.
    void SetUp() override {
        UITest::SetUp();
        ui::UIHooks::SetSoundPlayer([this](int32_t id) { order.push_back("sound" + std::to_string(id)); });
    }
    // The sound player captures this, so it is taken out before the fixture goes away.
    void TearDown() override {
        ui::UIHooks::Reset();
        UITest::TearDown();
    }
    // Every button is 200 by 100; one at (0, 0) covers x 860 to 1060 and y 490 to 590.
    ZBButton* AddButton(const std::string& name, Vector2 pos) {
        engine::GameObject* go = AddUI(canvas, name, pos, {200, 100});
        return go->AddComponent<ZBButton>();
    }
    // Only the event, the kind and a quarter-second duration are filled in; each test sets the
    // values it moves between.
    std::shared_ptr<dotweenAnim> Entry(OnPlayEvent e, AnimationType kind) {
        auto a = std::make_shared<dotweenAnim>();
        a->playEvent = e;
        a->animType = kind;
        a->time = 0.25f;
        a->ease = 1;
        return a;
    }
    // Reads the rectangle from the dumped tree as x, y, width, height, looking at direct children
    // of the canvas only. An unknown name gives an empty rectangle.
    engine::Rect RectOf(const std::string& name) {
        const nlohmann::json tree = engine::DumpUITree(canvas);
        for (const auto& c : tree["children"])
            if (c["name"] == name) {
                const auto& r = c["rect"];
                return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            }
        return {};
    }
    std::vector<std::string> order;
};

TEST_F(ZBWidgetTest, ClickTweensAreParsedOnceAndTheLastHookWins) {
    ZBButton* btn = AddButton("btn", {0, -300});
    // Without a listener a tap would not reach the hook, as the hook is called from the listener
    // that onClick adds.
    btn->onClick([] {});  // the hook runs inside the click listeners
    engine::GameObject* panelA = AddUI(canvas, "a", {0, 0}, {100, 100});
    engine::GameObject* panelB = AddUI(canvas, "b", {0, 200}, {100, 100});
    auto* a = panelA->AddComponent<ZBCommonComponent>();
    auto* b = panelB->AddComponent<ZBCommonComponent>();
    auto moveA = Entry(OnPlayEvent::ClickButtonLoop, AnimationType::LocalMove);
    moveA->btnLoop = btn;
    moveA->vector3Now = {0, 0, 0};
    moveA->vector3Next = {400, 0, 0};
    a->dotweenAnims.push_back(moveA);
    auto scaleB = Entry(OnPlayEvent::ClickButton, AnimationType::Scale);
    scaleB->btn = btn;
    scaleB->vector3ScaleNow = {1, 1, 1};
    scaleB->vector3ScaleNext = {2, 2, 1};
    b->dotweenAnims.push_back(scaleB);

    // Nothing is hooked before a show or hide.
    Tap({960, 240});
    // The panel is 100 wide and centred on 960, so its left edge rests at 910; the tap has not
    // moved it.
    EXPECT_EQ(RectOf("a").x, 910);
    a->hide();
    a->show();
    // Only one event kind was listed when the table was built, so it holds a single key.
    EXPECT_EQ(a->dotweenDictionary()->size(), 1u);
    a->dotweenAnims.push_back(Entry(OnPlayEvent::show, AnimationType::LocalMove));
    a->hide();
    a->show();
    EXPECT_EQ(a->dotweenDictionary()->size(), 1u) << "built once; later entries are ignored";

    // The looping move alternates: to next, back, to next again.
    const float expected[] = {1310, 910, 1310};
    // A shift of 400 takes the left edge from 910 to 1310, and the next click brings it back.
    // Eight frames are enough for the quarter-second tween to end.
    for (float x : expected) {
        Tap({960, 240});
        Frames(8);
        EXPECT_EQ(RectOf("a").x, x);
    }
    // b installs its hook last: b scales, a no longer moves.
    b->show();
    // Showing b replaces the single hook on the shared button, so from here a click no longer
    // reaches a's tween.
    b->hide();
    b->show();
    Tap({960, 240});
    Frames(8);
    EXPECT_EQ(RectOf("a").x, 1310);
    // The scale of 2 doubles the dumped width from 100 to 200, while a stays where its last move
    // left it.
    EXPECT_EQ(RectOf("b").width, 200);
}

// hide builds the table before it looks at the object (so the entries are
// read once, whatever the first call finds), then leaves an inactive widget
// alone: its hide entry does not play.
TEST_F(ZBWidgetTest, ShowAndHideFollowTheirEntries) {
    engine::GameObject* go = AddUI(canvas, "w", {0, 0}, {100, 100});
    auto* w = go->AddComponent<ZBCommonComponent>();
    auto away = Entry(OnPlayEvent::hide, AnimationType::LocalMove);
    away->vector3Now = {0, 0, 0};
    away->vector3Next = {300, 0, 0};
    auto first = Entry(OnPlayEvent::show, AnimationType::LocalMove);
    first->vector3Now = {0, 0, 0};
    first->vector3Next = {100, 0, 0};
    auto second = Entry(OnPlayEvent::show, AnimationType::Scale);
    // Two show entries are listed on purpose: the move comes first and must be the one kept in the
    // table.
    w->dotweenAnims = {away, first, second};
    go->SetActive(false);
    w->hide();
    ASSERT_NE(w->dotweenDictionary(), nullptr);
    EXPECT_EQ(w->dotweenDictionary()->at(OnPlayEvent::hide), away);
    Frames(30);
    EXPECT_EQ(go->transform()->localPosition().x, 0) << "hide on an inactive widget plays nothing";
    EXPECT_FALSE(go->activeSelf());

    // show finds the table already built by the earlier hide call and takes its move entry from
    // there.
    w->show();
    EXPECT_FALSE(go->activeSelf()) << "the move plays while the object stays inactive";
    EXPECT_EQ(w->dotweenDictionary()->at(OnPlayEvent::show), first) << "the first of two show entries";
    go->SetActive(true);
    Frames(30);
    EXPECT_EQ(go->transform()->localPosition().x, 100);
    w->hide();
    Frames(30);
    EXPECT_TRUE(go->activeSelf()) << "a hide entry plays and leaves the object active";
    EXPECT_EQ(go->transform()->localPosition().x, 300);
    auto* plain = AddUI(canvas, "p", {0, 0}, {100, 100})->AddComponent<ZBCommonComponent>();
    plain->hide();
    EXPECT_FALSE(plain->gameObject()->activeSelf()) << "no hide entry: hide deactivates";
}

// Two turns of 90 must add up to 180; an absolute setter would stay at 90. The absolute value
// accepts the angle reported as 180 or -180.
TEST_F(ZBWidgetTest, SetRotationIsRelative) {
    engine::GameObject* go = AddUI(canvas, "w", {0, 0}, {100, 100});
    auto* w = go->AddComponent<ZBCommonComponent>();
    w->setRotation(0, 0, 90);
    w->setRotation(0, 0, 90);
    EXPECT_NEAR(std::fabs(go->transform()->localEulerAngles().z), 180, 1e-3);
    w->setPos(10, 20, 0);
    w->setSize(40, 30);
    // Centre 960 plus the offset 10 minus half the width of 40 gives 950.
    EXPECT_EQ(RectOf("w").x, 960 + 10 - 20);
    EXPECT_EQ(RectOf("w").height, 30);
}

// Three handlers give nine entries from one tap, because the hook and the sound run again around
// each of them.
TEST_F(ZBWidgetTest, EachClickHandlerRunsHookHandlerSoundInOrder) {
    ZBButton* btn = AddButton("btn", {0, 0});
    btn->clickButtonAudioID = 7;
    btn->onPlayDotweenCallBack = [this] { order.push_back("hook"); };
    for (int i = 1; i <= 3; ++i) btn->onClick([this, i] { order.push_back("h" + std::to_string(i)); });
    Tap({960, 540});
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "h1", "sound7", "hook", "h2", "sound7", "hook", "h3",
                                               "sound7"}));
}

TEST_F(ZBWidgetTest, HoldingRepeatsTheLongPressAtTheGap) {
    ZBButton* btn = AddButton("btn", {0, 0});
    btn->LongPressClickTimer = 1;
    btn->LongPressGap = 0.5f;
    std::vector<float> at;
    touches.Down(0, {960, 540});
    Frame();
    const float down = engine::Time::time();
    // Set after the press has been delivered, so times are measured from the frame in which the
    // hold began.
    btn->LongPressClick = [&] { at.push_back(engine::Time::time() - down); };
    while (engine::Time::time() - down < 2.5f) Frame();
    touches.Up(0);
    Frame();
    Frames(8);
    // The first call comes at the limit of 1 second and the rest every 0.5. The list is checked
    // after the release and eight more frames, so it also shows that releasing stops the repeats.
    EXPECT_EQ(at, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f}));

    // With the board-game press too, the timer runs twice per frame.
    btn->isMPButton = true;
    btn->LongPressClick = [] {};
    // A limit of 100 keeps the press from firing, so nothing winds the timer back and its raw sum
    // can be read.
    btn->LongPressClickTimer = 100;
    touches.Down(0, {960, 540});
    Frame();
    Frames(4);
    // Four frames with two additions each make eight time steps.
    EXPECT_FLOAT_EQ(btn->timer, 8 * kDt);
}

TEST_F(ZBWidgetTest, SlidingOffAndReleasingStillEndsThePressNextFrame) {
    ZBButton* btn = AddButton("btn", {0, 0});
    int pointerUps = 0, clicks = 0, longs = 0;
    btn->PointerUp = [&] { ++pointerUps; };
    btn->onClick([&] { ++clicks; });
    btn->LongPressClick = [&] { ++longs; };
    btn->LongPressClickTimer = 0.1f;
    touches.Down(0, {960, 540});
    Frame();
    // The point (100, 100) lies well outside the button, so the hold goes on without the pointer
    // over it.
    touches.MoveTo(0, {100, 100});
    Frame();
    EXPECT_FALSE(btn->isPointerEnter());
    Frames(10);
    EXPECT_EQ(longs, 0) << "no time counts while the pointer is off the button";
    touches.Up(0);
    Frame();
    // The release has only set the flag by now; Update passes it to PointerUp in the following
    // frame.
    EXPECT_TRUE(btn->isPointerUp);
    EXPECT_EQ(pointerUps, 0);
    Frame();
    EXPECT_EQ(pointerUps, 1);
    // The finger was lifted away from the button, so the release does not count as a click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ZBWidgetTest, ClearAllListenerFiresTheTemplateListenersOnce) {
    ZBButton* btn = AddButton("btn", {0, 0});
    int templ = 0, runtime = 0;
    // Added to the engine button as a persistent listener, the kind a template brings, which
    // RemoveAllListeners leaves in place.
    btn->button()->onClick.AddPersistentListener([&] { ++templ; });
    btn->onClick([&] { ++runtime; });
    btn->isNeedEventTrigger = true;
    btn->onPointerDown([&] { ++runtime; });
    EXPECT_EQ(engine::DumpUITree(canvas)["children"][0]["listeners"]["trigger"], 1);
    btn->ClearAllListener();
    EXPECT_EQ(templ, 1);
    EXPECT_EQ(runtime, 0);
    btn->ClearAllListener();
    EXPECT_EQ(templ, 1) << "the second call finds no cached button";
    // The wrapper keeps its own entry after clearing, though the trigger's list is empty.
    EXPECT_EQ(btn->entries().size(), 1u);
    const auto node = engine::DumpUITree(canvas)["children"][0];
    EXPECT_EQ(node["listeners"]["onClick"], 1);
    EXPECT_EQ(node["listeners"]["trigger"], 0);
    // The persistent listener still answers real clicks, so templ rises to 2 while the runtime
    // handlers stay silent.
    Tap({960, 540});
    EXPECT_EQ(templ, 2);
    EXPECT_EQ(runtime, 0);
}

TEST_F(ZBWidgetTest, GreyOutAndTriggerWithoutTheFlag) {
    ZBButton* btn = AddButton("btn", {0, 0});
    btn->grayMaterial = std::make_shared<engine::Material>("Gray");
    btn->setEnabledGray(false);
    EXPECT_EQ(btn->_image()->material, btn->grayMaterial);
    EXPECT_FALSE(btn->button()->enabled());
    // The single line comes from setEnabled, which asks for the trigger although
    // isNeedEventTrigger is off.
    EXPECT_EQ(log_.Count(engine::LogType::Log), 1u);
    EXPECT_TRUE(log_.Contains("button动画没有打开"));
    btn->setEnabledGray(true);
    EXPECT_EQ(btn->_image()->material, nullptr);
    btn->onPointerDown([] {});
    EXPECT_TRUE(btn->entries().empty());
    EXPECT_EQ(btn->text(), "");
    // The label must be a child named exactly "Text", since text and setText find it by that name.
    engine::GameObject* label = AddUI(btn->gameObject(), "Text", {0, 0}, {10, 10}, false);
    label->AddComponent<engine::Text>();
    btn->setText("Go");
    EXPECT_EQ(btn->text(), "Go");
}

}  // namespace zb_button_test
}  // namespace
