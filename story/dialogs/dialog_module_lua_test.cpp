// Scripts open the dialog screen when a dialog starts, route its buttons to
// the module and finish the dialog when the screen closes.

#include "story/dialogs/dialog_module_lua.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_entry_data.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/dialog_screen.h"
#include "storyworld/testing/config_tables.h"
#include "ui/framework/ui_lua_bindings.h"

namespace story {
namespace {
namespace dialog_module_lua_test {

// Both listeners look up the global `screen` when they run, not when they are added, so a test can
// point them at another screen by setting that global again. A border of 0 or more means the
// dialog ran to its end, and the script answers with OnFinish; the -1 that a stop gives is only
// recorded. `hides` and the listener ids are globals because later chunks read, reset or remove
// them.
constexpr const char* kDialogLuaDriver = R"(
    local DM, DC = CS.DialogModule, CS.DialogController
    hides = {}
    showListener = DM.AddShowListener(function()
        local c = DC.Get(screen)
        c.onNextClickCallback = function() DM.OnNextClick() end
        c.onSkipClickCallback = function() DM.OnSkipClick() end
        DM.dialogController = c
    end)
    hideListener = DM.AddHideListener(function(blackBorder)
        hides[#hides + 1] = blackBorder
        if blackBorder >= 0 then DM.OnFinish() end
    end)
)";

// Runs the real module, event bus and Lua environment around a bare DialogController, with sound,
// analytics and translation stubbed. SetUp has to install the bindings before the driver chunk
// runs, since that chunk uses CS.DialogModule at once. Each test then sets its own callbacks and
// starts a dialog.
class DialogModuleLuaTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        UserDataManager::Instance().ResetForTests();
        // The key comes back as the text, so a line's words are its Language value in the table.
        module.services.languageText = [](int32_t, const std::string& key) { return key; };
        module.services.sendFtue = [](const std::string&) {};
        screen = engine::GameObject::Create("DialogView");
        controller = screen->AddComponent<DialogController>();
        controller->playSoundEffect = [](int32_t) {};
        ui::InstallUIBindings(lua);
        InstallDialogBindings(lua, [this]() -> DialogModule& { return module; });
        lua.Global().Set(std::string("screen"), screen);
        lua.DoString(kDialogLuaDriver);
        // Three rows with one DialogId make one dialog of three lines, indexes 0 to 2 in row
        // order.
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                      R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"]},
                                         {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"]},
                                         {"DialogId": 1010100501, "Language": "c", "SpeakerName": ["A/x"]})");
    }
    // The order matters. The listeners go first so that the stop below no longer reaches the
    // script, the stop runs while the bus is still installed because it raises the hide event
    // there, and the module lets go of the controller before the screen that owns it is destroyed.
    void TearDown() override {
        lua.DoString("CS.DialogModule.RemoveListener(showListener) CS.DialogModule.RemoveListener(hideListener)");
        module.OnStop();
        module.dialogController = nullptr;
        engine::Object::DestroyImmediate(screen);
        Core::Event::EventManager::Instance(nullptr);
    }
    // Copies the script's list out as separate return values, one per hide in the order they came;
    // with no hides the result is an empty vector.
    std::vector<int64_t> Hides() {
        auto r = lua.DoString("local out = {} for i, v in ipairs(hides) do out[i] = v end return table.unpack(out)");
        std::vector<int64_t> out;
        for (const auto& v : r) out.push_back(v.AsInteger());
        return out;
    }
    // Members are destroyed in reverse order, so the Lua environment goes before the module its
    // bindings refer to, and the module before the table folder and the bus.
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    DialogModule module{folder.manager};
    Lua::Env lua;
    engine::GameObject* screen = nullptr;
    DialogController* controller = nullptr;
    std::vector<int32_t> says;
    int finished = 0;
};

TEST_F(DialogModuleLuaTest, TheScriptOpensTheScreenRoutesTheButtonsAndFinishes) {
    struct Case {
        bool skip;                  // skip on the second line, past the skip delay
        std::vector<int32_t> says;  // the lines that started
    };
    const Case cases[] = {{false, {0, 1, 2}}, {true, {0, 1}}};
    for (const Case& c : cases) {
        module.OnStop();  // clears the callbacks and closes the screen of the case before
        module.dialogController = nullptr;
        // Emptied after the stop, because stopping a module that still has a block adds a -1 to
        // this list.
        lua.DoString("hides = {}");
        says.clear();
        finished = 0;
        module.onSay = [this](int32_t i) { says.push_back(i); };
        module.onDialogFinish = [this] { ++finished; };
        module.GetEntitiesAsync(1010100501);
        module.CreateDialogBlock(1, 1010100501);
        module.blackBorder = BlackBorder::EndBlackBorder;
        module.OnEnterClip();
        // Only the script's show listener sets this pointer, so a match proves that the opening
        // event reached Lua. It is an assertion because the clicks below go through the screen's
        // callbacks, which the same listener fills in.
        ASSERT_EQ(module.dialogController, controller) << "the script opened the screen";
        controller->onNextClick();
        if (c.skip) {
            // A skip click before this delay has passed is ignored, so the screen's clock is moved
            // forward by exactly that much first.
            controller->Step(DialogController::CanSkipDelay);
            controller->onSkipClick();
        } else {
            controller->onNextClick();
            controller->onNextClick();
        }
        EXPECT_EQ(says, c.says) << c.skip;
        // Exactly one hide, carrying the border set on the module before the clip; the finish
        // count below then shows that the script answered it once.
        EXPECT_EQ(Hides(), std::vector<int64_t>{static_cast<int64_t>(BlackBorder::EndBlackBorder)}) << c.skip;
        EXPECT_EQ(finished, 1) << c.skip;
    }
    // A stop closes the screen without a finish.
    lua.DoString("hides = {}");
    // The module still holds its block after a finish, so this stop raises one more hide. It
    // carries no border, which the script sees as -1.
    module.OnStop();
    EXPECT_EQ(Hides(), std::vector<int64_t>{-1});
}

// Scripts read and write a line and its record in place; lists cross as tables written back whole.
TEST_F(DialogModuleLuaTest, AScriptReadsAndWritesALineAndItsRecord) {
    module.GetEntitiesAsync(1010100501);
    module.CreateDialogBlock(1, 1010100501);
    ASSERT_NE(module.DialogBlockEntry(), nullptr);
    // C++ entries count from 0, so this is the second row: speaker B, language "b".
    DialogEntry& line = module.DialogBlockEntry()->entry(1);
    ASSERT_NE(line.data, nullptr);
    // The test keeps its own pointer to this step to see later whether the script wrote to this
    // object or to a copy.
    auto step = std::make_shared<DialogAnimData>();
    step->name = "pic";
    line.data->enterAnimData.push_back(step);
    line.data->picObjData.push_back(DialogPicObjData{"pic", "", "", "", {1, 2, 3}, {}, 0.5f, true});
    // Starts with a record of its own, which the script replaces with the first line's.
    DialogEntry other(1, 1010100501, 0, std::make_shared<DialogEntryData>());
    lua.Global().Set(std::string("line"), &line);
    lua.Global().Set(std::string("other"), &other);
    // The values are gathered into `read` before the first write, so the joined string shows the
    // state before the changes. Booleans and nils go through tostring because table.concat takes
    // only strings and numbers. The picture list is changed as a local table and assigned back,
    // since changing that table alone would not reach the record.
    auto r = lua.DoString(R"(
        local d = line.data
        local read = {d.speakerNameList[1], d.postTaskCount, line.dialogId, line.index, d.language,
                      d.enterAnimData[1].name, d.picObjData[1].offset.y, tostring(d.picObjData[1].hasBackGround),
                      tostring(line:GetObjSprite("none")), tostring(line:GetObjAsset("none").gameObject)}
        d.dialogBoxStyle = 103
        d.speakerNameList = {"Ann", "Bo"}
        d.popTasks = {7, 8}
        d.language = "hello"
        d.enterAnimData[1].anim = "wave"
        local pics = d.picObjData
        pics[1].size = 2
        d.picObjData = pics
        line.index = 9
        other.data = d
        return table.concat(read, "|"), d.postTaskCount
    )");
    ASSERT_EQ(r.size(), 2u);
    // Lua lists count from 1, so speakerNameList[1] is the first name, "B", and offset.y is the 2
    // of {1, 2, 3}, printed as a float.
    EXPECT_EQ(r[0].AsString(), "B|0|1010100501|1|b|pic|2.0|true|nil|nil");
    // Follows popTasks: 0 before the write, 2 once the script has assigned {7, 8}.
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_EQ(line.data->dialogBoxStyle, 103);
    ASSERT_EQ(line.data->speakerNameList.size(), 2u);
    EXPECT_EQ(line.data->speakerNameList[1], "Bo");
    EXPECT_EQ(line.data->popTasks, (DialogList<int32_t>{7, 8}));
    EXPECT_EQ(line.data->language, "hello");
    EXPECT_EQ(step->anim, "wave");  // the step itself, not a copy
    EXPECT_EQ(line.data->picObjData.at(0).size, 2.0f);
    // The script changed only the size, so the offset has to survive the trip out to a table and
    // back.
    EXPECT_EQ(line.data->picObjData.at(0).offset.z, 3.0f);
    EXPECT_EQ(line.index, 9);
    // Compares pointers: both lines now share one record, so a later write through either shows in
    // both.
    EXPECT_EQ(other.data, line.data);
}

// The dialog screen module the story scripts share (assets/story/Lua/DialogScreen.lua), over its frames.
TEST_F(DialogModuleLuaTest, TheSharedScreenModuleTapsAfterItsFramesSkipsWhenAskedAndFinishes) {
    // Checked before use, since building a std::string from a null pointer is undefined.
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "TESSILY_SOURCE_DIR names the source tree";
    std::string source;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(root) + "/assets/story/Lua/DialogScreen.lua", source));
    lua.Global().Set(std::string("screenSource"), source);
    // The fixture's listeners are removed so that the shared module alone routes the buttons and
    // finishes the dialog; two sets would both act on each event. The ids become 0 so that
    // TearDown does not pass ids that were already removed. Filling package.preload lets `require`
    // find the module without a search path, and `assert` turns a syntax error in the source into
    // a failure here.
    lua.DoString("CS.DialogModule.RemoveListener(showListener) CS.DialogModule.RemoveListener(hideListener) "
                 "showListener, hideListener = 0, 0 "
                 "package.preload.DialogScreen = assert(load(screenSource, '@DialogScreen.lua'))");
    struct Case {
        const char* frames;
        std::vector<int32_t> says;
    };
    // The frames are 1/30 second long, so 20 of them are about 0.67 seconds and 5 about 0.17, on
    // either side of the skip delay.
    const Case cases[] = {
        {"{next = 3}", {0, 1, 2}},
        // Skip 20 frames in, past the skip delay, while the first line still plays.
        {"{next = 40, skip = 20}", {0}},
        // A skip before the delay does nothing.
        {"{next = 3, skip = 5}", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        module.OnStop();
        module.dialogController = nullptr;
        says.clear();
        finished = 0;
        // Each case gets a fresh screen, so no clock or callback carries over from the one before.
        engine::GameObject* view = engine::GameObject::Create("DialogView");
        auto* screenController = view->AddComponent<DialogController>();
        screenController->playSoundEffect = [](int32_t) {};
        lua.Global().Set(std::string("caseScreen"), screenController);
        // The case's text is pasted in as a Lua table. This also makes the global `screen` the
        // module's own object instead of a game object, which the loop below drives through
        // frame().
        lua.DoString(std::string("screen = require('DialogScreen').start(") + c.frames + ", caseScreen)");
        module.onSay = [this](int32_t i) { says.push_back(i); };
        module.onDialogFinish = [this] { ++finished; };
        module.GetEntitiesAsync(1010100501);
        module.CreateDialogBlock(1, 1010100501);
        module.blackBorder = BlackBorder::EndBlackBorder;
        module.OnEnterClip();
        EXPECT_EQ(module.dialogController, screenController) << c.frames;
        // Time moves on the screen first, then the script sees the frame. The limit of 600 frames,
        // 20 seconds of play, makes a dialog that gets stuck fail the checks below instead of
        // hanging the run.
        for (int frame = 0; frame < 600 && finished == 0; ++frame) {
            screenController->Step(1.0f / 30);
            lua.DoString("screen:frame()");
        }
        EXPECT_EQ(says, c.says) << c.frames;
        EXPECT_EQ(finished, 1) << c.frames;
        EXPECT_FALSE(lua.DoString("return screen:isOpen()")[0].AsBool()) << c.frames;
        lua.DoString("screen:stop()");
        // Cleared before the view is destroyed, or the module would keep a pointer to a dead
        // controller into the next case's OnStop.
        module.dialogController = nullptr;
        engine::Object::DestroyImmediate(view);
    }
    // Frames that are no whole number above 0 are refused at the start.
    EXPECT_THROW(lua.DoString("require('DialogScreen').start({next = 0}, caseScreen)"), Lua::LuaException);
}

// The module's and the screen controller's faces: each member called once from
// a script on the game's dialog screen, with what it must give.
TEST_F(DialogModuleLuaTest, ScriptsReachEveryMemberOfTheModuleAndTheScreenController) {
    storyworld::testing::PutTable(folder, "DialogImageTable", DialogModule::DialogImageLocation,
                                  R"({"ID": 1, "Name": "Porch", "Path": "Art/Pic", "Image": "porch.png", "ImagePath": "Art/Tex"})");
    // Takes the place of the rows SetUp stored under the same file, so it has to come before the
    // script loads the dialog. DialogImage 1 refers to the picture row with ID 1 above.
    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                  R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"], "ListenerName": ["B/x"],
                                      "DialogImage": [1], "DialogBoxStyle": 101},
                                     {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"], "ListenerName": ["A/x"]})");
    DialogScreen view(module);
    view.controller()->playSoundEffect = [](int32_t) {};
    // The show listener reads this global when the dialog opens, so the driver now works on the
    // full screen; the fixture's bare one stays for TearDown to destroy.
    lua.Global().Set(std::string("screen"), view.root());
    // `check` collects mismatches instead of raising, so one run reports them all. The picture
    // paths show how the row is put together: Path "Art/Pic" and Name "Porch" give
    // Assets/Art/Pic/Porch.prefab, while ImagePath and Image give the other. Fails, Said and
    // Finished are globals because the later chunks are separate and would not see locals.
    // OnEnterClip has to come before the controller checks, as opening the screen is what sets
    // DM.dialogController.
    lua.DoString(R"(
        Fails = {}
        function check(what, got, want)
            if got ~= want then Fails[#Fails + 1] = what .. ": " .. tostring(got) .. " not " .. tostring(want) end
        end
        local DM, DC, P = CS.DialogModule, CS.DialogController, CS.DialogViewNpcPosition
        check("DialogViewNpcPosition", P.Right2, 5)
        check("GetSpeakerNamePath", DM.GetSpeakerNamePath("Pella/smile"), "Pella_smile")
        check("GetExpression2DNamePath", DM.GetExpression2DNamePath("Happy"), "Assets/ArtAssetBuild/Bubble2D/Happy")
        check("GetExpression3DNamePath", DM.GetExpression3DNamePath("Happy"), "Assets/ArtAssetBuild/Bubble3D/Happy")
        local rows = DM.GetEntitiesAsync(1010100501)
        check("GetEntitiesAsync", #rows, 2)
        local pic = rows[1].picObjData[1]
        check("GetDialogNamePath", DM.GetDialogNamePath(pic), "Assets/Art/Pic/Porch.prefab")
        check("GetDialogImagePath", DM.GetDialogImagePath(pic), "Assets/Art/Tex/porch.png")
        Said = {}
        DM.onSay = function(i) Said[#Said + 1] = i end
        Finished = 0
        DM.onDialogFinish = function() Finished = Finished + 1 end
        DM.blackBorder = 2
        check("blackBorder", DM.blackBorder, 2)
        DM.stopEnterDialog = true
        check("stopEnterDialog", DM.stopEnterDialog, true)
        DM.stopEnterDialog = false
        local block = DM.CreateDialogBlock(1, 1010100501)
        check("CreateDialogBlock", block.count, 2)
        check("DialogBlockEntry", DM.DialogBlockEntry.count, 2)
        DM.OnEnterClip()
        local c = DC.Get(screen)
        check("dialogController", DM.dialogController == c, true)
        check("dialogPanelController", c.dialogPanelController ~= nil, true)
        check("dialogColourPlateController", c.dialogColourPlateController ~= nil, true)
        check("stagePanelController", c.stagePanelController, nil)
        c.dialogPanelController:Init()
        check("HasNextText", c.HasNextText, false)
        c.stopRemoveAnim = true
        check("stopRemoveAnim", c.stopRemoveAnim, true)
        c.stopRemoveAnim = false
        c.onSkipClickAllCallback = function() end
        c:OnDestroy()
        check("OnDestroy drops skip-all", c.onSkipClickAllCallback, nil)
        check("OnDestroy keeps next", c.onNextClickCallback ~= nil, true)
        c:PlayEnterAnim(block)
        c:PlayLeaveAnim(block)
        c:destroyNPCTalkBalloon()
    )", "faces");
    // Gives the entry up to 120 frames, 4 seconds, to reach the point where it waits for a click;
    // the next chunk expects the stage of a finished entry.
    for (int i = 0; i < 120 && !view.waiting(); ++i) view.Step(1.0f / 30);
    ASSERT_TRUE(view.waiting());
    // The text passed to DoSayAsync differs from the line's own "b", and position 4 is on the
    // right, so the checks after this chunk can tell the script's arguments from the table's
    // values.
    lua.DoString(R"(
        local DM, DC = CS.DialogModule, CS.DialogController
        local c = DC.Get(screen)
        check("onSay", Said[1], 0)
        check("stage after the entry", c.stage, 6)
        c:EnterDialogAsync()
        check("EnterDialogAsync", c.stage, 2)
        DM.index = 0
        check("index", DM.index, 0)
        local line = DM.DialogBlockEntry:entry(1)
        c:DoSayAsync(line, {4}, "again")
    )", "again");
    for (int i = 0; i < 120 && view.controller()->busy(); ++i) view.Step(1.0f / 30);
    EXPECT_EQ(view.panel()->storyText->text, "again");
    EXPECT_EQ(view.look().plateSide, "right") << "the script's speaking position";
    lua.DoString(R"(
        local DM, DC = CS.DialogModule, CS.DialogController
        local c = DC.Get(screen)
        c:PlayRemoveAnimAsync(2, DM.DialogBlockEntry)
        check("PlayRemoveAnimAsync", c.inEndAnim, true)
        DM.OnStop()
        check("OnStop", DM.DialogBlockEntry, nil)
    )", "close");
    // Reports the mismatches of all three chunks in one message.
    EXPECT_EQ(lua.DoString("return table.concat(Fails, '; ')", "fails")[0].AsString(), "");
    EXPECT_EQ(Hides(), std::vector<int64_t>{-1}) << "the stop closed the screen";
    // The view is destroyed when this body ends, before TearDown stops the module, so the pointer
    // must not outlive it.
    module.dialogController = nullptr;
}

}  // namespace dialog_module_lua_test
}  // namespace
}  // namespace story
