// Character effect clips on the real cut-scene player over a real character
// manager: a character adopted into its slot with a material modifier, its
// balloons over a real event bus.

#include "story/timeline/fade_npc_clip.h"

#include <gtest/gtest.h>

#include <any>

#include <flatbuffers/flatbuffers.h>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/world/npc_talk_balloon.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_test_support.h"
#include "ui/effects/material_property_modifier.h"

namespace story {
namespace {
namespace npc_effect_test {

using namespace story::testing;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Runs clips through the real player and reads the results in two places: the property block on
// tag for fades, dirt and water, and the expressions list for balloons. The bus and the manager
// are installed as the current ones, because the behaviours find them through static access.
class NpcEffectTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        EventManager::Instance(&bus);
        engine::Tweening::KillAll();
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<NPCData::NpcConfig>> rows;
        // Rows 1 and 2 both exist in the table, but only character 1 is adopted below. Character 2
        // is therefore a known id with no controller, which the missing-character test needs.
        for (int i = 1; i <= 2; ++i)
            rows.push_back(NPCData::CreateNpcConfig(b, i, b.CreateString("NPC" + std::to_string(i)),
                                                    b.CreateString("NPC" + std::to_string(i))));
        b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(rows)));
        // The bytes are copied out because the builder and its buffer end with SetUp.
        folder.Put(storyworld::TableBatchNpcData::NpcConfigLocation,
                   std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        table.SetTaskNpcWorldId(1, false);
        ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
        worldRoot = engine::GameObject::Create("WorldRoot");
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        setup.root = [this] { return worldRoot->transform(); };
        manager = std::make_unique<NpcControllerManager>(setup);
        // Without this the behaviours' NpcControllerManager::Current() would not find the
        // fixture's manager.
        manager->MakeCurrent();
        // Character 1: one body part whose modifier takes fades (1), dirt (2) and water (4).
        npc = engine::GameObject::Create("NPC1");
        auto* body = engine::GameObject::Create("Body");
        body->transform()->SetParent(npc->transform(), false);
        tag = body->AddComponent<MaterialPropertyTag>();
        tag->renderObject = body->AddComponent<engine::MeshRenderer>();
        tag->materialAbility = 1 | 2 | 4;
        npc->AddComponent<MaterialPropertyModifier>()->Tags.emplace_back(tag);
        ASSERT_TRUE(manager->AdoptNpc(1, npc, 0, 0, 0));
        // Records the expression name, argument 4, of balloons whose kind in argument 0 is the
        // expression kind; other balloons are ignored. Both arguments must hold a std::string,
        // since any_cast throws on another type.
        bus.RegisterObserver(GameEventDef::ShowBalloon, [this](GameEvent& e) {
            if (std::any_cast<std::string>(e.Data().at(0)) == storyworld::BalloonKind::BalloonExpression)
                expressions.push_back(std::any_cast<std::string>(e.Data().at(4)));
        });
    }
    // The order follows the dependencies: tweens stop before the objects they may change go, the
    // manager is disposed before the table its setup points to, and the bus stays installed until
    // the base teardown is done.
    void TearDown() override {
        engine::Tweening::KillAll();
        manager->Dispose();
        manager.reset();
        table.Dispose();
        CutsceneTest::TearDown();
        EventManager::Instance(nullptr);
    }
    // Steps player, manager and tweens together by 0.05, so that fades keep pace with the clip;
    // reaching 2 from 0 takes about 40 steps. The 1e-6 margin avoids an extra step when rounding
    // leaves the time just short of t. The cap of 2000 steps ends the loop if the time stands
    // still.
    void Until(double t) {
        for (int i = 0; i < 2000 && Player().Director()->IsGraphValid() && Player().Director()->time < t - 1e-6; ++i) {
            Tick(0.05f);
            manager->Update();
            engine::Tweening::Update(0.05f);
        }
    }
    void Play(const std::string& tracks) {
        Player().Play(TimelineAssetReader::Read(R"({"name": "fx", "duration": 5, "tracks": [)" + tracks + "]}"),
                      nullptr, nullptr);
    }
    // Returns -1 when no property block exists yet, which keeps that case apart from a real value
    // of 0.
    float Block(const char* name) const { return tag->MatBlock ? tag->MatBlock->GetFloat(name) : -1; }

    EventManager bus;
    tables::testing::TableFolder folder;
    storyworld::TableBatchNpcData table{folder.manager};
    engine::GameObject* worldRoot = nullptr;
    engine::GameObject* npc = nullptr;
    MaterialPropertyTag* tag = nullptr;
    std::unique_ptr<NpcControllerManager> manager;
    std::vector<std::string> expressions;
};

TEST_F(NpcEffectTest, AnExpressionShowsEachTimeItsClipStartsAndNamesAMissingCharacter) {
    Play(R"({"type": "ExpressionBalloonTrack", "name": "Faces", "clips": [
        {"type": "ExpressionBalloonClip", "start": 0.5, "end": 1.5,
         "template": {"npcId": 1, "expressionName": "Smile", "balloonDuration": 1, "isShowBalloon": true}},
        {"type": "ExpressionBalloonClip", "start": 0.5, "end": 1.5, "template": {"npcId": 2, "expressionName": "Cry"}}]})");
    Until(2);
    EXPECT_EQ(expressions, std::vector<std::string>{"Smile"});
    EXPECT_TRUE(log_.Contains("NPC不在场 ：2"));
    // The same graph goes on from 0, so the same behaviour object starts again; a run flag in it
    // would make the next check fail.
    Player().Director()->time = 0;
    Until(2);
    EXPECT_EQ(expressions, (std::vector<std::string>{"Smile", "Smile"})) << "scrubbed back: shown again";
    Player().Stop();

    log_.Clear();
    // Leaves no current manager, so the clip has to take its first error path. TearDown calls
    // Dispose on the same manager again, so Dispose has to bear a second call.
    manager->Dispose();
    Play(R"({"type": "ExpressionBalloonTrack", "clips": [
        {"type": "ExpressionBalloonClip", "start": 0.1, "end": 1, "template": {"npcId": 1, "expressionName": "Smile"}}]})");
    Until(0.5);
    EXPECT_TRUE(log_.Contains("npcControllerManager报空，请检查！！"));
    EXPECT_EQ(expressions.size(), 2u);
}

TEST_F(NpcEffectTest, AFadeRunsOverTheClipOnceWithItsDirtAndWaterSteps) {
    Play(R"({"type": "FadeNpcTrack", "name": "Fade", "clips": [
        {"type": "FadeNpcClip", "start": 0, "end": 2, "template": {"m_npcFadType": 2, "NpcName": 1}}]})");
    Until(1);
    // Fade type 2 takes alpha from 1 to 0 over the clip's length of 2, so halfway it is about 0.5.
    // One step of 0.05 moves it by about 0.025, and the tolerance of 0.06 leaves room for two
    // steps.
    EXPECT_NEAR(Block("_AlphaValue"), 0.5f, 0.06f);
    Until(2.5);
    EXPECT_FLOAT_EQ(Block("_AlphaValue"), 0);
    // HasProperty tells a value that was never written from one written as 0, which GetFloat alone
    // might not.
    EXPECT_FALSE(tag->MatBlock->HasProperty("_DirtyValue")) << "dirt None leaves the look";
    EXPECT_FALSE(tag->MatBlock->HasProperty("_UseSwiming")) << "water None leaves the look";
    Player().Stop();

    // A new graph brings a new behaviour that has not run, but the body part is the same. Alpha is
    // still 0 from the first fade, and fade type 0 has to leave it there.
    Play(R"({"type": "FadeNpcTrack", "clips": [{"type": "FadeNpcClip", "start": 0, "end": 1,
        "template": {"m_npcFadType": 0, "npcDirtyType": 1, "npcWaterType": 1, "NpcName": 1,
                     "npcWaterParam": {"waterHeight": 0.4, "rotAgle": 12}}}]})");
    Until(1.5);
    EXPECT_FLOAT_EQ(Block("_AlphaValue"), 0) << "fade None";
    EXPECT_FLOAT_EQ(Block("_DirtyValue"), 1);
    EXPECT_EQ(tag->MatBlock->GetInt("_UseSwiming"), 1);
    EXPECT_FLOAT_EQ(Block("_WaterHeight"), 0.4f);
    EXPECT_FLOAT_EQ(Block("_RotAngle"), 12);
    std::string error;
    // One above the highest accepted value: the whole read fails, and the error names both the key
    // and the number.
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "x", "tracks": [{"type": "FadeNpcTrack", "clips": [
        {"type": "FadeNpcClip", "start": 0, "end": 1, "template": {"m_npcFadType": 3}}]}]})", error), nullptr);
    EXPECT_NE(error.find("m_npcFadType 3"), std::string::npos) << error;
}

TEST_F(NpcEffectTest, TheWaterLookSkipsAnEmptyPartName) {
    engine::Material* parts[2] = {};
    const char* names[2] = {"Head", "Torso"};
    for (int i = 0; i < 2; ++i) {
        auto* part = engine::GameObject::Create(names[i]);
        part->transform()->SetParent(npc->transform(), false);
        // The material is taken before the clip plays, so the checks below hold only if the
        // renderer hands the clip this same material.
        parts[i] = part->AddComponent<engine::SkinnedMeshRenderer>()->material();
    }
    // Both parts exist on the character, but the first name is empty, so only Torso may change.
    // Height and angle are left out to bring in the defaults 0.9 and -30.
    Play(R"({"type": "NpcWaterTrack", "clips": [{"type": "NpcWaterClip", "start": 0, "end": 1,
        "template": {"NpcName": 1, "materials": ["", "Torso"]}}]})");
    Until(0.5);
    EXPECT_FALSE(parts[0]->HasProperty("_UseSwiming"));
    EXPECT_EQ(parts[1]->GetInt("_UseSwiming"), 1);
    EXPECT_FLOAT_EQ(parts[1]->GetFloat("_WaterHeight"), 0.9f);
    EXPECT_FLOAT_EQ(parts[1]->GetFloat("_RotAngle"), -30);
}

TEST(ExpressionBalloonClipTest, EmptyClipsAndTheDesignerAsset) {
    struct Case {
        const char* name;
        double duration;
        int32_t npc;
        const char* expression;
        bool balloon;
        float balloonDuration;
        bool empty;
    };
    // Each empty row breaks one condition of CheckIsEmptyClip. The last two rows belong together:
    // a balloon time near zero makes the clip empty only when the balloon is shown.
    const Case cases[] = {
        {"complete", 1, 1, "Smile", true, 1, false},
        {"no length", 0, 1, "Smile", false, 0, true},
        {"no character", 1, 0, "Smile", false, 0, true},
        {"no expression", 1, 1, "", false, 0, true},
        {"a balloon of no time", 1, 1, "Smile", true, 0.000001f, true},
        {"no balloon, no time", 1, 1, "Smile", false, 0, false},
    };
    for (const auto& c : cases) {
        ExpressionBalloonClip clip;
        clip.duration = c.duration;
        clip.template_ = {};
        clip.template_.npcId = c.npc;
        clip.template_.expressionName = c.expression;
        clip.template_.isShowBalloon = c.balloon;
        clip.template_.balloonDuration = c.balloonDuration;
        EXPECT_EQ(clip.CheckIsEmptyClip(), c.empty) << c.name;
        const auto& assets = clip.GetClipAssets({});
        // The asset list depends on the expression name alone, so the rows without length or
        // character still list one asset. ASSERT stops here on a wrong count, before assets[0] is
        // read.
        ASSERT_EQ(assets.size(), *c.expression ? 1u : 0u) << c.name;
        if (*c.expression) {
            EXPECT_EQ(assets[0].Path, "Assets/ArtAssetBuild/Bubble3D/Smile");
        }
    }
}

}  // namespace npc_effect_test
}  // namespace
}  // namespace story
