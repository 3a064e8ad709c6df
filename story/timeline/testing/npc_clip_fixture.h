/*
 * Runs one clip at a time, without the cut-scene player, and checks the commands its characters
 * receive. SetUp writes the tables, loads them and builds the manager on top; Adopt then swaps
 * recording characters into the slots and makes that manager current. PackFor registers assets
 * under an instance id, and Start creates and plays a clip's playable in the fixture's graph. The
 * results are read from log, shared by all adopted characters in order of call, and from balloons.
 * Adopt and PackFor belong before Start, so that the clip finds its characters and assets when it
 * begins.
 */
#pragma once
// Test support for the NPC and hand-prop clips: a real character manager
// over small character tables, made current as the story world's, whose
// characters record what a clip asks of them; an asset package with one
// character model and one prop; balloons caught from the event bus.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "story/npc/npc_controller_manager.h"
#include "story/npc/npc_template.h"
#include "story/npc/npc_test_support.h"
#include "story/timeline/timeline_analyzer.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/character_tables.h"

namespace story::testing {

// A character whose commands go into a shared log, with what the character looked like at each.
class RecordingNpc : public NpcController {
public:
    // The log is held by reference and shared, so the order of commands between different
    // characters can be compared too. It must outlive the character.
    RecordingNpc(std::vector<std::string>& log, NpcWorldServices world) : NpcController(NowNpcState::Show, std::move(world)), log_(log) {}
    void ForceStop() override {
        // Written before the base class acts, so the position is the one the character had when
        // the command came.
        Put("ForceStop at " + Xy());
        NpcController::ForceStop();
    }
    void setRotation(float r) override {
        Put("setRotation " + Num(r));
        NpcController::setRotation(r);
    }
    void moveTo(engine::Vector2 p, int32_t type, std::function<void()> onEnd) override {
        // Reached on its own and from the two walks below.
        if (!inWalk_) Put("moveTo " + Xy(p) + " type " + std::to_string(type) + State());
        NpcController::moveTo(p, type, std::move(onEnd));
    }
    void moveToThenRotateTo(engine::Vector2 p, float r, int32_t type) override {
        Put("moveToThenRotateTo " + Xy(p) + " " + Num(r) + " type " + std::to_string(type) + State());
        // The base walk goes through moveTo, which would log a second entry for one command. The
        // flag is lowered as soon as the base call returns, so a moveTo made later is logged as a
        // command of its own.
        inWalk_ = true;
        NpcController::moveToThenRotateTo(p, r, type);
        inWalk_ = false;
    }
    void moveToThenDestroy(engine::Vector2 p, int32_t type) override {
        Put("moveToThenDestroy " + Xy(p) + " type " + std::to_string(type) + State());
        inWalk_ = true;
        NpcController::moveToThenDestroy(p, type);
        inWalk_ = false;
    }
    // Only noted and not passed on, so the character stays in its slot and can still be examined.
    // triggerAction and SetFadeShaderEffect are likewise cut off from the base class.
    void NpcDirectDestroy() override { Put("NpcDirectDestroy"); }
    void SpotTurn(float r, std::function<void()> onEnd) override {
        Put("SpotTurn " + Num(r));
        NpcController::SpotTurn(r, std::move(onEnd));
    }
    void triggerAction(int32_t type) override { Put("triggerAction " + std::to_string(type)); }
    void SetFadeShaderEffect(double t, NPCFadeType fade) override {
        // Appear is the one fade type told apart; a fade of 0.5 s reads "fade 0.5 appear" for it
        // and "fade 0.5 other" for the rest.
        Put("fade " + Num(static_cast<float>(t)) + (fade == NPCFadeType::Appear ? " appear" : " other"));
    }

private:
    // Each entry starts with the character's id: triggerAction(3) on character 2 gives "2
    // triggerAction 3".
    void Put(const std::string& s) { log_.push_back(std::to_string(NPCID()) + " " + s); }
    static std::string Num(float v) {
        // std::to_string writes six decimals, so 90 starts as "90.000000" and ends as "90", and
        // 0.5 becomes "0.5". The trimming of zeros stops at the decimal point, so the zeros of a
        // whole number such as 100 are kept.
        std::string s = std::to_string(v);
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    }
    std::string Xy() const { return Xy({position().x, position().y}); }
    static std::string Xy(engine::Vector2 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }
    // The animator's state when a walk starts: idle after a forced idle.
    std::string State() const {
        engine::Animator* a = npcAnimator.animator;
        // A character without an animator is reported as busy.
        return a && a->GetCurrentAnimatorStateInfo(0).IsName("Idle") ? ", idle" : ", busy";
    }
    std::vector<std::string>& log_;
    bool inWalk_ = false;
};

struct CaughtBalloon {
    int32_t npc = 0;
    std::string text;
    float duration = 0;
    bool showLeft = false;
    bool shock = false;
};

// Characters 1 to 3 (models "NPC1" to "NPC3"; only NPC2's model is packaged);
// character 1 has a base animation group 10 and a group 20; prop 1 ("Props/Broom")
// goes to the right hand over 0.5 s.
class NpcClipTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        RegisterNpcComponentKinds();
        RegisterNpcTemplateKinds();
        // The registry outlives a single test, so the kind may already be there from an earlier
        // one.
        if (!engine::ComponentRegistry::Has("MeshRenderer"))
            engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        const nlohmann::json shared = {{"states", {{{"name", "Idle"}, {"loop", true}}}}};
        package.AddTemplates("npcs", {{"NPC2", NpcTemplateTree(shared, {{"name", "NPC2"}, {"renderers", {"Body"}}})}});
        package.AddTemplates("props", {{"Props/Broom", nlohmann::json{{"name", "Broom"},
                                                                      {"components", {"MeshRenderer", "Animator", "HandObjectBase"}},
                                                                      {"children", {{{"name", "Dust"}, {"active", false}}}}}}});
        Open();
        using storyworld::testing::PutTable;
        PutTable(folder, "NpcConfigTable", storyworld::TableBatchNpcData::NpcConfigLocation,
                 R"({"NpcID": 1, "AddressableName": "NPC1", "NpcName": "NPC1"},
                    {"NpcID": 2, "AddressableName": "NPC2", "NpcName": "NPC2"},
                    {"NpcID": 3, "AddressableName": "", "NpcName": "NPC3"})");
        PutTable(folder, "TaskNpcStateTable", storyworld::TableBatchNpcData::TaskNpcPath(1),
                 R"({"TaskID": 10101001, "NpcID": 1, "NpcState": 1})");
        PutTable(folder, "NpcStateTable", storyworld::TableBatchNpcData::NpcStateLocation,
                 R"({"NPCStateID": 1, "NpcID": 1})");
        PutTable(folder, "NPCAnimGroupTable", "AnimationLoad/NPC1.bin",
                 R"({"ID": 1, "Name": "Anim/NPC1_idle", "GroupID": 10, "State": 1},
                    {"ID": 2, "Name": "Anim/NPC1_wave", "GroupID": 20})");
        PutTable(folder, "HandObjectConfigTable", tables::HandObjectIndex::kTableName,
                 R"({"HandObjectID": 1, "HandObjectName": "Props/Broom", "HandType": 1, "FadeInTime": 0.5})");
        table.SetTaskNpcWorldId(1, false);
        // Loads the rows written above, so a new table row has to be put into the folder before
        // this point. The hand-object map on the next line depends on its table in the same way.
        ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
        ASSERT_TRUE(props.InitHandObjectIdMap());
        worldRoot = engine::GameObject::Create("WorldRoot");
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        // The root is looked up at each call, not stored, and is null while there is no world
        // root.
        setup.root = [this] { return worldRoot ? worldRoot->transform() : nullptr; };
        services.handObjects = &props;
        // The path is always the straight line from start to goal, so walks do not depend on map
        // data.
        services.findPath = [](engine::Vector2 from, engine::Vector2 to, int32_t) {
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{from, to});
        };
        // Built only after the tables are loaded and services has its props and path finder.
        manager = std::make_unique<NpcControllerManager>(setup, services);
        TimelineAnalyzer::ResetForTests();
        for (uint32_t id : {Core::Event::GameEventDef::ShowBalloon})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                const auto& d = e.Data();
                // Events with fewer than eight values, or without a string in the sixth, are
                // skipped. The order of the values is fixed: the duration is third, the character
                // fifth, the text sixth and the two flags follow; std::any_cast throws if one of
                // them has another type.
                if (d.size() < 8 || d[5].type() != typeid(std::string)) return;
                balloons.push_back({std::any_cast<int32_t>(d[4]), std::any_cast<std::string>(d[5]), std::any_cast<float>(d[2]),
                                    std::any_cast<bool>(d[6]), std::any_cast<bool>(d[7])});
            }));
    }
    void TearDown() override {
        // The observers capture the fixture, so they are removed before anything they write to is
        // torn down.
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        // The manager was given pointers to the table and the props, so it is disposed and
        // destroyed before the table is.
        if (manager) manager->Dispose();
        manager.reset();
        for (auto* p : packs) AssetBundleMgr::AssetRequestPack::Release(p);
        TimelineAnalyzer::ResetForTests();
        table.Dispose();
        storyworld::NpcBehaviourHooks::Reset();
        RequestsTest::TearDown();
    }
    // Places recording characters into their slots, then makes the manager the story world's.
    void Adopt(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) {
            auto* go = engine::GameObject::Create("Npc" + std::to_string(id));
            // Puts the animator into a state other than "Idle", so a walk is logged as ", busy"
            // unless the clip forced the character to idle first.
            AddNpcAnimator(go)->Play("OnceActionTree", 0);
            auto* body = engine::GameObject::Create("Body");
            body->transform()->SetParent(go->transform(), false);
            for (const char* bone : {"Dummy001", "Dummy002"})
                engine::GameObject::Create(bone)->transform()->SetParent(body->transform(), false);
            // A failed assertion leaves Adopt at once, so the manager is not made current in that
            // case.
            ASSERT_TRUE(manager->AdoptNpc(id, go, 0, 0, 0));
            NpcInfo* info = manager->GetNpcInfo(id);
            // AdoptNpc has already filled the slot with a controller of its own. That one is
            // disposed and replaced, and the recording one then needs its own init with the same
            // id and transform.
            info->NpcController->Dispose();
            info->NpcController = std::make_unique<RecordingNpc>(log, services);
            info->NpcController->init(id, go->transform());
        }
        // Comes after the loop so that a clip asking for the current manager finds recording
        // characters in the slots just adopted.
        manager->MakeCurrent();
    }
    NpcController* Npc(int32_t id) const {
        // Gives null when the manager has no entry for the id, so a test can also check that a
        // character is missing.
        NpcInfo* info = manager->GetNpcInfo(id);
        return info ? info->NpcController.get() : nullptr;
    }
    // The keys loaded as the pack of a cut-scene instance.
    void PackFor(int32_t instanceId, const std::vector<std::string>& keys) {
        auto* pack = AssetBundleMgr::AssetRequestPack::Load(keys);
        // Kept so that TearDown can release the pack; the analyzer is told about it under the
        // instance id the clip under test must use.
        packs.push_back(pack);
        TimelineAnalyzer::AddRequestPack(instanceId, pack);
    }
    // Starts a clip's behaviour the way the director does; the playable stays in `graph`.
    engine::Playable& Start(engine::PlayableAsset& clip) {
        auto p = clip.CreatePlayable(graph, nullptr);
        p->Play();
        // The local pointer ends here, so the reference is good only as long as the graph holds
        // the playable.
        return *p;
    }

    tables::testing::TableFolder folder;
    // Members are built in order of declaration, so folder has to stay above the table and the
    // props, which take its manager.
    storyworld::TableBatchNpcData table{folder.manager};
    tables::HandObjectIndex props{folder.manager};
    NpcWorldServices services;
    engine::GameObject* worldRoot = nullptr;
    std::unique_ptr<NpcControllerManager> manager;
    std::vector<AssetBundleMgr::AssetRequestPack*> packs;
    engine::PlayableGraph graph;
    // Declared after manager and therefore destroyed before it. The characters refer to this log,
    // which is why TearDown resets the manager itself and does not leave that to the destructor.
    std::vector<std::string> log;
    std::vector<CaughtBalloon> balloons;
    std::vector<uint32_t> observers;
};

}  // namespace story::testing
