// The character tables as the tool chain's builders write them: field slots,
// defaults left out, and what the world's character batch reads from them.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_task_state.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/animation_load_table_generated.h"
#include "tables/npc_data_table_generated.h"
#include "tables/npc_state_table_generated.h"
#include "tables/table_test_support.h"
#include "tables/task_npc_state_table_generated.h"

namespace story {
namespace {

using flatbuffers::FlatBufferBuilder;
using storyworld::TableBatchNpcData;

// Copies the finished buffer, so the bytes outlive the builder. Finish must have been called
// before.
std::vector<uint8_t> Bytes(FlatBufferBuilder& b) { return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()}; }

TEST(NpcTableLayout, EveryFieldSitsAtItsSlot) {
    // FlatBuffers gives field n the vtable offset 4 + 2n: NPCID at 4 is field 0, MODULE at 14 is
    // field 5. A field inserted ahead of others in the schema would shift these numbers, and files
    // already written would be read from the wrong slots.
    const std::pair<int, int> slots[] = {
        {NPCData::NpcConfig::VT_NPCID, 4},        {NPCData::NpcConfig::VT_MODULE, 14},
        {NPCData::AvatarConfig::VT_NPC, 8},       {NPCData::AvatarConfig::VT_MODULEID, 24},
        {NPCData::AvatarConfig::VT_FURNITUREID, 38}, {NPCData::AvatarConfig::VT_BPFAILICON, 64},
        {NPCData::NpcSkin::VT_PATH, 10},          {NPCData::NPCShowOrder::VT_NAME, 8},
        {NPCTaskState::NpcState::VT_HANDOBJANIMNAME, 12}, {NPCTaskState::TaskNpcState::VT_NEEDKEEPSTATE, 12},
        {NPCTaskState::TaskNpcState_W1::VT_NEEDKEEPSTATE, 12}, {AnimationLoad::MoveSpeed::VT_SPEED, 8},
        {AnimationLoad::NPCAnimGroup::VT_SLOTINFO, 16}, {AnimationLoad::NPCAnimGroup::VT_AREAID, 20},
    };
    for (auto [slot, want] : slots) EXPECT_EQ(slot, want);
}

TEST(NpcTableLayout, DefaultsAreLeftOutAndReadBackAsZero) {
    FlatBufferBuilder b;
    // The id 0 equals the field's default, so the builder does not store it. The checks below show
    // both sides: the field is absent, yet its accessor still returns 0.
    auto row = NPCData::CreateNpcConfig(b, 0, b.CreateString("HERO"));
    b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(std::vector{row})));
    const auto* t = flatbuffers::GetRoot<NPCData::NpcConfigTable>(b.GetBufferPointer());
    const NPCData::NpcConfig* r = t->Data()->Get(0);
    EXPECT_EQ(r->NpcID(), 0);
    // Generated row types inherit from flatbuffers::Table privately, so CheckField is reached
    // through a cast.
    EXPECT_FALSE(reinterpret_cast<const flatbuffers::Table*>(r)->CheckField(NPCData::NpcConfig::VT_NPCID));
    // Absent strings and vectors read back as null, not as empty, so readers have to check before
    // using them.
    EXPECT_EQ(r->ModuleId(), nullptr);
    EXPECT_EQ(r->Module(), nullptr);

    // A table built without its row vector is valid too, and Data() is then null.
    FlatBufferBuilder empty;
    empty.Finish(NPCData::CreateNpcConfigTable(empty));
    EXPECT_EQ(flatbuffers::GetRoot<NPCData::NpcConfigTable>(empty.GetBufferPointer())->Data(), nullptr);
}

class NpcBuiltTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The version store is shared by the whole process, so what an earlier test left there is
        // cleared before the manager is built, and cleared again in TearDown.
        AssetBundleMgr::DlcVersions::Instance().Clear();
        AssetBundleMgr::AbDlcManager::SetHooks({});
        // W2A7's bundle is not on the device.
        content = std::make_unique<dlc_testing::ContentFolder>(scratch.path());
        content->Bundle("w2a7", "area seven");
        content->Pack("W2A7", {"w2a7"});
        // The content has to be on disk before the manager below loads its data and checks what is
        // downloaded.
        content->Build();
        dlc = std::make_unique<AssetBundleMgr::AbDlcManager>();
        std::string error;
        ASSERT_TRUE(dlc->LoadDLCData(dlc_testing::ModuleTable({{"W2A1"}, {"W2A2"}, {"W2A7"}}), &error)) << error;
        dlc->InitFilePathDLCMap();
        ASSERT_TRUE(dlc->InitAreaDownloaded());
        dlc->Initialize();
    }
    void TearDown() override {
        dlc.reset();
        AssetBundleMgr::DlcVersions::Instance().Clear();
    }
    // Writes each table with a builder of its own, since a builder holds one finished buffer. The
    // rows are chosen so that repeats, gaps and left-out fields each have a visible result in the
    // test.
    void PutWorld() {
        {
            FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<NPCData::NpcConfig>> rows;
            // Character 1 needs no module, character 2 needs two and character 3 shares one of
            // them, so readiness can be switched on step by step.
            const char* modules[] = {"", "W2A5,W2A6", "W2A5"};
            for (int i = 0; i < 3; ++i) {
                const std::string name = "NPC" + std::to_string(i + 1);
                // The strings are built while the arguments are evaluated, before the row is
                // started; FlatBuffers does not allow a string to be created inside an open table.
                // Offset 0 leaves the module field out instead of storing an empty string.
                rows.push_back(NPCData::CreateNpcConfig(b, i + 1, b.CreateString(name), b.CreateString("n" + name), 0, 0,
                                                        *modules[i] ? b.CreateString(modules[i]) : 0));
            }
            b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::NpcConfigLocation, Bytes(b));
        }
        {
            FlatBufferBuilder b;
            // Outfit 5 of character 1 sits in a module that is not downloaded.
            auto a = NPCData::CreateAvatarConfig(b, 5, 0, 1, 0, b.CreateString("NPC1_Summer"), 0, 0, 0, 0, 0, 10207);
            b.Finish(NPCData::CreateAvatarConfigTable(b, b.CreateVector(std::vector{a})));
            folder.Put(TableBatchNpcData::AvatarConfigLocation, Bytes(b));
        }
        {
            FlatBufferBuilder b;
            // State 2 of character 3 appears twice, with animations 7 and 8, to show which one is
            // kept. The last two rows carry a character id of 1000 and a state of -1, which the
            // batch must not serve.
            std::vector<flatbuffers::Offset<NPCTaskState::NpcState>> rows = {
                NPCTaskState::CreateNpcState(b, 2, 3, 7, 4, b.CreateString("hold")), NPCTaskState::CreateNpcState(b, 2, 3, 8),
                NPCTaskState::CreateNpcState(b, 1, 1000, 9), NPCTaskState::CreateNpcState(b, -1, 2, 9)};
            b.Finish(NPCTaskState::CreateNpcStateTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::NpcStateLocation, Bytes(b));
        }
        {
            FlatBufferBuilder b;
            // Task 5 has rows 0, 1 and 3, split by the row of task 6. The second and fourth rows
            // give no state, so that field reads as 0.
            std::vector<flatbuffers::Offset<NPCTaskState::TaskNpcState>> rows = {
                NPCTaskState::CreateTaskNpcState(b, 5, 1, 1), NPCTaskState::CreateTaskNpcState(b, 5, 2),
                NPCTaskState::CreateTaskNpcState(b, 6, 3, 2), NPCTaskState::CreateTaskNpcState(b, 5, 3)};
            b.Finish(NPCTaskState::CreateTaskNpcStateTable(b, b.CreateVector(rows)));
            folder.Put(TableBatchNpcData::TaskNpcPath(2), Bytes(b));
        }
        // One animation file for each of the three characters, named like the character in the
        // first table.
        for (int i = 1; i <= 3; ++i) {
            FlatBufferBuilder b;
            auto g = AnimationLoad::CreateNPCAnimGroup(b, 1, 0, 0, 0, 1, 0, 0, 1);
            b.Finish(AnimationLoad::CreateNPCAnimGroupTable(b, b.CreateVector(std::vector{g})));
            folder.Put("AnimationLoad/NPC" + std::to_string(i) + ".bin", Bytes(b));
        }
        {
            FlatBufferBuilder b;
            // Both rows have the same name and walk speed, so only one of the two speeds can be
            // found later.
            std::vector<flatbuffers::Offset<AnimationLoad::MoveSpeed>> rows = {
                AnimationLoad::CreateMoveSpeed(b, b.CreateString("NPC2"), 1, 2.0f),
                AnimationLoad::CreateMoveSpeed(b, b.CreateString("NPC2"), 1, 2.5f)};
            b.Finish(AnimationLoad::CreateMoveSpeedTable(b, b.CreateVector(rows)));
            folder.Put(LoadAnimationManager::kMoveSpeedLocation, Bytes(b));
        }
    }
    tables::testing::TableFolder folder;
    engine::testing::ScratchFolder scratch{"tessily-npc-built-"};
    std::unique_ptr<dlc_testing::ContentFolder> content;
    std::unique_ptr<AssetBundleMgr::AbDlcManager> dlc;
};

TEST_F(NpcBuiltTables, TheBatchReadsWhatTheBuildersWrote) {
    PutWorld();
    // Must exist before the load, because the refused state row is logged while the tables are
    // read.
    engine::ScopedLogCapture log;
    TableBatchNpcData batch(folder.manager, dlc.get());
    // The world id matches TaskNpcPath(2) in PutWorld and is set before the load, which needs it
    // to find the file.
    batch.SetTaskNpcWorldId(2, false);
    // Character 1 wears outfit 5, the one row of the outfit table; other characters report 0.
    batch.SetAvatarIdSource([](int32_t npc) { return npc == 1 ? 5 : 0; });
    ASSERT_TRUE(storyworld::testing::LoadBatch({&batch}));
    // Ids and rows: id n is row n - 1.
    EXPECT_EQ(batch.GetNpcName(2), "NPC2");
    EXPECT_EQ(batch.GetNpcIndexInData(3), 2);
    // Readiness: every module of the list.
    EXPECT_TRUE(batch.IsNpcDlcReady(1));
    EXPECT_FALSE(batch.IsNpcDlcReady(2));
    // The order of these steps matters, as each one adds to the completed modules. W2A5 alone
    // satisfies character 3, while character 2 still waits for W2A6.
    dlc->AddToCompleteList(dlc->GetModuleId("W2A5"));
    EXPECT_TRUE(batch.IsNpcDlcReady(3));
    EXPECT_FALSE(batch.IsNpcDlcReady(2));
    dlc->AddToCompleteList(dlc->GetModuleId("W2A6"));
    EXPECT_TRUE(batch.IsNpcDlcReady(2));
    // An outfit whose module is not downloaded leaves the character's own look.
    EXPECT_EQ(batch.GetNpcAvatarPrefab(1), std::optional<std::string>("NPC1"));
    // The first of two repeated states; rows that would alias are refused by name.
    ASSERT_NE(batch.GetNpcState(2, 3), nullptr);
    EXPECT_EQ(batch.GetNpcState(2, 3)->Animation(), 7);
    EXPECT_EQ(batch.GetNpcState(1, 0), nullptr);
    EXPECT_EQ(batch.GetNpcState(-1, 2), nullptr);
    EXPECT_TRUE(log.Contains("character 1000"));
    // The first run of task 5 only.
    EXPECT_EQ(batch.GetNpcStateInTaskRange(5), std::make_pair(0, 2));
    EXPECT_EQ(batch.GetNpcStateInTaskRange(7), std::make_pair(-1, -1));
    // A task's characters joined with their states: a state without a row places the character bare.
    const std::vector<NpcTaskState> five = NpcStatesOfTask(batch, 5);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].NpcID, 1);
    EXPECT_EQ(five[0].NpcState, 1);
    // Character 1 is in state 1, for which no row was written, so the joined entry keeps the state
    // number and an animation of 0.
    EXPECT_EQ(five[0].Animation, 0);
    EXPECT_EQ(five[1].NpcState, 0);
    const std::vector<NpcTaskState> six = NpcStatesOfTask(batch, 6);
    ASSERT_EQ(six.size(), 1u);
    // Task 6 puts character 3 in state 2. The join finds the first row of that pair, with
    // animation 7, hand object 4 and the name hold.
    EXPECT_EQ(six[0].Animation, 7);
    EXPECT_EQ(six[0].HandObjectID, 4);
    EXPECT_EQ(six[0].HandObjAnimName, "hold");
    EXPECT_TRUE(NpcStatesOfTask(batch, 7).empty());
    batch.Dispose();

    LoadAnimationManager speeds(folder.manager);
    speeds.InitializeAsync();
    // Here the later row wins, 2.5 over 2.0, unlike the repeated states above, where the first one
    // is kept.
    EXPECT_EQ(speeds.FindSpeed("NPC2", 1), 2.5f);
}

}  // namespace
}  // namespace story
