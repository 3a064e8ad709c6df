/*
 * Lets clips run against in-memory state that a test can arrange beforehand and read back
 * afterwards. SetUp builds a MemoryAnimationWorld and puts it into the static AnimationWorld slot,
 * where clips reach it through IAnimationWorld; what they do collects in its public members as
 * patches, section keys and transitions. A test places furniture with Show, runs a timeline with
 * PlayFor and then compares TakePatches, the recorded actions, stops or errors. The slot takes a
 * plain pointer, so teardown stops the player, empties the slot and destroys the world in that
 * order.
 */
#pragma once
// Test support for the world-building clips: an in-memory story world behind
// IAnimationWorld (node data and patch queue, shown furniture objects, a real
// slice translator, cover manager, replaced-furniture store and three-in-one
// data), sections whose objects carry a transition that records its actions,
// and a fixture on top of the cut-scene player's.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/testing/cover_tables.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/transitions/slice_translator.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story::testing {

// A transition object's playable part: records the actions, completes when told.
class RecordingTransition : public engine::Component, public storyworld::IPlayableRenderAttachment {
public:
    // Stored as a plain number so that one list can also hold the -1 of the Play without an
    // action, which keeps the order of both kinds of call.
    void Play(storyworld::ActionType a) override { actions.push_back(static_cast<int32_t>(a)); }
    void Play() override { actions.push_back(-1); }
    bool PlayComplete() const override { return complete; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override { engine::Object::Destroy(gameObject()); }
    float GetDuration() const override { return 1; }
    std::vector<int32_t> actions;  // -1: played without an action
    // Nothing in the class raises this flag, so a transition counts as running until the test sets
    // it.
    bool complete = false;
};

class MemoryAnimationWorld final : public IAnimationWorld {
public:
    static constexpr int32_t kArea = 1;
    MemoryAnimationWorld() {
        data.AddArea(kArea, 8, {1, 2, 3, 4, 5});
        for (int32_t a = 0; a < 3; ++a) coverScene.SetArea(a);
        covers.Init(&coverScene);
        // Points at the same node data that SceneData returns, so the three-in-one choice and the
        // clips work on one set of nodes.
        choice.context.world = &data;
    }
    ~MemoryAnimationWorld() override {
        // The translator, the old furniture and the covers are disposed while the objects in made
        // still exist; the objects are destroyed after that.
        translator.Dispose();
        old.Dispose();
        covers.Dispose();
        // A step's transition object may already be gone (destroyed when its step ended).
        for (const engine::ObjectRef<engine::GameObject>& ref : made)
            if (engine::GameObject* go = ref.get(); go && !go->destroyRequested()) engine::Object::DestroyImmediate(go);
    }
    int64_t Fid(int32_t node, int32_t style, int32_t state = 0) const { return data.Fid(kArea, node, style, state); }
    // Shows a furniture object on the node and sets the node's style.
    storyworld::Attachment* Show(int64_t fid) {
        auto* go = engine::GameObject::Create("Furniture");
        made.push_back(go);
        auto* a = go->AddComponent<storyworld::NormalRenderAttachment>();
        a->Fid = fid;
        // The key is the area and node taken out of the fid, as in both lookups below. Showing a
        // second fid on the same node replaces the entry, while the earlier object stays in made
        // until the world is destroyed.
        shown[{tables::fid::AreaOf(fid), tables::fid::NodeOf(fid)}] = a;
        data.ForceSetFnProperty(tables::fid::AreaOf(fid), tables::fid::NodeOf(fid), storyworld::FnPropertyType::Style, fid);
        return a;
    }
    // The patches queued so far as "area node type value", then forgotten.
    std::vector<std::string> TakePatches() {
        std::vector<std::string> out;
        // A patch for area 1, node 2, type 0 and value 5 comes out as "1 2 0 5".
        for (const auto& q : data.queue)
            out.push_back(std::to_string(q.patch.Area) + " " + std::to_string(q.patch.FnIndex) + " " +
                          std::to_string(static_cast<int32_t>(q.patch.Type)) + " " + std::to_string(q.patch.NewValue));
        // Emptying the queue makes the next call return only what was queued since this one.
        data.queue.clear();
        return out;
    }

    storyworld::IFurnitureWorld* SceneData() override { return &data; }
    storyworld::Attachment* GetFssAttachment(int32_t area, int32_t node) override {
        // Counts calls of this lookup alone, hits and misses alike; the lookup by fid leaves the
        // counter as it is.
        ++attachmentLookups;
        auto it = shown.find({area, node});
        return it == shown.end() ? nullptr : it->second;
    }
    storyworld::Attachment* GetFssAttachmentById(int64_t fid) override {
        // The fid is resolved through the node data first, and an unknown one gives null. The
        // search then uses only area and node, so an object shown there is returned even if its
        // own fid has a different style.
        auto record = data.GetFidStruct(fid);
        if (!record) return nullptr;
        auto it = shown.find({record->AreaId, record->FNodeId});
        return it == shown.end() ? nullptr : it->second;
    }
    storyworld::SliceTranslator* Translator() override { return &translator; }
    bool HasSections() override { return true; }
    bool GetAndLoadSectionInfo(const std::string& key) override { return sections.count(key) != 0; }
    void AddTempSectionInfo(const std::string& key) override { temp.push_back(key); }
    bool HasSectionInfoData(const std::string& key) override { return sections.count(key) != 0; }
    engine::GameObject* InstantiateSectionPrefab(const std::string& key, storyworld::sections::ISectionAssetGetter*) override {
        // Fails before anything is created, so made and transitions stay as they were.
        if (failInstantiate) return nullptr;
        auto* go = engine::GameObject::Create(key);
        made.push_back(go);
        // This is a plain pointer, unlike the reference in made, so a test must not read it after
        // the transition's object has been destroyed.
        transitions.push_back(go->AddComponent<RecordingTransition>());
        return go;
    }
    storyworld::UnsafeNewCoverManager* Covers() override { return &covers; }
    storyworld::OldFurnitureData* OldFurniture() override { return &old; }
    storyworld::ThreeInOneData* ThreeInOne() override { return &choice; }
    bool IsBranchRoom() override { return branchRoom; }

    // Declared ahead of choice, which points at it, so it is destroyed later than choice. The same
    // holds for coverScene and covers.
    storyworld::testing::MemoryWorld data{1, 3};
    std::map<std::pair<int32_t, int32_t>, storyworld::Attachment*> shown;
    storyworld::SliceTranslator translator;
    storyworld::testing::CoverScene coverScene;
    storyworld::UnsafeNewCoverManager covers;
    storyworld::OldFurnitureData old;
    storyworld::ThreeInOneData choice;
    // These are the two keys the base fixture puts into its "cuts" bundle, so a section known here
    // also has an asset in the package.
    std::set<std::string> sections{"Assets/Cut/A.txt", "Assets/Cut/B.txt"};
    std::vector<std::string> temp;
    std::vector<RecordingTransition*> transitions;
    std::vector<engine::ObjectRef<engine::GameObject>> made;
    int attachmentLookups = 0;
    bool failInstantiate = false;
    bool branchRoom = false;
};

class AnimationWorldTest : public CutsceneTest {
protected:
    static constexpr const char* kAnim = "Assets/Cut/A.txt";
    void SetUp() override {
        CutsceneTest::SetUp();
        engine::Application::SetIsPlaying(true);
        world = std::make_unique<MemoryAnimationWorld>();
        AnimationWorld::Set(world.get());
        // Only errors are kept. The callback captures the fixture, so TearDown has to remove the
        // sink before the fixture goes away.
        sink = engine::LogConsole::AddSink([this](engine::LogType type, std::string_view message) {
            if (type == engine::LogType::Error) errors.emplace_back(message);
        });
    }
    void TearDown() override {
        engine::LogConsole::RemoveSink(sink);
        // The check avoids asking for a player that no test step created. Stopping comes before
        // the world is withdrawn, so clips that end now can still reach it.
        if (Global::Singleton::IsCreateInstance<TimelineManager>()) Player().Stop();
        AnimationWorld::Set(nullptr);
        world.reset();
        CutsceneTest::TearDown();
    }
    // Prepares and plays the timeline, then steps dt until `seconds` have passed.
    void PlayFor(const std::shared_ptr<engine::TimelineAsset>& tl, double seconds, float dt = 0.1f) {
        Prepare(tl);
        Player().Play(tl, nullptr, [this](engine::PlayableDirector*, bool, TimelineStopReason r) { stops.push_back(r); });
        Run(seconds, dt);
    }
    void Run(double seconds, float dt = 0.1f) {
        // With seconds 1 and dt 0.1 the loop ticks at t = 0, 0.1 and so on to 0.9, ten frames;
        // 0.25 s gives three, as a started frame is run in full. The 1e-9 keeps a sum that
        // rounding left just under seconds from adding a frame.
        for (double t = 0; t < seconds - 1e-9; t += dt) Tick(dt);
    }
    std::unique_ptr<MemoryAnimationWorld> world;
    std::vector<std::string> errors;
    std::vector<TimelineStopReason> stops;
    int sink = 0;
};

}  // namespace story::testing
