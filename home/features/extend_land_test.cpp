/*
 * Runs land-extension plots, the unlock bubble, the zone search and the script bindings against a
 * small sample world. A recording host stands in for the game: it holds the remaining times, the
 * newest and selected ids and the main world pointer, and it journals the calls made on it. A plot
 * comes alive through StreamIn and then Load, reacts to OnClick and touch events, and settles its
 * state in Update, which the tests call by hand as the frame boundary. Scripts read the same
 * SubsystemUtils results as C++, so several tests compare both.
 */
#include "home/features/extend_land.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/transform.h"
#include "engine/graphics.h"
#include "home/features/extend_select_effect.h"
#include "home/features/func_build_unlock_renderer.h"
#include "home/features/subsystem_utils.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/scene_world/testing/scene_world_fixture.h"
#include "home/world_data/modify_data.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace extend_land_test {

// Ids the recorders listen for. Selecting a plot sends 12200 once, and the time-out of a selected
// plot sends 12201 twice; the tests compare whole event lists, so an extra dispatch fails them as
// surely as a lost one.
constexpr uint32_t kOpenAccelerate = 12200, kHideAccelerate = 12201;

// A plot of extension 6 over the zone at (4, 4) of the sample world.
class ExtendPlots : public scene_testing::SceneWorldTest {
protected:
    // The scene exists only after the base set-up and Start, so its zones and the host's pointer
    // to it come last. State 3 puts the zone under the plot in Unlocking, the state a running
    // extension expects.
    void SetUp() override {
        SceneWorldTest::SetUp();
        Start();
        Zones({0, 0}, {{4, 4, 3}});  // Unlocking
        host.mainWorld = scene.get();
    }
    // The host's values must be in place before StreamIn and Load, because a plot that is the
    // newest selects itself while it is being bound. The 6 is the function id from the plot's id
    // triple, and remaining and the manager's lookup are keyed by it. Load gets no game object, so
    // plots bound here have no selection effect.
    ExtendLand& Bind(int64_t remaining, int32_t newest = -1) {
        host.extend.remaining[6] = remaining;
        host.extend.newest = newest;
        plot.StreamIn(extend);
        plot.Load(nullptr);
        return *static_cast<ExtendLandManager*>(extend.GetManager(ExtendBuildType::ExtendLand))->GetBuildByFuncId(6);
    }
    // Raises the global tap event without naming an object, as the touch system does for a tap on
    // any spot. A plot hears this in addition to its own OnClick.
    static void TapAnywhere() { Core::TouchSystem::Skivan::On_SimpleTap.Invoke(Core::TouchSystem::Gesture{}); }

    // Declared before the adapter and the plot, so it is destroyed after them.
    testing::RecordingFeatureHost host;
    ExtendManagerFuncDataAdapter extend;
    // The box runs from 4 to 12 on both axes, 8 cells each way, and so covers exactly the one zone
    // at (4, 4).
    testing::TestInstanceObject plot{{5, 1, 6}, 0, {4, 4, 12, 12}};
};

// The extension building's ids and an AABB's centre on the scene plane come
// from the main world, from C++ and from the scripts; none without it.
TEST_F(ExtendPlots, TheExtensionIdsAndCentresComeFromTheMainWorld) {
    const WorldSettingData& s = Data().Setting().SettingData();
    EXPECT_EQ(SubsystemUtils::GetExtendBuildObjectAssetId(), s.ExtendBuildObjectAssetId);
    // The id is packed from the two configured types and the function id, so unpacking it has to
    // give 6 back.
    const uint64_t id = Utility::PackFuncId({s.ExtendBuildFuncMainType, s.ExtendBuildSubFuncType, 6});
    EXPECT_EQ(SubsystemUtils::GetExtendBuildFuncInstanceId(6), id);
    EXPECT_EQ(Utility::UnpackFuncId(id, FuncUnpackMode::All).funtionId, 6);
    // The centre of (4, 4, 12, 13) is ((4 + 12) / 2, (4 + 13) / 2) = (8, 8.5). The uneven height
    // makes a swap of x and y show.
    const engine::Vector3 centre = scene->Renderer()->LogicPosToScreenPos({8, 8.5f});
    const engine::Vector3 got = SubsystemUtils::GetAABBCenterWorldPos({4, 4, 12, 13});
    EXPECT_FLOAT_EQ(got.x, centre.x);
    EXPECT_FLOAT_EQ(got.y, centre.y);
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // The offset (2, 1) is added to the centre (8, 8.5), which gives the 10 and 9.5 expected
    // below. Script arrays count from 1, so c[1] is x and c[2] is y.
    const auto r = env.DoString(
        "local U = CS.SubsystemUtils local c = U.GetAABBCenterLogicPos(4, 4, 12, 13, true, 2, 1) "
        "local w = U.GetAABBCenterWorldPos(4, 4, 12, 13) "
        "U.OldCameraOrthographicSize = 5 "
        "return U.GetExtendBuildFuncInstanceId(6), c[1], c[2], w[1], U.FishingPosition[2], U.OldCameraOrthographicSize");
    EXPECT_EQ(static_cast<uint64_t>(r.at(0).AsInteger()), id);
    EXPECT_DOUBLE_EQ(r.at(1).AsNumber(), 10);
    EXPECT_DOUBLE_EQ(r.at(2).AsNumber(), 9.5);
    EXPECT_FLOAT_EQ(static_cast<float>(r.at(3).AsNumber()), centre.x);
    EXPECT_FLOAT_EQ(static_cast<float>(r.at(4).AsNumber()), 24.7f);
    EXPECT_DOUBLE_EQ(r.at(5).AsNumber(), 5);
    SubsystemUtils::Init();
    // Without a main world the ids fall back to 0 and the centre to the zero vector, so callers
    // can ask before a world exists.
    host.mainWorld = nullptr;
    EXPECT_EQ(SubsystemUtils::GetExtendBuildFuncInstanceId(6), 0u);
    EXPECT_EQ(SubsystemUtils::GetExtendBuildObjectAssetId(), 0u);
    EXPECT_FLOAT_EQ(SubsystemUtils::GetAABBCenterWorldPos({4, 4, 12, 13}).x, 0);
}

TEST_F(ExtendPlots, ADonePlotIsNotSelectedEvenWhenNewest) {
    // The recorder is created before Bind so that it also catches events sent during binding,
    // which is where a newest plot would select itself.
    testing::EventRecorder events({kOpenAccelerate, FeatureEvent::ShowExtendProgress});
    // No time remains, so the extension is done. The newest mark is still used up and goes back to
    // -1, though nothing gets selected.
    ExtendLand& p = Bind(0, 6);
    EXPECT_FALSE(p.Selected());
    EXPECT_EQ(host.extend.newest, -1);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ExtendPlots, ATapSelectsAndALaterTapOrDragUnselects) {
    testing::EventRecorder events({kOpenAccelerate, kHideAccelerate});
    ExtendLand& p = Bind(50);
    EXPECT_EQ(p.ZoneState(), ForbiddenZoneState::Unlocking);
    // The two clicks and the tap between them all fall before one Update and count as one frame.
    // The plot must end up selected with a single open event, neither unselected by its own tap
    // nor selected twice.
    extend.OnClick(plot);
    TapAnywhere();  // the same tap reaches the touch system too
    extend.OnClick(plot);
    extend.Update();
    EXPECT_TRUE(p.Selected());
    EXPECT_EQ(events.events, (std::vector<uint32_t>{kOpenAccelerate}));
    // A frame has passed since the selection, so this tap counts as one made elsewhere. The plot
    // is unselected and the host's selected id returns to -1.
    TapAnywhere();
    extend.Update();
    EXPECT_FALSE(p.Selected());
    EXPECT_EQ(host.extend.selected, -1);
    extend.OnClick(plot);
    // A drag that starts in the frame of the selecting click is ignored, just as the tap was. The
    // same drag one frame later ends the selection.
    Core::TouchSystem::Skivan::On_DragStart.Invoke(Core::TouchSystem::Gesture{});
    extend.Update();
    EXPECT_TRUE(p.Selected());  // selected by this frame's tap
    Core::TouchSystem::Skivan::On_DragStart.Invoke(Core::TouchSystem::Gesture{});
    extend.Update();
    EXPECT_FALSE(p.Selected());
}

TEST_F(ExtendPlots, TheTimeOutMovesTheZoneToUnlockConfirmAndTheTapCompletes) {
    ExtendLand& p = Bind(50, 6);
    ASSERT_TRUE(p.Selected());  // the newest extension selects itself
    // Created after Bind, so what the self-selection sent is not in the list.
    testing::EventRecorder events({kHideAccelerate});
    // Only the host's number changes; the plot learns of the time-out when the next Update reads
    // it, and then moves its zone from 3 to 4.
    host.extend.remaining[6] = 0;
    extend.Update();
    EXPECT_EQ(p.ZoneState(), ForbiddenZoneState::UnlockConfirm);
    EXPECT_EQ(ZoneState({4, 4}, {4, 4}), 4);
    EXPECT_EQ(events.events, (std::vector<uint32_t>{kHideAccelerate, kHideAccelerate}));
    // Dropping earlier entries leaves only the calls caused by the click.
    host.journal.clear();
    extend.OnClick(plot);
    EXPECT_EQ(ZoneState({4, 4}, {4, 4}), 5);
    // The order matters: ending the extension and updating the task happen inside the modification
    // 103, while the claim and the sound follow once it has ended.
    EXPECT_EQ(host.journal, (std::vector<std::string>{"begin 103 modify", "EndExtend 6", "TryUpdateExpansionTask 6",
                                                      "end 103", "SendTidyClaim 6", "sound 100011"}));
}

// A zone that refuses to open after the extension ended takes the extension building away.
TEST_F(ExtendPlots, AZoneThatRefusesToOpenDeletesTheExtensionBuilding) {
    // Replaces the zone from SetUp. State 5 is where a completed tap would bring it, so there is
    // no change left to accept.
    Zones({0, 0}, {{4, 4, 5}});  // already Unlock: the change is refused
    constexpr uint64_t kBuilding = 11001000010ull;
    // The building has to be stored in the world's data first, or there would be nothing for the
    // click to delete. It uses the plot's own function instance id and box.
    Op().SubmitModifyData(
        ModifyData::GenerateAddData(ObjectBlockType::Build, {4, 4, 12, 12}, kBuilding, plot.Data().data.funcInstanceId, 0));
    // A submitted change reaches the queried blocks only as the world is stepped, so a few steps
    // are run before looking. The deletion further down needs the same.
    for (int i = 0; i < 5; ++i) Step();
    std::vector<InstanceObjData> found = Build({4, 4})->QueryArea({4, 4, 12, 12});
    // A fatal check, because found[0] is read next.
    ASSERT_EQ(found.size(), 1u);
    // The plot takes over the stored record before it is bound, so it stands for the very building
    // the world holds.
    plot.SetData(found[0]);
    Bind(0);
    host.journal.clear();
    extend.OnClick(plot);
    // The host sees the same calls as for a zone that opens. The refusal shows only in the world
    // data, where the building disappears and the zone stays at 5.
    EXPECT_EQ(host.journal, (std::vector<std::string>{"begin 103 modify", "EndExtend 6", "TryUpdateExpansionTask 6",
                                                      "end 103", "SendTidyClaim 6", "sound 100011"}));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(Build({4, 4})->QueryArea({4, 4, 12, 12}).empty());
    EXPECT_EQ(ZoneState({4, 4}, {4, 4}), 5);
}

// The building's selection effect restarts with each selection and hides with its end.
TEST_F(ExtendPlots, TheSelectionEffectFollowsTheSelection) {
    engine::GameObject* go = engine::GameObject::Create("Extend");
    engine::GameObject* fx = engine::GameObject::Create("fx");
    // The animation sits on a child, and the effect component on the parent. Hiding the effect
    // therefore switches off the child and leaves the building's own object active.
    fx->transform()->SetParent(go->transform());
    auto* anim = fx->AddComponent<engine::Animation>();
    anim->AddClip("select", 1);
    // A start time other than 0 is needed to tell a restart from a clip that was never touched.
    // Likewise the child is made inactive below so that showing it can be observed.
    anim->GetState("select")->time = 0.7f;
    auto* effect = go->AddComponent<ExtendSelectEffect>();
    effect->effectAnimation = anim;
    effect->animName = "select";
    fx->SetActive(false);
    host.extend.remaining[6] = 50;
    plot.StreamIn(extend);
    // This time Load gets a real object, which is how the plot finds the effect component.
    plot.Load(go);
    extend.OnClick(plot);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(anim->GetState("select")->time, 0);
    // This event ends the selection at once, without waiting for an Update as taps and drags do.
    Core::Event::EventManager::Instance()->DispatchEvent(12107u);  // the scripts want the selection gone
    EXPECT_FALSE(fx->activeSelf());
    // The plot is taken out and unloaded before its object is destroyed, so that it does not keep
    // hold of a dead one.
    plot.StreamOut();
    plot.Unload();
    engine::Object::DestroyImmediate(go);
}

// The bubble shows for Lock and UnlockConfirm only, the port's one cell
// further along x than the centre of its box.
TEST_F(ExtendPlots, TheUnlockBubbleFollowsTheState) {
    // Gives an object a bubble with two named materials. The recorded draws carry the material, so
    // its name tells which state was drawn.
    auto bubbleOn = [](engine::GameObject* go) {
        auto* b = go->AddComponent<FuncBuildUnlockRenderer>();
        b->_meshTemplate = std::make_shared<engine::Mesh>();
        b->_lockMat = std::make_shared<engine::Material>("lock");
        b->_unlockConfirmMat = std::make_shared<engine::Material>("confirm");
    };
    engine::GameObject* cottageGo = engine::GameObject::Create("Cottage");
    engine::GameObject* portGo = engine::GameObject::Create("Port");
    bubbleOn(cottageGo);
    bubbleOn(portGo);
    HousesManagerFuncDataAdapter houses;
    SpecialManagerFuncDataAdapter special;
    testing::TestInstanceObject cottage({1, 1, 1}, 0, {20, 20, 22, 22});
    // Both buildings share the box (20, 20, 22, 22), so the port's different drawing position can
    // come only from its object id.
    testing::TestInstanceObject port({2, 2, 1}, Utility::PackConfigObjectIdToObjectId(SubsystemUtils::PortConfigObjectId),
                                     {20, 20, 22, 22});
    cottage.StreamIn(houses);
    port.StreamIn(special);
    cottage.Load(cottageGo);
    port.Load(portGo);
    struct Case {
        int32_t state;
        const char* material;
    };
    // States 1 and 3 must draw nothing. Running them between and after the drawing states also
    // shows that a bubble does not linger from the case before.
    for (const Case c : {Case{0, "lock"}, Case{1, nullptr}, Case{2, "confirm"}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.state);
        host.own.states[cottage.Data().data.funcInstanceId] = c.state;
        host.own.states[port.Data().data.funcInstanceId] = c.state;
        // Draw records pile up across updates, so they are cleared for each case.
        engine::Graphics::ClearRecords();
        houses.Update();
        special.Update();
        const auto& draws = engine::Graphics::meshDraws();
        if (c.material == nullptr) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        // Fatal, since both entries are read below. The houses are updated first, so draws[0] is
        // the cottage and draws[1] the port.
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].material->name, c.material);
        // The centre of the box is ((20 + 22) / 2, (20 + 22) / 2) = (21, 21). The port's bubble
        // sits one cell on, at (22, 21).
        const float2 w = Data().Setting().LogicGridToWorldPos({21, 21});
        const float2 wp = Data().Setting().LogicGridToWorldPos({22, 21});
        EXPECT_FLOAT_EQ(draws[0].position.x, iso->IsoToScreen({w.x, w.y, 0}).x);
        EXPECT_FLOAT_EQ(draws[1].position.x, iso->IsoToScreen({wp.x, wp.y, 0}).x);
    }
    cottage.StreamOut();
    port.StreamOut();
    cottage.Unload();
    port.Unload();
    engine::Object::DestroyImmediate(cottageGo);
    engine::Object::DestroyImmediate(portGo);
}

TEST_F(ExtendPlots, AFriendsPlotIgnoresTaps) {
    // Set before binding. The same plot with 50 remaining is selected by a click in the tap test,
    // so friend access alone makes the difference here.
    host.friendAccess = true;
    ExtendLand& p = Bind(50);
    extend.OnClick(plot);
    EXPECT_FALSE(p.Selected());
}

// The zone the extension screens focus on, searched breadth-first from
// (34, 38, 40, 44) in steps of the zone size (8) over the whole sample world:
// a zone waiting for confirmation anywhere wins over an unlockable one next
// to the start; of one state the first met wins (right, down, left, up);
// with none the box is zero and the position is the origin's.
class ZoneSearch : public scene_testing::SceneWorldTest {
protected:
    // Builds its world by hand instead of calling Start, because the search needs far more of the
    // map loaded than the default streaming range is asked for here.
    void SetUp() override {
        SceneWorldTest::SetUp();
        WorldSettingData d = Setting();
        d.streamLoadHalfSize = 64;
        d.streamUnloadHalfSize = 96;
        rootObject = engine::GameObject::Create("IsoWorld");
        iso = rootObject->AddComponent<IsoWorld>();
        scene_testing::SampleTiles(*iso);
        // The world then advances only when the test pumps it.
        iso->ManualUpdate = true;
        scene = std::make_unique<DynamicSceneWorld>(&script);
        scene->Init(1, 0, 0, d, iso, nullptr, float2{40, 44});
        Tasks();
        // Waits for the scene and its load box, since a search over unloaded blocks would miss
        // zones. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(Pump([&] { return scene->Ready() && scene->WorldData()->LoadAabbReady(); }));
        host.mainWorld = scene.get();
    }
    // Replaces every block's zones with these (global cells, size 8).
    void Only(const std::vector<ForbiddenZone>& zones) {
        // Walks the 4 x 4 blocks of 16 cells and gives each zone to the block that holds its
        // corner: (48, 24) goes to block (48, 16). Upper bounds are exclusive, so no zone lands in
        // two blocks.
        for (int32_t bx = 0; bx < 64; bx += 16)
            for (int32_t by = 0; by < 64; by += 16) {
                std::vector<ForbiddenZone> mine;
                for (const ForbiddenZone& z : zones)
                    if (z.x >= bx && z.x < bx + 16 && z.y >= by && z.y < by + 16) mine.push_back(z);
                if (mine.empty()) mine.push_back({bx, by, 5});  // open: never a target (none keeps the old list)
                Zones({bx, by}, mine);
            }
    }
    testing::RecordingFeatureHost host;
};

TEST_F(ZoneSearch, ConfirmationFirstThenTheBreadthFirstOrder) {
    struct Case {
        const char* name;
        std::vector<ForbiddenZone> zones;
        bool found;
        int4 target;
    };
    // A target is the start box moved by whole steps of 8. The zone at (48, 24) is two steps right
    // and two down from the start's zone at (32, 40), so (34, 38, 40, 44) becomes (34 + 16, 38 -
    // 16, 40 + 16, 44 - 16) = (50, 22, 56, 28). Down lowers y and up raises it.
    const Case cases[] = {
        {"none", {}, false, {0, 0, 0, 0}},
        {"only unlocked and invalid", {{32, 40, 5}}, false, {0, 0, 0, 0}},
        {"confirmation far away beats an unlockable start", {{32, 40, 2}, {48, 24, 4}}, true, {50, 22, 56, 28}},
        {"unlocking beats unlockable", {{32, 40, 2}, {48, 48, 3}}, true, {50, 46, 56, 52}},
        {"right before down", {{40, 40, 1}, {32, 32, 1}}, true, {42, 38, 48, 44}},
        {"down before left", {{32, 32, 1}, {24, 40, 1}}, true, {34, 30, 40, 36}},
        {"left before up", {{24, 40, 1}, {32, 48, 1}}, true, {26, 38, 32, 44}},
    };
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Only(c.zones);
        // Filled with 9s so that an output the search leaves unwritten is noticed; a failed search
        // has to write zeros too.
        float3 pos{9, 9, 9};
        int4 box{9, 9, 9, 9};
        EXPECT_EQ(SubsystemUtils::SearchCanExtendForbiddenZone(pos, box), c.found);
        EXPECT_EQ(box, c.target);
        // For the box (50, 22, 56, 28) the centre is (53, 25); a failed search is expected at the
        // screen position of (0, 0).
        const float2 centre = c.found ? SubsystemUtils::GetAABBCenterLogicPos(c.target) : float2{0, 0};
        const engine::Vector3 expected = scene->Renderer()->LogicPosToScreenPos(centre);
        EXPECT_FLOAT_EQ(pos.x, expected.x);
        EXPECT_FLOAT_EQ(pos.y, expected.y);
        // The scripts get the same answer, the position included.
        const auto r = env.DoString(
            "local r = CS.SubsystemUtils.SearchCanExtendForbiddenZone() "
            "return r.found, r.targetAABB[1], r.targetAABB[4], r.worldPos[1], r.worldPos[2]");
        EXPECT_EQ(r.at(0).AsBool(), c.found);
        EXPECT_EQ(r.at(1).AsInteger(), c.target.x);
        EXPECT_EQ(r.at(2).AsInteger(), c.target.w);
        EXPECT_FLOAT_EQ(static_cast<float>(r.at(3).AsNumber()), expected.x);
        EXPECT_FLOAT_EQ(static_cast<float>(r.at(4).AsNumber()), expected.y);
    }
    // A box equal to the bounds counts as inside, so the edges are inclusive.
    EXPECT_TRUE(SubsystemUtils::IsAABBInBound({16, 20, 64, 62}, {16, 20, 64, 62}));
}

// The port's constants, the camera size the scripts keep, and the port's
// object and rod animations, nil while no port is bound.
TEST_F(ExtendPlots, TheScriptsReadThePortsConstantsAndObject) {
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    const auto r = env.DoString(
        "local U = CS.SubsystemUtils "
        "return U.PortConfigObjectId, U.FishingCameraOrthographicSize, U.CameraMoveDuration, U.CameraMoveSpeed, "
        "U.CameraZoomDuration, U.PortAABBAccelerateBtnOffset[1], U.PortAABBUnlockIconOffset[1], U.PortInstance, "
        "U.GetFishingRodAnimations()");
    EXPECT_EQ(r.at(0).AsInteger(), 1200001010);
    EXPECT_DOUBLE_EQ(r.at(1).AsNumber(), 3.5);
    EXPECT_DOUBLE_EQ(r.at(2).AsNumber(), 1.5);
    EXPECT_DOUBLE_EQ(r.at(3).AsNumber(), 15);
    // The constant is a float widened to double, so it is compared with 0.8f; the double 0.8
    // differs by more than this check tolerates.
    EXPECT_DOUBLE_EQ(r.at(4).AsNumber(), 0.8f);
    EXPECT_DOUBLE_EQ(r.at(5).AsNumber(), 2);
    EXPECT_DOUBLE_EQ(r.at(6).AsNumber(), 1);
    EXPECT_TRUE(r.at(7).IsNil());
    EXPECT_TRUE(r.at(8).IsNil());
}

}  // namespace extend_land_test
}  // namespace
}  // namespace home
