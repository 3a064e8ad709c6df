// The isometric scene over real tables, section packs and object templates
// loaded from a package: the stream loader's first pass, style and node-state
// patches placing and removing attachments, and a failed instantiation
// giving back every use it took.

#include "storyworld/scene/isometric_scene.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/transform.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/render_grid/render_grid_performance.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/testing/scene_fixture.h"

namespace storyworld {
namespace {
namespace isometric_scene_test {

using testing::StateFid;
using testing::StyleFid;

using testing::IsometricSceneTest;

TEST_F(IsometricSceneTest, StylePatchesPlaceAndRemoveAttachmentsAndNodeStatesChangeAtOnce) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    EXPECT_TRUE(scene->IsAreaLoadingState(1));
    EXPECT_FALSE(scene->IsAreaLoadingState(99));
    const int32_t first = data->Item(1).x;

    std::vector<int32_t> ended;
    const int listener = data->AddEndPatchLoadListener([&](int32_t v) { ended.push_back(v); });
    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Patch(1, 1, FnPropertyType::State, StateFid(1, 1, 1));
    Settle();
    EXPECT_EQ(ended, (std::vector<int32_t>{scene->PatchVersion()}));  // the state hears the version's load end
    data->RemoveEndPatchLoadListener(listener);
    Attachment* style = scene->GetFssAttachment(first);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Fid, StyleFid(1, 0, 1));
    EXPECT_EQ(scene->GetFssAttachmentById(StyleFid(1, 0, 1)), style);
    EXPECT_EQ(style->RequestCount(), 1u);  // the attachment holds the use of its template
    ASSERT_NE(scene->GetStateAttachment(first + 1), nullptr);
    EXPECT_EQ(scene->AttachmentsByKind(), (std::map<int32_t, int32_t>{{0, 2}}));

    Patch(1, 0, FnPropertyType::Style, 0);
    Patch(1, 1, FnPropertyType::State, 0);
    Settle();
    EXPECT_EQ(scene->GetFssAttachment(first), nullptr);
    EXPECT_EQ(scene->GetStateAttachment(first + 1), nullptr);
}

// A transition that completes when told to.
class SceneTestTransition : public engine::Component, public IPlayableRenderAttachment {
public:
    void Play(ActionType) override {}
    void Play() override {}
    bool PlayComplete() const override { return complete; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override { engine::Object::Destroy(gameObject()); }
    float GetDuration() const override { return 1; }
    bool complete = false;
};

// A transition waiting for a node's change plays between its old and new
// style: a new style shows only once the transition ends, and a removed one
// stays until then; the translator is driven by the scene's frame.
TEST_F(IsometricSceneTest, AWaitingTransitionPlaysBetweenANodesOldAndNewStyle) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    const int32_t first = data->Item(1).x;
    SliceTranslator& translator = scene->Translator();
    auto transition = [&](int64_t target, Attachment* source) {
        auto* go = engine::GameObject::Create("Effect");
        auto* t = go->AddComponent<SceneTestTransition>();
        translator.GetWaitTransitionGroup(target, go, nullptr, true, FurnitureDestroyOpp::StartTransition, nullptr, source);
        return t;
    };

    SceneTestTransition* appear = transition(StyleFid(1, 0, 1), nullptr);
    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    Attachment* shown = scene->GetFssAttachment(first);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(translator.WaitingCount(), 0u);
    EXPECT_EQ(translator.ActiveCount(), 1u);
    EXPECT_FALSE(shown->gameObject()->activeSelf()) << "shown when the transition ends";
    appear->complete = true;
    scene->Update();
    EXPECT_TRUE(shown->gameObject()->activeSelf());

    // Waiting on the node (style and state zero): the removal plays out first.
    SceneTestTransition* vanish = transition(StyleFid(1, 0, 1) / 100000 * 100000, nullptr);
    Patch(1, 0, FnPropertyType::Style, 0);
    Settle();
    EXPECT_EQ(scene->GetFssAttachment(first), nullptr);
    EXPECT_FALSE(shown->gameObject()->destroyRequested()) << "the group holds the old furniture";
    EXPECT_FALSE(shown->gameObject()->activeSelf()) << "hidden while the transition plays";
    vanish->complete = true;
    scene->Update();
    EXPECT_TRUE(shown->gameObject()->destroyRequested());
    scene->Update();
    EXPECT_EQ(translator.ActiveCount(), 0u);
}

TEST_F(IsometricSceneTest, AFailedInstantiationGivesBackItsUsesAndTheSameKeysLoadLater) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    const int32_t first = data->Item(1).x;
    Patch(1, 0, FnPropertyType::State, StateFid(1, 0, 1));  // no template for it
    Settle();
    EXPECT_EQ(scene->GetStateAttachment(first), nullptr);
    EXPECT_TRUE(log_.Contains("[SettingFnStateAttachment] InstantiateSectionObject Failed " +
                              std::to_string(StateFid(1, 0, 1))));
    // The next pass loads the same section keys again and places them.
    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    ASSERT_NE(scene->GetFssAttachment(first), nullptr);
    // The render grid frees a slot through the scene.
    ASSERT_NE(data->OwnRenderGridManager(), nullptr);
    ASSERT_TRUE(data->OwnRenderGridManager()->ReleaseSlot);
    data->OwnRenderGridManager()->ReleaseSlot(first);
    EXPECT_EQ(scene->GetFssAttachment(first), nullptr);
}

TEST_F(IsometricSceneTest, TheCoversFollowTheFidEachNodeShows) {
    UnsafeNewCoverManager covers;
    covers.Init(table.get());
    CoverWorldHost host;
    host.coverManager = &covers;
    scene->SetWorldManagers(&host, nullptr, nullptr);
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    const int64_t streamed = data->GetFnProperty(data->Item(1).x + 1, FnPropertyType::Style);
    EXPECT_EQ(covers.NodeFid(1, 1), streamed > 0 ? streamed : 0);  // the stream pass reports every node

    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    EXPECT_EQ(covers.NodeFid(1, 0), StyleFid(1, 0, 1));
    Patch(1, 0, FnPropertyType::Style, 0);
    Settle();
    EXPECT_EQ(covers.NodeFid(1, 0), 0);
    scene->SetWorldManagers(nullptr, nullptr, nullptr);
}


// An area the render grid streams is left out of the stream loader's record
// when that loader cannot load for the grid, so the stream pass places none
// of its sections; its nodes are still set up (the covers hear every node's
// furniture). Another area goes through the stream loader as before.
class RenderGridAreaTest : public IsometricSceneTest {
protected:
    void StreamWith(bool owned) {
        ASSERT_FALSE(scene->StreamAreaLoader().SupportRGLoading());
        UnsafeNewCoverManager covers;
        covers.Init(table.get());
        CoverWorldHost host;
        host.coverManager = &covers;
        scene->SetWorldManagers(&host, nullptr, nullptr);
        std::vector<int32_t> asked;
        scene->RenderGridOwnsArea = [&asked, owned](int32_t area) {
            asked.push_back(area);
            return owned && area == 1;
        };
        data->ForceSetFnProperty(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
        data->ForceSetFnProperty(1, 1, FnPropertyType::State, StateFid(1, 1, 1));
        scene->UseDefaultPriorityLoadingArea();
        Settle();
        EXPECT_NE(std::find(asked.begin(), asked.end(), 1), asked.end());
        const int32_t first = data->Item(1).x;
        EXPECT_EQ(scene->GetFssAttachment(first) != nullptr, !owned);
        EXPECT_EQ(scene->GetStateAttachment(first + 1) != nullptr, !owned);
        EXPECT_EQ(covers.NodeFid(1, 0), StyleFid(1, 0, 1)) << "every node is still reported";
        scene->SetWorldManagers(nullptr, nullptr, nullptr);
        scene->RenderGridOwnsArea = nullptr;
    }
};

TEST_F(RenderGridAreaTest, AStreamedAreaIsRecordedAndPlaced) { StreamWith(false); }

TEST_F(RenderGridAreaTest, AnAreaTheRenderGridOwnsIsLeftToTheGridButItsNodesAreSetUp) { StreamWith(true); }

// A world's first view: the render grid streams area 1, node 0's style on
// cell (0, 0) and node 1's on cell (10, 10). The home camera's view is taken
// where the protagonist stands, so the stream pass places the style of the
// node there and leaves the other to the grid, yet reports both nodes; area 2
// is placed whole. Without a character manager there is no first view, and
// the pass loads none of the grid's styles.
struct Protagonist final : IWorldNpcManager {
    void StopAllNpc() override {}
    void StopAllNpcs(const std::vector<int32_t>&) override {}
    engine::Vector3 GetWorldMerinNpcPos(int32_t worldId, int32_t taskId) override {
        asked = {worldId, taskId};
        return at;
    }
    engine::Vector3 at;
    std::pair<int32_t, int32_t> asked{-1, -1};
};

struct FirstViewCase {
    bool manager;
    engine::Vector3 at;
    bool node0, node1;
};

class FirstViewSceneTest : public IsometricSceneTest {
protected:
    FirstViewSceneTest() { withGrid = true; }
    void FirstView(const FirstViewCase& c) {
        auto* go = engine::GameObject::Create("HomeCamera");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 2;
        cam->targetWidth = 300;
        cam->targetHeight = 200;
        go->transform()->SetPosition({3, 2, -10});
        Protagonist merin;
        merin.at = c.at;
        scene->FirstViewCamera = [cam] { return cam; };
        const bool manager = c.manager;
        scene->FirstViewNpcManager = [&merin, manager]() -> IWorldNpcManager* { return manager ? &merin : nullptr; };
        UnsafeNewCoverManager covers;
        covers.Init(table.get());
        CoverWorldHost host;
        host.coverManager = &covers;
        scene->SetWorldManagers(&host, nullptr, nullptr);
        data->InitSceneFnState();
        scene->UseDefaultPriorityLoadingArea();
        Settle();
        const int32_t first = data->Item(1).x;
        EXPECT_EQ(scene->GetFssAttachment(first) != nullptr, c.node0);
        EXPECT_EQ(scene->GetFssAttachment(first + 1) != nullptr, c.node1);
        if (c.node0) {
            EXPECT_EQ(scene->GetFssAttachment(first)->Fid, StyleFid(1, 0, 1));
        }
        if (c.manager) {
            EXPECT_EQ(merin.asked, (std::pair<int32_t, int32_t>{table->WorldId(), 0}));
        }
        EXPECT_EQ(covers.NodeFid(1, 0), StyleFid(1, 0, 1));
        EXPECT_EQ(covers.NodeFid(1, 1), StyleFid(1, 1, 1)) << "every node is still reported";
        EXPECT_NE(scene->GetFssAttachment(data->Item(2).x), nullptr) << "an area without grid rows is placed whole";
        EXPECT_TRUE(data->OwnRenderGridManager()->GetBindCameraFids().empty()) << "the first view ends with the pass";
        scene->SetWorldManagers(nullptr, nullptr, nullptr);
        engine::Object::DestroyImmediate(go);
    }
};

TEST_F(FirstViewSceneTest, TheCameraBoundNodeWhereTheProtagonistStandsGetsItsStyle) { FirstView({true, {3, 2, 0}, true, false}); }

TEST_F(FirstViewSceneTest, TheViewFollowsTheProtagonistNotTheCamerasPlace) { FirstView({true, {21, 21, 0}, false, true}); }

TEST_F(FirstViewSceneTest, WithoutACharacterManagerThereIsNoFirstView) { FirstView({false, {3, 2, 0}, false, false}); }

// The patch loader streams in batches of the render grid's setting (the
// level's or a changed one); the stream area loader loads in one batch.
TEST_F(FirstViewSceneTest, ThePatchLoaderStreamsInBatchesOfTheRenderGridsSetting) {
    RenderGridPerformance& settings = data->OwnRenderGridManager()->Performance();
    const IStreamLoaderPerformance* performance = scene->PatchLoader().LoaderPerformance();
    ASSERT_EQ(performance, &settings);
    EXPECT_EQ(scene->StreamAreaLoader().LoaderPerformance(), nullptr);
    const std::vector<std::string> locations(70, "Assets/a.prefab");
    const std::vector<int64_t> fids(70, 0);
    auto batch = [&] {
        StreamLoader stream(performance, nullptr);
        stream.Start(&locations, &fids, ELoadType::SectionPrefab, nullptr);
        return stream.StreamCount();
    };
    EXPECT_EQ(batch(), 8) << "level 0 until one is set";
    settings.SetLevel(2);
    EXPECT_EQ(batch(), 64);
    settings.ChangeCurLevelParam(4, 2, 3, 10, 32);
    EXPECT_EQ(batch(), 3);
    settings.ChangeCurLevelParam(4, 2, 0, 10, 32);
    EXPECT_EQ(batch(), 1);
}

// A streamed batch of the patch loader takes only the furniture the render
// grid moves to loading: the second address of the same fid finds it loading
// already; an address without an fid is always taken.
TEST_F(FirstViewSceneTest, AStreamedBatchTakesOnlyFurnitureTheRenderGridMovesToLoading) {
    ScenePatchLoader& loader = scene->PatchLoader();
    LoaderTypeBase* type = loader.getLoadTypeBase(loader.LoadHandle());
    ASSERT_NE(type, nullptr);
    const int64_t fid = StyleFid(1, 0, 1);
    type->Ready2Load();
    type->LocationCache = {"Assets/a.prefab", "Assets/b.prefab", "Assets/c.prefab"};
    type->FidCache = {fid, fid, 0};
    type->LoadAssetsAsync();
    ASSERT_TRUE(type->StreamMode());
    type->LoadUpdate();
    EXPECT_EQ(type->Stream().Batch(), (std::vector<std::string>{"Assets/a.prefab", "Assets/c.prefab"}));
    type->Clear();
}

}  // namespace isometric_scene_test
}  // namespace
}  // namespace storyworld
