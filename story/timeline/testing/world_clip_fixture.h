/*
 * Lets a test play a single clip against a world held in plain containers and then read back what
 * the clip did. A test fills the node, cloud and section maps, calls PlayClip and Run, and
 * inspects the queued patches, unlocks, created objects or captured logs. Both host interfaces are
 * answered from the same ClipWorld, which is installed by raw pointer in two places. Setup
 * therefore builds it before installing it, and teardown clears both pointers before destroying
 * it.
 */
#pragma once
// Test support for the clips that change the story world: an in-memory world
// (node patches, node objects by fid, cloud masks, section records that make
// faded objects, the effect registries, the navigation unlocks) installed as
// both the animation world and the world clip host, over the cut-scene
// fixture's package and frame clock; frames also step the tweens.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/world_clip_host.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/transitions/playable_effect_data.h"
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace story::testing {

// Lookups answer from the public containers, and calls that would change the world are recorded
// there. Tests may edit the containers directly at any time, since nothing is cached.
class ClipWorld final : public IAnimationWorld, public IWorldClipHost {
public:
    ClipWorld() : scene(1, 4) {
        scene.AddArea(2, 8, {1, 2});
        scene.AddArea(3, 8, {1});
    }
    // A null entry in nodeObjects stands for a missing object and is skipped, as it is in
    // GetFssAttachmentById.
    ~ClipWorld() override {
        for (auto& [fid, go] : nodeObjects)
            if (go) engine::Object::DestroyImmediate(go);
    }

    // A node object shown for the fid, with one renderer on the material property given ("" for none).
    engine::GameObject* AddNodeObject(int64_t fid, const std::string& property = "_Alpha") {
        // Use each fid once: a second call replaces the map entry, and the destructor then no
        // longer reaches the first object.
        engine::GameObject* go = MakeFaded("Node" + std::to_string(fid), property);
        storyworld::Attachment* a = storyworld::AddAttachment(go, storyworld::AttachmentType::NormalRender);
        a->Fid = fid;
        nodeObjects[fid] = go;
        return go;
    }
    // The fade value starts at 0.5 and the object inactive, so a fade in either direction and an
    // activation both leave a visible change. A name other than the three handled here leaves the
    // material without a fade value.
    static engine::GameObject* MakeFaded(const std::string& name, const std::string& property) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        auto m = std::make_shared<engine::Material>("Fade");
        if (property == "_Alpha") m->SetFloat("_Alpha", 0.5f);
        if (property == "_Color") m->SetColor("_Color", engine::Color(1, 1, 1, 0.5f));
        if (property == "_Other") m->SetFloat("_Other", 0.5f);
        r->materials = {m};
        go->SetActive(false);
        return go;
    }
    // Reads the properties in the order _Alpha, _Color, _Other, so a material that has both of the
    // first two reports _Alpha. The object must have a MeshRenderer.
    static float AlphaOf(engine::GameObject* go) {
        engine::Material* m = go->GetComponent<engine::MeshRenderer>()->material();
        if (m->HasProperty("_Alpha")) return m->GetFloat("_Alpha");
        if (m->HasProperty("_Color")) return m->GetColor("_Color").a;
        return m->GetFloat("_Other");
    }

    // IAnimationWorld
    storyworld::IFurnitureWorld* SceneData() override { return &scene; }
    // Unlike nodeObjects, an entry in cloudNodes must not be null, because its object is used
    // without a check.
    storyworld::Attachment* GetFssAttachment(int32_t area, int32_t node) override {
        auto it = cloudNodes.find({area, node});
        return it == cloudNodes.end() ? nullptr : it->second->GetComponent<storyworld::Attachment>();
    }
    storyworld::Attachment* GetFssAttachmentById(int64_t fid) override {
        auto it = nodeObjects.find(fid);
        return it == nodeObjects.end() || !it->second ? nullptr : it->second->GetComponent<storyworld::Attachment>();
    }
    storyworld::SliceTranslator* Translator() override { return nullptr; }
    bool HasSections() override { return true; }
    // Loading succeeds exactly when the key is listed in sections, so loading and
    // HasSectionInfoData agree.
    bool GetAndLoadSectionInfo(const std::string& key) override { return sections.count(key) != 0; }
    void AddTempSectionInfo(const std::string& key) override { tempSections.push_back(key); }
    bool HasSectionInfoData(const std::string& key) override { return sections.count(key) != 0; }
    engine::GameObject* InstantiateSectionPrefab(const std::string& key,
                                                 storyworld::sections::ISectionAssetGetter*) override {
        // Checked before the object is made, so a key may be listed in both sets: its record is
        // then known but its object cannot be created.
        if (failingSections.count(key)) return nullptr;
        engine::GameObject* go = MakeFaded(key, sections[key]);
        made.push_back(go);
        return go;
    }
    // The null managers send callers down their "nothing there" branches. With no ThreeInOne data,
    // for instance, ThreeInOneIndexSelected is false for every index.
    storyworld::UnsafeNewCoverManager* Covers() override { return nullptr; }
    storyworld::OldFurnitureData* OldFurniture() override { return nullptr; }
    storyworld::ThreeInOneData* ThreeInOne() override { return nullptr; }
    bool IsBranchRoom() override { return false; }

    // IWorldClipHost
    storyworld::PlayableEffectData* EffectData() override { return effects.get(); }
    storyworld::PlayableEffectData* DisappearAnimationData() override { return disappear.get(); }
    // Area and region unlocks share one list in call order, told apart by prefix: area 2 then
    // region 5 gives "area 2", "region 5".
    void UnlockRegion(int32_t areaId) override { unlocks.push_back("area " + std::to_string(areaId)); }
    void UnlockRegionById(int32_t regionId) override { unlocks.push_back("region " + std::to_string(regionId)); }
    storyworld::TimelineScenePlayableAssetManager* ScenePlayableAssets() override { return &scenePlayables; }

    // The queued patches as "area node type value".
    std::vector<std::string> Patches() const {
        // FnIndex is the node and the type is its enum number, so a patch of area 2, node 3, type
        // number 1 and value 0 reads "2 3 1 0".
        std::vector<std::string> out;
        for (const auto& q : scene.queue)
            out.push_back(std::to_string(q.patch.Area) + " " + std::to_string(q.patch.FnIndex) + " " +
                          std::to_string(static_cast<int>(q.patch.Type)) + " " + std::to_string(q.patch.NewValue));
        return out;
    }

    storyworld::testing::MemoryWorld scene;
    std::map<int64_t, engine::GameObject*> nodeObjects;
    std::map<std::pair<int32_t, int32_t>, engine::GameObject*> cloudNodes;
    // Section keys by the material property their objects fade.
    std::map<std::string, std::string> sections;
    // Keys whose prefab fails to instantiate.
    std::set<std::string> failingSections;
    std::vector<std::string> tempSections;
    // Section objects in the order they were instantiated.
    std::vector<engine::GameObject*> made;
    // Null until the test fixture's SetUp creates them.
    std::unique_ptr<storyworld::PlayableEffectData> effects, disappear;
    std::vector<std::string> unlocks;
    storyworld::TimelineScenePlayableAssetManager scenePlayables;
};

class WorldClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        // Some behaviours, ThreeInOneBehaviour among them, do nothing unless the application
        // counts as playing.
        engine::Application::SetIsPlaying(true);
        storyworld::TransitionCutsceneHooks::TimelineDirector = [] {
            // Existing can give null, which is passed on as "no director".
            TimelineManager* m = TimelineManager::Existing();
            return m ? m->Director() : nullptr;
        };
        storyworld::TransitionCutsceneHooks::StoryWorldLoaded = [] { return true; };
        Player();  // the director exists before the registries subscribe to it
        clipWorld = std::make_unique<ClipWorld>();
        clipWorld->effects = std::make_unique<storyworld::PlayableEffectData>();
        clipWorld->disappear = std::make_unique<storyworld::PlayableEffectData>();
        AnimationWorld::Set(clipWorld.get());
        IWorldClipHost::Install(clipWorld.get());
    }
    void TearDown() override {
        // Tweens go first, since they may still point at objects that the world's destructor
        // destroys. Both hosts are then cleared before the world they point to is freed.
        engine::Tweening::KillAll();
        AnimationWorld::Set(nullptr);
        IWorldClipHost::Install(nullptr);
        clipWorld.reset();
        storyworld::TransitionCutsceneHooks::TimelineDirector = nullptr;
        storyworld::TransitionCutsceneHooks::StoryWorldLoaded = nullptr;
        CutsceneTest::TearDown();
    }
    // Frames of dt up to the given seconds, tweens included.
    void Run(float seconds, float dt = 0.05f) {
        // The half rounds to the nearest frame count, so a quotient just under a whole number does
        // not lose a frame: 1 s at 0.05 gives 20 frames, 0.12 s gives 2.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
            Tick(dt);
            engine::Tweening::Update(dt);
        }
    }
    // Plays one clip at [0, length) of a timeline of the given length on the player.
    void PlayClip(std::shared_ptr<engine::PlayableAsset> clip, double length = 3, double timelineLength = 10) {
        // By default the clip ends at 3 s of a 10 s timeline, so a test can run past the clip's
        // end while the timeline is still going.
        auto tl = TimelineOf({TrackOf(std::make_shared<AddressableTrack>(), {{0, length, "clip", std::move(clip)}})},
                             timelineLength);
        Prepare(tl);
        Player().Play(tl, nullptr, nullptr);
    }

    std::unique_ptr<ClipWorld> clipWorld;
    // Built with the fixture, before SetUp, so messages logged during setup are captured too.
    engine::ScopedLogCapture logs;
};

}  // namespace story::testing
