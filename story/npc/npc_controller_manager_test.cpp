/*
 * Drives the character manager through its public calls, with tables built in memory, a small
 * asset package and a clock the tests move by hand. A request goes through the collectors, which
 * mark what is wanted, into an asset pack, and from there into a slot found by id minus one; it
 * ends in a callback and a fade-in one update later. Loads finish only while frames run, so the
 * tests alternate the manager's Update with engine frames until a condition holds. The derived
 * fixtures add a camera and colliders for depth sorting, or task records and placement hooks for
 * task placement. The manager also works through process-wide state (the current manager,
 * behaviour hooks, event observers, the story entry), which tests that touch it put back before
 * they end.
 */
#include "story/npc/npc_controller_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/runtime_bindings.h"
#include "protocol/core/core.pb.h"
#include "startup/boot/player_level.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_template.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/world/isometric_world.h"
#include "ui/framework/ui_view.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/animation_load_table_generated.h"
#include "tables/hand_object_table_generated.h"
#include "tables/npc_state_table_generated.h"
#include "tables/task_npc_state_table_generated.h"
#include "tables/table_test_support.h"

namespace story {
namespace {

using flatbuffers::FlatBufferBuilder;
using storyworld::TableBatchNpcData;

// Copies the finished bytes out, so the result outlives the builder, which is a local of each
// block below. Finish must have run first, as the buffer pointer is only valid for a finished
// buffer.
std::vector<uint8_t> NpcMgrBytes(FlatBufferBuilder& b) { return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()}; }

// Four characters: 1 to 3 have assets in the package, 4 names one that is
// missing; character 2 has an animation group whose clip is missing.
class NpcControllerManagerTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    // The order matters: the tables are put into the folder before LoadBatch reads them, and the
    // table and root exist before the manager that is given them. An ASSERT here leaves only
    // SetUp, so the manager stays null if the batch fails to load, which TearDown allows for.
    void SetUp() override {
        RequestsTest::SetUp();
        RegisterNpcComponentKinds();
        RegisterNpcTemplateKinds();
        // All three models share one looping Idle state; only the name and the list of renderers
        // differ between them.
        const nlohmann::json shared = {{"states", {{{"name", "Idle"}, {"loop", true}}}}};
        std::vector<std::pair<std::string, nlohmann::json>> trees;
        for (const char* n : {"NPC1", "NPC2", "NPC3"})
            trees.push_back({n, NpcTemplateTree(shared, {{"name", n}, {"renderers", {"Body"}}})});
        // An older asset: it still carries the cover component the manager replaces.
        trees[1].second["components"].push_back("HomeNPCCoverLogic");
        // The old component's field names the same character, so a test that finds
        // HomeNPCCoverLogic gone afterwards shows that the manager took it off, not that the
        // template lacked it.
        trees[1].second["fields"]["HomeNPCCoverLogic"] = {{"NPCID", 2}};
        // Character 3's model carries a depth-clearing quad.
        trees[2].second["children"].push_back(
            {{"name", "DepthQuad"}, {"components", {"MeshRenderer", "ClearDepthByBounds"}}});
        package.AddTemplates("npcs", trees);
        Open();
        PutTables();
        // World 1 matches the path under which PutTables stores the task rows, TaskNpcPath(1);
        // with another id the batch would look for a different file.
        table.SetTaskNpcWorldId(1, false);
        ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
        worldRoot = engine::GameObject::Create("WorldRoot");
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        // Looked up at every call instead of captured by value, so the manager sees whatever
        // worldRoot holds at that moment, and null gives a null parent.
        setup.root = [this] { return worldRoot ? worldRoot->transform() : nullptr; };
        NpcWorldServices services;
        // A straight two-point path in place of a real path search: a move always finds a way and
        // ends exactly at the requested point, which lets the tap tests compare end points for
        // equality.
        services.findPath = [](engine::Vector2 from, engine::Vector2 to, int32_t) {
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{from, to});
        };
        manager = std::make_unique<NpcControllerManager>(setup, services);
        // Time stands still unless a test changes now, so the sort's throttle opens and closes at
        // exact ticks.
        manager->SetClock([this] { return now; });
    }
    // The manager goes before the table, since its setup holds a pointer to that table. The null
    // check covers a test that has already disposed and reset the manager itself. The hooks are
    // static and may hold lambdas over a finished test's locals, so they are cleared for the next
    // test.
    void TearDown() override {
        if (manager) manager->Dispose();
        manager.reset();
        table.Dispose();
        storyworld::NpcBehaviourHooks::Reset();
        RequestsTest::TearDown();
    }
    // Fills the folder with one file per table. Each block has its own builder, because a
    // FlatBufferBuilder holds one finished buffer at a time.
    void PutTables() {
        {
            FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<NPCData::NpcConfig>> rows;
            // Index i belongs to id i + 1. Id 5 has a row but an empty name, so it fails at
            // collection; id 4 has a name that collects well and fails only at the load. Id 6 is
            // the one row that also fills the last column. The strings are built as call
            // arguments, before CreateNpcConfig opens its table, since FlatBuffers does not allow
            // a string to be created inside an open table.
            const char* assets[] = {"NPC1", "NPC2", "NPC3", "NPC_Missing", "", "NPC6"};
            for (int i = 0; i < 6; ++i)
                rows.push_back(NPCData::CreateNpcConfig(b, i + 1, b.CreateString(assets[i]), b.CreateString(assets[i]), 0, 0,
                                                        i == 5 ? b.CreateString("W9A9") : 0));
            b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::NpcConfigLocation, NpcMgrBytes(b));
        }
        {
            // Task rows of world 1, grouped by task.
            struct Row {
                // The columns the placement tests depend on; keep selects how an already loaded
                // character is treated: 0 places it, 1 moves it, 2 changes only its state number.
                int task, npc, state, keep;
            };
            // Task 10101005 mixes good rows with a zero id and with id 42, which the six-row
            // character table lacks; both must be logged and passed over without spoiling
            // characters 2 and 3. It has no row for character 1, so that one can only come from
            // the placement's own rule. Task 10101007 names character 6 alone.
            const Row taskRows[] = {
                {10101001, 1, 1, 0}, {10101005, 2, 2, 0}, {10101005, 0, 1, 0}, {10101005, 42, 2, 0}, {10101005, 3, 3, 0},
                {10101006, 2, 5, 2}, {10101006, 1, 1, 0}, {10101007, 6, 2, 0}, {10101008, 2, 2, 1},
            };
            FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<NPCTaskState::TaskNpcState>> rows;
            for (const Row& r : taskRows) rows.push_back(NPCTaskState::CreateTaskNpcState(b, r.task, r.npc, r.state, 0, r.keep));
            b.Finish(NPCTaskState::CreateTaskNpcStateTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::TaskNpcPath(1), NpcMgrBytes(b));
        }
        {
            FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<NPCTaskState::NpcState>> rows = {NPCTaskState::CreateNpcState(b, 2, 2, 0, 0)};
            b.Finish(NPCTaskState::CreateNpcStateTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::NpcStateLocation, NpcMgrBytes(b));
        }
        // Every character gets animation 10 in group 1 with no clip names, which is why asking for
        // group 1 answers Repeat: there is nothing to load. Character 2 adds animation 20 in group
        // 7, and character 3 adds animation 30 in group 2.
        for (int i = 1; i <= 6; ++i) {
            FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<AnimationLoad::NPCAnimGroup>> rows = {
                AnimationLoad::CreateNPCAnimGroup(b, 10, 0, 0, 0, 1, 0, 0, 1)};
            if (i == 2) rows.push_back(AnimationLoad::CreateNPCAnimGroup(b, 20, b.CreateString("Anim/Missing_wave"), 0, 0, 7));
            if (i == 3) rows.push_back(AnimationLoad::CreateNPCAnimGroup(b, 30, b.CreateString("Anim/NPC3_dance"), 0, 0, 2));
            b.Finish(AnimationLoad::CreateNPCAnimGroupTable(b, b.CreateVector(rows)));
            folder.Put("AnimationLoad/NPC" + std::to_string(i) + ".bin", NpcMgrBytes(b));
        }
        {
            FlatBufferBuilder b;
            // Prop 3 has an asset name and prop 4 a row without one, so the collector tests can
            // tell a missing name from a missing row such as 9; both answer Failed.
            std::vector<flatbuffers::Offset<HandObject::HandObjectConfig>> rows = {
                HandObject::CreateHandObjectConfig(b, 3, b.CreateString("Props/Cup")),
                HandObject::CreateHandObjectConfig(b, 4, b.CreateString(""))};
            b.Finish(HandObject::CreateHandObjectConfigTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::HandObjectLocation, NpcMgrBytes(b));
        }
    }
    // Fills in only the id, place and state; group, animation and prop keep the defaults of
    // NpcRequestInfo, and a test that wants one sets it on the result.
    NpcRequestInfo Request(int32_t id, engine::Vector2 pos = {0, 0}, int32_t state = 2) {
        NpcRequestInfo r;
        r.NpcId = id;
        r.Position = pos;
        r.NpcState = state;
        return r;
    }
    // Runs manager frames until done holds.
    bool Run(const std::function<bool()>& done, int limit = 40) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // limit turns a load that never ends into a failed test instead of a hang.
        for (int i = 0; i < limit && !done(); ++i) {
            manager->Update();
            Frame();
        }
        // Asked once more, so a condition that came true in the last allowed frame still counts.
        return done();
    }
    // False both for a hidden character and for one that is not loaded; a test that means hidden
    // has to check GetNpcInfo as well.
    bool Visible(int32_t id) const {
        NpcInfo* info = manager->GetNpcInfo(id);
        return info && info->gameObject->activeSelf();
    }

    // Declared before table, which is built from folder.manager: members are constructed in the
    // order of declaration and destroyed in reverse, so the table goes before the folder it reads
    // from.
    tables::testing::TableFolder folder;
    TableBatchNpcData table{folder.manager};
    engine::GameObject* worldRoot = nullptr;
    std::unique_ptr<NpcControllerManager> manager;
    // The manager's clock, in the ticks that kSortIntervalTicks is given in.
    int64_t now = 0;
};

// Success appends one asset name and marks it as asked for. Repeat means there is nothing to do,
// because it was asked for before, the id says none, or the group has no clips. Failed means a row
// or its asset name is absent. Neither of the last two may touch the list.
TEST_F(NpcControllerManagerTest, CollectorsAnswerSuccessFailedOrRepeat) {
    using R = NpcCollectResult;
    std::vector<std::string> names;
    // The calls are stored, not run, while the table is built. namesAfter is the running length of
    // the shared list, not what one call adds: the four Success rows take it from 0 to 4.
    struct Case {
        const char* what;
        std::function<R()> collect;
        R want;
        size_t namesAfter;
    };
    NpcControllerManager& m = *manager;
    const Case cases[] = {
        {"character", [&] { return m.CollectRequestNpcLocation(1, names); }, R::Success, 1},
        {"character again", [&] { return m.CollectRequestNpcLocation(1, names); }, R::Repeat, 1},
        {"character without asset", [&] { return m.CollectRequestNpcLocation(5, names); }, R::Failed, 1},
        {"character not in table", [&] { return m.CollectRequestNpcLocation(42, names); }, R::Failed, 1},
        {"no character", [&] { return m.CollectRequestNpcLocation(0, names); }, R::Repeat, 1},
        {"group", [&] { return m.CollectRequestNpcAnimGroupLocation(2, 7, names); }, R::Success, 2},
        {"group again", [&] { return m.CollectRequestNpcAnimGroupLocation(2, 7, names); }, R::Repeat, 2},
        // The group id equals a requested character id: still its own pair.
        {"group 1 beside character 1", [&] { return m.CollectRequestNpcAnimGroupLocation(2, 1, names); }, R::Repeat, 2},
        {"group without names", [&] { return m.CollectRequestNpcAnimGroupLocation(3, 1, names); }, R::Repeat, 2},
        {"group of a character without table", [&] { return m.CollectRequestNpcAnimGroupLocation(42, 7, names); }, R::Failed, 2},
        {"no group", [&] { return m.CollectRequestNpcAnimGroupLocation(2, 0, names); }, R::Repeat, 2},
        {"animation", [&] { return m.CollectRequestNpcAnimationLocation(2, 20, names); }, R::Success, 3},
        {"unknown animation", [&] { return m.CollectRequestNpcAnimationLocation(2, 99, names); }, R::Failed, 3},
        {"no animation", [&] { return m.CollectRequestNpcAnimationLocation(2, 0, names); }, R::Repeat, 3},
        {"prop", [&] { return m.CollectRequestNpcHandObjLocation(2, 3, names); }, R::Success, 4},
        {"prop without name", [&] { return m.CollectRequestNpcHandObjLocation(2, 4, names); }, R::Failed, 4},
        {"unknown prop", [&] { return m.CollectRequestNpcHandObjLocation(2, 9, names); }, R::Failed, 4},
        {"no prop", [&] { return m.CollectRequestNpcHandObjLocation(2, -1, names); }, R::Repeat, 4},
    };
    // The rows share the manager's marks and the name list, so their order is part of the test;
    // moving a "again" row ahead of its first request would change both answers.
    for (const Case& c : cases) {
        EXPECT_EQ(c.collect(), c.want) << c.what;
        EXPECT_EQ(names.size(), c.namesAfter) << c.what;
    }
    // A group whose id is a requested character's id is not taken for it.
    std::vector<std::string> more;
    EXPECT_EQ(m.CollectRequestNpcAnimGroupLocation(1, 1, more), R::Repeat);
    EXPECT_EQ(names.front(), "NPC1");
}

// A group is requested once per character: a group numbered like a character
// that is loading is still loaded.
TEST_F(NpcControllerManagerTest, AGroupNumberedLikeALoadingCharacterStillLoads) {
    using R = NpcCollectResult;
    std::vector<std::string> names;
    // Leaves character 2 marked as loading, so that group 2 of character 3 below would collide
    // with it if characters and groups shared one set of ids.
    ASSERT_EQ(manager->CollectRequestNpcLocation(2, names), R::Success);
    EXPECT_EQ(manager->CollectRequestNpcAnimGroupLocation(3, 2, names), R::Success);
    EXPECT_EQ(names, (std::vector<std::string>{"NPC2", "Anim/NPC3_dance"}));
    // The same pair of character and group asked for again is a repeat, so the mark was made and
    // is kept by pair.
    EXPECT_EQ(manager->CollectRequestNpcAnimGroupLocation(3, 2, names), R::Repeat);
    EXPECT_EQ(names.size(), 2u);
}

// A cut-scene's clip that cannot make its character from the cut-scene's
// pack leaves the groups collected with it to the next request, and a group a
// clip applied is requested again by whoever needs it next: a batch that
// found the group marked would make the character without its clips.
TEST_F(NpcControllerManagerTest, GroupsACutSceneCollectedAreRequestedAgainOnceItMadeOrFailedItsCharacter) {
    using R = NpcCollectResult;
    std::vector<std::string> names;
    ASSERT_EQ(manager->CollectRequestNpcLocation(3, names), R::Success);
    ASSERT_EQ(manager->CollectRequestNpcAnimGroupLocation(3, 2, names), R::Success);
    // This pack holds only the clip and not the character's model, so setting up character 3 from
    // it has to fail although the pack itself finishes.
    AssetBundleMgr::AssetRequestPack* without = AssetBundleMgr::AssetRequestPack::LoadAsync({"Anim/NPC3_dance"});
    ASSERT_TRUE(Run([&] { return without->IsDone(); }));
    // The failure must drop the mark of the character and also that of its group 2. If either
    // stayed, the collectors below would answer Repeat and the next batch would not load it.
    EXPECT_FALSE(manager->SetupNpcCache(3, without, 0, 0, 0));
    AssetBundleMgr::AssetRequestPack::Release(without);
    names.clear();
    EXPECT_EQ(manager->CollectRequestNpcLocation(3, names), R::Success);
    EXPECT_EQ(manager->CollectRequestNpcAnimGroupLocation(3, 2, names), R::Success);
    EXPECT_EQ(names, (std::vector<std::string>{"NPC3", "Anim/NPC3_dance"}));

    // The names just collected hold the model and its clip, so this pack has all that both setup
    // calls need.
    AssetBundleMgr::AssetRequestPack* with = AssetBundleMgr::AssetRequestPack::LoadAsync(names);
    ASSERT_TRUE(Run([&] { return with->IsDone(); }));
    // The character comes first: the group's clips are applied to a character that is already in
    // its slot.
    ASSERT_TRUE(manager->SetupNpcCache(3, with, 0, 0, 0));
    EXPECT_TRUE(manager->SetupNpcAnimGroupCache(3, 2, with));
    AssetBundleMgr::AssetRequestPack::Release(with);
    names.clear();
    // Applying the clips cleared the group's mark, so the next request for it loads again instead
    // of relying on a pack that has been released.
    EXPECT_EQ(manager->CollectRequestNpcAnimGroupLocation(3, 2, names), R::Success);
}

// Follows a batch over its two steps. In the frame where the loads are in, the characters get
// their slots, covers, parent and state, and the callback runs while they are still hidden; the
// next Update makes them visible.
TEST_F(NpcControllerManagerTest, ABatchEndsInItsFrameAndFadesInTheNext) {
    int addEvents = 0;
    // The observer captures a local by reference, so it is taken back as soon as the batch is
    // done; left registered, a later event would write to a dead variable.
    const uint32_t obs = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::AddNpc, [&](Core::Event::GameEvent&) { ++addEvents; });
    int done = 0;
    manager->QueueRequests({Request(1, {1, 2}, 5), Request(2, {3, 4})}, [&] { ++done; });
    ASSERT_TRUE(Run([&] { return done == 1; }));
    Core::Event::EventManager::Instance()->UnRegisterObserver(obs);
    EXPECT_EQ(addEvents, 2);
    for (int32_t id : {1, 2}) {
        NpcInfo* info = manager->GetNpcInfo(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_NE(info->coverLogic, nullptr);
        EXPECT_EQ(info->coverLogic->NpcID, id);
        // This bites for character 2, whose template was given the old component in SetUp;
        // character 1 had none to lose.
        EXPECT_EQ(info->gameObject->GetComponent<storyworld::HomeNPCCoverLogic>(), nullptr) << "the older cover goes";
        EXPECT_EQ(info->transform->parent(), worldRoot->transform());
        EXPECT_FALSE(Visible(id)) << "hidden until the next frame";
    }
    EXPECT_EQ(manager->GetNpcInfo(1)->NpcState, 5);
    EXPECT_EQ(manager->GetNpcInfo(1)->NpcController->position().x, 1.0f);
    // Slots are indexed by id minus one, so character 2 sits at index 1.
    EXPECT_EQ(manager->GetAllNpc()[1].get(), manager->GetNpcInfo(2));

    // Loaded characters need nothing: the batch ends in the frame it starts,
    // moves and restates them, and hides them for the fade once more.
    manager->Update();
    // The one Update since the callback was enough for the fade-in.
    EXPECT_TRUE(Visible(1));
    done = 0;
    // Character 1 is loaded already, so there is no pack to wait for, and a single Update must
    // move it to (7, 8), set state 3 and run the callback.
    manager->QueueRequests({Request(1, {7, 8}, 3)}, [&] { ++done; });
    manager->Update();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(manager->BatchInFlight());
    EXPECT_EQ(manager->GetNpcInfo(1)->NpcState, 3);
    EXPECT_EQ(manager->GetNpcInfo(1)->NpcController->position().x, 7.0f);
    // Hidden again although it was visible before: a batch restarts the fade for loaded characters
    // too.
    EXPECT_FALSE(Visible(1));
    manager->Update();
    EXPECT_TRUE(Visible(1));
}

TEST_F(NpcControllerManagerTest, AFailedAssetIsLoggedAndTheBatchGoesOn) {
    engine::ScopedLogCapture log;
    bool done = false;
    // Character 2 itself can load and only its group cannot, which separates a failed extra from a
    // failed character.
    NpcRequestInfo withGroup = Request(2);
    withGroup.GroupId = 7;  // its clip is missing
    // Four outcomes in one batch: a model missing from the package, an empty asset name, a good
    // model with a missing clip, and an id without a row. The callback must still come, since
    // whoever queued the batch waits for it.
    manager->QueueRequests({Request(4), Request(5), withGroup, Request(42)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    EXPECT_TRUE(log.Contains("人物加载失败 4"));
    EXPECT_TRUE(log.Contains("character 42"));
    EXPECT_FALSE(manager->ExistNpc(4));
    EXPECT_FALSE(manager->ExistNpc(5));
    // The missing clip costs character 2 only its animation group, not its place in the world.
    EXPECT_TRUE(manager->ExistNpc(2));
    EXPECT_EQ(manager->GetAllNpc()[0], nullptr) << "an id the table does not hold never lands in slot 0";
    // A failed character may be asked for again.
    std::vector<std::string> names;
    // The failed load has to clear the mark for character 4; otherwise this would answer Repeat
    // and the character could not be tried again.
    EXPECT_EQ(manager->CollectRequestNpcLocation(4, names), NpcCollectResult::Success);
}

// The third batch asks for a character the first one loads, so it has nothing left to fetch, yet
// it must still wait its turn behind the second.
TEST_F(NpcControllerManagerTest, BatchesRunInOrderOneAtATime) {
    std::vector<int> order;
    manager->QueueRequests({Request(1)}, [&] { order.push_back(1); });
    manager->QueueRequests({Request(2)}, [&] { order.push_back(2); });
    manager->QueueRequests({Request(1)}, [&] { order.push_back(3); });
    manager->Update();
    EXPECT_TRUE(manager->BatchInFlight());
    // The batch in flight is no longer counted as queued: three were handed in, one runs and two
    // wait.
    EXPECT_EQ(manager->QueuedBatches(), 2u) << "the second waits for the first";
    ASSERT_TRUE(Run([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(NpcControllerManagerTest, AddNpcAndEnsureNpcAsync) {
    // Places left by a cut-scene are keyed by character id and take precedence over the
    // coordinates passed to AddNpc: (5, 6) wins over (1, 1).
    manager->cacheTimelineNpcPosition[3] = {5, 6};
    manager->cacheTimelineNpcRotation[3] = 90;
    bool added = false;
    manager->AddNpc(3, 1, 1, 2, [&] { added = true; });
    ASSERT_TRUE(Run([&] { return added; }));
    EXPECT_EQ(manager->GetNpcInfo(3)->NpcController->position().x, 5.0f) << "the cut-scene position wins";
    // Both entries are used up by the add, so a later add of the same character goes back to its
    // own arguments.
    EXPECT_TRUE(manager->cacheTimelineNpcPosition.empty());
    EXPECT_TRUE(manager->cacheTimelineNpcRotation.empty());

    bool again = false;
    manager->AddNpc(3, 0, 0, 2, [&] { again = true; });
    // The result is ignored on purpose: a few frames pass to give a wrong callback the chance to
    // arrive, and the check below wants that it did not.
    Run([&] { return again; }, 5);
    EXPECT_FALSE(again) << "a loaded character is never added again";
    bool ensured = false;
    // Unlike AddNpc, this calls back for a character that is already there, and does so before
    // returning, so no frame is run in between.
    manager->EnsureNpcAsync(3, 2, [&] { ensured = true; });
    EXPECT_TRUE(ensured) << "at once";
    // The flag is used the other way round here: it is still true from the call above, and the
    // callback for the newly loaded character 1 sets it to false.
    manager->EnsureNpcAsync(1, 2, [&] { ensured = false; });
    ASSERT_TRUE(Run([&] { return !ensured; }));
    EXPECT_TRUE(manager->ExistNpc(1));
}

// A model's depth-clearing quad is the character's own renderer, kept apart
// from the renderers its bounds come from; a model without one has none.
TEST_F(NpcControllerManagerTest, AModelsDepthQuadIsKeptApartFromItsBounds) {
    // Character 3's template has the DepthQuad child and character 1's has not, so one test sees
    // both outcomes.
    int added = 0;
    manager->AddNpc(3, 1, 1, 2, [&] { ++added; });
    manager->AddNpc(1, 2, 2, 2, [&] { ++added; });
    ASSERT_TRUE(Run([&] { return added == 2; }));
    NpcInfo* withQuad = manager->GetNpcInfo(3);
    // An ASSERT, because the next line goes through this pointer.
    ASSERT_NE(withQuad->myRenderer, nullptr);
    EXPECT_EQ(withQuad->myRenderer->gameObject()->name(), "DepthQuad");
    EXPECT_EQ(manager->GetNpcInfo(1)->myRenderer, nullptr);
}

// Ids start at 1: 0 and one past the table's count find no slot, whichever
// way a character would come in, and the first character keeps its slot.
TEST_F(NpcControllerManagerTest, IdsOutsideTheTableFindNoSlot) {
    engine::GameObject* first = engine::GameObject::Create("First");
    // Fills the first slot before the bad ids are tried, so that a wrong write to index 0 would
    // show up as a changed occupant.
    ASSERT_TRUE(manager->AdoptNpc(1, first, 0, 0, 0));
    // With six rows these are 0 and 7, giving the indexes -1 and 6, one step outside the slots at
    // either end.
    const int32_t outside[] = {0, table.NpcCount() + 1};
    for (int32_t id : outside) {
        SCOPED_TRACE(id);
        // A new capture for every id, so a message logged for the first id cannot satisfy the
        // check for the second.
        engine::ScopedLogCapture log;
        engine::GameObject* other = engine::GameObject::Create("Other");
        EXPECT_FALSE(manager->AdoptNpc(id, other, 1, 1, 0));
        // A null pack would make this false in any case; the "cut-scene" log line checked below is
        // what shows that the id was refused.
        EXPECT_FALSE(manager->SetupNpcCache(id, nullptr, 1, 1, 0));
        // Even a refused load completes through the returned handle, so a caller that waits on it
        // gets false and does not wait forever.
        auto load = manager->SetupNpcAsync(id, 1, 1, 0);
        ASSERT_TRUE(Run([&] { return load.IsCompleted(); }));
        EXPECT_FALSE(load.Result());
        for (const char* where : {"adopt", "cut-scene", "load"})
            EXPECT_TRUE(log.Contains("character " + std::to_string(id) + " is not in the character table (" + where + ")")) << where;
        EXPECT_FALSE(manager->ExistNpc(id));
        int taken = 0;
        // Counts the filled slots over the whole array, so a character that landed in any wrong
        // place is noticed, not just one at index 0.
        for (const auto& slot : manager->GetAllNpc()) taken += slot != nullptr;
        EXPECT_EQ(taken, 1);
        ASSERT_NE(manager->GetAllNpc()[0], nullptr);
        EXPECT_EQ(manager->GetAllNpc()[0]->gameObject, first);
        EXPECT_EQ(manager->GetAllNpc()[0]->NpcController->NPCID(), 1);
        // A refused object was not adopted, so the test still has to destroy it.
        engine::Object::DestroyImmediate(other);
    }
    // With the first slot free, id 0 still does not take it.
    manager->RemoveNpc(1, true);
    ASSERT_EQ(manager->GetAllNpc()[0], nullptr);
    engine::GameObject* zero = engine::GameObject::Create("Zero");
    // An empty first slot is the harder case: a check for "already taken" can no longer stop id 0,
    // only the check of the range can.
    EXPECT_FALSE(manager->AdoptNpc(0, zero, 0, 0, 0));
    EXPECT_EQ(manager->GetAllNpc()[0], nullptr);
}

// The first batch's callback throws. The batch still has to count as over, because a mark left
// standing would keep every later batch waiting.
TEST_F(NpcControllerManagerTest, AThrowingStepClearsTheInFlightMark) {
    std::vector<int> order;
    manager->QueueRequests({Request(1)}, [&] {
        // Recorded before the throw, so the order shows that the first callback did run.
        order.push_back(1);
        throw std::runtime_error("callback failed");
    });
    manager->QueueRequests({Request(2)}, [&] { order.push_back(2); });
    ASSERT_TRUE(Run([&] { return order.size() == 2; }));
    EXPECT_FALSE(manager->BatchInFlight());
}

// One Update starts the load, then the manager goes away while the pack is still on its way.
TEST_F(NpcControllerManagerTest, DisposeWithAPackPendingTouchesNothingAndReleasesIt) {
    bool done = false;
    manager->QueueRequests({Request(1), Request(2)}, [&] { done = true; });
    manager->Update();
    ASSERT_TRUE(manager->BatchInFlight());
    manager->Dispose();
    manager.reset();
    // Lets the load finish after the manager is gone; a continuation that still reached for the
    // manager would fail in these frames.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(done);
    // The abandoned pack was released, not left in the list of pending releases, and below, no
    // character was put under the world root.
    EXPECT_EQ(AssetBundleMgr::AssetRequestPack::PendingReleaseCount(), 0u);
    EXPECT_EQ(worldRoot->transform()->childCount(), 0);
}

TEST_F(NpcControllerManagerTest, TheFactoryMakesTheCurrentManagerForLookupsAndCutScenes) {
    // From here on the test uses a second manager made through the factory; the fixture's own
    // stays alive beside it but is not the current one.
    NpcControllerManager::InstallFactory();
    storyworld::NpcWorldSetup setup;
    setup.npcTable = &table;
    setup.root = [this] { return worldRoot->transform(); };
    setup.placement.worldId = [] { return 2; };
    std::unique_ptr<storyworld::INpcWorldManager> made = storyworld::NpcWorldManagerFactory::CreateManager(setup);
    auto* m = dynamic_cast<NpcControllerManager*>(made.get());
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->placement.worldId);
    EXPECT_EQ(m->placement.worldId(), 2) << "the world's placement hooks reach the manager";
    storyworld::IWorldNpcManager& asWorldSees = *m;
    // A copy taken while no character is loaded, so every flag is false; it serves below as the
    // earlier state to go back to.
    const std::vector<bool> empty = asWorldSees.GetCurrentNpcState();
    EXPECT_EQ(NpcControllerManager::Current(), m);
    ASSERT_NE(TimelineManager::World(), nullptr);
    bool done = false;
    m->QueueRequests({Request(2)}, [&] { done = true; });
    // Run would update the fixture's manager, so the manager made here needs a loop of its own.
    for (int i = 0; i < 40 && !done; ++i) {
        made->Update();
        Frame();
    }
    ASSERT_TRUE(done);
    // The static hook answers from the current manager, so lookups elsewhere find its characters
    // without holding the manager.
    EXPECT_EQ(storyworld::NpcBehaviourHooks::getNPC(2), m->GetNpcInfo(2)->NpcController.get());
    EXPECT_TRUE(TimelineManager::World()->HasNpcManager());
    const std::vector<bool> taken = asWorldSees.GetCurrentNpcState();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), true), 1);
    // Character 2 is loaded now but false in the earlier copy, and that difference is what removes
    // it.
    asWorldSees.SetBackNpcState(empty);
    EXPECT_FALSE(m->ExistNpc(2)) << "a character added since the earlier copy is removed";
    // Dispose has to undo all that becoming current set up: the current pointer, the lookup hook
    // and the cut-scenes' view of the world. Each is checked, as a stale one would lead into a
    // destroyed manager.
    made->Dispose();
    EXPECT_EQ(NpcControllerManager::Current(), nullptr);
    EXPECT_EQ(storyworld::NpcBehaviourHooks::getNPC(2), nullptr);
    EXPECT_EQ(TimelineManager::World(), nullptr);
    // The factory is a static, so it is taken out again to keep it from reaching later tests.
    storyworld::NpcWorldManagerFactory::Install(nullptr);
}

// --- depth sort and view ---------------------------------------------------------

class NpcDepthSortTest : public NpcControllerManagerTest {
protected:
    // Adds what depth sorting needs on top of loaded characters: a main camera, a sorting group
    // and a box for each of the three.
    void SetUp() override {
        NpcControllerManagerTest::SetUp();
        cam = engine::GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        auto* c = cam->AddComponent<engine::Camera>();
        c->orthographic = true;
        // This is half the view's height, so the camera at y 0 sees y from -5 to 5.
        c->orthographicSize = 5;
        cam->transform()->SetPosition({0, 0, -10});
        bool done = false;
        // Character 3 is raised by 0.00005, less than the comparer's tolerance of 0.0001, so for
        // the sort all three have the same height and x decides.
        manager->QueueRequests({Request(1, {0, 0}), Request(2, {0.5f, 0}), Request(3, {-0.5f, 0.00005f})}, [&] { done = true; });
        ASSERT_TRUE(Run([&] { return done; }));
        for (int32_t id : {1, 2, 3}) {
            NpcInfo* info = manager->GetNpcInfo(id);
            if (!info->sortingGroup) info->sortingGroup = info->gameObject->AddComponent<engine::SortingGroup>();
            auto* box = info->gameObject->AddComponent<engine::BoxCollider>();
            // Boxes two wide at x -0.5, 0 and 0.5 cover -1.5 to 0.5, -1 to 1 and -0.5 to 1.5, so
            // every pair overlaps and every pair is open to correction.
            box->size = {2, 2, 2};
            info->boxCollider = box;
        }
    }
    engine::SortingGroup* Group(int32_t id) { return manager->GetNpcInfo(id)->sortingGroup; }
    engine::GameObject* cam = nullptr;
};

// A result of -1 means the first argument stands in front of the second. Height decides only when
// it differs by more than the tolerance; otherwise the larger x is in front.
TEST_F(NpcDepthSortTest, ComparerOrdersBySmallerYThenLargerX) {
    NpcInfo* a = manager->GetNpcInfo(1);  // (0, 0)
    NpcInfo* b = manager->GetNpcInfo(2);  // (0.5, 0)
    NpcInfo* c = manager->GetNpcInfo(3);  // (-0.5, 0.00005): y within 0.0001 of a
    EXPECT_EQ(NpcControllerManager::PosInverseComparer(b, a), -1) << "larger x first";
    EXPECT_EQ(NpcControllerManager::PosInverseComparer(a, c), -1);
    EXPECT_EQ(NpcControllerManager::PosInverseComparer(a, a), 0);
    // 0.001 is above the tolerance, so height now decides and character 1 at y 0 stays in front.
    c->NpcController->set_position({-0.5f, 0.001f, 0});
    EXPECT_EQ(NpcControllerManager::PosInverseComparer(a, c), -1) << "smaller y first";
    // Now character 3 is the lower one and comes in front, though its x is smaller: height goes
    // before x.
    c->NpcController->set_position({-0.5f, -0.001f, 0});
    EXPECT_EQ(NpcControllerManager::PosInverseComparer(a, c), 1);
}

TEST_F(NpcDepthSortTest, OverlappingCharactersBehindGetTheOrderInFrontMinusOneAtMostEveryTenthSecond) {
    for (int32_t id : {1, 2, 3}) Group(id)->sortingOrder = 100;
    // One tick short of the interval, so this call must leave the orders alone; with the one tick
    // added below, the interval is reached exactly and the sort runs.
    now += NpcControllerManager::kSortIntervalTicks - 1;
    manager->sortNPCAndNPC();
    EXPECT_EQ(Group(1)->sortingOrder, 100) << "throttled";
    now += 1;
    manager->sortNPCAndNPC();
    // Front to back: 2 (x 0.5), 1 (x 0), 3 (x -0.5); each behind gets one less.
    EXPECT_EQ(Group(2)->sortingOrder, 100);
    // Character 1 overlaps 2, which has 100, and gets 99. Character 3 overlaps both and has to end
    // behind the lower of them, so it gets 98.
    EXPECT_EQ(Group(1)->sortingOrder, 99);
    EXPECT_EQ(Group(3)->sortingOrder, 98);
    // The lists of characters behind are working data of a single sort; if they were left filled,
    // the next sort would start from stale neighbours.
    for (const auto& info : manager->GetAllNpc()) {
        if (info) {
            EXPECT_TRUE(info->backNpcs.empty());
        }
    }

    // One already behind keeps its order.
    Group(3)->sortingOrder = 5;
    // The orders already fall from front to back (2 has 300, 1 has 200, 3 has 5), so the
    // correction, which only lowers an order that is not yet behind, has nothing to change.
    Group(1)->sortingOrder = 200;
    Group(2)->sortingOrder = 300;
    now += NpcControllerManager::kSortIntervalTicks;
    manager->sortNPCAndNPC();
    EXPECT_EQ(Group(3)->sortingOrder, 5) << "already behind";
    EXPECT_EQ(Group(1)->sortingOrder, 200);
}

// Without a clock of its own the sort's interval runs on the engine's real
// time, which a headless run moves frame by frame.
TEST_F(NpcDepthSortTest, TheSortIntervalRunsOnTheEnginesRealTime) {
    // Taking the clock away makes the manager read the engine's real time, so now no longer
    // matters in this test.
    manager->SetClock(nullptr);
    for (int32_t id : {1, 2, 3}) Group(id)->sortingOrder = 100;
    // 0.09 seconds is under the tenth of a second the sort waits; the 0.02 added below brings the
    // total to 0.11 and lets it run.
    engine::FrameDriver::AdvanceRealtime(0.09f);
    manager->sortNPCAndNPC();
    EXPECT_EQ(Group(1)->sortingOrder, 100) << "throttled";
    engine::FrameDriver::AdvanceRealtime(0.02f);
    manager->sortNPCAndNPC();
    EXPECT_EQ(Group(1)->sortingOrder, 99);
}

// Each sort starts from the last one's order: characters that changed
// places, and equal keys (which keep the characters' own order, as a stable
// sort of them gives) must come out as a fresh sort puts them.
TEST_F(NpcDepthSortTest, ASortAfterCharactersMovedOrdersThemAfresh) {
    const auto sortWithOrders = [&] {
        // The orders are reset before every sort, because the correction only lowers them: numbers
        // left over from the last sort could already be right, or wrong for the new places.
        for (int32_t id : {1, 2, 3}) Group(id)->sortingOrder = 100;
        now += NpcControllerManager::kSortIntervalTicks;
        manager->sortNPCAndNPC();
        // Listed by character id, not from front to back, so {99, 100, 98} reads as 2 in front,
        // then 1, then 3.
        return std::vector<int>{Group(1)->sortingOrder, Group(2)->sortingOrder, Group(3)->sortingOrder};
    };
    EXPECT_EQ(sortWithOrders(), (std::vector<int>{99, 100, 98})) << "front to back 2, 1, 3";
    // Characters 2 and 3 swap sides around 1: x is now 1 for 3, 0 for 1 and -1 for 2, so 3 keeps
    // 100, 1 gets 99 and 2 gets 98.
    manager->GetNpcInfo(3)->NpcController->set_position({1, 0, 0});
    manager->GetNpcInfo(2)->NpcController->set_position({-1, 0, 0});
    EXPECT_EQ(sortWithOrders(), (std::vector<int>{99, 98, 100})) << "front to back 3, 1, 2";
    // With all three on one point the comparer gives 0 for every pair, and only the characters'
    // own order is left to decide. A sort that merely kept the last result would give 3, 1, 2.
    for (int32_t id : {1, 2, 3}) manager->GetNpcInfo(id)->NpcController->set_position({0, 0, 0});
    EXPECT_EQ(sortWithOrders(), (std::vector<int>{100, 99, 98})) << "equal keys in the characters' order";
}

// Heights 0.00007 apart each: by the comparer alone 2 comes before 1 (larger
// x), 3 before 2, yet 1 before 3 (0.00014 lower), so no order keeps every
// pair. The three stand in one row, ordered by x, whatever order the
// characters stood in at the sort before.
TEST_F(NpcDepthSortTest, HeightsChainedWithinTheToleranceFormOneRowOrderedByX) {
    // Puts character id at element id - 1, evens out the orders and sorts once; the result is
    // again listed by id.
    const auto sortAt = [&](std::vector<engine::Vector3> at) {
        for (int32_t id : {1, 2, 3}) {
            manager->GetNpcInfo(id)->NpcController->set_position(at[static_cast<size_t>(id - 1)]);
            Group(id)->sortingOrder = 100;
        }
        now += NpcControllerManager::kSortIntervalTicks;
        manager->sortNPCAndNPC();
        return std::vector<int>{Group(1)->sortingOrder, Group(2)->sortingOrder, Group(3)->sortingOrder};
    };
    // Neighbours differ by 0.00007, within the tolerance, while the ends differ by 0.00014, beyond
    // it. Grouped as one row by their neighbours, the larger x wins: 3 at 100, 2 at 99, 1 at 98.
    const std::vector<engine::Vector3> chain{{0, 0, 0}, {0.5f, 0.00007f, 0}, {1, 0.00014f, 0}};
    EXPECT_EQ(sortAt(chain), (std::vector<int>{98, 99, 100})) << "front to back 3, 2, 1";
    // Two opposite starting orders: by x the first leaves 1, 2, 3 from front to back, by height
    // the second leaves 3, 2, 1.
    for (const auto& before : std::vector<std::vector<engine::Vector3>>{
             {{1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 0.5f, 0}, {0, 0, 0}}}) {
        // The result does not matter here; the call only sets the order that the next sort starts
        // from.
        sortAt(before);
        EXPECT_EQ(sortAt(chain), (std::vector<int>{98, 99, 100}));
    }
}

// The tests of a front box stop where every box further back starts above
// it; a tall box far back that reaches down to the front one still counts,
// though the box between them overlaps neither.
TEST_F(NpcDepthSortTest, ATallBoxFurtherBackIsCorrectedPastABoxBetweenThatOverlapsNeither) {
    // With boxes two high, character 1 covers y -4 to -2 and character 2 covers -1 to 1, so a gap
    // separates them.
    const std::vector<engine::Vector3> at{{0, -3, 0}, {0, 0, 0}, {0, 3, 0}};
    for (int32_t id : {1, 2, 3}) manager->GetNpcInfo(id)->NpcController->set_position(at[static_cast<size_t>(id - 1)]);
    manager->GetNpcInfo(3)->boxCollider->size = {2, 14, 2};  // y -4 to 10: over 1 and 2
    // Character 1 is in front yet has the lowest order, which makes the correction visible:
    // character 3 must go below 50, not just below the 100 of character 2.
    Group(1)->sortingOrder = 50;
    Group(2)->sortingOrder = 100;
    Group(3)->sortingOrder = 100;
    now += NpcControllerManager::kSortIntervalTicks;
    manager->sortNPCAndNPC();
    // The front character's order is taken as given; only those behind it are moved.
    EXPECT_EQ(Group(1)->sortingOrder, 50);
    EXPECT_EQ(Group(2)->sortingOrder, 100) << "1 and 2 do not overlap";
    EXPECT_EQ(Group(3)->sortingOrder, 49) << "behind 1, which is in front of 2";
}

TEST_F(NpcDepthSortTest, ViewRangeEdges) {
    // Looks up the main camera and fills in cameraHeight and cameraWidth, which the edges below
    // are worked out from.
    manager->cCamera();
    ASSERT_GT(manager->cameraHeight, 0);
    // The view's width in world units, so with the camera at x 0 the right edge lies at w / 2.
    const float w = manager->cameraWidth;
    // Viewport y 1 is the top edge: out; just below it is in.
    EXPECT_FALSE(manager->IsInCameraViewRange(0, 5, 0, 0.25f, 1.48f));
    EXPECT_TRUE(manager->IsInCameraViewRange(0, 4.99f, 0, 0.25f, 1.48f));
    // Below the bottom by less than the height: in.
    EXPECT_TRUE(manager->IsInCameraViewRange(0, -5 - 1.4f, 0, 0.25f, 1.48f));
    // The last argument is the character's height: 1.4 below the bottom edge its top still reaches
    // into view, 1.5 below is more than 1.48 and it does not.
    EXPECT_FALSE(manager->IsInCameraViewRange(0, -5 - 1.5f, 0, 0.25f, 1.48f));
    // Sideways by less than the radius: in; x exactly at 1 + radius / width: out.
    EXPECT_TRUE(manager->IsInCameraViewRange(w / 2 + 0.2f, 0, 0, 0.25f, 1.48f));
    EXPECT_FALSE(manager->IsInCameraViewRange(w / 2 + 0.25f, 0, 0, 0.25f, 1.48f));

    // Without a camera nothing is in view.
    engine::Object::DestroyImmediate(cam);
    storyworld::NpcWorldSetup setup;
    setup.npcTable = &table;
    // A new manager is used, as the fixture's has already looked up the camera that was just
    // destroyed.
    NpcControllerManager fresh(setup);
    EXPECT_FALSE(fresh.IsInCameraViewRange(0, 0, 0, 0.25f, 1.48f));
}

// --- group operations -------------------------------------------------------------

TEST_F(NpcControllerManagerTest, GroupOperationsPauseTheBehaviourLogicAndStopNpcImmKeepsToTheSlots) {
    std::vector<bool> pauses;
    // Only the pause flag is recorded, so the lists compared below show how often and which way
    // the logic was switched, not for which characters.
    storyworld::NpcBehaviourHooks::pauseAIFunc = [&](bool p, const std::vector<int32_t>&) { pauses.push_back(p); };
    bool done = false;
    manager->QueueRequests({Request(1), Request(2)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));

    manager->DisappearAllNpc(0);
    manager->AppearAllNpc(0);
    // With appearing switched off, the AppearAllNpc that follows must return before its pause
    // call. The three entries therefore come from the disappear, the first appear and the stop.
    manager->EnableNpcAppear(false);
    manager->AppearAllNpc(0);  // nothing, not even the pause call
    manager->StopAllNpc();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true}));

    // The fast pair switches the other way round.
    pauses.clear();
    manager->HideAllNpcFast();
    manager->ShowAllNpcFast();
    EXPECT_EQ(pauses, (std::vector<bool>{false, true}));

    manager->GetNpcInfo(2)->NpcController->moveTo({3, 3}, 0, nullptr);
    engine::Vector2 walking{};
    // Makes sure the character is really under way; without this the check after the stop could
    // pass on one that had not moved at all.
    ASSERT_TRUE(manager->GetNpcInfo(2)->NpcController->GetEndPoint(walking));
    // The bad ids stand on both sides of the 2, so the call has to skip them without reading
    // outside the slots and without giving up before it reaches the good one.
    manager->StopNpcImm({-1, 0, 2, 99, 100000});
    engine::Vector2 end{};
    EXPECT_FALSE(manager->GetNpcInfo(2)->NpcController->GetEndPoint(end)) << "stopped at once";
}

TEST_F(NpcControllerManagerTest, TapTurnsACharacterAndTheGroundTapSendsIt) {
    // The tap handlers are static and find their character through the current manager.
    manager->MakeCurrent();
    bool done = false;
    manager->QueueRequests({Request(2)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    auto* bus = Core::Event::EventManager::Instance();
    // Taken as a difference, because the event manager is shared and may already have observers of
    // its own.
    const size_t before = bus->ObserverCount();
    NpcControllerManager::ActiveNpcClick();
    NpcControllerManager::ActiveNpcClick();
    EXPECT_EQ(bus->ObserverCount(), before + 1) << "the ground tap alone, registered once";
    // Nothing listens for character taps yet, so this must leave no character selected.
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapNpc, engine::Vector3{0, 0, 0}, int32_t{2});
    EXPECT_EQ(NpcControllerManager::CurClickNpcId(), -1) << "the character tap is the scripts' to register";
    const uint32_t tap = bus->RegisterObserver(Core::Event::GameEventDef::SimpleTapNpc, &NpcControllerManager::OnClickNpc);
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapNpc, engine::Vector3{0, 0, 0}, int32_t{2});
    EXPECT_EQ(NpcControllerManager::CurClickNpcId(), 2);
    // The ground tap moves the character chosen by the last character tap, and the straight path
    // from SetUp makes the tapped point its end point.
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapArea, engine::Vector3{2, 1, 0}, int32_t{0});
    engine::Vector2 end{};
    ASSERT_TRUE(manager->GetNpcInfo(2)->NpcController->GetEndPoint(end));
    EXPECT_EQ(end, (engine::Vector2{2, 1}));
    // An event that carries something other than a point has to be ignored and must not bring the
    // handler down.
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapArea, std::string("not a point"));
    // Clears the selected character and unregisters the ground tap; the dispatch after it shows
    // that no handler is left to run against the disposed manager.
    manager->Dispose();
    EXPECT_EQ(NpcControllerManager::CurClickNpcId(), -1);
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapArea, engine::Vector3{2, 1, 0}, int32_t{0});
    EXPECT_EQ(NpcControllerManager::CurClickNpcId(), -1) << "the ground tap taken back";
    // This observer was registered by the test and not by the manager, so Dispose leaves it in
    // place and the test takes it back.
    bus->UnRegisterObserver(tap);
}

// The scripts over the entry's bindings switch the taps on and set the chat:
// a tapped character turns and starts its chat, the ground tap sends it.
TEST_F(NpcControllerManagerTest, ScriptsOfTheEntryTurnATappedCharacterAndStartItsChat) {
    manager->MakeCurrent();
    bool done = false;
    manager->QueueRequests({Request(2)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    Lua::Env lua;
    InstallRuntimeBindings(lua);
    StoryWorldEntry::InstallBindings(lua);
    // The script registers the character tap itself, by number; that number has to be the one of
    // the tap event dispatched below. The observer is kept in a global, because a later chunk has
    // to hand it back to unregister it and a local would be gone by then. Tapped is global for the
    // same reason: it gathers the chats that were started.
    lua.DoString(R"(
        Tapped = {}
        CS.NpcControllerManager.ActiveNpcClick()
        TapObserver = CS.EventManager.Instance:RegisterObserver(4001, function(e) CS.NpcControllerManager.OnClickNpc(e) end)
        local NB = CS.NPCBehaviorManager
        NB.initialize()
        NB.onNPCBeClicked = function(id) Tapped[#Tapped + 1] = id end)",
                 "taps");
    auto* bus = Core::Event::EventManager::Instance();
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapNpc, engine::Vector3{0, 0, 0}, int32_t{2});
    EXPECT_EQ(lua.DoString("return CS.NpcControllerManager.CurClickNpcId", "id")[0].AsInteger(), 2);
    // Gives the id only if exactly one chat started, so a chat started twice fails just as a
    // missing one does.
    EXPECT_EQ(lua.DoString("return #Tapped == 1 and Tapped[1] or -1", "chat")[0].AsInteger(), 2);
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapArea, engine::Vector3{2, 1, 0}, int32_t{0});
    engine::Vector2 end{};
    ASSERT_TRUE(manager->GetNpcInfo(2)->NpcController->GetEndPoint(end));
    EXPECT_EQ(end, (engine::Vector2{2, 1}));
    // Switched off, a tap turns no one.
    lua.DoString("CS.NpcControllerManager.UnactiveNpcClick() CS.EventManager.Instance:UnRegisterObserver(TapObserver)", "off");
    bus->DispatchEvent(Core::Event::GameEventDef::SimpleTapNpc, engine::Vector3{0, 0, 0}, int32_t{2});
    EXPECT_EQ(NpcControllerManager::CurClickNpcId(), -1);
    // The chat callback set by the script lives in a singleton; it is dropped here, while the Lua
    // environment behind it still exists.
    NPCBehaviorManager::Instance().Reset();
    UninstallRuntimeBindings();
}

// Under the story entry a screen that hides the characters while it is up
// (UIView's isHideNpc) fades out every character of the current world and
// brings them back as it closes; without the entry a screen reaches no world.
TEST_F(NpcControllerManagerTest, UnderTheEntryAScreenThatHidesTheCharactersHidesThemUntilItCloses) {
    using State = NpcController::NowNpcState;
    manager->MakeCurrent();
    bool done = false;
    manager->QueueRequests({Request(1), Request(2)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    // Collects the fade states in slot order and leaves out empty slots, so two loaded characters
    // give two entries and a lost one would make the comparison fail by length.
    auto states = [&] {
        std::vector<State> out;
        for (const auto& info : manager->GetAllNpc())
            if (info && info->NpcController) out.push_back(info->NpcController->nowNpcState);
        return out;
    };
    const std::vector<State> shown(2, State::Show), hidden(2, State::Hide);
    // The fade has to be over first; otherwise the states compared after closing the screen could
    // differ just because the first fade was still running.
    ASSERT_TRUE(Run([&] { return states() == shown; })) << "the loaded characters fade in";
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    auto* view = screen->AddComponent<UIView>();
    // Installing the entry is what connects a screen's opening and closing to the characters of
    // the current world.
    StoryWorldEntry::Install({});
    // The second argument asks for the characters to be hidden. The same flag is passed again to
    // Close, which brings them back.
    view->Open(true, true);
    EXPECT_EQ(states(), hidden);
    view->Close(true, true, false);
    EXPECT_EQ(states(), shown);
    view->Open(true, false);  // a screen that keeps them leaves them alone
    EXPECT_EQ(states(), shown);
    view->Close(true, false, false);
    StoryWorldEntry::Uninstall();
    // The same call that hid the characters above now has no effect, since Uninstall took the
    // connection away.
    view->Open(true, true);
    EXPECT_EQ(states(), shown);
    engine::Object::DestroyImmediate(screen);
}

// --- task placement -----------------------------------------------------------------

class NpcTaskPlacementTest : public NpcControllerManagerTest {
protected:
    // Gives the placement its surroundings: a camera around the origin, the records of three
    // tasks, and hooks in place of the player's progress.
    void SetUp() override {
        NpcControllerManagerTest::SetUp();
        cam = engine::GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        // A view this size around the origin takes in the recorded places, while (60, 60), used
        // below, lies well outside it.
        cam->AddComponent<engine::Camera>()->orthographicSize = 5;
        cam->transform()->SetPosition({0, 0, -10});
        // The entries begin with the character's id and its x and y. Character 1 has a record in
        // the first and third task but none in 10101005, which several tests rely on to reach the
        // fixed places.
        records.Add(10101001, {}, {{1, 1, 1, 10}});
        records.Add(10101005, {}, {{2, 4, 5, 90}, {3, 3, 2, 0}, {42, 9, 9, 0}});
        records.Add(10101006, {}, {{1, 2, 2, 0}});
        manager->placement.worldId = [] { return 1; };
        manager->placement.records = [this](int32_t) { return &records; };
        // The hooks read the fixture's fields at the time of the call, so a test may change
        // completed, level or waitArea after SetUp and the next placement sees it.
        manager->placement.isTaskCompleted = [this](int32_t id) { return completed.count(id) != 0; };
        manager->placement.userLevel = [this] { return level; };
        manager->placement.areaNeedsWait = [this](int32_t area) { return area == waitArea; };
    }
    // Places one task and runs until its callback has come, then adds the Update that makes the
    // characters visible. An ASSERT failing in here leaves only this helper, and the calling test
    // goes on.
    void Place(int32_t taskId, bool skipped = false) {
        bool done = false;
        manager->SetupNpc4Task(taskId, skipped, [&] { done = true; });
        ASSERT_TRUE(Run([&] { return done; }));
        manager->Update();  // the fade-in
    }
    // Expects a loaded character, as it goes through GetNpcInfo without a null check.
    engine::Vector2 Pos(int32_t id) {
        const engine::Vector3 p = manager->GetNpcInfo(id)->NpcController->position();
        return {p.x, p.y};
    }
    storyworld::testing::TableRecords records;
    std::set<int32_t> completed;
    int32_t level = 1;
    // No task in these tests belongs to area -1, so by default no area waits.
    int32_t waitArea = -1;
    engine::GameObject* cam = nullptr;
};

TEST_F(NpcTaskPlacementTest, ATaskPlacesItsCharactersAtTheirRecordsAndAlwaysTheProtagonist) {
    engine::ScopedLogCapture log;
    // Of the five rows, the one with id 0 and the one with 42 are logged and dropped, while 2 and
    // 3 go to their records. Character 1 has no row and is still added, with state 1.
    Place(10101005);
    EXPECT_TRUE(log.Contains("NPC ID不能为 0, Task ID = 10101005"));
    EXPECT_TRUE(log.Contains("character 42 is not in the character table (task 10101005)"));
    EXPECT_EQ(Pos(2), (engine::Vector2{4, 5}));
    EXPECT_EQ(manager->GetNpcInfo(2)->NpcState, 2);
    EXPECT_EQ(Pos(3), (engine::Vector2{3, 2}));
    EXPECT_EQ(manager->GetNpcInfo(3)->NpcState, 3);
    ASSERT_TRUE(manager->ExistNpc(1)) << "the protagonist is added";
    EXPECT_EQ(manager->GetNpcInfo(1)->NpcState, 1);
    // Row id 0 would have index -1; this makes sure it was not put into the first slot instead.
    EXPECT_EQ(manager->GetAllNpc()[0]->NpcController->NPCID(), 1) << "slot 0 holds the protagonist only";
}

TEST_F(NpcTaskPlacementTest, KeepModesViewRemovalOwnersAndStays) {
    Place(10101005);
    // Keep 2 changes only the state number.
    manager->GetNpcInfo(2)->NpcController->set_position({1.5f, 1.5f, 0});
    // Character 2 has keep 2 in this task, so the place it was moved to stays and only its state
    // goes from 2 to 5.
    Place(10101006);
    EXPECT_EQ(Pos(2), (engine::Vector2{1.5f, 1.5f}));
    EXPECT_EQ(manager->GetNpcInfo(2)->NpcState, 5);
    // Character 3 has no part: in view it stays with state 0.
    EXPECT_TRUE(manager->ExistNpc(3));
    // Staying without a part is not the same as keeping the old state: the 3 from the earlier task
    // is cleared.
    EXPECT_EQ(manager->GetNpcInfo(3)->NpcState, 0);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool stays;
    };
    // All three start out of view; only the owner or the forced stay makes the difference. Without
    // either the character is removed.
    const Case cases[] = {
        {"out of view", [] {}, false},
        {"owned by the behaviour logic", [&] { manager->GetNpcInfo(3)->NpcOwner(NpcOwnerType::AI); }, true},
        {"held by a forced stay", [&] { manager->ForceNpcStay(3, true); }, true},
    };
    for (const Case& c : cases) {
        // The first case removes character 3, so it is loaded again for the next one.
        if (!manager->ExistNpc(3)) Place(10101005);
        // Sets the owner back and ends every forced stay, so no case inherits what an earlier one
        // arranged; arrange runs after this for that reason.
        manager->GetNpcInfo(3)->NpcOwner(NpcOwnerType::Task);
        manager->ForceNpcEnd();
        manager->GetNpcInfo(3)->NpcController->set_position({60, 60, 0});
        c.arrange();
        Place(10101006);
        EXPECT_EQ(manager->ExistNpc(3), c.stays) << c.what;
    }

    // The protagonist without a part, out of view: disposed, and not added again by
    // this placement, which began with it loaded.
    manager->GetNpcInfo(1)->NpcController->set_position({60, 60, 0});
    // This task has a single row, for character 2, so nothing asks for character 1 and being out
    // of view removes it.
    Place(10101008);
    EXPECT_FALSE(manager->ExistNpc(1));
    // Keep 1 moves the character (no record: to the origin).
    EXPECT_EQ(Pos(2), (engine::Vector2{0, 0}));
}

TEST_F(NpcTaskPlacementTest, ASkippedCutSceneLeavesLoadedCharactersWhereTheyStand) {
    bool done = false;
    // Loads character 2 away from its record at (4, 5), so that staying put and being placed give
    // different results.
    manager->QueueRequests({Request(2, {2, 3})}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    Place(10101005, true);
    EXPECT_EQ(Pos(2), (engine::Vector2{2, 3}));
    // Character 3 was not loaded, so it has no place to keep. After a skipped cut-scene it goes to
    // the fixed fallback point and not to its record at (3, 2).
    EXPECT_EQ(Pos(3), (engine::Vector2{-18.05f, -11.39f}));
}

TEST_F(NpcTaskPlacementTest, FallbacksAndFixedPlaces) {
    struct Case {
        const char* what;
        int32_t task;
        std::function<void()> arrange;
        engine::Vector2 protagonist;
    };
    // The first three rows place the first task itself: a fixed point while it is open, another at
    // level 2 once it is done, and its record (1, 1) otherwise. The last three ask for a task that
    // cannot be placed and fall back to the first task, hence (1, 1) again. For 10101006 this is
    // telling, as its own record would give (2, 2). Area 10101 is the one the hook is asked about
    // for that task.
    const Case cases[] = {
        {"first task open", 10101001, [] {}, {-14.99f, -9.64f}},
        {"first task done, level 2", 10101001, [&] { completed.insert(10101001), level = 2; }, {-10.52f, -6}},
        {"first task done, other level", 10101001, [&] { completed.insert(10101001), level = 3; }, {1, 1}},
        {"a character not downloaded", 10101007, [&] { completed.insert(10101001), level = 3; }, {1, 1}},
        {"the area waits for a download", 10101006, [&] { completed.insert(10101001), waitArea = 10101, level = 3; }, {1, 1}},
        {"before the first task", 10100500, [&] { completed.insert(10101001), level = 3; }, {1, 1}},
    };
    for (const Case& c : cases) {
        // completed and waitArea are reset here but level is not; the rows whose result depends on
        // it set it themselves.
        completed.clear();
        waitArea = -1;
        c.arrange();
        // The protagonist has to come in anew each time, since one already loaded would keep its
        // slot and might not be placed afresh.
        manager->RemoveAllNpc();
        Place(c.task);
        EXPECT_EQ(Pos(1), c.protagonist) << c.what;
    }
    // Character 6, the only one in task 10101007, must not have been loaded by the attempt before
    // the fallback.
    EXPECT_FALSE(manager->ExistNpc(6));
}

// The level the whole-game client takes from the server's player data reaches
// the placement through the hook the story world's entry gives every world:
// after the first task the protagonist stands where level 2 puts it, or at
// its record for another level or none.
TEST_F(NpcTaskPlacementTest, ThePlayerDatasLevelPlacesTheProtagonistThroughTheEntrysHook) {
    StoryWorldEntry::Install({});
    auto* root = engine::GameObject::Create("IsometricWorld");
    root->AddComponent<storyworld::IsometricWorldBehavior>();
    storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
    // Adding the behaviour is what creates the world instance; the attach below needs it.
    ASSERT_NE(world, nullptr);
    config::FlatbufferObjManager tables;
    storyworld::SectionInfoManager sections(nullptr);
    // Holds plain pointers to the two locals above, so the world has to be detached before they go
    // out of scope.
    StoryWorldEntry::WorldParts parts;
    parts.tables = &tables;
    parts.sections = &sections;
    StoryWorldEntry::AttachWorld(*world, std::move(parts));
    // Only the level hook is taken over from the attached world. The other placement hooks stay
    // the fixture's, so the level is the one input that comes from the player data.
    manager->placement.userLevel = world->services.npcPlacement.userLevel;
    completed.insert(10101001);
    struct Case {
        std::optional<int32_t> level;  // the player data's PropertyIdLevel
        engine::Vector2 protagonist;
    };
    // Level 2 has its fixed point, level 3 uses the record, and absent data must behave like any
    // other level rather than like level 2.
    for (const Case& c : {Case{2, {-10.52f, -6}}, Case{3, {1, 1}}, Case{std::nullopt, {1, 1}}}) {
        // Another property is set in every case, so the third case tests a missing level among
        // other data and not an empty answer.
        Com::Orvane::Tessily::Protocol::PullAllDataResponse data;
        (*data.mutable_properties())[Com::Orvane::Tessily::Protocol::PropertyIdStar] = 2;
        if (c.level) (*data.mutable_properties())[Com::Orvane::Tessily::Protocol::PropertyIdLevel] = *c.level;
        // Handed over as a range copied from the message, which is itself a local of this loop.
        UsePlayerDataLevel({data.properties().begin(), data.properties().end()});
        manager->RemoveAllNpc();
        Place(10101001);
        // In a failure message 0 stands for the case without a level.
        EXPECT_EQ(Pos(1), c.protagonist) << (c.level ? *c.level : 0);
    }
    // Taken down in reverse: detach while the tables and sections still exist, then destroy the
    // world, then remove the entry.
    StoryWorldEntry::DetachWorld(*world);
    engine::Object::DestroyImmediate(root);
    StoryWorldEntry::Uninstall();
}

TEST_F(NpcTaskPlacementTest, ProtagonistStartPositionStaysAndCaches) {
    // Task 0 makes the manager use the last completed task, here 10101006, whose record puts
    // character 1 at (2, 2); the task it settled on can be read from CacheTaskId afterwards.
    manager->placement.lastCompletedTask = [] { return 10101006; };
    EXPECT_EQ(manager->GetWorldMerinNpcPos(1, 0), (engine::Vector3{2, 2, 0}));
    EXPECT_EQ(manager->CacheTaskId(), 10101006);
    // Task 10101005 has records, but none for character 1, so the fixed fallback point is given.
    EXPECT_EQ(manager->GetWorldMerinNpcPos(1, 10101005), (engine::Vector3{-18.05f, -11.39f, 0})) << "no place for the protagonist";
    // No records at all is a case of its own and gives the origin, not the fallback point.
    manager->placement.records = [](int32_t) { return nullptr; };
    EXPECT_EQ(manager->GetWorldMerinNpcPos(1, 0), (engine::Vector3{0, 0, 0}));

    // Forced stays count.
    const std::pair<bool, bool> steps[] = {{true, true}, {true, true}, {false, true}, {false, false}, {false, false}};
    // The count runs 1, 2, 1, 0, 0: two stays need two releases, and a release with nothing held
    // leaves the character unheld.
    for (auto [stay, after] : steps) {
        manager->ForceNpcStay(7, stay);
        EXPECT_EQ(manager->IsNpcForceStay(7), after);
    }
    manager->AddCacheTimelineNpcPosition(2, 1, 1);
    // The first place entered for a character wins, so this one is ignored and (1, 1) is read back
    // below.
    manager->AddCacheTimelineNpcPosition(2, 5, 5);
    engine::Vector2 p;
    ASSERT_TRUE(manager->TryGetCacheTimelineNpcPosition(2, p));
    EXPECT_EQ(p, (engine::Vector2{1, 1}));
    // Reading takes the entry out, so it applies to one placement only.
    EXPECT_FALSE(manager->TryGetCacheTimelineNpcPosition(2, p));

    // Owners: only a task's character goes without force; snapshots take back what came since.
    const std::vector<NpcInfo*> before = manager->GetCurrentNpcSlots();
    bool done = false;
    manager->QueueRequests({Request(2), Request(3)}, [&] { done = true; });
    ASSERT_TRUE(Run([&] { return done; }));
    // Both characters came after the snapshot. 2 still belongs to a task and is removed, while 3
    // now belongs to an activity and survives until the forced removal below.
    manager->GetNpcInfo(3)->NpcOwner(NpcOwnerType::Activity);
    manager->SetBackNpcSlots(before);
    EXPECT_FALSE(manager->ExistNpc(2));
    EXPECT_TRUE(manager->ExistNpc(3));
    manager->RemoveNpc(3, true);
    EXPECT_FALSE(manager->ExistNpc(3));
}

// The manager's and the character record's Lua faces: each member called
// once from a script, with what it must give.
TEST_F(NpcTaskPlacementTest, ScriptsReachEveryMemberOfTheManagerAndItsRecords) {
    std::vector<bool> paused;
    storyworld::NpcBehaviourHooks::pauseAIFunc = [&](bool p, const std::vector<int32_t>&) { paused.push_back(p); };
    Lua::Env lua;
    StoryWorldEntry::InstallBindings(lua);
    // The script gets the plain pointer while the fixture keeps ownership. The environment is a
    // local of the test, so it is gone before TearDown destroys the manager.
    lua.Global().Set(std::string("m"), manager.get());
    manager->placement.lastCompletedTask = [] { return 10101006; };
    // check gathers mismatches in the global Fails instead of stopping, so one run reports them
    // all at the end. The collectors answer with the enum's numbers here: 0 for Success and 2 for
    // Repeat. The three names are a model, a clip and a prop. The marks are cleared before the
    // load, and a missing pack has to give false, not an error.
    lua.DoString(R"(
        Fails = {}
        function check(what, got, want)
            if got ~= want then Fails[#Fails + 1] = what .. ": " .. tostring(got) .. " not " .. tostring(want) end
        end
        local names = {}
        check("CollectRequestNpcLocation", m:CollectRequestNpcLocation(2, names), 0)
        check("CollectRequestNpcLocation again", m:CollectRequestNpcLocation(2, names), 2)
        check("CollectRequestNpcAnimGroupLocation", m:CollectRequestNpcAnimGroupLocation(3, 2, names), 0)
        check("CollectRequestNpcHandObjLocation", m:CollectRequestNpcHandObjLocation(2, 3, names), 0)
        check("names appended", #names, 3)
        m:ClearRequestLoadNpcId()
        check("SetupNpcCache without a pack", m:SetupNpcCache(2, nil, 0, 0, 0), false)
        check("SetupNpcAnimGroupCache without a pack", m:SetupNpcAnimGroupCache(2, 7, nil), false)
        Loaded = nil
        m:SetupNpcAsync(2, 4, 5, 0, function(ok) Loaded = ok end)
    )", "collect");
    // Waits for any answer, true or false; whether it was true is checked in the next chunk, so a
    // failed load shows up as a readable mismatch and not as a timeout.
    ASSERT_TRUE(Run([&] { return lua.DoString("return Loaded ~= nil", "wait")[0].AsBool(); }));
    // A child and a grandchild are hung on the character before the script changes the layer, to
    // see how deep the change goes.
    auto* child = engine::GameObject::Create("Hat");
    auto* deeper = engine::GameObject::Create("Feather");
    child->transform()->SetParent(manager->GetNpcInfo(2)->transform, false);
    deeper->transform()->SetParent(child->transform(), false);
    // Lua counts the slots from 1, so character 2 is all[2] here while it has index 1 in C++. The
    // group load is started early and answered later, in GroupLoaded. Setting NpcOwner to another
    // value resets NpcOwnerParam to -1, and the cached place is read back once, with the first
    // entry winning, just as in C++. The layer change and the stop come last, after everything
    // that reads the character's first state.
    lua.DoString(R"(
        check("SetupNpcAsync", Loaded, true)
        GroupLoaded = nil
        -- Character 2's group 7 names a clip the package lacks.
        m:SetupNpcAnimGroupAsync(2, 7, function(ok) GroupLoaded = ok end)
        local all = m:GetAllNpc()
        check("GetAllNpc empty slot", all[1], nil)
        local info = all[2]
        check("GetAllNpc", info.NpcController.NPCID, 2)
        check("GetAtHomeNpc", m:GetAtHomeNpc()[2].NpcController.NPCID, 2)
        info.NpcOwner = 3
        info.NpcOwnerParam = 9
        check("NpcOwner", m:GetNpcInfo(2).NpcOwner, 3)
        check("NpcOwnerParam", info.NpcOwnerParam, 9)
        info.NpcOwner = 1
        check("NpcOwner leaves its activity", info.NpcOwnerParam, -1)
        info.NpcState = 4
        check("NpcState", info.NpcState, 4)
        check("gameObject", info.gameObject ~= nil, true)
        check("transform", info.transform ~= nil, true)
        check("renderers", #info.renderers > 0, true)
        check("BalloonPosition", math.abs(info.BalloonPosition - 1.4) < 1e-6, true)
        check("cCamera", m.cCamera ~= nil, true)
        m:LateUpdate()
        m:AddCacheTimelineNpcPosition(3, 1, 2, 7)
        m:AddCacheTimelineNpcPosition(3, 5, 5)
        local p = m:TryGetCacheTimelineNpcPosition(3)
        check("TryGetCacheTimelineNpcPosition", p[1] == 1 and p[2] == 2, true)
        check("TryGetCacheTimelineNpcPosition read once", m:TryGetCacheTimelineNpcPosition(3), nil)
        m:AddCacheTimelineNpcRotation(3, 90)
        check("TryGetCacheTimelineNpcRotation", m:TryGetCacheTimelineNpcRotation(3), 90)
        m:AddCacheTimelineNpcRotation(3, 45)
        m:ClearCacheTimelineNpcPosition()
        check("ClearCacheTimelineNpcPosition", m:TryGetCacheTimelineNpcRotation(3), nil)
        m:CalTask(1)
        check("CalTask", m.CacheTaskId, 10101006)
        local at = m:GetWorldMerinNpcPos(1, 10101006)
        check("GetWorldMerinNpcPos", at[1] == 2 and at[2] == 2, true)
        local here = m:GetCurrentTaskPos(1)
        check("GetCurrentTaskPos", here[1] == 2 and here[2] == 2, true)
        m:SetBackNpcSlots(m:GetCurrentNpcSlots())
        check("SetBackNpcSlots keeps the loaded", m:GetNpcInfo(2) ~= nil, true)
        m:ChangeAllNpc(7)
        m:GetNpcInfo(2).NpcController:moveTo(3, 3, 0, nil)
        m:StopAllNpcs({2})
        check("StopAllNpcs", m:GetNpcInfo(2).NpcController:GetEndPoint()[1], 0)
    )", "members");
    EXPECT_EQ(manager->GetNpcInfo(2)->gameObject->layer(), 7);
    EXPECT_EQ(child->layer(), 7) << "a direct child goes along";
    EXPECT_EQ(deeper->layer(), 0) << "deeper ones keep theirs";
    lua.DoString("Switched = false m:SwitchWorld(1, function() Switched = true end)", "switch");
    // Waits for the group load as well, which was started two chunks earlier, so the check that
    // follows reads a real answer and not nil.
    ASSERT_TRUE(Run([&] { return lua.DoString("return Switched and GroupLoaded ~= nil", "wait")[0].AsBool(); }));
    // Group 7 names a clip the package lacks, so its answer is false, but it does come. The
    // placement is then started through the lower-level call, which is given the world and task by
    // the script.
    lua.DoString(R"(
        check("SetupNpcAnimGroupAsync", GroupLoaded, false)
        Placed = false
        m:SetupNpc4TaskInternal(0, 1, 10101001, false, function() Placed = true end)
    )", "place");
    ASSERT_TRUE(Run([&] { return lua.DoString("return Placed", "wait")[0].AsBool(); }));
    // Looked for among all recorded calls, because other steps in the scripts may have switched
    // the logic as well.
    EXPECT_NE(std::find(paused.begin(), paused.end(), true), paused.end()) << "StopAllNpcs pauses the behaviour scripts";
    // After Dispose the record can still be fetched from its slot, but its object reads as nil. A
    // manager made by the script becomes the current one, and without tables it has no slots; it
    // is disposed before the test ends.
    lua.DoString(R"(
        check("placed", m:GetNpcInfo(1) ~= nil, true)
        m:GetNpcInfo(1):Dispose()
        check("Dispose", m:GetNpcInfo(1).gameObject, nil)
        local other = CS.NpcControllerManager.New(nil)
        check("New", CS.NpcControllerManager.Current == other, true)
        check("New without tables", #other:GetAllNpc(), 0)
        other:Dispose()
    )", "last");
    // Read last, since every chunk adds to the list; comparing the joined text prints each
    // mismatch by name when the test fails.
    EXPECT_EQ(lua.DoString("return table.concat(Fails, '; ')", "fails")[0].AsString(), "");
    // The script's manager took over as the current one and was then disposed, so the fixture's is
    // made current again.
    manager->MakeCurrent();
}

}  // namespace
}  // namespace story
