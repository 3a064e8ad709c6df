/*
 * Checks that applying a task state to a live controller hangs the right prop on the right bone.
 * The fixture stores a cup prop and a table row naming it, builds a character straight from its
 * template tree, loads the prop's pack and hands the table index to the controller. The test then
 * applies an absent state and a holding one to the same controller.
 */
#include "story/npc/npc_task_state.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/component_registry.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_template.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

using AssetBundleMgr::AssetRequestPack;
using nlohmann::json;

// A character built from its template takes the prop of its task state.
class NpcTaskStateApplyTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The kinds have to be known before BuildObjectTree meets their names in the character's
        // tree.
        RegisterNpcComponentKinds();
        RegisterNpcTemplateKinds();
        package.AddTemplates("props", {{"Props/Cup", NpcPropTemplateTree({{"name", "Cup"}, {"renderers", {"Cup"}}})}});
        Open();
        // Ties prop id 3 to the stored cup and to hand type 3, the type whose bone is Dummy003.
        storyworld::testing::PutTable(folder, "HandObjectConfigTable", tables::HandObjectIndex::kTableName,
                                      R"({"HandObjectID": 3, "HandObjectName": "Props/Cup", "HandType": 3})");
        // The id map is read from the table, so the row has to be in place first.
        ASSERT_TRUE(rows.InitHandObjectIdMap());
        const json shared = {{"states", {{{"name", "Idle"}, {"loop", true}}}}};
        character = engine::BuildObjectTree(NpcTemplateTree(shared, {{"name", "PELLA"}, {"renderers", {"Body"}}}), nullptr);
        pack = AssetRequestPack::Load(std::vector<std::string>{"Props/Cup"});
        NpcWorldServices world;
        world.handObjects = &rows;
        npc = std::make_unique<NpcController>(NpcController::NowNpcState::Show, world);
        npc->init(2, character->transform());
    }
    void TearDown() override {
        // The controller is disposed of and freed while the pack it was given is still held.
        npc->Dispose();
        npc.reset();
        AssetRequestPack::Release(pack);
        RequestsTest::TearDown();
    }

    tables::testing::TableFolder folder;
    // Built from folder's manager, so folder must stay declared above it.
    tables::HandObjectIndex rows{folder.manager};
    engine::GameObject* character = nullptr;
    AssetRequestPack* pack = nullptr;
    std::unique_ptr<NpcController> npc;
};

TEST_F(NpcTaskStateApplyTest, AStateWithAPropHangsItOnItsBoneAndAnAbsentStateDoesNothing) {
    NpcTaskState absent;
    absent.NpcID = 2;
    absent.HandObjectID = 3;  // not in the world during the task: the prop stays away
    npc->ApplyTaskState(absent, pack);
    // Prop id 3 is valid, so the state of 0 alone keeps the cup away.
    EXPECT_EQ(npc->npcHandObject->LiveInstances(), 0);

    NpcTaskState holding;
    holding.NpcID = 2;
    holding.NpcState = 2;
    holding.HandObjectID = 3;
    holding.HandObjAnimName = "hold";
    npc->ApplyTaskState(holding, pack);
    engine::GameObject* cup = npc->npcHandObject->HeldObject(3);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->transform()->parent()->gameObject()->name(), "Dummy003");
    EXPECT_EQ(npc->npcHandObject->LiveInstances(), 1);
}

}  // namespace
}  // namespace story
