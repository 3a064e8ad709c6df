/*
 * Drives the click manager and the touch component through real colliders, a camera and an
 * in-memory world. The fixture names the layers, builds the manager and records the touch events,
 * so a test places a few objects, taps at a world position and compares the picked ids or the
 * order of events. Later tests cover templates: indexing, switching a node between objects, adding
 * again after Dispose, and loading from JSON content. Layer names, sorting layers,
 * HomeTouch::StoryWorld and IsEnable are shared state, which TearDown restores.
 */
#include "storyworld/camera/home_click_mgr.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "storyworld/camera/home_touch.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/testing/memory_world.h"

namespace storyworld {
namespace {

using Core::Event::EventManager;
using Core::Event::GameEvent;

// The JSON template in the last test writes 8 and 9 as plain numbers, so these values and that
// text must change together.
constexpr int kAreaLayer = 8, kFurLayer = 9, kRoleLayer = 10;

// Places the camera at z -10 looking along +z, with objects at the origin unless a test moves
// them, so a default pick passes through all of them.
class TapTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The names must exist before the manager is made below, as its constructor turns them
        // into masks.
        engine::LayerMask::SetLayerName(kAreaLayer, "ClickArea");
        engine::LayerMask::SetLayerName(kFurLayer, "ClickFurniture");
        engine::LayerMask::SetLayerName(kRoleLayer, "Role");
        // Listed from back to front. Default has value 0, so Back becomes -1 and Front 1.
        engine::SortingLayer::SetLayers({"Back", "Default", "Front"});
        engine::Screen::SetResolution(1920, 1080);
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<engine::Camera>();
        camGo->transform()->SetPosition({0, 0, -10});
        mgr = std::make_unique<HomeClickMgr>();
        // Gives picks a source for each node's current style; without it they report the fid
        // written on the object.
        mgr->SetSceneData(&world);
        world.AddArea(2, 4, {1, 2, 3});
        HomeTouch::StoryWorld = mgr.get();
        // Keeps a copy of each event from 4001 to 4007 in arrival order, so tests can check both
        // which were sent and their sequence.
        for (uint32_t id = 4001; id <= 4007; ++id)
            observers.push_back(
                EventManager::Instance()->RegisterObserver(id, [this](GameEvent& e) { events.push_back(e); }));
    }
    void TearDown() override {
        // The observers capture this fixture, so they have to go before it does.
        for (uint32_t o : observers) EventManager::Instance()->UnRegisterObserver(o);
        // Cleared before the manager is destroyed, so the static pointer does not outlive its
        // target.
        HomeTouch::StoryWorld = nullptr;
        // A static flag: a test that stopped while it was false would disable the picks of the
        // next one.
        HomeClickMgr::IsEnable = true;
        mgr.reset();
        engine::SortingLayer::ResetLayers();
        engine::LayerMask::ResetNames();
        EngineTest::TearDown();
    }

    static int Layer(const char* name) { return engine::SortingLayer::NameToID(name); }
    // Builds a 2 by 2 box around x, so furniture at x = 5 covers 4 to 6 and a tap at -5 misses it.
    engine::GameObject* Fur2D(int64_t fid, int layer, int order, float x = 0) {
        auto* go = engine::GameObject::Create("fur2d");
        go->SetLayer(kFurLayer);
        go->transform()->SetPosition({x, 0, 0});
        go->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        auto* v = go->AddComponent<ClickFurIDValue>();
        v->FurnitureID = fid;
        v->SetSortingValue(layer, order);
        return go;
    }
    // Has only a 3D collider, so the ray can find it but the 2D point test cannot.
    engine::GameObject* Fur3D(int64_t fid, int layer, int order) {
        auto* go = engine::GameObject::Create("fur3d");
        go->SetLayer(kFurLayer);
        go->AddComponent<engine::BoxCollider>();
        auto* v = go->AddComponent<ClickFurIDValue>();
        v->FurnitureID = fid;
        v->SetSortingValue(layer, order);
        return go;
    }
    // npc 0 leaves out the cover component and group false leaves out the sorting group, which
    // gives the two incomplete kinds of character.
    engine::GameObject* Role(int layer, int order, int npc, bool group = true) {
        auto* go = engine::GameObject::Create("role");
        go->SetLayer(kRoleLayer);
        go->AddComponent<engine::BoxCollider>();
        if (group) {
            auto* g = go->AddComponent<engine::SortingGroup>();
            g->sortingLayerID = layer;
            g->sortingOrder = order;
        }
        if (npc != 0) go->AddComponent<HomeNPCCover>()->NpcID = npc;
        return go;
    }
    // Covers -10 to 10 on both axes.
    void Area(int id) {
        auto* go = engine::GameObject::Create("area");
        go->SetLayer(kAreaLayer);
        go->AddComponent<engine::BoxCollider2D>()->size = {20, 20};
        go->AddComponent<ClickAreaIDValue>()->AreaID = id;
    }
    // Gestures carry screen positions, so the world point is projected through the camera first.
    Core::TouchSystem::Gesture At(float x, float y) const {
        Core::TouchSystem::Gesture g;
        engine::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
        g.position = {s.x, s.y};
        return g;
    }
    // Builds the point and the ray from one world position. The ray starts on the near plane under
    // the projected point and runs along +z, so the 2D and 3D tests look at the same spot.
    ClickItem Pick(float x = 0, float y = 0) {
        ClickItem item;
        engine::Vector3 s = cam->WorldToScreenPoint({x, y, 0});
        engine::Ray3 ray{cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane}), {0, 0, 1}};
        mgr->GetClickItem({x, y, 0}, ray, item);
        return item;
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& e : events) ids.push_back(e.ID());
        return ids;
    }

    engine::Camera* cam = nullptr;
    testing::MemoryWorld world{2, 4};
    std::unique_ptr<HomeClickMgr> mgr;
    std::vector<uint32_t> observers;
    std::vector<GameEvent> events;
};

// The rows cover a tie, which goes to A, a lower order on the same layer, and layers that outrank
// any order: Front 0 wins over Default 9, and Back 9 loses to Default 0.
TEST_F(TapTest, CompareSortingOrderUsesLayerValuesThenOrder) {
    struct Case {
        const char* layerA;
        int orderA;
        const char* layerB;
        int orderB;
        bool aWins;
    } cases[] = {
        {"Default", 3, "Default", 3, true},  {"Default", 2, "Default", 3, false}, {"Front", 0, "Default", 9, true},
        {"Back", 9, "Default", 0, false},    {"Default", 0, "Back", 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeClickMgr::CompareSortingOrder(Layer(c.layerA), c.orderA, Layer(c.layerB), c.orderB), c.aWins)
            << c.layerA << c.orderA << " vs " << c.layerB << c.orderB;
    EXPECT_EQ(engine::SortingLayer::GetLayerValueFromName("Back"), -1);
    EXPECT_EQ(engine::SortingLayer::GetLayerValueFromName("Front"), 1);
}

TEST_F(TapTest, PickWinnerTable) {
    // The two objects belong to different nodes, so the reported fid tells which one won.
    const int64_t f2d = world.Fid(2, 1, 1), f3d = world.Fid(2, 2, 1);
    // A pick reports the node's current style, so each node is set to the fid its object carries.
    world.ForceSetFnProperty(2, 1, FnPropertyType::Style, f2d);
    world.ForceSetFnProperty(2, 2, FnPropertyType::Style, f3d);
    struct Case {
        const char* name;
        bool has2D, has3D;
        const char* l3;
        int o3;
        bool hasRole;
        const char* lr;
        int orr;
        int npc;
        bool group;
        int64_t fid;
        int32_t npcId;
    } cases[] = {
        {"2D beats 3D at equal values", true, true, "Default", 5, false, "", 0, 0, true, f2d, -1},
        {"3D on a higher layer", true, true, "Front", 0, false, "", 0, 0, true, f3d, -1},
        {"3D with a higher order", true, true, "Default", 6, false, "", 0, 0, true, f3d, -1},
        {"furniture beats character at equal values", true, false, "", 0, true, "Default", 5, 7, true, f2d, -1},
        {"character with a higher order", true, false, "", 0, true, "Default", 6, 7, true, 0, 7},
        {"character without cover", true, false, "", 0, true, "Front", 0, 0, true, 0, -1},
        {"character alone", false, false, "", 0, true, "Back", 0, 7, true, 0, 7},
        {"character without sorting group", true, false, "", 0, true, "Front", 0, 7, false, f2d, -1},
        {"nothing", false, false, "", 0, false, "", 0, 0, true, -1, -1},
    };
    // Each row builds its own scene. The 2D object always sits at Default 5, and the other columns
    // move the 3D object or the character around that value.
    for (const Case& c : cases) {
        std::vector<engine::GameObject*> made;
        if (c.has2D) made.push_back(Fur2D(f2d, Layer("Default"), 5));
        if (c.has3D) made.push_back(Fur3D(f3d, Layer(c.l3), c.o3));
        if (c.hasRole) made.push_back(Role(Layer(c.lr), c.orr, c.npc, c.group));
        ClickItem item = Pick();
        // An expected fid of 0 means a character took the tap, and -1 means that nothing was hit.
        EXPECT_EQ(item.FurnitureID, c.fid) << c.name;
        EXPECT_EQ(item.NPCID, c.npcId) << c.name;
        // Destroyed at once, since colliders left over from one row would be hit in the next.
        for (auto* go : made) engine::Object::DestroyImmediate(go);
    }
    // Written by the row whose character has no sorting group.
    EXPECT_TRUE(log_.Contains("role  身上没有 sortingGroup 组件"));
}

TEST_F(TapTest, ReportedFidIsTheNodeCurrentStyleAndPicksStopWhenDisabled) {
    // The object carries style 1 while the node shows style 3, so the two sources of the fid can
    // be told apart.
    const int64_t written = world.Fid(2, 1, 1), shown = world.Fid(2, 1, 3);
    world.ForceSetFnProperty(2, 1, FnPropertyType::Style, shown);
    Fur2D(written, 0, 0);
    EXPECT_EQ(Pick().FurnitureID, shown);
    mgr->SetSceneData(nullptr);
    EXPECT_EQ(Pick().FurnitureID, written);
    HomeClickMgr::IsEnable = false;
    EXPECT_EQ(Pick().FurnitureID, -1);
    // The area is in place while picking is off. The same point gives 2 once the flag is back, so
    // the -1 comes from the flag and not from a miss.
    Area(2);
    EXPECT_EQ(mgr->GetClickArea({0, 0, 0}), -1);
    HomeClickMgr::IsEnable = true;
    EXPECT_EQ(mgr->GetClickArea({0, 0, 0}), 2);
    // The area box ends at x = 10.
    EXPECT_EQ(mgr->GetClickArea({50, 0, 0}), -1);
}

// Taps the same point three times while the winner changes: a character without a cover, the same
// one with an id, then the furniture behind it. The area event 4003 comes last each time.
TEST_F(TapTest, SimpleTapEvents) {
    Area(2);
    auto* role = Role(Layer("Front"), 0, 0);  // no cover: wins with id -1
    HomeTouch* touch = engine::GameObject::Create("ClickWorld")->AddComponent<HomeTouch>();
    Fur2D(world.Fid(2, 1, 1), 0, 0);
    world.ForceSetFnProperty(2, 1, FnPropertyType::Style, world.Fid(2, 1, 1));
    touch->OnSimpleTap(At(0, 0));
    // The character wins but has id -1, so neither a character nor a furniture event is sent and
    // only the area remains.
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{4003}));
    EXPECT_EQ(std::any_cast<int32_t>(events[0].Data()[1]), 2);

    events.clear();
    role->AddComponent<HomeNPCCover>()->NpcID = 9;
    touch->OnSimpleTap(At(0, 0));
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{4001, 4003}));
    EXPECT_EQ(std::any_cast<int32_t>(events[0].Data()[1]), 9);

    events.clear();
    // With the character gone, the same tap reaches the furniture and 4002 takes the place of
    // 4001.
    engine::Object::DestroyImmediate(role);
    touch->OnSimpleTap(At(0, 0));
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{4002, 4003}));
    const auto& d = events[0].Data();
    ASSERT_EQ(d.size(), 5u);
    // any_cast accepts only the exact stored type, so these lines also fix the fid as 64-bit and
    // the ids as 32-bit.
    EXPECT_EQ(std::any_cast<int64_t>(d[1]), world.Fid(2, 1, 1));
    EXPECT_EQ(std::any_cast<int32_t>(d[2]), 2);
    EXPECT_NEAR(std::any_cast<engine::Vector3>(d[3]).x, 0, 1e-3);
    EXPECT_EQ(std::any_cast<int32_t>(d[4]), -1);

    // No story world, or no main camera: nothing.
    events.clear();
    HomeTouch::StoryWorld = nullptr;
    touch->OnSimpleTap(At(0, 0));
    // Restored before the second tap, so that only the missing main camera can be what stops it.
    HomeTouch::StoryWorld = mgr.get();
    cam->gameObject()->SetTag("Untagged");
    touch->OnSimpleTap(At(0, 0));
    EXPECT_TRUE(events.empty());
}

// Makes sure that a long tap uses its own position rather than the result of the gesture before
// it.
TEST_F(TapTest, LongTapsPickAtTheirOwnPositionAndEndAlwaysReports) {
    HomeTouch* touch = engine::GameObject::Create("ClickWorld")->AddComponent<HomeTouch>();
    const int64_t fid = world.Fid(2, 1, 2);
    world.ForceSetFnProperty(2, 1, FnPropertyType::Style, fid);
    Fur2D(fid, 0, 0, 5);
    // The previous gesture picked nothing; a long tap on the furniture still opens it.
    touch->OnSimpleTap(At(-5, 0));
    // The tap before this one missed, so the event can only come from a fresh pick at x = 5.
    touch->On_LongTapStart(At(5, 0));
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{4005}));
    EXPECT_EQ(std::any_cast<int64_t>(events[0].Data()[1]), fid);
    // And a long tap off the furniture after a furniture pick opens nothing.
    events.clear();
    touch->On_LongTapStart(At(-5, 0));
    EXPECT_TRUE(events.empty());

    // Four calls give three events. The end of a long tap reports even off the furniture, with
    // both ids -1, while lifting the finger there sends nothing; only the lift at x = 5 produces
    // 4007.
    touch->On_LongTapEnd(At(-5, 0));
    touch->On_TouchEnd(At(-5, 0));
    touch->On_TouchEnd(At(5, 0));
    touch->On_LongTap(At(5, 0));
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{4006, 4007, 4004}));
    EXPECT_EQ(std::any_cast<int64_t>(events[0].Data()[1]), -1);
    EXPECT_EQ(std::any_cast<int32_t>(events[0].Data()[2]), -1);
    EXPECT_EQ(std::any_cast<int64_t>(events[1].Data()[1]), fid);
    EXPECT_TRUE(log_.Contains("----------     LongTap    ----------        FID  " + std::to_string(fid)));
}

// Follows one template through its whole life: placed, indexed with duplicates, switched between
// styles, disposed, added again and finally destroyed with its root.
TEST_F(TapTest, TemplatesRegisterFirstOfDuplicatesAndNodesSwitchObjects) {
    auto* root = engine::GameObject::Create("ClickWorld");
    mgr->SetClickWorld(root);
    auto* tmpl = engine::GameObject::Create("Area2Click");
    tmpl->AddComponent<CoverInfo>()->minMax[2] = 4;
    // Adds a switched-off child to the template, so an object becomes active only when its node
    // selects it.
    auto child = [&](const char* name, int64_t fid, int32_t fn) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(tmpl->transform());
        go->SetLayer(kFurLayer);
        go->AddComponent<engine::PolygonCollider2D>();
        auto* v = go->AddComponent<ClickFurIDValue>();
        v->FurnitureID = fid;
        v->FnID = fn;
        go->SetActive(false);
    };
    // Three styles of one node, of which only the first has objects of its own.
    const int64_t s1 = world.Fid(2, 1, 1), s2 = world.Fid(2, 1, 2), s3 = world.Fid(2, 1, 3);
    // Each id is used twice, once by fid and once by node, so both maps meet a duplicate and must
    // keep the first.
    child("style1", s1, 0);
    child("style1copy", s1, 0);
    child("basic", 0, 2001);
    child("basiccopy", 0, 2001);
    tmpl->SetActive(false);  // templates are kept switched off
    mgr->AddClickArea(2, tmpl);
    ASSERT_EQ(root->transform()->childCount(), 1);
    // The template is inactive, yet its instance has to be live or its active children would take
    // no taps.
    EXPECT_TRUE(root->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(mgr->CheckAddedClickArea(2));
    ASSERT_NE(mgr->GetAreaCoverInfo(2), nullptr);
    EXPECT_EQ(mgr->GetAreaCoverInfo(2)->minMax[2], 4);
    EXPECT_TRUE(log_.Contains("Click 错误  ： style1copy  的 FID 与 style1  的 FID 重复了"));
    EXPECT_TRUE(log_.Contains("Click 错误  ： basiccopy  的 区域槽位 ID 与 basic  的 区域槽位 ID 重复了"));
    ClickFurIDValue* dedicated = mgr->FIDToClickObj.at(s1).get();
    ClickFurIDValue* basic = mgr->GetBaseClickObjWithAFNID(2001);
    ASSERT_NE(dedicated, nullptr);
    EXPECT_EQ(dedicated->gameObject()->name(), "style1");
    EXPECT_EQ(basic->gameObject()->name(), "basic");
    // Two levels up is the root, which shows that the indexed object belongs to the placed
    // instance and not to the template.
    EXPECT_EQ(dedicated->gameObject()->transform()->parent()->parent(), root->transform());

    mgr->OnSettingFnAttchment(2, s2, 1);  // no object of its own: the basic one
    EXPECT_EQ(mgr->GetClickObjWithAFNID(2001), basic);
    EXPECT_TRUE(basic->gameObject()->activeSelf());
    mgr->OnSettingFnAttchment(2, s3, 1);  // same basic object: nothing changes
    // The object did not change, so the recorded fid is still that of s2.
    EXPECT_EQ(mgr->GetFidByAFNID(2001), s2);
    // s1 has its own object, so the basic one is switched off in exchange.
    mgr->OnSettingFnAttchment(2, s1, 1);
    EXPECT_EQ(mgr->GetClickObjWithAFNID(2001), dedicated);
    EXPECT_FALSE(basic->gameObject()->activeSelf());
    EXPECT_EQ(mgr->GetFidByAFNID(2001), s1);
    // A negative fid must not disturb the node, whereas the 0 that follows empties it.
    mgr->OnSettingFnAttchment(2, -5, 1);
    EXPECT_EQ(mgr->GetFidByAFNID(2001), s1);
    mgr->OnSettingFnAttchment(2, 0, 1);
    EXPECT_EQ(mgr->GetClickObjWithAFNID(2001), nullptr);
    EXPECT_EQ(mgr->GetFidByAFNID(2001), -1);
    EXPECT_FALSE(dedicated->gameObject()->activeSelf());
    // The area is read from fid / 1000000000 % 100 and the node from fid / 100000 % 1000, which
    // gives 2 * 1000 + 1.
    EXPECT_EQ(HomeClickMgr::GetAFNIDFomeFID(s1), 2001);

    // A second add reuses the instance by name.
    mgr->Dispose();
    EXPECT_FALSE(mgr->CheckAddedClickArea(2));
    mgr->AddClickArea(2, tmpl);
    EXPECT_EQ(root->transform()->childCount(), 1);
    // The two copies of style 1 share a single entry, so the count is one again after collecting
    // the instance a second time.
    EXPECT_EQ(mgr->FIDToClickObj.size(), 1u);

    // Click instances removed with their root read as none and are skipped.
    mgr->OnSettingFnAttchment(2, s1, 1);
    // Takes the active click object with it, so the map is left with a reference that reads as
    // none; both calls below must step over it.
    engine::Object::DestroyImmediate(root);
    EXPECT_EQ(mgr->GetClickObjWithAFNID(2001), nullptr);
    mgr->EnableClickObject();
    mgr->DisableClickObject();
}

// A click template written as content: its area with its id and cover
// bounds, and a style's own tap object with its touch points, load strictly
// and route taps once added.
TEST_F(TapTest, AClickTemplateFromContentCarriesItsAreaCoverAndStyleObjects) {
    // Needed first, since the checks and the build look up the component kinds and fields
    // registered here.
    RegisterClickComponentKinds();
    const int64_t fid = world.Fid(2, 1, 1);
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "AreaClick_2_1", "layer": 8,
        "components": ["ClickAreaIDValue", "CoverInfo", "BoxCollider2D"],
        "fields": {"ClickAreaIDValue": {"WorldID": 2, "AreaID": 1}, "CoverInfo": {"minMax": [-10, -10, 0, 10]},
                   "BoxCollider2D": {"size": [40, 40]}},
        "children": [{"name": "sofa", "layer": 9, "position": [3, 3, 0],
                      "components": ["ClickFurIDValue", "BoxCollider2D", "ClickFurSortingValue"],
                      "fields": {"ClickFurIDValue": {"FurnitureID": 0, "TouchPositions": [[3, 3, 0], [4, 3, 0]], "SortingOrder": 2},
                                 "BoxCollider2D": {"size": [2, 2]},
                                 "ClickFurSortingValue": {"ClickObject": "sofa", "ClickObjectPath": "AreaClick_2_1/sofa"}}}]})");
    // The fid is computed by the test world, so it replaces the 0 in the text before the tree is
    // checked.
    tree["children"][0]["fields"]["ClickFurIDValue"]["FurnitureID"] = fid;
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* tmpl = engine::BuildObjectTree(tree, nullptr);
    // The template occupies the same place as its instance; switched off, it cannot answer the
    // area picks below.
    tmpl->SetActive(false);
    auto* root = engine::GameObject::Create("ClickWorld");
    mgr->SetClickWorld(root);
    mgr->AddClickArea(1, tmpl);
    ASSERT_NE(mgr->GetAreaCoverInfo(1), nullptr);
    // Index 1 is the lower y bound and index 3 the upper one.
    EXPECT_EQ(mgr->GetAreaCoverInfo(1)->minMax[1], -10);
    EXPECT_EQ(mgr->GetAreaCoverInfo(1)->minMax[3], 10);
    ASSERT_TRUE(mgr->FIDToClickObj.count(fid));
    ClickFurIDValue* dedicated = mgr->FIDToClickObj.at(fid).get();
    ASSERT_NE(dedicated, nullptr);
    ASSERT_EQ(dedicated->TouchPositions.size(), 2u);
    EXPECT_EQ(dedicated->TouchPositions[1].x, 4);
    auto* sorting = dedicated->gameObject()->GetComponent<ClickFurSortingValue>();
    ASSERT_NE(sorting, nullptr);
    // The name "sofa" has become a pointer, and it leads to the object in the placed instance
    // rather than the one in the template.
    EXPECT_EQ(sorting->ClickObject, dedicated->gameObject());
    EXPECT_EQ(sorting->ClickObjectPath, "AreaClick_2_1/sofa");
    // The 1 is read from the collider's own ClickAreaIDValue. Its box is 40 wide and centred on
    // the origin, so it ends at 20 and x = 100 misses.
    EXPECT_EQ(mgr->GetClickArea({0, 0, 0}), 1);
    EXPECT_EQ(mgr->GetClickArea({100, 0, 0}), HomeClickMgr::InvalidClickAreaID);
}

}  // namespace
}  // namespace storyworld
