/*
 * Plays small dialogs through a real module and screen, with tables written to a test folder and
 * time stepped by hand. One test follows two lines from start to finish, one checks the layout
 * against the registered kinds and fields, and one reads what the screen shows for a line with a
 * picture and for the next without. The tests that play a dialog load its table, create the block,
 * hand the screen's controller to the module and connect the click callback before entering the
 * clip.
 */
#include "story/dialogs/dialog_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"
#include "services/files/testing/scratch_user_data.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_colour_plate_controller.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/text_ani.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

// The screen a module's dialog plays on: each line is heard as it starts,
// the box waits for its tap once the page is out, and the dialog's end is
// told once with its id.
class DialogScreenTest : public engine::testing::EngineTest {
protected:
    // The language manager reads its stored choice from the test's own account folder.
    files::testing::ScratchUserData userData_;
    void SetUp() override {
        EngineTest::SetUp();
        // The bus must be in place before a test builds a screen, because the screen's constructor
        // registers its HideDialog observer on the current instance.
        Core::Event::EventManager::Instance(&bus);
        UserDataManager::Instance().ResetForTests();
        // An NPC's id is the code of its name's first letter, so "A/x" gives 65 and "B/x" gives
        // 66. An empty name gives 0, the id the stage code treats as nobody.
        module.SetNpcIdByName([](const std::string& n) { return n.empty() ? 0 : static_cast<int32_t>(n[0]); });
        // Key "a" turns into "text a", so the expected strings show which table row was spoken.
        module.services.languageText = [](int32_t, const std::string& key) { return "text " + key; };
    }
    void TearDown() override {
        // The module stops while the bus is still installed; the instance is then cleared, since
        // the bus is a member and dies with the fixture.
        module.OnStop();
        Core::Event::EventManager::Instance(nullptr);
    }
    bool StepUntilWaiting(DialogScreen& screen) {
        // Capped at 600 steps of 1/30, which is 20 seconds of dialog time, so a line that gets
        // stuck fails the test instead of hanging it.
        for (int i = 0; i < 600 && !screen.waiting(); ++i) screen.Step(1.0f / 30);
        return screen.waiting();
    }
    Core::Event::EventManager bus;
    // Declared before the module, which is constructed from this folder's manager and, in reverse
    // order, destroyed before it.
    tables::testing::TableFolder folder;
    DialogModule module{folder.manager};
};

TEST_F(DialogScreenTest, ItShowsEachLineWaitsForTheTapAndTellsTheDialogsEnd) {
    std::vector<std::string> heard;
    std::vector<int32_t> finished;
    DialogScreen::Hooks hooks;
    // Records the entry's index with its text, so both the order and the content of the lines are
    // checked.
    hooks.onSay = [&heard](DialogEntry& entry, const std::vector<DialogViewNpcPosition>&, const std::string& text,
                           DialogPositionNpcMap&) { heard.push_back(std::to_string(entry.index) + " " + text); };
    hooks.onFinished = [&finished](int32_t dialog) { finished.push_back(dialog); };
    DialogScreen screen(module, hooks);
    ASSERT_NE(screen.root(), nullptr);
    EXPECT_EQ(screen.root()->name(), "DialogView");
    ASSERT_NE(screen.panel(), nullptr);
    EXPECT_FALSE(screen.waiting()) << "nothing said yet";

    // Both rows share one DialogId, which makes them two lines of a single dialog, with speaker
    // and listener swapped in the second.
    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                  R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"], "ListenerName": ["B/x"]},
                                     {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"], "ListenerName": ["A/x"]})");
    module.GetEntitiesAsync(1010100501);
    module.CreateDialogBlock(1, 1010100501);
    // The module shows its lines through this controller, so it is set before OnEnterClip starts
    // the first one.
    module.dialogController = screen.controller();
    // The screen's script takes the box's taps to the module.
    screen.controller()->onNextClickCallback = [this] { module.OnNextClick(); };
    module.OnEnterClip();
    ASSERT_TRUE(StepUntilWaiting(screen));
    EXPECT_EQ(heard, std::vector<std::string>{"0 text a"});
    screen.Tap();
    EXPECT_FALSE(screen.waiting()) << "the tap took the page";
    ASSERT_TRUE(StepUntilWaiting(screen));
    EXPECT_EQ(heard, (std::vector<std::string>{"0 text a", "1 text b"}));
    // The last page being fully out does not end the dialog; that takes the tap that follows.
    EXPECT_FALSE(screen.TakeFinished());
    screen.Tap();
    // The end is allowed some steps to arrive, at most 300, or 10 seconds.
    for (int i = 0; i < 300 && finished.empty(); ++i) screen.Step(1.0f / 30);
    EXPECT_EQ(finished, std::vector<int32_t>{1010100501});
    EXPECT_TRUE(screen.TakeFinished());
    EXPECT_FALSE(screen.TakeFinished()) << "told once";
}

// The screen's layout loads strictly: every kind and field it names is registered.
TEST_F(DialogScreenTest, TheLayoutLoadsStrictlyWithTheBoxAndPictureLayerWired) {
    // Called directly because the strict check below runs before any screen in this test has been
    // constructed.
    RegisterDialogScreenKinds();
    // Strictness is global state, so the old value is put back for other tests. The checks in
    // between are EXPECTs, which lets a failed one still reach the restore.
    const bool strict = engine::TemplateNames::Strict();
    engine::TemplateNames::SetStrict(true);
    nlohmann::json tree = DialogScreen::Template();
    EXPECT_NO_THROW(engine::CheckObjectTree(tree, "DialogView"));
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors, "DialogView");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    engine::TemplateNames::SetStrict(strict);
    DialogScreen screen(module);
    DialogPanelController* panel = screen.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(screen.colourPlate(), nullptr);
    EXPECT_NE(screen.colourPlate()->backGround, nullptr);
    EXPECT_EQ(panel->commonAngleObjList.size(), 4u);
    EXPECT_EQ(panel->shockAngleObjList.size(), 4u);
    EXPECT_EQ(panel->imagineAngleObjList.size(), 4u);
    ASSERT_NE(panel->leftNameText, nullptr) << "the plate's text, found inside its first child";
    // The layout's path names the holder "LeftNamePanel"; after construction the field refers to
    // the plate inside it.
    EXPECT_EQ(panel->leftNamePanel->name(), "LeftPlate");
    EXPECT_EQ(panel->rightNameText->gameObject()->name(), "RightName");
    auto* reveal = panel->textObj->GetComponent<TextAni>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->lines.size(), 2u) << "a cover over each of the box's lines";
}

// In a dialog the speaker's plate shows on its side with the box of the line's
// style and its pointer, and a line with a picture that wants the backdrop raises it.
TEST_F(DialogScreenTest, ALineShowsItsPlateOnTheSpeakersSideAndAPictureRaisesTheBackdrop) {
    // The rows work together by id and name: the first line's DialogImage 1 is the "Porch"
    // picture, and its EnterAnim 1 and LeaveAnim 2 are that picture's "open" and "close". The
    // second line names no picture.
    storyworld::testing::PutTable(folder, "DialogAnimTable", DialogModule::DialogAnimLocation,
                                  R"({"ID": 1, "Name": "Porch", "Anim": "open"}, {"ID": 2, "Name": "Porch", "Anim": "close"})");
    storyworld::testing::PutTable(folder, "DialogImageTable", DialogModule::DialogImageLocation,
                                  R"({"ID": 1, "Name": "Porch", "Path": "Art/Pic", "HasBackGround": true})");
    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                  R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"], "ListenerName": ["B/x"],
                                      "DialogBoxStyle": 101, "DialogImage": [1], "EnterAnim": [1], "LeaveAnim": [2]},
                                     {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"], "ListenerName": ["A/x"],
                                      "DialogBoxStyle": 102})");
    DialogScreen screen(module);
    module.GetEntitiesAsync(1010100501);
    DialogBlock& block = module.CreateDialogBlock(1, 1010100501);
    auto* picture = engine::GameObject::Create("Porch");
    picture->AddComponent<engine::Animator>()->AddState("open", 1.0f, 0);
    picture->SetActive(false);
    // Every line's entry gets the object under the key "Porch", the Name used in the tables.
    for (int i = 0; i < block.count(); ++i) block.entry(i).obj["Porch"] = {picture, true};
    module.dialogController = screen.controller();
    screen.controller()->onNextClickCallback = [this] { module.OnNextClick(); };
    module.OnEnterClip();
    ASSERT_TRUE(StepUntilWaiting(screen));
    DialogScreen::Look look = screen.look();
    EXPECT_EQ(look.plateSide, "left");
    EXPECT_EQ(look.plateName, "A");
    EXPECT_EQ(look.box, "UI_Dialog_dialogue_meddle_bg_9slices");
    // The left speaker uses the first of the left pair of pointers; the right speaker further down
    // uses 3, the first of the right pair.
    EXPECT_EQ(look.pointers, std::vector<int32_t>{1});
    // This is the alpha the backdrop is heading for, so the check does not depend on how far the
    // fade has come.
    EXPECT_FLOAT_EQ(look.backdrop, 1);
    for (engine::GameObject* cover : screen.panel()->textObj->GetComponent<TextAni>()->lines)
        EXPECT_FALSE(cover->activeSelf()) << "the reveal took its cover off";
    screen.Tap();
    ASSERT_TRUE(StepUntilWaiting(screen));
    // A look is a snapshot, so it has to be taken again after the tap.
    look = screen.look();
    EXPECT_EQ(look.plateSide, "right");
    EXPECT_EQ(look.plateName, "B");
    EXPECT_EQ(look.box, "UI_Dialog_dialogue_Shock02");
    EXPECT_EQ(look.pointers, std::vector<int32_t>{3});
    EXPECT_FLOAT_EQ(look.backdrop, 0) << "the picture left with its line";
    // The test created the picture outside the screen's tree, so the screen's destructor would not
    // remove it.
    engine::Object::DestroyImmediate(picture);
}

}  // namespace
}  // namespace story
