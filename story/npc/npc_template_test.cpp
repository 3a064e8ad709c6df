/*
 * Runs character and prop trees through the whole path: built as JSON, written to a scratch
 * folder, loaded back and then used. The first test follows one character through its animator,
 * balloon anchor, shadow, controller and a copy. The others cover recorded bone paths, a prop on a
 * bone, refused files with their reasons, and the two ways a sprite fades. The fixture keeps the
 * loaded root objects and destroys them after each test.
 */
#include "storyworld/cover/npc_sao_shadow.h"
#include "story/npc/npc_template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/frame_driver.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "match3/view/clear_depth_by_bounds.h"
#include "story/npc/npc_balloon_position.h"
#include "story/npc/npc_controller.h"
#include "ui/effects/material_property_modifier.h"

namespace story {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Idle comes first on layer 0 and LeftIdle is alone on layer 1, which is what the checks of the
// current states rely on.
const json kNpcTemplateShared = json::parse(R"({
  "states": [{"name": "Idle", "loop": true}, {"name": "turn"}, {"name": "OnceActionTree"}, {"name": "Walk", "loop": true},
             {"name": "LeftIdle", "layer": 1, "loop": true}],
  "slots": ["Idle", "Walk", "Once"]})");

class NpcTemplateTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = engine::testing::ScratchDir("npc_template_");
        // Clears what an earlier run may have left, so no test reads a stale file.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The objects go before the base fixture takes the engine down.
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
        EngineTest::TearDown();
    }
    std::string Write(const std::string& name, const json& tree) {
        const std::string file = (dir / (name + kNpcTemplateExtension)).string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before Make reads it.
        std::ofstream(file) << tree.dump(1);
        return file;
    }
    engine::GameObject* Make(const std::string& file, engine::Transform* parent = nullptr) {
        // Cleared for each load, so a reason found afterwards belongs to this call.
        error.clear();
        engine::GameObject* go = InstantiateNpcTemplate(file, parent, error);
        // An object made under a parent is not listed, since it goes with that parent; listing it
        // too would destroy it twice.
        if (go && !parent) made.push_back(go);
        return go;
    }
    fs::path dir;
    std::string error;
    std::vector<engine::GameObject*> made;
};

TEST_F(NpcTemplateTest, AStoredCharacterHasItsAnimatorBonesTaggedRenderersAndHead) {
    RegisterNpcTemplateKinds();
    // Both heights differ from the defaults of 1.2 and 1.4, so an ignored entry would show.
    const json character = {{"name", "PELLA"}, {"renderers", {"Body", "Apron"}}, {"headHeight", 1.5}, {"balloon", 1.6}};
    engine::GameObject* go = Make(Write("PELLA", NpcTemplateTree(kNpcTemplateShared, character)));
    ASSERT_NE(go, nullptr) << error;
    EXPECT_EQ(go->name(), "PELLA");

    auto* anim = go->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).loop);
    EXPECT_TRUE(anim->HasState(0, engine::Animator::StringToHash("Walk")));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("LeftIdle"));
    // Stops the test here on a wrong count, as the next line reads index 2.
    ASSERT_EQ(anim->slots().size(), 3u);
    EXPECT_EQ(anim->slots()[2].clipName, "Once");

    auto* head = go->GetComponent<NPCBalloonPosition>();
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->BalloonPosition, 1.6f);
    // Called by hand because no frame has run yet; the two distances below are checked after it.
    head->Start();
    // The head is stored at 1.5 - 0.8 = 0.7 above the pelvis, and the expected distance is the
    // same.
    EXPECT_NEAR(head->BalloonPositionToPelvis, 0.7f, 1e-5f);
    EXPECT_NEAR(head->AnimalPelvisToHead, 0.0f, 1e-5f);

    // The ground shadow follows the feet and the pelvis; it uploads the feet
    // at its first frame and again only once a foot moved past its threshold.
    engine::Transform* shadowObject = go->transform()->Find("npc-shadow3");
    ASSERT_NE(shadowObject, nullptr);
    auto* shadow = shadowObject->gameObject()->GetComponent<storyworld::NpcSAOShadow>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->FootLNode, go->transform()->Find("Dummy001"));
    EXPECT_EQ(shadow->FootRNode, go->transform()->Find("Dummy002"));
    EXPECT_EQ(shadow->RootNode, go->transform()->Find("Bip001"));
    EXPECT_FLOAT_EQ(shadow->MinLength, 0.3f);
    // The property block is looked at after the first frame, which makes the first upload.
    engine::FrameDriver::RunFrame(0.016f);
    ASSERT_NE(shadow->Block(), nullptr);
    const engine::Vector4 first = shadow->Block()->GetVector("_FootLNode");
    // Moves the foot by 0.005, too little for a new upload, so the block has to keep its first
    // value.
    shadow->FootLNode->SetPosition(shadow->FootLNode->position() + engine::Vector3{0.005f, 0, 0});
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(shadow->Block()->GetVector("_FootLNode"), first) << "a move below the threshold";
    shadow->FootLNode->SetPosition(shadow->FootLNode->position() + engine::Vector3{0.02f, 0, 0});
    engine::FrameDriver::RunFrame(0.016f);
    // The upload takes the foot's present position, so the small move that was held back arrives
    // with the second: 0.005 + 0.02 = 0.025.
    EXPECT_NEAR(shadow->Block()->GetVector("_FootLNode").x, first.x + 0.025f, 1e-5f);

    // The controller finds the bones and the tweens reach every renderer.
    NpcController npc;
    npc.init(2, go->transform());
    // Indexed by bone type. Type 2 has no entry and the loop below leaves it out.
    const char* const bones[] = {"Dummy001", "Dummy002", nullptr, "Dummy003"};
    for (int type : {0, 1, 3}) {
        ASSERT_NE(npc.getBoneByType(type), nullptr) << type;
        EXPECT_EQ(npc.getBoneByType(type)->gameObject()->name(), bones[type]);
    }
    ASSERT_NE(npc.materialModifier, nullptr);
    // Two, not three: the shadow node has a MaterialPropertyTag as well, but the modifier lists
    // just the named renderers.
    ASSERT_EQ(npc.materialModifier->Tags.size(), 2u);
    NpcWaterParam water(0.25f, 30);
    npc.SetWaterShaderEffect(NpcController::NPCWaterType::InWater, &water);
    for (const char* part : {"Body", "Apron"}) {
        auto* tag = go->transform()->Find(part)->gameObject()->GetComponent<MaterialPropertyTag>();
        ASSERT_NE(tag, nullptr);
        // The stored renderObject path has to lead back to the renderer on the tag's own node.
        EXPECT_EQ(tag->renderObject.get(), go->transform()->Find(part)->gameObject()->GetComponent<engine::Renderer>());
        // The block has to exist before the two reads below go through it.
        ASSERT_TRUE(tag->MatBlock);
        EXPECT_EQ(tag->MatBlock->GetInt("_UseSwiming"), 1);
        EXPECT_FLOAT_EQ(tag->MatBlock->GetFloat("_WaterHeight"), 0.25f);
    }
    // Leaving the water has to write 0 over the earlier 1, not merely stop writing.
    npc.SetWaterShaderEffect(NpcController::NPCWaterType::Dry, &water);
    EXPECT_EQ(go->transform()->Find("Body")->gameObject()->GetComponent<MaterialPropertyTag>()->MatBlock->GetInt("_UseSwiming"), 0);
    // The controller lets go of the character while it still exists; TearDown destroys it later.
    npc.Dispose();

    // A copy keeps the animator's states and slots and points its tags at its own renderers.
    engine::GameObject* copy = engine::Instantiate(go, nullptr);
    // Instantiate does not go through Make, so the copy has to be listed by hand to be destroyed.
    made.push_back(copy);
    auto* copied = copy->GetComponent<engine::Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->HasState(0, engine::Animator::StringToHash("Walk")));
    EXPECT_EQ(copied->slots().size(), 3u);
    auto* mod = copy->GetComponent<MaterialPropertyModifier>();
    ASSERT_EQ(mod->Tags.size(), 2u);
    // The parent has to be the copy's root. If the tags were copied without remapping, this would
    // be the original's root.
    EXPECT_EQ(mod->Tags[0]->gameObject()->transform()->parent(), copy->transform());
}

// A model's recorded bone rebinding loads with the character, no level
// loaded: the rebind puts back the recorded name and placement and finds the
// bones again by their paths; a renamed bone leaves its entry empty.
TEST_F(NpcTemplateTest, AModelsRecordedBoneRebindingComesBackByItsPaths) {
    // The recorded paths start below the character's root, so Root/Hip is found from PELLA and not
    // from Body, which carries the component.
    const json tree = json::parse(R"({"name": "PELLA", "children": [
        {"name": "Root", "children": [{"name": "Hip"}, {"name": "Arm"}]},
        {"name": "Body", "components": ["GetSkinMeshBones"], "fields": {"GetSkinMeshBones": {
            "myName": "Body", "localPosition": [1, 2, 3], "localEulerAngles": [0, 90, 0], "localScale": [2, 2, 2],
            "rootBoneReltiveParentPath": "Root", "bonesReltiveParentPath": ["Root/Hip", "Root/Arm"]}}}]})");
    engine::GameObject* go = Make(Write("PELLA", tree));
    ASSERT_NE(go, nullptr) << error;
    engine::GameObject* body = go->transform()->Find("Body")->gameObject();
    auto* bones = body->GetComponent<Core::GetSkinMeshBones>();
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->myName, "Body");
    // Renamed after loading, so the recorded Root/Arm no longer leads to a node.
    go->transform()->Find("Root/Arm")->gameObject()->SetName("Arm2");
    // The name and position are spoiled first, so that the checks below prove the rebind restored
    // them.
    body->SetName("renamed");
    body->transform()->SetLocalPosition({0, 0, 0});
    // The stored tree gives Body no skinned renderer, so one is added before the rebind that fills
    // its bones.
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    bones->bindSkinMeshBones();
    EXPECT_EQ(body->name(), "Body");
    EXPECT_EQ(body->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(body->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    EXPECT_NEAR(body->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(skin->rootBone, go->transform()->Find("Root"));
    // The list keeps both places although one bone is lost, so Hip stays at index 0 and the
    // missing Arm is a null at index 1.
    ASSERT_EQ(skin->bones.size(), 2u);
    EXPECT_EQ(skin->bones[0], go->transform()->Find("Root/Hip"));
    EXPECT_EQ(skin->bones[1], nullptr);
}

TEST_F(NpcTemplateTest, APropHangsOnItsBoneAndBadTemplatesAreRefusedWithTheReason) {
    RegisterNpcTemplateKinds();
    engine::GameObject* go = Make(Write("OSRIK", NpcTemplateTree(kNpcTemplateShared, {{"name", "OSRIK"}, {"renderers", {"Body"}}})));
    ASSERT_NE(go, nullptr) << error;
    engine::Transform* bone = go->transform()->Find("Dummy003");
    ASSERT_NE(bone, nullptr);
    // Loaded under the bone, so the cup is not listed in made and goes with the character.
    engine::GameObject* prop = Make(Write("Cup", NpcPropTemplateTree({{"name", "Cup"}, {"renderers", {"Cup"}}})), bone);
    ASSERT_NE(prop, nullptr) << error;
    EXPECT_EQ(prop->transform()->parent(), bone);
    EXPECT_EQ(prop->GetComponent<MaterialPropertyModifier>()->Tags.size(), 1u);

    // Descriptions the tool refuses before writing anything.
    EXPECT_THROW(NpcTemplateTree(kNpcTemplateShared, {{"name", "X"}}), std::runtime_error);
    // An empty shared description has no states, which is refused before the renderers are looked
    // at.
    EXPECT_THROW(NpcTemplateTree(json::object(), {{"name", "X"}, {"renderers", {"Body"}}}), std::runtime_error);
    EXPECT_THROW(NpcPropTemplateTree({{"renderers", {"Cup"}}}), std::runtime_error);

    // Stored trees that do not check build nothing.
    json tree = NpcTemplateTree(kNpcTemplateShared, {{"name", "TAVO"}, {"renderers", {"Body"}}});
    // Each case spoils one thing in a copy of a good tree; reason is a piece of text the error has
    // to contain.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    } cases[] = {
        {"a tag naming no node", [](json& t) { t["fields"]["MaterialPropertyModifier"]["Tags"] = {"Nobody"}; }, "Nobody"},
        {"a state of no length", [](json& t) { t["fields"]["Animator"]["states"][0]["length"] = 0; }, "length"},
        {"a state without a name", [](json& t) { t["fields"]["Animator"]["states"][1] = json::object(); }, "name"},
        {"an unknown kind", [](json& t) { t["components"].push_back("Jetpack"); }, "Jetpack"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that one fault does not carry over and hide the next.
        json bad = tree;
        c.spoil(bad);
        // Each case writes the same file name again; opening the stream empties the old contents
        // first.
        EXPECT_EQ(Make(Write("TAVO", bad)), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // This file was not written, so the load ends at the read, before any parsing.
    EXPECT_EQ(Make((dir / "NOBODY.prefab").string()), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // An object left open can be read but not parsed, which reaches the second of the loader's
    // errors.
    std::ofstream(dir / "BROKEN.prefab") << "{";
    EXPECT_EQ(Make((dir / "BROKEN.prefab").string()), nullptr);
    EXPECT_NE(error.find("not JSON"), std::string::npos);
}

// A stored tag on a sprite may ask for the property block: a fade then writes
// the block and leaves the sprite's colour alone; a tag without the flag fades
// the colour itself.
TEST_F(NpcTemplateTest, ASpriteTagThatAsksForTheBlockFadesThroughIt) {
    RegisterNpcTemplateKinds();
    // RegisterNpcTemplateKinds does not add sprites. The registry may already hold the kind, hence
    // the question first.
    if (!engine::ComponentRegistry::Has("SpriteRenderer"))
        engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    // The two sprites differ in NeedMatModifie alone, so a difference in how they fade comes from
    // that flag.
    const json tree = json::parse(R"({"name": "Lamp", "components": ["MaterialPropertyModifier"],
      "fields": {"MaterialPropertyModifier": {"Tags": ["Glow", "Shade"]}},
      "children": [
        {"name": "Glow", "components": ["SpriteRenderer", "MaterialPropertyTag"],
         "fields": {"MaterialPropertyTag": {"renderObject": "Glow", "materialAbility": 1, "NeedMatModifie": true}}},
        {"name": "Shade", "components": ["SpriteRenderer", "MaterialPropertyTag"],
         "fields": {"MaterialPropertyTag": {"renderObject": "Shade", "materialAbility": 1}}}]})");
    engine::GameObject* go = Make(Write("Lamp", tree));
    ASSERT_NE(go, nullptr) << error;
    go->GetComponent<MaterialPropertyModifier>()->Set(0.5f, 1, nullptr);
    // Reads both places a fade can land: the sprite's own alpha first, then the alpha in its
    // property block.
    const auto part = [go](const char* name) {
        auto* sprite = go->transform()->Find(name)->gameObject()->GetComponent<engine::SpriteRenderer>();
        engine::Material block;
        sprite->GetPropertyBlock(block);
        return std::make_pair(sprite->color.a, block.GetFloat("_AlphaValue"));
    };
    EXPECT_TRUE(go->transform()->Find("Glow")->gameObject()->GetComponent<MaterialPropertyTag>()->NeedMatModifie);
    // The colour keeps its full 1.0 while the block takes the 0.5 that was set.
    EXPECT_EQ(part("Glow"), std::make_pair(1.0f, 0.5f)) << "the block, not the colour";
    // Here the colour itself is written: half of 0.5 is 0.25.
    EXPECT_FLOAT_EQ(part("Shade").first, 0.25f) << "without the flag the colour fades, to half the value";
}

}  // namespace
}  // namespace story
