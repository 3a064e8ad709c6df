/*
 * Drives the dialog screen's controller by hand with rows made in the tests, and checks its
 * stages, sounds, texts, button callbacks and log lines. The fixture builds one object tree
 * holding the controller, the panel and the text animation, and Run() advances the three together
 * in small frames, so the timings checked are counted in frames. The tests take the dialog
 * module's part: they move the block on, call DoSayAsync and own the two position maps passed to
 * it. Sounds of the controller and the panel land in one list, which lets a test check their
 * order.
 */
#include "story/dialogs/dialog_controller.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "services/files/testing/scratch_user_data.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_colour_plate_controller.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/text_ani.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/localisation_services.h"

namespace story {
namespace {

using P = DialogViewNpcPosition;

class DialogControllerTest : public engine::testing::EngineTest {
protected:
    // The language manager reads its stored choice from the test's own account folder.
    files::testing::ScratchUserData userData_;
    // The language is fixed before the components are made, so the texts don't depend on a stored
    // choice. The panel's Init comes after its text object, text and sound hook are in place.
    void SetUp() override {
        EngineTest::SetUp();
        Global::Singleton::GetInstance<Localisation::LanguageManager>()->language = Localisation::Language::EN;
        root = engine::GameObject::Create("Dialog");
        controller = root->AddComponent<DialogController>();
        panel = root->AddComponent<DialogPanelController>();
        panel->textObj = engine::GameObject::Create("Text");
        panel->textObj->transform()->SetParent(root->transform(), false);
        panel->textObj->AddComponent<engine::RectTransform>()->sizeDelta = {400, 100};
        panel->storyText = panel->textObj->AddComponent<engine::Text>();
        ani = panel->textObj->AddComponent<TextAni>();
        ani->Awake();
        panel->playSoundEffect = [this](int32_t id) { sounds.push_back(id); };
        panel->Init();
        controller->dialogPanelController = panel;
        controller->dialogColourPlateController = root->AddComponent<DialogColourPlateController>();
        controller->playSoundEffect = [this](int32_t id) { sounds.push_back(id); };
        auto row = std::make_shared<DialogEntryData>();
        row->speakerNameList = {"Pella"};
        row->dialogBoxStyle = 101;
        // The same row stands twice, so the second line has the speaker and box style of the first
        // and needs no new box.
        block = std::make_unique<DialogBlock>(0, 5, DialogEntryList{row, row});
    }
    void TearDown() override {
        // Destroying the root takes the components with it, so the raw pointers of the fixture
        // must not be used after this. The language manager goes last, and the next test gets a
        // new one.
        block.reset();
        engine::Object::DestroyImmediate(root);
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
    }
    // Frames of 0.05 s for `seconds`.
    void Run(float seconds) {
        // The added half rounds to the nearest frame despite float error: 0.35 s gives 7.5, cut to
        // 7 frames, and 0.25 s gives 5.
        for (int i = 0; i < static_cast<int>(seconds * 20 + 0.5f); ++i) {
            // The controller goes first, so what it starts in a frame is already advanced by the
            // panel and the text animation in that same frame.
            controller->Step(0.05f);
            panel->Step(0.05f);
            ani->Step(0.05f);
        }
    }
    engine::GameObject* root = nullptr;
    DialogController* controller = nullptr;
    DialogPanelController* panel = nullptr;
    TextAni* ani = nullptr;
    std::unique_ptr<DialogBlock> block;
    std::vector<int32_t> sounds;
    DialogPositionNpcMap last, curr;
    std::vector<P> speakers{P::Left1};
};

TEST_F(DialogControllerTest, AFirstLineEntersInStagesAndALaterLineAtOnce) {
    // A new block stands before its first line, so next() has to run before current() is read.
    block->next();
    controller->DoSayAsync(block->current(), speakers, "hello", last, curr);
    // Checked before any frame has run: the sound belongs to the DoSayAsync call itself.
    EXPECT_EQ(sounds, std::vector<int32_t>{DialogController::FirstLineSound});
    EXPECT_EQ(controller->stage, DialogPresentationStage::ShowNpc);
    // The box comes after 0.3 s.
    Run(0.25f);
    EXPECT_EQ(panel->_boxType, 0);
    // Two more frames bring the total to 0.35 s, just past the 0.3 s wait.
    Run(0.1f);
    EXPECT_EQ(panel->_boxType, 101);
    EXPECT_EQ(controller->stage, DialogPresentationStage::Text);
    // The box animates 0.5 s, then the talk sound and the one-line reveal.
    Run(1.6f);
    EXPECT_EQ(controller->stage, DialogPresentationStage::Over);
    EXPECT_EQ(sounds, (std::vector<int32_t>{DialogController::FirstLineSound, DialogPanelController::TalkSound}));
    EXPECT_EQ(panel->storyText->text, "hello");
    block->next();
    // The same box: the next line's text starts in the same frame.
    controller->DoSayAsync(block->current(), speakers, "again", last, curr);
    EXPECT_EQ(panel->storyText->text, "again");
}

TEST_F(DialogControllerTest, TheNamePlateShowsTheCharactersTextOrItsRawName) {
    panel->leftNamePanel = engine::GameObject::Create("LeftName");
    panel->leftNamePanel->transform()->SetParent(root->transform(), false);
    panel->leftNameText = panel->leftNamePanel->AddComponent<engine::Text>();
    auto* box = engine::GameObject::Create("Bg");
    box->transform()->SetParent(root->transform(), false);
    panel->dialogPanelBg = box->AddComponent<engine::Image>();  // without a box the plate is not touched
    struct Case {
        std::string speaker, dogName, shown;
    };
    // The speaker position is Left1 in each case, so the left plate is the one to read.
    const Case cases[] = {
        {"MyDog", "Bo", "Bo"},        // the character's text
        {"MyDog", "  ", "MyDog"},     // a blank text keeps the raw name
        {"Pella", "Bo", "Pella"},     // a name without a text
    };
    for (const Case& c : cases) {
        // The hook refers to the loop's case, so it is replaced on each pass and must be reset
        // before the test returns.
        Localisation::Services().dogName = [&c] { return c.dogName; };
        auto row = std::make_shared<DialogEntryData>();
        // A std::string doesn't turn into the row's pmr text implicitly; emplace_back makes the
        // explicit conversion that push_back would refuse.
        row->speakerNameList.emplace_back(c.speaker);
        row->dialogBoxStyle = 101;
        DialogBlock one(0, 5, DialogEntryList{row});
        one.next();
        controller->DoSayAsync(one.current(), speakers, "hello", last, curr);
        Run(0.35f);
        EXPECT_EQ(panel->leftNameText->text, c.shown) << c.speaker << " / '" << c.dogName << "'";
        // `one` lives for this pass only. The 40 frames after the stop outlast the 0.3 s wait and
        // the 0.5 s box animation, so the next case doesn't start in the middle of them.
        controller->StopAnimation();
        Run(2);
    }
    Localisation::ResetServices();
}

TEST_F(DialogControllerTest, ButtonsFollowTheTextStateAndSkipWaitsForItsDelay) {
    int next = 0, skip = 0, all = 0;
    controller->onNextClickCallback = [&] { ++next; };
    controller->onSkipClickCallback = [&] { ++skip; };
    controller->onSkipClickAllCallback = [&] { ++all; };
    // No time has passed yet, so the click is dropped; 12 frames of 0.05 s then reach
    // CanSkipDelay, 0.6 s.
    controller->onSkipClick();
    EXPECT_EQ(skip, 0);
    Run(0.6f);
    controller->onSkipClick();
    controller->OnSkipAllClick();
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(all, 1);
    block->next();
    controller->DoSayAsync(block->current(), speakers, "hello", last, curr);
    Run(0.9f);  // the reveal has run a while
    // The first click during the reveal is spent on the text: the callback isn't called and the
    // state becomes 3. The second click gets through to the callback.
    controller->onNextClick();
    EXPECT_EQ(next, 0);
    EXPECT_EQ(panel->ChangeState(), 3);
    controller->onNextClick();
    EXPECT_EQ(next, 1);
}

TEST_F(DialogControllerTest, TheClosingSequenceTracesItsStepsAndStopsWhenAsked) {
    // The block stays on this line for the three cases, since a closing without a current line
    // ends at once.
    block->next();
    struct Case {
        float stopAt;  // seconds into the sequence; negative: never
        std::vector<std::string> trace;
    };
    // Used as a filter as well: lines without this prefix are ignored, and whatever the log puts
    // before it is cut off.
    const std::string p = "DialogController.PlayRemoveAnimAsync ";
    const std::vector<std::string> head = {p + "begin", p + "StopAnimation", p + "RewindPlayBoxMa begin",
                                           p + "RewindPlayBoxMa wait t: 0.500000", p + "RewindPlayBoxMa end"};
    auto with = [&](std::vector<std::string> tail) {
        auto all = head;
        for (auto& t : tail) all.push_back(p + t);
        return all;
    };
    // A stop request isn't obeyed at once but at the next check. The one made at 0.2 s still lets
    // the 0.5 s box rewind finish, so its trace holds the whole head; the one made at 0.9 s ends
    // the sequence before PlayQuitAnimation.
    const Case cases[] = {
        {-1, with({"PlayLeaveAnim", "DestroyExpression", "wait 0.25", "PlayQuitAnimation", "wait1 0.3", "end"})},
        {0.2f, with({"end stopRemoveAnim: true"})},
        {0.9f, with({"PlayLeaveAnim", "DestroyExpression", "wait 0.25", "end stopRemoveAnim 1: true"})},
    };
    for (const Case& c : cases) {
        // A value other than 0 makes the emptying visible, and it is set again because an earlier
        // case may have zeroed it.
        curr[P::Left1] = 7;
        // Saying a line is what gives the controller the maps that its closing sequence empties.
        // The log capture starts after it, so the trace holds the closing alone.
        controller->DoSayAsync(block->current(), speakers, "hello", last, curr);
        engine::ScopedLogCapture log;
        controller->PlayRemoveAnimAsync(BlackBorder::EndBlackBorder, block.get());
        EXPECT_TRUE(controller->inEndAnim);
        // The 3 s bound makes a sequence that never finishes fail the checks instead of hanging
        // the test.
        for (float t = 0; controller->busy() && t < 3; t += 0.05f) {
            // The window is one frame wide, with a small tolerance for the summed floats: for 0.2
            // it holds just the pass where t is about 0.2. A wider one could raise the flag again
            // after the sequence has cleared it.
            if (c.stopAt >= 0 && t >= c.stopAt - 1e-4f && t < c.stopAt + 0.05f - 1e-4f) controller->stopRemoveAnim = true;
            Run(0.05f);
        }
        std::vector<std::string> trace;
        for (const auto& l : log.Lines())
            if (l.text.find(p) != std::string::npos) trace.push_back(l.text.substr(l.text.find(p)));
        EXPECT_EQ(trace, c.trace) << c.stopAt;
        // Both flags are down after a full run and after a stopped one, so the next closing
        // doesn't inherit a stop request.
        EXPECT_FALSE(controller->inEndAnim);
        EXPECT_FALSE(controller->stopRemoveAnim);
        // Past the box's closing the stage is emptied, keeping its positions.
        EXPECT_EQ(curr.Get(P::Left1, -1), c.stopAt >= 0 && c.stopAt < 0.5f ? 7 : 0) << c.stopAt;
    }
    // A block past its lines closes at once.
    engine::ScopedLogCapture log;
    // Without lines there is no current one from the start, so the call ends without queuing a
    // step and no frame is needed.
    DialogBlock empty(0, 5, {});
    controller->PlayRemoveAnimAsync(BlackBorder::StartBlackBorder, &empty);
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(log.Contains("end hasCurrent(): false"));
}

}  // namespace
}  // namespace story
