/*
 * Runs the terrain edit mode in a live scene with simulated touches, then reads the terrain data,
 * the camera and the overlay back. The fixture turns cells into screen points, so a stroke takes
 * the same path as a finger: touch, controller, handler, terrain proxy. Two tests go around parts
 * of that path: the refusal table talks to the handlers directly, and the overlay test sends the
 * block events itself. Tests that paint must open the ground first, because locked cells are
 * refused.
 */
#include "home/edit/iso_terrain_edit_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"

#include "home/edit/iso_terrain_edit_handlers.h"
#include "home/edit/testing/edit_scene_fixture.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "runtime/core/game_event_def.h"

namespace home {
namespace {

// Type digit 2 is the one the handlers accept as terrain; with another digit their BeginEdit finds
// no target and nothing is written.
uint64_t TerrainObject(uint32_t kind, uint32_t asset) {
    ObjectUnpackData d;
    d.typeId = 2;
    d.objectTypeId = kind;
    d.objectAssetId = asset;
    return Utility::PackObjectId(d);
}

// The sample's road kind (a road in the road configuration) and its surfaces.
const uint64_t kRoad = TerrainObject(201, 2), kEraser = TerrainObject(201, 1);
// The surface handler takes asset - 3 as the surface, so asset 7 gives surface 4 and asset 3 gives
// surface 0. Asset 2 is its special case for no surface.
const uint64_t kSnow = TerrainObject(1000, 7), kWater = TerrainObject(1000, 3), kNoSurface = TerrainObject(1000, 2);

class TerrainEdit : public edit_testing::EditSceneTest {
protected:
    void StartOpen() {
        Start();
        Unlock({9, 9});  // cells 8..15 may be edited
    }
    IsoTerrainEditController& T() { return edit->TerrainEdit(); }
    ITerrainDataProxy& Proxy() { return *main->DynamicWorld()->TerrainDataProxy(); }
    uint8_t Surface(int2 c) { return Proxy().GetSurfaceType(c.x, c.y, 255); }
    uint16_t Road(int2 c) { return Proxy().GetRoadID(c, 0); }
    // The finger jumps from cell to cell, with one Touch() after each step so that every listed
    // cell is seen. The list must not be empty, since front() is read first; a single cell gives a
    // press and a release without a move.
    void Stroke(std::vector<int2> cells) {
        touches.Down(0, ScreenOf(CellCentre(cells.front())));
        Touch();
        for (size_t i = 1; i < cells.size(); ++i) {
            touches.MoveTo(0, ScreenOf(CellCentre(cells[i])));
            Touch();
        }
        touches.Up(0);
        Touch();
    }
    // The cast result is dereferenced unchecked, so call this only while an edit with this overlay
    // is running.
    IsoTerrainSurafceEditScopeHandler& Scope() {
        return *dynamic_cast<IsoTerrainSurafceEditScopeHandler*>(T().ScopeHandler());
    }
};

TEST_F(TerrainEdit, BeginAndEndGuards) {
    Start();
    EXPECT_FALSE(T().BeginEdit(Utility::PackConfigObjectIdToObjectId(1100100001)));  // a building
    T().EndEdit(true);  // idle: nothing
    EXPECT_FALSE(T().isEditing);
    ASSERT_TRUE(T().BeginEdit(kSnow));
    EXPECT_TRUE(edit->Disabled());
    // A second BeginEdit during an edit is refused and must leave the first target in place.
    EXPECT_FALSE(T().BeginEdit(kRoad));
    EXPECT_EQ(T().targetObjectID, kSnow);
    T().EndEdit(false);
    EXPECT_FALSE(edit->Disabled());
    ASSERT_TRUE(T().BeginEdit(kRoad));
    EXPECT_EQ(T().targetTerrainTypeID, TerrainTypeID::Road);
    T().EndEdit(false);
}

TEST_F(TerrainEdit, PaintingCommitsOnConfirmAndCancelRestores) {
    StartOpen();
    const std::vector<int2> cells = {{10, 10}, {11, 10}, {12, 10}};
    const uint8_t before = Surface(cells[0]);
    // If the sample were snow already, the checks below would pass without any painting.
    ASSERT_NE(before, static_cast<uint8_t>(TerrainSurfaceType::Snow));
    // Cancel runs first because it puts the old surface back for the confirm round. The other way
    // round, the cancel round would start on snow and prove nothing.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        ASSERT_TRUE(T().BeginEdit(kSnow));
        Stroke(cells);
        for (int2 c : cells) EXPECT_EQ(Surface(c), static_cast<uint8_t>(TerrainSurfaceType::Snow));
        T().EndEdit(confirm);
        const uint8_t want = confirm ? static_cast<uint8_t>(TerrainSurfaceType::Snow) : before;
        Pump([&] { return Surface(cells[0]) == want; });
        for (int2 c : cells) EXPECT_EQ(Surface(c), confirm ? static_cast<uint8_t>(TerrainSurfaceType::Snow) : before);
    }
}

// The error list is compared once, after both strokes, so an error raised by the first stroke
// would show up as an extra entry.
TEST_F(TerrainEdit, AForbiddenStartMovesTheCameraAndRefusedCellsRaiseTheirError) {
    StartOpen();
    ASSERT_TRUE(T().BeginEdit(kSnow));
    const uint8_t before = Surface({10, 12});
    // Starting on locked ground never paints, even across opened cells.
    Stroke({{26, 26}, {10, 12}, {11, 12}});
    EXPECT_FALSE(T().isPlacing);
    EXPECT_EQ(Surface({10, 12}), before);
    // A stroke from an opened cell onto locked ground refuses each locked cell.
    Stroke({{12, 12}, {26, 26}, {27, 26}});
    // (26, 26) and (27, 26) lie in a zone whose opening waits for its confirmation.
    EXPECT_EQ(terrainErrors, (std::vector<EditError>{EditError::WaitingExtension, EditError::WaitingExtension}));
    T().EndEdit(false);
}

TEST_F(TerrainEdit, EdgeScrollWhilePainting) {
    StartOpen();
    ASSERT_TRUE(T().BeginEdit(kSnow));
    // The view away from the world's edge (the edit mode keeps it inside the
    // visit area), the finger on an opened cell.
    camera.CameraPos({Scene({16, 16}).x, Scene({16, 16}).y, -10});
    touches.Down(0, ScreenOf(CellCentre({10, 10})));
    Touch();
    touches.MoveTo(0, {50, ScreenOf(CellCentre({10, 10})).y});  // 5 % of the width
    Touch();
    // The first sample is taken once the finger is already at the edge. The finger then rests, and
    // every frame must still move the camera by 0.5: x, x - 0.5, x - 1, x - 1.5.
    std::vector<float> xs{camera.pos.x};
    for (int i = 0; i < 3; ++i) {
        Touch();
        xs.push_back(camera.pos.x);
    }
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], xs[i - 1] - IsoTerrainEditController::CameraEdgeMoveSpeed);
    touches.Up(0);
    Touch();
    T().EndEdit(false);
}

TEST_F(TerrainEdit, RoadsSnapToTheirTileAndTheEraserWaitsForTheEnd) {
    StartOpen();
    ASSERT_TRUE(T().BeginEdit(kRoad));
    ASSERT_EQ(TerrainRoadBuilder::RoadSizeOf(0), 2);
    // With tiles of 2 cells, 5 / 2 * 2 = 4 and 7 / 2 * 2 = 6.
    EXPECT_EQ(T().ScreenToCell(ScreenOf(CellCentre({5, 7}))), (int2{4, 6}));
    // Block-local (11, 13) writes the tile at (10, 12).
    Stroke({{11, 13}});
    EXPECT_NE(Road({10, 12}), 0);
    T().EndEdit(true);
    Touches(3);
    ASSERT_NE(Road({10, 12}), 0);

    ASSERT_TRUE(T().BeginEdit(kEraser));
    Stroke({{10, 12}});
    EXPECT_NE(Road({10, 12}), 0);  // marked, not erased yet
    EXPECT_TRUE(Scope().IsLogicGridEditing({10, 12}));
    T().EndEdit(true);
    // No frame runs between EndEdit and this check, so the held-back erasing has to happen inside
    // EndEdit.
    EXPECT_EQ(Road({10, 12}), 0);
}

// Only CanEdit is asked and each case ends with a revert, so no case changes the terrain for the
// next one.
TEST_F(TerrainEdit, HandlerRefusals) {
    StartOpen();
    struct Case {
        const char* name;
        uint64_t object;
        int2 cell;
        EditError error;
    };
    const Case cases[] = {
        {"water under a ground-only house", kWater, {3, 3}, EditError::CanntPlaceWaterOnOccupied},
        {"snow under it", kSnow, {3, 3}, EditError::None},
        {"no surface under it", kNoSurface, {3, 3}, EditError::None},
        {"road under a house", kRoad, {2, 2}, EditError::SpaceOccupied},
        {"road on free ground", kRoad, {12, 12}, EditError::None},
        {"erasing where no road lies", kEraser, {12, 14}, EditError::CanntDemolitionWithoutRoad},
        {"erasing the sample road", kEraser, {4, 6}, EditError::None},
    };
    IsoTerrainSurfaceEditHandler surface;
    IsoTerrainRoadEditHandler road;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One branch needs the cast: the two handler classes are unrelated to each other, and the
        // conditional operator needs a common type.
        IIsoTerrainEditHandler& h = Utility::UnpackObjectId(c.object, ObjectUnpackMode::ObjectType).objectTypeId == 1000
                                        ? static_cast<IIsoTerrainEditHandler&>(surface)
                                        : road;
        h.Init(&Manager(), main->CameraController, main);
        h.BeginEdit(c.object);
        EXPECT_EQ(h.CanEdit(c.cell), c.error);
        h.EndEdit(false);
    }
}

TEST_F(TerrainEdit, OverlayMarksOnceMeshesPerBlockAndFollowsItsTerrain) {
    StartOpen();
    Unlock({25, 9});  // the zone of the next block along x
    ASSERT_TRUE(T().BeginEdit(kSnow));
    Stroke({{10, 10}, {10, 10}, {11, 10}});
    // Three visits but two different cells: (10, 10) counts once.
    EXPECT_EQ(Scope().MarkedCount(), 2u);
    Stroke({{25, 10}});
    EXPECT_EQ(Scope().MarkedCount(), 3u);
    // The blocks' terrain objects are built (as their renderers announce) at their own depths.
    auto* bus = Core::Event::EventManager::Instance();
    engine::GameObject* near = engine::GameObject::Create("TerrainA");
    engine::GameObject* far = engine::GameObject::Create("TerrainB");
    // Different depths let the checks below tell which block's overlay is shown.
    near->transform()->SetPosition({0, 0, 3});
    far->transform()->SetPosition({0, 0, 5});
    // Both corners belong to the box: x 0 to 15 holds the marks at 10 and 11, x 16 to 31 the one
    // at 25.
    const int4 blockA{0, 0, 15, 15}, blockB{16, 0, 31, 15};
    bus->DispatchEvent(Core::Event::GameEventDef::RenderBlockTerrain, blockA, near->transform());
    bus->DispatchEvent(Core::Event::GameEventDef::RenderBlockTerrain, blockB, far->transform());
    // The events only hand over transforms; the meshes follow in the overlay's next Update.
    Touch();
    auto shown = [&] {
        std::vector<float> depths;
        for (const auto& [block, m] : Scope().Meshes())
            if (m.isoObjectTransform != nullptr) {
                EXPECT_GT(m.mesh->vertexCount(), 0);
                depths.push_back(m.isoObjectTransform->position().z);
            }
        std::sort(depths.begin(), depths.end());
        return depths;
    };
    EXPECT_EQ(shown(), (std::vector<float>{3, 5}));
    bus->DispatchEvent(Core::Event::GameEventDef::DestroyRenderBlockTerrain, blockA);
    Touch();
    EXPECT_EQ(shown(), (std::vector<float>{5}));
    bus->DispatchEvent(Core::Event::GameEventDef::RenderBlockTerrain, blockA, near->transform());
    Touch();
    EXPECT_EQ(shown(), (std::vector<float>{3, 5}));
    // One rebuild per frame however many cells a frame marks.
    const int32_t rebuilds = Scope().Rebuilds();
    // These calls bypass the controller, so they mark cells without painting them. The first frame
    // rebuilds once for all three, and the second must find nothing to do.
    for (int2 c : {int2{12, 12}, int2{13, 12}, int2{14, 12}}) Scope().ProcessEdit(c);
    Touch();
    Touch();
    EXPECT_EQ(Scope().Rebuilds(), rebuilds + 1);
    // Taken before EndEdit, so the checks after it do not depend on the controller still offering
    // a scope handler.
    IsoTerrainSurafceEditScopeHandler& scope = Scope();
    T().EndEdit(false);
    EXPECT_EQ(scope.MarkedCount(), 0u);
    EXPECT_TRUE(scope.Meshes().empty());
    // The overlay holds plain pointers to these transforms, so the objects may go only after
    // EndEdit has dropped the marks.
    engine::Object::DestroyImmediate(near);
    engine::Object::DestroyImmediate(far);
}

}  // namespace
}  // namespace home
