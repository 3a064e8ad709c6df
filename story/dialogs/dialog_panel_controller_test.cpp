/*
 * Drives the dialog box controller without the game's UI, asset loading or audio: a fixture wires
 * it to plain game objects, and the tests then read back the objects' state. Two clocks are
 * advanced by hand. The panel's and the reveal's Step carry the text through its wait and reveal,
 * while the tween update moves the box animations, so a test of one does not move the other. Many
 * tests run a table of cases on one panel, so state carries over from case to case. Some tables
 * rely on that order, and others reset what they need first.
 */
#include "story/dialogs/dialog_panel_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "services/files/testing/scratch_user_data.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/text_ani.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/localisation/language_manager.h"

namespace story {
namespace {

using P = DialogViewNpcPosition;

// Owns the object tree and one fully wired panel for each test. The panel's references are set by
// hand before Init, and everything hangs under root, so one destroy clears it.
class DialogPanelTest : public engine::testing::EngineTest {
protected:
    // The language manager reads its stored choice from the test's own account folder.
    files::testing::ScratchUserData userData_;
    void SetUp() override {
        EngineTest::SetUp();
        // The expected strings in these tests are for English, so the language is fixed before the
        // panel is created.
        Global::Singleton::GetInstance<Localisation::LanguageManager>()->language = Localisation::Language::EN;
        root = engine::GameObject::Create("Panel");
        panel = root->AddComponent<DialogPanelController>();
        panel->textObj = Child("Text");
        // 10 characters a line (half the font size each), two lines of 20 × 1.2.
        panel->textObj->AddComponent<engine::RectTransform>()->sizeDelta = {100, 50};
        panel->storyText = panel->textObj->AddComponent<engine::Text>();
        // At size 20 two lines take 48 of the 50 units of height and a third would not fit, so a
        // page holds 20 visible characters. The paging test's strings are built on that number;
        // changing the size or the rectangle moves their cuts.
        panel->storyText->fontSize = 20;
        ani = panel->textObj->AddComponent<TextAni>();
        // One cover object for each of the two lines that fit in the text rectangle. They are
        // assigned before Awake is called by hand.
        ani->lines = {Child("Cover0"), Child("Cover1")};
        ani->Awake();
        panel->leftNamePanel = Child("LeftName");
        panel->rightNamePanel = Child("RightName");
        panel->leftNameText = panel->leftNamePanel->AddComponent<engine::Text>();
        panel->rightNameText = panel->rightNamePanel->AddComponent<engine::Text>();
        // Four pointers serve five positions: Pos1 to Pos4 light index 0 to 3, and Pos5 lights 0
        // and 2 together.
        for (int i = 0; i < 4; ++i) panel->commonAngleObjList.push_back(Child("Angle" + std::to_string(i)));
        panel->dialogPanelBg = Child("Bg")->AddComponent<engine::Image>();
        // Takes the place of the game's audio manager and records each id, so a test can count how
        // often the talk sound was asked for.
        panel->playSoundEffect = [this](int32_t id) { sounds.push_back(id); };
        panel->Init();
        panel->Reset();
    }
    void TearDown() override {
        // Tweens go first, while the objects they animate still exist. The language manager is
        // removed last so that the next test starts with a fresh one.
        engine::Tweening::KillAll();
        engine::Object::DestroyImmediate(root);
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
    }
    // Parents the new object to root, so TearDown needs no list of what a test created.
    engine::GameObject* Child(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(root->transform(), false);
        return go;
    }
    // Frames of 0.1 s until the reveal starts; the seconds waited.
    float SecondsToReveal() {
        // Counts whole frames, the panel stepping before the reveal in each. A page without a wait
        // gives 0.1, since its first frame already starts the reveal. A result of 0 would mean
        // that the reveal was still in state 1 from an earlier page. The limit of 5 s ends the
        // loop with a failed comparison instead of a hang when the reveal does not start.
        float t = 0;
        while (ani->state != 1 && t < 5) {
            panel->Step(0.1f);
            ani->Step(0.1f);
            t += 0.1f;
        }
        return t;
    }
    engine::GameObject* root = nullptr;
    DialogPanelController* panel = nullptr;
    TextAni* ani = nullptr;
    std::vector<int32_t> sounds;
    // One entry serves every call, because the box style is passed to ShowDialogBox separately.
    DialogEntry entry{0, 5, 0, std::make_shared<DialogEntryData>()};
};

// One speaker gets a plate on their own side. Two speakers get none, whether they share a side
// (Pos1) or face each other (Pos5), though their pointers still show.
TEST_F(DialogPanelTest, PointersAndNamePlatesFollowTheSpeakers) {
    struct Case {
        std::vector<P> speakers;
        DialogAnglePos pos;
        std::vector<bool> angles;
        bool left, right;
    };
    const Case cases[] = {
        {{}, DialogAnglePos::None, {false, false, false, false}, false, false},
        {{P::Left3}, DialogAnglePos::Pos2, {false, true, false, false}, true, false},
        {{P::Right1}, DialogAnglePos::Pos3, {false, false, true, false}, false, true},
        {{P::Right3}, DialogAnglePos::Pos4, {false, false, false, true}, false, true},
        {{P::Left1, P::Left2}, DialogAnglePos::Pos1, {true, false, false, false}, false, false},
        {{P::Left1, P::Right2}, DialogAnglePos::Pos5, {true, false, true, false}, false, false},
    };
    for (const Case& c : cases) {
        panel->ShowDialogBox(c.speakers, 101, entry);
        EXPECT_EQ(panel->_curAnglePosition, c.pos);
        panel->ShowSpeakerName(c.speakers, "Professor");
        std::vector<bool> angles;
        for (auto* a : panel->commonAngleObjList) angles.push_back(a->activeSelf());
        EXPECT_EQ(angles, c.angles) << static_cast<int>(c.pos);
        EXPECT_EQ(panel->leftNamePanel->activeSelf(), c.left);
        EXPECT_EQ(panel->rightNamePanel->activeSelf(), c.right);
        // The name shown differs from the one passed in, so the panel maps it before display. With
        // no plate visible the left text is checked; the first case has no speakers at all, so the
        // text must be written even then.
        EXPECT_EQ((c.right ? panel->rightNameText : panel->leftNameText)->text, "Dr.Dovek");
    }
}

TEST_F(DialogPanelTest, TheBoxAnimationDelaysTheTextOnlyWhenTheBoxChanges) {
    // The scale lengthens the animations: style 101 grows in over 0.5 s at scale 1, so here it
    // holds the text back for 1.0 s.
    panel->speedScale = 2;
    const std::vector<P> speakers{P::Left1};
    struct Case {
        int32_t style;
        float wait;
    };
    for (const Case& c : {Case{101, 1.0f}, Case{102, 1.0f}, Case{103, 1.6f}}) {
        panel->ShowDialogBox(speakers, c.style, entry);
        panel->ShowTextAsync("hi");
        // The tolerance is half a frame, so the number of frames has to match exactly: 1.0 s is
        // ten frames, and nine or eleven would fail.
        EXPECT_NEAR(SecondsToReveal(), c.wait, 0.05) << c.style;
        // The same box for the next line: the text starts at once.
        panel->ShowDialogBox(speakers, c.style, entry);
        panel->ShowTextAsync("hi");
        // The lower bound matters too: 0 would pass for "at once" but would mean that
        // ShowTextAsync left the previous reveal running.
        EXPECT_NEAR(SecondsToReveal(), 0.1, 0.05) << c.style;
    }
    // Three styles with two lines each give six sounds, one for each page, whether or not the box
    // animated.
    EXPECT_EQ(sounds.size(), 6u);
    // Closing ends the talk sound for good on this screen: a later dialog's Reset keeps it off.
    EXPECT_FLOAT_EQ(panel->RewindPlayBoxMa(), 1.0f);
    // The page still runs after the close, but without the sound. The count therefore stays at six
    // here and again after Reset.
    panel->ShowTextAsync("hi");
    SecondsToReveal();
    EXPECT_EQ(sounds.size(), 6u);
    panel->Reset();
    panel->ShowTextAsync("hi");
    SecondsToReveal();
    EXPECT_EQ(sounds.size(), 6u);
}

// A page is cut after 20 visible characters. Tags take no room: in the coloured case ten a's and
// ten b's fill the page, and "cc" goes on to the next with its opening tag put back in front.
TEST_F(DialogPanelTest, PagesCarryTheRestAndReopenAColouredSpan) {
    struct Case {
        std::string text, next;
    };
    const Case cases[] = {
        {"short", ""},
        {"aaaaaaaaaabbbbbbbbbbcccc", "cccc"},
        // Cut inside the span: its opening tag goes on with the rest.
        {"aaaaaaaaaa<color=red>bbbbbbbbbbcc</color>", "<color=red>cc</color>"},
    };
    for (const Case& c : cases) {
        panel->ShowTextAsync(c.text);
        // Read straight after the call with no Step between, so the rest of the text must be
        // worked out when the page is requested, not when its reveal starts.
        EXPECT_EQ(panel->nextText, c.next) << c.text;
    }
    panel->ShowTextAsync("");
    // Unlike nextText, the displayed text is read only after frames have run and the reveal has
    // started.
    SecondsToReveal();
    EXPECT_EQ(panel->storyText->text, DialogPanelController::MissString);
}

// Walks the state through one page: 1 before the text is under way, 2 while it is being revealed,
// 3 once it has been stopped and stands complete for the taps.
TEST_F(DialogPanelTest, TheTextStateGatesTheTaps) {
    EXPECT_EQ(panel->ChangeState(), 1);
    panel->ShowDialogBox({P::Left1}, 101, entry);
    panel->ShowTextAsync("one");
    // One step of 1.0 s outlasts the 0.5 s that a new 101 box takes at scale 1, so the wait is
    // over and the reveal can begin.
    panel->Step(1.0f);
    // A step of no length gives the reveal a turn without any progress, and the state must still
    // be 1. The 0.2 s step below is what moves it to 2.
    ani->Step(0);
    EXPECT_EQ(panel->ChangeState(), 1);
    ani->Step(0.2f);
    EXPECT_EQ(panel->ChangeState(), 2);
    panel->StopTextAnimation();
    EXPECT_EQ(panel->ChangeState(), 3);
}


namespace dialog_panel_box_test {

// The width is rounded down to whole tiles. With a middle of 100 - 20 - 20 = 60, a width of 500
// leaves 460 between the borders, which holds 7 tiles: 7 * 60 + 40 = 460. Eight would need 520.
// Fitting the result again gives the same width, so repeated calls do not shrink a box step by
// step.
TEST(DialogPanelBox, TheNineSliceMiddleHoldsWholeTiles) {
    struct Case {
        float width, spriteWidth, left, right, fitted;
    };
    const Case cases[] = {
        {500, 100, 20, 20, 460},  // 460 = borders + 7 middles of 60
        {460, 100, 20, 20, 460},  // already whole
        {30, 100, 20, 20, 30},    // narrower than its borders
        {500, 40, 20, 20, 500},   // a sprite without a middle
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DialogPanelController::AdaptationBoxWidth(c.width, c.spriteWidth, c.left, c.right), c.fitted)
            << c.width << " " << c.spriteWidth;
}

}  // namespace dialog_panel_box_test

TEST_F(DialogPanelTest, TheBoxLoadsItsStylesSpriteFitsItsWidthAndAnimatesInAndOut) {
    // Builds a box with all that showing it touches: a rectangle to fit, a CanvasGroup to fade and
    // a sprite to replace. The old sprite makes it visible whether a load took effect.
    auto boxOf = [&](const std::string& name) {
        engine::GameObject* go = Child(name);
        go->AddComponent<engine::RectTransform>()->sizeDelta = {500, 100};
        go->AddComponent<engine::CanvasGroup>();
        auto* image = go->AddComponent<engine::Image>();
        image->sprite = std::make_shared<engine::Sprite>("old");
        return image;
    };
    // Replaces the fixture's bare box after Init and Reset have run, so the panel has to use the
    // current pointer when it shows a box. The replaced object stays under root and goes with it.
    panel->dialogPanelBg = boxOf("Bg");
    panel->dialogPanelBgChange = boxOf("BgChange");
    std::vector<std::shared_ptr<ui::testing::MemoryRequest>> requests;
    // Hands out a fresh request for each load and keeps it, so the index follows the order of the
    // calls: 0 for style 101, 1 for 102, 2 for 103. The request is filled in before the name is
    // checked, so a failed load has one as well.
    panel->loadSprite = [&](const std::string& name, ui::LoadRequestPtr& request) -> ui::SpritePtr {
        auto r = std::make_shared<ui::testing::MemoryRequest>();
        requests.push_back(r);
        request = r;
        // The sprite of style 103 fails to load, which drives the error path further down.
        if (name == "UI_Dialog_dialogue_imagine3") return nullptr;
        auto sprite = std::make_shared<engine::Sprite>(name, nullptr, engine::Rect{0, 0, 100, 50});
        sprite->border = {20, 0, 20, 0};
        return sprite;
    };
    // Advances the tweens alone, in ticks of 0.05 s. The small margin keeps rounding in the sum
    // from adding a tick. Callers ask for 0.55 s to be one tick past the end of a 0.5 s animation.
    auto step = [](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Tweening::Update(0.05f);
    };
    const std::vector<P> speakers{P::Left1};

    // 101: the common box gets its sprite and grows in from 0.6 over 0.5 s.
    panel->ShowDialogBox(speakers, 101, entry);
    EXPECT_EQ(panel->dialogPanelBg->sprite->name(), "UI_Dialog_dialogue_meddle_bg_9slices");
    auto* bg = panel->dialogPanelBg->gameObject();
    // The start pose is in place before any tween update, so the box is not seen at full size
    // before it grows in.
    EXPECT_FLOAT_EQ(bg->transform()->localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(bg->GetComponent<engine::CanvasGroup>()->alpha, 0);
    step(0.55f);
    EXPECT_FLOAT_EQ(bg->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(bg->GetComponent<engine::CanvasGroup>()->alpha, 1);

    // 102: the other box, its width fitted to whole middle tiles; the old request goes.
    panel->ShowDialogBox(speakers, 102, entry);
    auto* change = panel->dialogPanelBgChange->gameObject();
    EXPECT_EQ(panel->dialogPanelBgChange->sprite->name(), "UI_Dialog_dialogue_Shock02");
    // The 500 wide box meets a sprite with a 60 wide middle: 40 of borders and 7 tiles make 460.
    EXPECT_FLOAT_EQ(change->GetComponent<engine::RectTransform>()->size().x, 460);
    EXPECT_FALSE(requests[0]->released);  // the common box still holds its sprite

    // 103 without its sprite: logged, the old sprite stays and the box still animates.
    engine::ScopedLogCapture log;
    panel->ShowDialogBox(speakers, 103, entry);
    EXPECT_TRUE(log.Contains("对话框资源加载错误"));
    EXPECT_EQ(panel->dialogPanelBgChange->sprite->name(), "UI_Dialog_dialogue_Shock02");
    EXPECT_TRUE(requests[1]->released);
    // Style 103 has the longest show, 1.6 s at scale 2, so a full second covers it at scale 1.
    step(1);
    EXPECT_FLOAT_EQ(change->transform()->localScale().x, 1);

    // The close shrinks and fades the current box in 0.5 s.
    EXPECT_FLOAT_EQ(panel->RewindPlayBoxMa(), 0.5f);
    step(0.55f);
    // The last style shown was 103, so the close must pick the changed box rather than the common
    // one. It ends in the pose from which the show starts.
    EXPECT_FLOAT_EQ(change->transform()->localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(change->GetComponent<engine::CanvasGroup>()->alpha, 0);
}

// The style objects, the stems and thought dots of each side, and the plates' places.
class DialogPanelStyleTest : public DialogPanelTest {
protected:
    void SetUp() override {
        // The base comes first because it creates root and the panel. Its Init and Reset therefore
        // run before the objects below are assigned, and a test that needs the stems and dots
        // hidden has to call Reset again.
        DialogPanelTest::SetUp();
        panel->dialogPanelBgChange = Child("BgChange")->AddComponent<engine::Image>();
        panel->dialogPanelShockAngles = Child("ShockAngles");
        panel->dialogPanelImagineAngles = Child("ImagineAngles");
        for (int i = 0; i < 4; ++i) {
            panel->shockAngleObjList.push_back(Child("Shock" + std::to_string(i)));
            panel->imagineAngleObjList.push_back(Child("Imagine" + std::to_string(i)));
        }
        panel->leftStem = Child("LeftStem");
        panel->rightStem = Child("RightStem");
        panel->leftStemChange = Child("LeftStemChange");
        panel->rightStemChange = Child("RightStemChange");
        panel->leftImagine1 = Child("LeftDot1");
        panel->leftImagine2 = Child("LeftDot2");
        panel->rightImagine1 = Child("RightDot1");
        panel->rightImagine2 = Child("RightDot2");
        for (auto* plate : {panel->leftNamePanel, panel->rightNamePanel}) {
            // The x of 7 matches none of the expected places, so a plate that was not moved is
            // noticed. The y of 30 is there to prove that moving keeps it.
            plate->AddComponent<engine::RectTransform>()->anchoredPosition = {7, 30};
            plate->AddComponent<engine::Image>();
        }
        // The box animations fade through a CanvasGroup's alpha, which the base fixture's box does
        // not have.
        for (auto* box : {panel->dialogPanelBg, panel->dialogPanelBgChange}) box->gameObject()->AddComponent<engine::CanvasGroup>();
    }
    // Reads each object's own flag, so a pointer counts as shown even when its parent is hidden.
    static std::vector<bool> Active(const std::vector<engine::GameObject*>& list) {
        std::vector<bool> out;
        for (auto* go : list) out.push_back(go->activeSelf());
        return out;
    }
};

TEST_F(DialogPanelStyleTest, EachStyleShowsItsBoxAndPointerParentWithItsOwnPointers) {
    struct Case {
        int32_t style;
        bool bg, change, shock, imagine;
        const std::vector<engine::GameObject*>* pointers;
    };
    const Case cases[] = {
        {102, false, true, true, false, &panel->shockAngleObjList},
        {103, false, true, false, true, &panel->imagineAngleObjList},
        {101, true, false, false, true, &panel->commonAngleObjList},  // the pointer parents left as they were
    };
    const std::vector<P> speakers{P::Right1};  // Pos3: pointer 2
    // The order of the cases matters: 101 comes last and is expected to find the shock parent off
    // and the imagine parent on, as 103 left them.
    for (const Case& c : cases) {
        panel->ShowDialogBox(speakers, c.style, entry);
        panel->ShowSpeakerName(speakers, "Pella");
        EXPECT_EQ(panel->dialogPanelBg->gameObject()->activeSelf(), c.bg) << c.style;
        EXPECT_EQ(panel->dialogPanelBgChange->gameObject()->activeSelf(), c.change) << c.style;
        EXPECT_EQ(panel->dialogPanelShockAngles->activeSelf(), c.shock) << c.style;
        EXPECT_EQ(panel->dialogPanelImagineAngles->activeSelf(), c.imagine) << c.style;
        EXPECT_EQ(Active(*c.pointers), (std::vector<bool>{false, false, true, false})) << c.style;
        EXPECT_EQ(panel->rightNameText->text, "Pella");
    }
    // A style outside the three changes no style objects.
    panel->SetPanelObjActive(104);
    // Exactly what the 101 case left behind; an unknown style must neither hide the current box
    // nor fall back to another.
    EXPECT_TRUE(panel->dialogPanelImagineAngles->activeSelf());
    EXPECT_TRUE(panel->dialogPanelBg->gameObject()->activeSelf());
    EXPECT_FALSE(panel->dialogPanelBgChange->gameObject()->activeSelf());
}

TEST_F(DialogPanelStyleTest, ASideShowsItsStemItsDotsForImagineAndItsPlateAtTheStylesPlace) {
    struct Case {
        int32_t style;
        bool left;
        std::vector<bool> stems;  // left, right, left changed, right changed
        std::vector<bool> dots;   // left 1, 2, right 1, 2
        float leftX, rightX;
    };
    // Only 101 uses the plain stems; 102 and 103 share the changed ones, and only 103 adds the
    // dots. The plates' x depends on the style and not on the side: 150 and -200 for 102, 95 and
    // -125 for the others.
    const Case cases[] = {
        {101, true, {true, false, false, false}, {false, false, false, false}, 95, -125},
        {101, false, {false, true, false, false}, {false, false, false, false}, 95, -125},
        {102, true, {false, false, true, false}, {false, false, false, false}, 150, -200},
        {102, false, {false, false, false, true}, {false, false, false, false}, 150, -200},
        {103, true, {false, false, true, false}, {true, true, false, false}, 95, -125},
        {103, false, {false, false, false, true}, {false, false, true, true}, 95, -125},
    };
    for (const Case& c : cases) {
        // Clears the stems and dots of the previous case, so that what is active below comes from
        // this toggle alone.
        panel->Reset();
        EXPECT_EQ(Active({panel->leftStem, panel->rightStem, panel->leftStemChange, panel->rightStemChange}),
                  (std::vector<bool>{false, false, false, false}));
        // The toggles and the plate placement read the style from this field, so it can be set
        // without showing a box and starting its animation.
        panel->_boxType = c.style;
        c.left ? panel->toggleNamePanelToLeft() : panel->toggleNamePanelToRight();
        EXPECT_EQ(Active({panel->leftStem, panel->rightStem, panel->leftStemChange, panel->rightStemChange}), c.stems)
            << c.style << c.left;
        EXPECT_EQ(Active({panel->leftImagine1, panel->leftImagine2, panel->rightImagine1, panel->rightImagine2}), c.dots)
            << c.style << c.left;
        EXPECT_EQ(panel->leftNamePanel->activeSelf(), c.left);
        EXPECT_EQ(panel->rightNamePanel->activeSelf(), !c.left);
        EXPECT_EQ(panel->_nameText, c.left ? panel->leftNameText : panel->rightNameText);
        panel->changeNamePanelPos();
        // Both plates are checked in each case, since the hidden side's plate is moved as well.
        for (auto [plate, x] : {std::pair{panel->leftNamePanel, c.leftX}, std::pair{panel->rightNamePanel, c.rightX}}) {
            auto* rt = plate->GetComponent<engine::RectTransform>();
            EXPECT_EQ(rt->anchoredPosition.x, x) << c.style;
            EXPECT_EQ(rt->anchoredPosition.y, 30);  // y kept
            EXPECT_EQ(rt->localPosition().z, 0);
        }
    }
}

TEST_F(DialogPanelStyleTest, TheClosingAnimationsShrinkAndFadeTheirObjectAndTellTheirLength) {
    auto step = [](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Tweening::Update(0.05f);
    };
    engine::GameObject* box = panel->dialogPanelBgChange->gameObject();
    // The common close for the three styles, none for another.
    for (int32_t style : {101, 102, 103, 104}) {
        // Puts the box back to full size and opacity, because the previous style left it at 0.6
        // and 0. Without this the unknown style 104, which must change nothing, would be judged on
        // a leftover pose.
        box->transform()->SetLocalScale({1, 1, 1});
        box->GetComponent<engine::CanvasGroup>()->alpha = 1;
        panel->RewindPlayBoxShowAnim(box, style);
        step(0.55f);
        EXPECT_FLOAT_EQ(box->transform()->localScale().x, style == 104 ? 1.0f : 0.6f) << style;
        EXPECT_FLOAT_EQ(box->GetComponent<engine::CanvasGroup>()->alpha, style == 104 ? 1.0f : 0.0f) << style;
    }
    // The shock and imagine shows backwards, at twice the length.
    panel->speedScale = 2;
    struct Case {
        std::function<void()> rewind;
        float time;
        float plateScale, plateAlpha;  // where the plates end
    };
    const Case cases[] = {
        {[&] { panel->animShowBoxShockRewind(box); }, 1.0f, 0.0f, 0.0f},
        {[&] { panel->animShowBoxImagineRewind(box); }, 1.6f, 1.0f, 1.0f},
    };
    // A named list: the braced list of a range loop nested in another loop
    // trips the compiler's scope check.
    const std::array plates{panel->leftNamePanel, panel->rightNamePanel};
    // The box is deliberately not restored between these two cases, so the second starts from the
    // first one's end pose.
    for (const Case& c : cases) {
        for (auto* plate : plates) {
            // The shock case leaves the plates at scale 0 and alpha 0, while the imagine case must
            // not touch them. They have to start from 1 for that to show.
            plate->transform()->SetLocalScale({1, 1, 1});
            plate->GetComponent<engine::Image>()->color = {1, 1, 1, 1};
        }
        c.rewind();
        EXPECT_FLOAT_EQ(panel->_showAnimTime, c.time);
        // Checked before any tick: the imagine case inherits an alpha of 0 from the shock case, so
        // the rewind must set its own starting pose.
        EXPECT_FLOAT_EQ(box->GetComponent<engine::CanvasGroup>()->alpha, 1);
        step(c.time / 2);
        // Halfway through, the box is still above its end size, which rules out a jump straight to
        // the end and a start from the inherited 0.6.
        EXPECT_GT(box->transform()->localScale().x, 0.6f);
        step(c.time / 2 + 0.1f);
        EXPECT_FLOAT_EQ(box->transform()->localScale().x, 0.6f);
        EXPECT_FLOAT_EQ(box->GetComponent<engine::CanvasGroup>()->alpha, 0);
        for (auto* plate : plates) {
            EXPECT_FLOAT_EQ(plate->transform()->localScale().x, c.plateScale) << c.time;
            EXPECT_FLOAT_EQ(plate->GetComponent<engine::Image>()->color.a, c.plateAlpha) << c.time;
        }
    }
    // A side's close runs on its stem: the plain one for 101, the changed one otherwise.
    panel->speedScale = 1;
    for (int32_t style : {101, 102}) {
        // All four stems return to full size, so a stem that the side's close does not use must
        // still read 1 afterwards.
        for (auto* stem : {panel->leftStem, panel->leftStemChange, panel->rightStem, panel->rightStemChange})
            stem->transform()->SetLocalScale({1, 1, 1});
        panel->_boxType = style;
        panel->RemoveDialogBoxToLeft();
        // The panel has a single _boxSequence, so the left close is played out before the right
        // one begins. Each shrink must be complete within these 0.3 s, as the right stem gets no
        // more time than that.
        step(0.3f);
        panel->RemoveDialogBoxToRight();
        step(0.3f);
        const bool common = style == 101;
        EXPECT_FLOAT_EQ(panel->leftStem->transform()->localScale().x, common ? 0.6f : 1.0f);
        EXPECT_FLOAT_EQ(panel->leftStemChange->transform()->localScale().x, common ? 1.0f : 0.6f);
        EXPECT_FLOAT_EQ(panel->rightStem->transform()->localScale().x, common ? 0.6f : 1.0f);
        EXPECT_FLOAT_EQ(panel->rightStemChange->transform()->localScale().x, common ? 1.0f : 0.6f);
    }
}

}  // namespace
}  // namespace story
