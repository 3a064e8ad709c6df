/*
 * Runs the dialog test scene against two small dialog tables in a scratch folder and checks id
 * lookup, playing order, track muting and the id screen. The fixture puts its event bus, table
 * loader and pack hook in place before each test and takes them out afterwards, since all three
 * are shared by the process. Playback is pushed along by hand: Tick moves the cut-scene, and a
 * recording controller stands where the real dialog panel would be, so the tests themselves answer
 * hide events and click through the lines.
 */
#include "story/dialogs/dialog_test_scene.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "data/tables/table_asset_loader.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/lua_manager.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/dialog_clip.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {
namespace dialog_test_scene_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

// Records a line at the moment the module asks for it and does nothing more. It reports no waiting
// page, so a click on next has no rest of a text to show first.
class SayingController : public IDialogController {
public:
    bool HasNextText() const override { return false; }
    std::string& nextText() override { return next; }
    void DoSayAsync(DialogEntry& e, const std::vector<DialogViewNpcPosition>&, const std::string&, DialogPositionNpcMap&,
                    DialogPositionNpcMap&) override {
        // The index counts the rows of one dialog from 0, so the second row of dialog 1010100102
        // is recorded as "1010100102:1".
        said.push_back(std::to_string(e.dialogId) + ":" + std::to_string(e.index));
    }
    void PlayEnterAnim(DialogBlock&) override {}
    void PlayLeaveAnim(DialogBlock&) override {}
    std::string next;
    std::vector<std::string> said;
};

// Holds the shared services the scene reads. The bus is installed by address, so it has to be a
// member that lives until TearDown has taken it out again.
class DialogTestSceneTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        // Only notes that the event came; the playing loop polls the flag and answers it between
        // frames.
        bus.RegisterObserver(Ev::HideDialog, [this](Core::Event::GameEvent&) { hidden = true; });
        // The rows are out of order on purpose and 1010100102 stands twice, so a lookup passes
        // only if it sorts the ids and names each dialog once.
        Put("W1A1", R"({"DialogId": 1010100201, "SpeakerName": ["A/x"]},
                       {"DialogId": 1010100102, "SpeakerName": ["A/x"]},
                       {"DialogId": 1010100102, "SpeakerName": ["B/x"]},
                       {"DialogId": 1010100101, "SpeakerName": ["A/x"]})");
        // A second area, whose dialog must not turn up in the lists or the playback of the first
        // one.
        Put("W1A2", R"({"DialogId": 1010200101, "SpeakerName": ["A/x"]})");
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(folder.root()));
        // The hook is static and would carry over to later tests, so TearDown clears it.
        TimelineManager::LoadPack = [](const std::vector<std::string>&) { return nullptr; };
    }
    void TearDown() override {
        TimelineManager::LoadPack = nullptr;
        // The base class is torn down while the bus and the loader are still installed; they are
        // taken away after it.
        CutsceneTest::TearDown();
        config::FlatbufferObjManager::Instance().SetAssetLoader(nullptr);
        Core::Event::EventManager::Instance(nullptr);
    }
    // A dialog table both where the game reads it and where the editor does.
    void Put(const std::string& area, const std::string& rows) {
        // One relative name serves both copies, so the two places hold the same table under the
        // same path.
        const std::string name = "DialogData/Dialog_" + area + ".bin";
        storyworld::testing::PutTable(folder, "DialogDataTable", name, rows);
        std::vector<uint8_t> bytes;
        std::string error;
        // FromJson takes the whole table as one object, hence the rows are wrapped in a "Data"
        // array here, while PutTable gets the bare rows.
        ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find("DialogDataTable"),
                                                 "{\"Data\": [" + rows + "]}", bytes, error));
        folder.PutLocal(name, bytes);
    }
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    bool hidden = false;
};

TEST_F(DialogTestSceneTest, IdsNameTheirDialogsInOrder) {
    DialogTest scene(nullptr, folder.root() + "/app", folder.manager);
    scene.Start();
    EXPECT_EQ(scene.areaData().size(), 2u);
    struct Case {
        int64_t id;
        bool ok;
        std::vector<int32_t> list;
    };
    // Ids nest by their leading digits: 1010100102 belongs to task 10101001 and area 10101. The
    // area id therefore gathers all three dialogs, while the task id leaves out 1010100201, which
    // belongs to 10101002. The last two ids have no row in either table.
    const Case cases[] = {
        {10101, true, {1010100101, 1010100102, 1010100201}},
        {10101001, true, {1010100101, 1010100102}},
        {1010100101, true, {1010100101}},
        {2000000000, false, {}},
        {10103, false, {}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so a lookup that fails is also checked to leave it empty.
        std::vector<int32_t> list;
        EXPECT_EQ(scene.TryGetDialogList(c.id, list), c.ok) << c.id;
        EXPECT_EQ(list, c.list) << c.id;
    }
}

TEST_F(DialogTestSceneTest, PlaysEveryDialogOfTheAreaWithOnlyItsDialogAndFinishTracks) {
    // The middle track is neither a dialog nor a finish track, which makes outputs()[1] the one
    // that has to be muted during playback.
    auto tl = TimelineAssetReader::Read(R"({"name": "dialog_test", "duration": 0.5, "tracks": [
        {"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": 0.1, "end": 0.2}]},
        {"type": "TrackAsset", "name": "other"},
        {"type": "FinishTimelineTrack", "name": "f", "clips": [{"type": "FinishTimelineClip", "start": 0.3, "end": 0.4}]}]})");
    DialogTest scene(tl, folder.root() + "/app", folder.manager);
    scene.Start();
    // Fills the scene's own list, because PlayTask takes no ids and plays what is in there.
    ASSERT_TRUE(scene.TryGetDialogList(10101, scene.dialogList()));
    SayingController view;
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    module.dialogController = &view;
    auto started = scene.PlayTask();
    EXPECT_TRUE(tl->outputs()[1]->muted);
    EXPECT_FALSE(tl->outputs()[2]->muted);
    EXPECT_TRUE(scene.isPlaying());
    // The limit of 400 frames, a little over 13 seconds of game time, turns a playback that never
    // ends into a failed check instead of a hang.
    for (int frame = 0; frame < 400 && scene.isPlaying(); ++frame) {
        Tick(1.0f / 30);
        if (hidden) {
            // Cleared before OnFinish, so that a hide raised during that call is kept for the next
            // frame.
            hidden = false;
            module.OnFinish();
        } else if (module.DialogBlockEntry() && module.DialogBlockEntry()->hasCurrent()) {
            // Clicks on only while the block has a current line; in other frames the cut-scene
            // just runs.
            module.OnNextClick();
        }
    }
    EXPECT_FALSE(scene.isPlaying());
    // Three dialogs give four lines, because 1010100102 has two rows, and they come in id order,
    // not in table order.
    EXPECT_EQ(view.said, (std::vector<std::string>{"1010100101:0", "1010100102:0", "1010100102:1", "1010100201:0"}));
    EXPECT_FALSE(tl->outputs()[1]->muted);
}

// As a component of its scene: the scene's start runs the game's main script
// in the Lua host, and quitting while a dialog plays unmutes what it muted.
TEST_F(DialogTestSceneTest, TheScenesStartRunsTheMainScriptAndQuittingUnmutes) {
    LuaManager* host = LuaManager::Instance();
    ASSERT_NE(host, nullptr);
    // The host's Lua state is set aside and a fresh one put in, so the global set below cannot
    // leak into the state other tests use.
    std::unique_ptr<Lua::Env> kept = std::move(host->lua);
    host->lua = std::make_unique<Lua::Env>();
    // A package.preload entry is what require looks at before it searches for a file, so the
    // scene's main script runs this function, which leaves a global as its trace.
    host->lua->DoString("package.preload['App.Lua.AppMain'] = function() MainStarted = true return {} end");
    auto tl = TimelineAssetReader::Read(R"({"name": "dialog_test", "duration": 0.5, "tracks": [
        {"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": 0.1, "end": 0.2}]},
        {"type": "TrackAsset", "name": "other"}]})");
    auto* go = engine::GameObject::Create("DialogTestScene");
    auto* scene = go->AddComponent<DialogTest>(tl, folder.root() + "/app", folder.manager);
    Frame();  // the scene's first frame starts it
    EXPECT_TRUE(host->lua->DoString("return MainStarted == true")[0].AsBool());
    EXPECT_EQ(scene->areaData().size(), 2u) << "the tables were read at the start";
    ASSERT_TRUE(scene->TryGetDialogList(1010100101, scene->dialogList()));
    SayingController view;
    Player().GetTrackModule<DialogModule>().dialogController = &view;
    auto started = scene->PlayTask();
    EXPECT_TRUE(tl->outputs()[1]->muted);
    // What the engine's quit calls on every enabled component.
    scene->OnApplicationQuit();
    EXPECT_FALSE(tl->outputs()[1]->muted) << "the quit unmuted the muted track";
    EXPECT_FALSE(scene->isPlaying());
    // The controller is a local of this test, so the module must let go of it before it goes out
    // of scope.
    Player().GetTrackModule<DialogModule>().dialogController = nullptr;
    host->lua = std::move(kept);
    engine::Object::DestroyImmediate(go);
}

// While nothing plays the scene asks for the id: text that is no number shows
// 0 and hides the play button; an id above 0 shows it, and the button plays
// that id's dialogs and puts the screen away.
TEST_F(DialogTestSceneTest, TheScreenTakesTheTypedIdAndPlaysIt) {
    auto tl = TimelineAssetReader::Read(R"({"name": "dialog_test", "duration": 0.5, "tracks": [
        {"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": 0.1, "end": 0.2}]}]})");
    auto* go = engine::GameObject::Create("DialogTestScene");
    auto* scene = go->AddComponent<DialogTest>(tl, folder.root() + "/app", folder.manager);
    Frame();
    ASSERT_NE(scene->screen(), nullptr);
    ASSERT_NE(scene->inputField(), nullptr);
    engine::Transform* label = scene->screen()->transform()->GetChild(0);
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text, DialogTest::InputLabel);
    EXPECT_FALSE(scene->playButton()->gameObject()->activeSelf()) << "no id yet";
    // Text that doesn't parse counts as id 0, and the next frame writes that 0 back into the
    // field.
    scene->inputField()->SetText("ten");
    Frame();
    EXPECT_EQ(scene->inputId(), 0);
    EXPECT_EQ(scene->inputField()->text(), "0");
    EXPECT_FALSE(scene->playButton()->gameObject()->activeSelf());
    scene->inputField()->SetText("1010100101");
    Frame();
    EXPECT_EQ(scene->inputId(), 1010100101);
    ASSERT_TRUE(scene->playButton()->gameObject()->activeSelf());
    SayingController view;
    Player().GetTrackModule<DialogModule>().dialogController = &view;
    scene->playButton()->onClick.Invoke();
    // Playback may begin some frames after the click, so up to a second of ticks is allowed for
    // it.
    for (int i = 0; i < 30 && !scene->isPlaying(); ++i) Tick(1.0f / 30);
    EXPECT_TRUE(scene->isPlaying());
    EXPECT_EQ(scene->dialogList(), std::vector<int32_t>{1010100101});
    // The scene's Update has to run once more to see that it is playing and put the screen away.
    Frame();
    EXPECT_FALSE(scene->screen()->activeSelf()) << "put away while it plays";
    // Stopped before the scene object is destroyed, so no playback is left running for it.
    scene->StopTask();
    Player().GetTrackModule<DialogModule>().dialogController = nullptr;
    engine::Object::DestroyImmediate(go);
}

}  // namespace dialog_test_scene_test
}  // namespace
}  // namespace story
