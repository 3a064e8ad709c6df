/*
 * Drives the object edit controller through a shared scene fixture: a test starts the scene, sends
 * touches or calls the controller directly, and compares the edit box, events, submitted records
 * and stored objects with what it expects. Dragging and tapping change only the preview's box; a
 * record goes out when the edit is confirmed or switched away from, or by a direct store, delete
 * or add. Submitted changes reach the stored data some frames later, so tests pump frames until
 * StoredAt agrees. The submitted list holds what the controller sends, not what a test sends
 * through Op(), and it grows until a test clears it.
 */
#include "home/edit/iso_edit_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "home/edit/testing/edit_scene_fixture.h"
#include "home/render/instance_object_group.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/wall_block.h"

namespace home {
namespace {

using EditTest = edit_testing::EditSceneTest;
using edit_testing::kHouseA;
using edit_testing::kHouseB;
using edit_testing::kShed;

// House A covers {2, 2, 5, 4}, three cells wide and two high, and the boxes expected here and in
// later tests follow from that size.
TEST_F(EditTest, TapSelectsDragKeepsTheOffsetAndTapsMoveTheOrigin) {
    Start();
    SelectHouseA();
    EXPECT_EQ(events, std::vector<uint32_t>{12001});
    ASSERT_TRUE(edit->SelectedRecord());
    EXPECT_EQ(edit->GetSelectedObjId(), 1100100001u);

    // A tap on the origin cell the house had before the edit does nothing.
    Tap(ScreenOf(CellCentre({kHouseA.x, kHouseA.y})));
    // The tap must neither move the box nor end the edit, so both are checked.
    EXPECT_EQ(EditBox(), kHouseA);
    EXPECT_TRUE(edit->Selected());

    // A drag grabbed one cell right of the origin keeps that offset.
    Drag(ScreenOf(CellCentre({3, 2})), ScreenOf(CellCentre({6, 9})));
    // The grab at (3, 2) is (1, 0) away from the origin (2, 2). Released at (6, 9), the origin
    // becomes (6 - 1, 9 - 0) = (5, 9), and adding the 3 by 2 size gives {5, 9, 8, 11}.
    EXPECT_EQ(EditBox(), (int4{5, 9, 8, 11}));
    // A tap on ground moves the origin to the tapped cell.
    Tap(ScreenOf(CellCentre({1, 12})));
    EXPECT_EQ(EditBox(), (int4{1, 12, 4, 14}));
    // Nothing is stored while editing.
    EXPECT_TRUE(submitted.empty());
    // The world still holds the house at its old box, because the moves so far changed only the
    // preview.
    EXPECT_TRUE(StoredAt(kHouseA));
}

// Whole event lists are compared, so order counts: 12001, the event a tap selection also sends in
// the test above, has to come last and only in the case that picks the house up.
TEST_F(EditTest, LongPressPicksUpOnlyAfterTheHoldTime) {
    Start();
    edit->EditMode(false);  // a long press needs no edit mode
    struct Case {
        int frames;  // held after the touch system's long press began
        bool selected;
        std::vector<uint32_t> events;
    };
    const Case cases[] = {
        {5, false, {12003, 12004}},
        {40, true, {12003, 12004, 12001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        events.clear();
        touches.Down(0, ScreenOf(Centre(kHouseA)));
        // The first 8 frames let the touch system start its long press, and the case's own frames
        // count from there. The finger is thus down for 13 frames in the refused case and 48 in
        // the accepted one.
        Touches(8 + c.frames);
        touches.Up(0);
        Touches(3);
        EXPECT_EQ(edit->Selected(), c.selected);
        EXPECT_EQ(events, c.events);
        // The selection has to end here, or the next case would start with a house already picked
        // up.
        if (edit->Selected()) edit->ConfirmSelectedObjectEnd();
    }
}

// Each case differs from the first by one condition. The first must succeed, as it shows that the
// tap really hits the house; without it the refusals could come from a tap that misses.
TEST_F(EditTest, GatesAndInvalidPicks) {
    Start();
    struct Case {
        const char* name;
        int4 target;
        bool pure, disactive, editMode;
        bool selected;
    };
    const Case cases[] = {
        {"movable house", kHouseA, false, false, true, true},
        {"empty ground", {6, 12, 7, 13}, false, false, true, false},
        {"pure mode", kHouseA, true, false, true, false},
        {"disabled", kHouseA, false, true, true, false},
        {"no edit mode", kHouseA, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().PureMode = c.pure;
        edit->DisActive(c.disactive);
        edit->EditMode(c.editMode);
        Tap(ScreenOf(Centre(c.target)));
        EXPECT_EQ(edit->Selected(), c.selected);
        // Selection and gates outlive a case, so they are put back here. Edit mode needs no reset
        // because each case sets it before its tap.
        if (edit->Selected()) edit->CancelSelectedObjects();
        Manager().PureMode = false;
        edit->DisActive(false);
    }
}

// The pad keeps its last checks for a drag that goes back and forth between
// cells; whatever changed in the world between two visits of a cell is seen
// on the second: a zone opened, the ground turned to water and back, a
// building put in the way.
TEST_F(EditTest, APlacementCheckedAgainSeesWhatChangedInTheWorldMeanwhile) {
    Start();
    SelectHouseA();
    const int2 p{9, 9}, q{3, 2};
    // Goes to q first so that the second tap is a real move back to the cell. q is not house A's
    // origin (2, 2), since a tap there would be ignored. Checking the box before returning the
    // result makes sure that the collision answer belongs to the asked cell.
    const auto visit = [&](int2 cell) {
        Tap(ScreenOf(CellCentre(q)));
        Tap(ScreenOf(CellCentre(cell)));
        EXPECT_EQ(EditBox(), (int4{cell.x, cell.y, cell.x + 3, cell.y + 2}));
        return edit->HasCollision();
    };
    // Nothing changes between the first two visits, so this pair covers a repeated answer. The
    // visits after it each follow one change in the world and must give the opposite answer.
    EXPECT_TRUE(visit(p)) << "locked ground";
    EXPECT_TRUE(visit(p)) << "locked ground, again";
    Unlock(p);
    EXPECT_FALSE(visit(p)) << "the zone opened";
    ITerrainDataProxy* terrain = main->DynamicWorld()->TerrainDataProxy();
    const uint8_t ground = terrain->GetSurfaceType(11, 10, 255);
    // With its origin at (9, 9) the house covers {9, 9, 12, 11}, and (11, 10) is the last cell
    // inside. One bad cell in the far corner must be enough to make the whole placement collide.
    terrain->SetSurfaceType({11, 10}, 0);
    EXPECT_TRUE(visit(p)) << "water under a cell";
    // The value read before the change is written back, so the ground is again what it was on the
    // collision-free visit.
    terrain->SetSurfaceType({11, 10}, ground);
    EXPECT_FALSE(visit(p)) << "the ground back";
    const std::optional<InstanceObjData> shed = StoredAt(kShed);
    ASSERT_TRUE(shed);
    // The second shed's box {11, 10, 14, 12} overlaps the house's {9, 9, 12, 11} in the single
    // cell (11, 10). The object id comes from the shed already stored.
    Op().SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {11, 10, 14, 12}, shed->data.objectId, 0, 0));
    // The new record has to be stored before the visit, otherwise the check would still find the
    // cell free.
    ASSERT_TRUE(Pump([&] { return StoredAt({11, 10, 14, 12}).has_value(); }));
    EXPECT_TRUE(visit(p)) << "a building over a cell";
}

// Tapping another building during an edit ends the current edit and starts one on the tapped
// building. The switches list gets true when the old edit was saved and false when it was dropped.
TEST_F(EditTest, SwitchKeepsAFreeEditAndDropsAColliding) {
    Start();
    Unlock({9, 9});
    // Free: the house moved into the opened zone is saved on switching.
    SelectHouseA();
    Tap(ScreenOf(CellCentre({9, 9})));
    ASSERT_FALSE(edit->HasCollision());
    Tap(ScreenOf(Centre(kHouseB)));
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_EQ(EditBox(), kHouseB);
    ASSERT_EQ(submitted.size(), 1u);
    // A moved house is sent as a position change of the same object, not as a delete and an add.
    EXPECT_EQ(submitted[0].mode, ModifyMode::ModifyPosition);
    EXPECT_EQ(submitted[0].pos, (int2{9, 9}));
    // Colliding: house B dragged onto the locked ground is dropped on switching back.
    Tap(ScreenOf(CellCentre({24, 24})));
    ASSERT_TRUE(edit->HasCollision());
    // House A's move was only submitted so far. The next tap aims at its new place, so the record
    // must have arrived there first.
    Pump([&] { return StoredAt({9, 9, 12, 11}).has_value(); });
    Tap(ScreenOf(Centre({9, 9, 12, 11})));
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    // The count stays at the one move of house A: dropping house B submits nothing, and B is still
    // found at its own box below.
    EXPECT_EQ(submitted.size(), 1u);
    EXPECT_TRUE(StoredAt(kHouseB));
    EXPECT_TRUE(StoredAt({9, 9, 12, 11}));
    EXPECT_FALSE(StoredAt(kHouseA));
}

// The two refused rows come first because they leave house A where it was. The last row moves it
// away, so a row after it could not pick it up at the same place.
TEST_F(EditTest, ConfirmRefusesACollidingSaveAndTheObjectStays) {
    Start();
    Unlock({9, 9});
    struct Case {
        const char* name;
        int2 cell;
        EditError error;
        // Where the house must be found once the edit has ended: its old box after a refusal, or
        // the new one after a save, here origin (10, 12) plus 3 by 2, giving {10, 12, 13, 14}.
        int4 stored;
    };
    const Case cases[] = {
        {"onto the shed", {8, 2}, EditError::SpaceOccupied, kHouseA},
        {"onto locked ground", {26, 26}, EditError::UnopenedAreas, kHouseA},
        {"into the opened zone", {10, 12}, EditError::None, {10, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectHouseA();
        edit->MoveSelectObjectsToTargetLogicPos(c.cell);
        EXPECT_EQ(edit->ConfirmSelectedObjects(), c.error);
        // Confirming gives the verdict and this call closes the edit, whatever the verdict was.
        edit->ConfirmSelectedObjectEnd();
        Pump([&] { return StoredAt(c.stored).has_value(); });
        EXPECT_TRUE(StoredAt(c.stored));
        if (c.error != EditError::None) {
            EXPECT_FALSE(edit->Selected());
        }
    }
}

// The same drag runs twice, and only the permission to slide the view differs. The second run
// shows that the first one's camera movement comes from the edge scroll and not from the drag
// itself.
TEST_F(EditTest, EdgeScrollSlidesTheViewWhileTheObjectFollows) {
    Start();
    const engine::Vector3 look = Scene(Centre(kHouseA));
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        // The first pass leaves the camera shifted, so each pass starts again over house A.
        // Otherwise the screen point taken for the grab would not be comparable between passes.
        camera.CameraPos({look.x, look.y, -10});
        SelectHouseA();
        edit->AllowScreenMove(allow);
        const engine::Vector2 grab = ScreenOf(Centre(kHouseA));
        touches.Down(0, grab);
        Touch();
        touches.MoveTo(0, {grab.x + 20, grab.y});
        Touch();
        touches.MoveTo(0, {950, grab.y});  // 95 % of the width
        Touch();
        // The first sample is taken with the finger already at the edge. Four more frames follow
        // without any finger movement, so a change in x can come only from the view sliding.
        std::vector<float> xs{camera.pos.x};
        for (int i = 0; i < 4; ++i) {
            Touch();
            xs.push_back(camera.pos.x);
            // The object stays under the finger's cell as the view slides.
            const int2 cell = *edit->ScreenToCell({950, grab.y});
            EXPECT_EQ(EditBox().x, cell.x);
            EXPECT_EQ(EditBox().y, cell.y);
        }
        // Compares neighbouring samples: x must grow in every frame when sliding is allowed and
        // stay exactly equal when it is not.
        for (size_t i = 1; i < xs.size(); ++i) {
            if (allow)
                EXPECT_GT(xs[i], xs[i - 1]);
            else
                EXPECT_EQ(xs[i], xs[i - 1]);
        }
        touches.Up(0);
        Touch();
        // Cancelling drops the dragged position, so house A is at its own box for the second pass.
        edit->CancelSelectedObjects();
        EXPECT_TRUE(StoredAt(kHouseA));
    }
}

// A point far outside the world must still give a cell, pulled to the world's limits, instead of
// no result. Both screen directions are tried, as each reaches a different side.
TEST_F(EditTest, CellsClampAtTheWorldEdge) {
    Start();
    SelectHouseA();
    const std::optional<int2> far = edit->ScreenToCell({-100000, -100000});
    ASSERT_TRUE(far);
    const WorldSetting& s = *main->Setting();
    EXPECT_GE(far->x, static_cast<int32_t>(s.WorldLeftBottom().x));
    EXPECT_GE(far->y, static_cast<int32_t>(s.WorldLeftBottom().y));
    EXPECT_LE(far->x, static_cast<int32_t>(s.WorldRightTop().x));
    EXPECT_LE(far->y, static_cast<int32_t>(s.WorldRightTop().y));
    const std::optional<int2> beyond = edit->ScreenToCell({100000, 100000});
    ASSERT_TRUE(beyond);
    EXPECT_LE(beyond->x, static_cast<int32_t>(s.WorldRightTop().x));
    EXPECT_LE(beyond->y, static_cast<int32_t>(s.WorldRightTop().y));
}

// Runs the ways of creating an object through one confirm and compares the record each of them
// submits.
TEST_F(EditTest, CreateFlowsGiveTheirRecords) {
    Start();
    Unlock({9, 9});
    const uint64_t shopItem = Utility::PackConfigObjectIdToObjectId(1100100001);
    struct Case {
        const char* name;
        std::function<void()> create;
        // A count of -1 means endless: CreateNum still reads 1 after a save. A counted creation
        // goes down by one, so the pair's 2 becomes 1 and the single pieces' 1 becomes 0.
        bool infinite;
        // The expected warehouse operator is 1 for the warehouse pair and for the shop piece at
        // price 0, but 0 for the shop item at 30 and for the field even though its price is 0.
        uint8_t wareHouse;
        uint64_t func;
    };
    const Case cases[] = {
        {"shop, endless", [&] { edit->CreateEditObjFromWarehouse(shopItem, 0, -1, nullptr, true, 30, 1, false); }, true, 0, 0},
        {"warehouse pair", [&] { edit->CreateEditObjFromWarehouse({shopItem, 77}, 2, nullptr, false, 0); }, false, 1, 77},
        {"field at price 0", [&] { edit->CreateEditObjFromWarehouseField(shopItem, 9, 1, nullptr, true, 0); }, false, 0,
         Utility::PackFuncId({4, 1, 9})},
        {"free shop piece", [&] { edit->CreateEditObjFromWarehouse(shopItem, 0, 1, nullptr, true, 0, 1, false); }, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        submitted.clear();
        c.create();
        ASSERT_TRUE(edit->OnCreateMode());
        // The box is written straight into the pad record, which places the object without a
        // touch. It covers the single cell (9, 9) whatever the object's own size is, and the same
        // box must come back in the submitted record.
        edit->GetEditObject()->PadRecord().aabb = {9, 9, 10, 10};
        ASSERT_EQ(edit->ConfirmSelectedObjects(), EditError::None);
        ASSERT_EQ(submitted.size(), 1u);
        const ModifyData& m = submitted[0];
        EXPECT_EQ(m.mode, ModifyMode::Add);
        EXPECT_EQ(m.objectId, shopItem);
        EXPECT_EQ(m.funcInstanceId, c.func);
        EXPECT_EQ(m.wareHouseOperator, c.wareHouse);
        EXPECT_EQ(m.queryAabb, (int4{9, 9, 10, 10}));
        EXPECT_EQ(edit->CreateNum(), c.infinite ? 1 : (c.name == std::string("warehouse pair") ? 1 : 0));
        edit->ConfirmSelectedObjectEnd();
        Pump([&] { return StoredAt({9, 9, 10, 10}).has_value(); });
        // Clear the cell for the next case.
        if (auto o = StoredAt({9, 9, 10, 10}))
            Op().SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, o->data.objectId, o->instanceId,
                                                                 o->data.aabb, 0));
        // Each case uses the same cell, so the delete must have landed before the next one, which
        // would otherwise be refused as occupied.
        Pump([&] { return !StoredAt({9, 9, 10, 10}).has_value(); });
    }
}

// The port skips the preview: the create call submits its record at once, and create mode stays
// off. No frame runs between the create and the delete.
TEST_F(EditTest, PortIsPlacedAtOnceAndDeletedExactly) {
    Start();
    edit->CreateEditObjFromWarehouse({IsoEditController::kPortObjectId, 5}, 1, nullptr, false, 0);
    EXPECT_FALSE(edit->OnCreateMode());
    edit->DeletePort();
    ASSERT_EQ(submitted.size(), 2u);
    // Box and function id come from the controller's constants. The 5 passed in the call above
    // does not appear in the record.
    EXPECT_EQ(submitted[0], ModifyData::GenerateAddData(ObjectBlockType::Build, IsoEditController::kPortAabb,
                                                        IsoEditController::kPortObjectId,
                                                        IsoEditController::kPortFuncInstanceId, 1));
    EXPECT_EQ(submitted[1].mode, ModifyMode::Delete);
    // The instance id is computed from the object id and the box, so the delete can name the port
    // without looking up its stored record.
    EXPECT_EQ(submitted[1].instanceId,
              Utility::GetInstanceCRC64ID(IsoEditController::kPortObjectId, IsoEditController::kPortAabb));
    EXPECT_EQ(submitted[1].wareHouseOperator, 0);
}

// One confirm turns the count of 3 into 2. The countdown then runs in frames, and when it ends the
// next object appears in a free cell.
TEST_F(EditTest, MultiCreateCountsDownAndRefusesWhenNoCellIsFree) {
    Start();
    Unlock({9, 9});
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    edit->CreateEditObjFromWarehouse({item, 0}, 3, nullptr, false, 0);
    edit->GetEditObject()->PadRecord().aabb = {9, 9, 10, 10};
    ASSERT_EQ(edit->ConfirmSelectedObjects(), EditError::None);
    EXPECT_EQ(edit->CreateNum(), 2);
    // The first object must be stored before the next cell is searched, as the search has to see
    // cell (9, 9) as taken.
    Pump([&] { return StoredAt({9, 9, 10, 10}).has_value(); });
    edit->CreateCountDown(2);
    Touches(1);
    EXPECT_EQ(EditBox(), (int4{9, 9, 10, 10}));  // not yet
    // With a countdown of 2, one frame leaves the old box and two more are enough for the next
    // object to appear.
    Touches(2);
    const int4 next = EditBox();
    // The test does not fix which cell is chosen, only that it is another one and that nothing
    // collides there.
    EXPECT_NE(next, (int4{9, 9, 10, 10}));
    EXPECT_TRUE(edit->OnCreateMode());
    EXPECT_FALSE(edit->HasCollision());
    // Far from any opened cell, the next object finds no room and the creation ends.
    edit->GetEditObject()->PadRecord().aabb = {40, 40, 41, 41};
    edit->CreateCountDown(0);
    Touches(1);
    EXPECT_FALSE(edit->Selected());
    // The failed search happens inside a frame, where no caller gets a return value, so the reason
    // is read from the last save error.
    EXPECT_EQ(edit->LastSaveError(), EditError::SpaceOccupied);
    EXPECT_TRUE(log_.Contains("no free cell"));
}

// The cancelled pass has to run first: it brings house A back, and the confirming pass needs it
// there to pick it up. In the reverse order the second pass would have no house to select.
TEST_F(EditTest, EditMode2ConfirmSavesAllAndCancelRestores) {
    Start();
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        // Edit mode 2 starts with empty storage in each pass, so the count of 1 below comes from
        // the house stored in this pass alone.
        edit->InitEditMode2({});
        SelectHouseA();
        edit->StorageSelectedObjects();
        EXPECT_EQ(edit->GetEditMode2()->StoredCount(Stored().front().data.objectId) >= 0, true);
        EXPECT_EQ(edit->GetEditMode2()->StoredCount(Utility::PackConfigObjectIdToObjectId(1100100001)), 1);
        Pump([&] { return !StoredAt(kHouseA).has_value(); });
        EXPECT_FALSE(StoredAt(kHouseA));
        if (confirm)
            edit->ConfirmEditMode2();
        else
            edit->CancelEditMode2();
        Touches(3);
        // After a confirm the house stays out of the world, and after a cancel it stands at its
        // old box again.
        EXPECT_EQ(StoredAt(kHouseA).has_value(), !confirm);
        EXPECT_FALSE(edit->EditMode2());
    }
}

// Storing by tab sends one delete per object with warehouse operator 1. The tab index is first
// turned into a building type, and an index without a type is logged and stores nothing.
TEST_F(EditTest, StoreAllInViewByTabAndOutsideEditMode2) {
    Start();
    edit->StorageAllObjInView(0);
    EXPECT_TRUE(submitted.empty());  // outside edit mode 2 nothing is stored
    edit->InitEditMode2({});
    edit->StorageAllObjInView(99);
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(log_.Contains("Invalid Index to Type ID: 99"));
    // Tab 1 outdoors is type 17, which only the third house kind lists.
    edit->StorageAllObjInView(1);
    ASSERT_FALSE(submitted.empty());
    for (const ModifyData& m : submitted) {
        EXPECT_EQ(m.mode, ModifyMode::Delete);
        EXPECT_EQ(Utility::UnpackObjectIdToConfigObjectId(m.objectId), 1100300001u);
        EXPECT_EQ(m.wareHouseOperator, 1);
    }
    // Kept from the tab 1 pass, because the list is cleared before tab 0 and both later
    // comparisons need the number.
    const size_t typed = submitted.size();
    submitted.clear();
    // Tab 0 takes every placeable building in view, each once.
    edit->StorageAllObjInView(0);
    std::set<uint64_t> ids;
    for (const ModifyData& m : submitted) {
        EXPECT_TRUE(Utility::IsValidBuilding(m.objectId));
        ids.insert(m.instanceId);
    }
    // A set of instance ids drops repeats, so equal sizes mean that no building was submitted
    // twice within the pass.
    EXPECT_EQ(ids.size(), submitted.size());
    EXPECT_GT(submitted.size(), typed);
    // No frame runs between the two passes, so the deletes from tab 1 have not landed and tab 0
    // meets the same buildings again. Each pass adds them to the storage: with 2 of this kind in
    // view, the count is 4.
    EXPECT_EQ(edit->GetEditMode2()->StoredCount(Utility::PackConfigObjectIdToObjectId(1100300001)),
              static_cast<int32_t>(2 * typed));
    edit->CancelEditMode2();
}

// Without a size-info row the object has two facings, and turning toggles between them, so two
// turns lead back to the start.
TEST_F(EditTest, TurningWithoutSizeInfoSwapsRightAndUp) {
    Start();
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100300001);  // no size-info row
    edit->CreateEditObjFromWarehouse({item, 0}, 1, nullptr, false, 0);
    ASSERT_EQ(edit->GetEditObject()->Flip(), ObjectFlipDirection::Right);
    edit->RotateBuilding();
    EXPECT_EQ(edit->GetEditObject()->Flip(), ObjectFlipDirection::Up);
    edit->RotateBuilding();
    EXPECT_EQ(edit->GetEditObject()->Flip(), ObjectFlipDirection::Right);
    edit->CancelSelectedObjects();
}

// The object is a house by its config id but is stored with function id 0. Tapping it must not
// start an edit: it is reported once and its record is deleted.
TEST_F(EditTest, AHouseWithoutItsFunctionIsDeletedAndReportedOnce) {
    // The template is registered before Start. It gives the object just an IsoObject component,
    // which is enough for it to load and be hit by a tap.
    const uint64_t broken = Utility::PackConfigObjectIdToObjectId(IsoEditController::kHouseConfigId);
    package.AddTemplates("broken", {{InstanceObject::GetObjectPath(broken),
                                     nlohmann::json{{"name", "Object"}, {"components", {"IsoObject"}}}}});
    Start();
    Unlock({9, 9});
    DataCollectManager::Init();
    std::vector<std::pair<std::string, std::string>> sent;
    DataCollectManager::Instance()->SetSendTidyEvent(
        [&](const std::string& name, const DataCollectManager::Record& r, bool, bool level, const std::optional<std::string>&) {
            EXPECT_TRUE(level);
            sent.emplace_back(name, r.value("message", ""));
        });
    Op().SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, {10, 10, 12, 12}, broken, 0, 0));
    // Waits until a pick at the house's centre finds it. A stored record alone is not enough, as
    // the tap needs the loaded object.
    ASSERT_TRUE(Pump([&] { return Op().IsoQtSelect(ObjectBlockType::Build, Scene(Centre({10, 10, 12, 12}))) != nullptr; }));
    Tap(ScreenOf(Centre({10, 10, 12, 12})));
    EXPECT_FALSE(edit->Selected());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "error_dump");
    EXPECT_EQ(sent[0].second, "错误数据矫正：" + std::to_string(broken));
    ASSERT_FALSE(submitted.empty());
    // The delete is the controller's own submission. The add above went through Op() and is not in
    // this list.
    EXPECT_EQ(submitted.back().mode, ModifyMode::Delete);
    EXPECT_TRUE(Pump([&] { return !StoredAt({10, 10, 12, 12}).has_value(); }));
}

// The refused call must leave the selection in place, since the second call deletes that same
// house with only the debug switch changed.
TEST_F(EditTest, DebugDeleteIsRefusedOutsideDebugRuns) {
    Start();
    SelectHouseA();
    DebugRun(false);
    EXPECT_FALSE(edit->GMDeleteObject());
    EXPECT_TRUE(submitted.empty());
    DebugRun(true);
    EXPECT_TRUE(edit->GMDeleteObject());
    ASSERT_EQ(submitted.size(), 1u);
    // The deleted object does not go to the warehouse: the operator is 0, where storing a building
    // gives 1.
    EXPECT_EQ(submitted[0].wareHouseOperator, 0);
    DebugRun(false);
}

// The house is deleted behind the controller's back while it is selected. The confirm must then
// fail and close the edit by itself, without a call to ConfirmSelectedObjectEnd.
TEST_F(EditTest, AnObjectGoneWhileEditedEndsTheEdit) {
    Start();
    SelectHouseA();
    // Copied before the delete, because the selected record is gone once the edit has ended and
    // its ids are still needed below.
    const InstanceObjData o = *edit->SelectedRecord();
    Op().SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, o.data.objectId, o.instanceId, o.data.aabb, 0));
    ASSERT_TRUE(Pump([&] { return !StoredAt(kHouseA).has_value(); }));
    EXPECT_NE(edit->ConfirmSelectedObjects(), EditError::None);
    EXPECT_FALSE(edit->Selected());
    EXPECT_FALSE(edit->SelectedRecord());
    EXPECT_TRUE(log_.Contains(std::to_string(o.instanceId)));
    EXPECT_TRUE(submitted.empty());
    // Selecting by the old instance id and box must fail too, now that no record stands behind
    // them.
    EXPECT_FALSE(edit->SelectInstance(o.instanceId, o.data.aabb));
}

// The sample's wall in the second block, in the start view.
constexpr int4 kEditTestWall{16, 15, 20, 16};

// The dropping pass comes first, as it puts wallpaper 1 back and each pass asserts 1 at its start.
// The saving pass leaves 2 and so has to be the last.
TEST_F(EditTest, WallpaperIsPaintedOnceForEachCellAlongADragAndKeptOrDropped) {
    Start();
    // The view over the sample's begin point, where its entry script puts the
    // camera: the finger stays clear of the screen's edges, so the view does not slide.
    camera.CameraPos(Scene({15, 15}));
    WorldData* data = main->DynamicWorld()->WorldData();
    std::vector<std::string> changes;
    IsoWorldRecorder::SetSink([&](std::string_view line) {
        // The recorder passes on other lines as well. Only wallpaper changes are kept, so the
        // list's size is the number of paint operations.
        if (line.find("ChangeWallpaper") != std::string_view::npos) changes.emplace_back(line);
    });
    IsoWorldRecorder::SetEnabled(true);
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        InstanceObject* wall = nullptr;
        // Looked up anew in each pass, and pumped until the wall's object exists. The area query
        // can return other walls, so the box must match exactly.
        ASSERT_TRUE(Pump([&] {
            InstanceObjectGroup* g = main->DynamicWorld()->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Wall);
            for (const InstanceObjData& o : Op().QueryArea(ObjectBlockType::Wall, kEditTestWall))
                if (o.data.aabb == kEditTestWall) wall = g->GetInstanceObject(o.instanceId);
            return wall != nullptr;
        }));
        BlockData* block = data->GetActivatedBlockData(data->Setting().LogicGridLocationToBlockId({16, 15}));
        WallpaperData& papers = dynamic_cast<WallBlock*>(block->GetBlock(ObjectBlockType::Wall))->WallExtendData()->WallpaperData();
        ASSERT_EQ(papers.GetData(kEditTestWall).wallpaperInfo.wallpaperId, 1);
        const engine::Vector3 node = wall->IsoObject()->transform()->position();
        // Turns an offset in scene units from the wall's node into a screen point, half a unit up,
        // so that the drag follows the wall wherever the camera stands.
        auto screen = [&](float dx) {
            const engine::Vector3 p = main->camera()->WorldToScreenPoint({node.x + dx, node.y + 0.5f, 0});
            return engine::Vector2{p.x, p.y};
        };
        changes.clear();
        edit->StartSelectWallpaper(2);
        // Many frames over the wall's cells: each new cell paints once.
        touches.Down(0, screen(0.1f));
        Touch();
        // Collects the distinct cells under the finger independently of the controller. It gives
        // the upper limit for the number of paint operations.
        std::set<std::pair<int32_t, int32_t>> cells;
        if (auto c = edit->ScreenToCell(screen(0.1f))) cells.insert({c->x, c->y});
        // The finger moves in 24 steps of 0.05 from 0.1 to 0.1 + 24 * 0.05 = 1.3 units, so many
        // neighbouring frames stay in one cell.
        for (int i = 1; i <= 24; ++i) {
            const float dx = 0.1f + 0.05f * static_cast<float>(i);
            touches.MoveTo(0, screen(dx));
            Touch();
            if (auto c = edit->ScreenToCell(screen(dx))) cells.insert({c->x, c->y});
        }
        touches.Up(0);
        Touch();
        ASSERT_FALSE(changes.empty());
        EXPECT_LE(changes.size(), cells.size());
        // Painting in every frame would give at least 24 changes, so a smaller number shows that
        // frames in a cell already painted add none.
        EXPECT_LT(changes.size(), 24u);
        EXPECT_EQ(papers.GetData(kEditTestWall).wallpaperInfo.wallpaperId, 2);
        EXPECT_FALSE(edit->Selected());  // painting picks nothing up
        edit->EndSelectWallpaper(save);
        Touches(3);
        // No block may be left waiting to be saved, whether the paint was kept or dropped.
        EXPECT_TRUE(data->ChangeBlockIds().empty());
        // The block is fetched again in each try and may be null, because it need not be active in
        // every frame after the painting ends. The reference taken earlier is not used for this
        // check.
        ASSERT_TRUE(Pump([&] {
            BlockData* b = data->GetActivatedBlockData(data->Setting().LogicGridLocationToBlockId({16, 15}));
            return b != nullptr && dynamic_cast<WallBlock*>(b->GetBlock(ObjectBlockType::Wall))
                                           ->WallExtendData()->WallpaperData().GetData(kEditTestWall).wallpaperInfo.wallpaperId ==
                                       (save ? 2 : 1);
        }));
    }
    // The sink holds a reference to the local changes list, so it has to be detached before that
    // list goes out of scope.
    IsoWorldRecorder::SetEnabled(false);
    IsoWorldRecorder::SetSink(nullptr);
}

// Flipping switches the controller, the building group and the single objects together, so all
// three levels are checked after each flip.
TEST_F(EditTest, FoundationViewFlipsTheFoundationBuildingsAndResetsOutsideEditing) {
    Start();
    InstanceObjectGroup* group = main->DynamicWorld()->Renderer()->BuildingObjectGroups();
    auto* restrictions = Manager().GetFmBuildRestrictionAttributesManager();
    // Which of the shown buildings take a foundation, by their rows.
    std::vector<std::pair<InstanceObject*, bool>> shown;
    // Only buildings with a loaded object are listed. No frames are pumped afterwards, so the
    // object pointers are used while the scene stands still.
    for (const InstanceObjData& o : Stored())
        if (InstanceObject* io = group->GetInstanceObject(o.instanceId)) {
            const auto* row = restrictions->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId));
            shown.emplace_back(io, row != nullptr && row->DisplayFoundation());
        }
    // At least one building must take a foundation. If none did, the loop below would pass even if
    // flipping reached no object.
    ASSERT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& s) { return s.second; }));
    // An odd number of flips leaves the view on, which the reset below needs to have something to
    // clear.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        edit->FlipFoundation();
        EXPECT_EQ(edit->FoundationMode(), on);
        EXPECT_EQ(group->Foundation(), on);
        for (const auto& [io, takes] : shown) EXPECT_EQ(io->Foundation(), on && takes);
    }
    edit->ResetFoundation();  // kept while editing
    EXPECT_TRUE(edit->FoundationMode());
    edit->EditMode(false);
    edit->ResetFoundation();
    EXPECT_FALSE(edit->FoundationMode());
    EXPECT_FALSE(group->Foundation());
    for (const auto& [io, takes] : shown) EXPECT_FALSE(io->Foundation());
}

// The created object is never confirmed. It only supplies the edit box, and SaveCorrectionObject
// builds its add record from that box and the ids it is given.
TEST_F(EditTest, ACorrectionObjectIsAddedAtTheEditBoxUnlessItCollides) {
    Start();
    Unlock({9, 9});
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    const uint64_t func = Utility::PackFuncId({1, 1, 5});
    edit->CreateEditObjFromWarehouse({item, 0}, 1, nullptr, false, 0);
    struct Case {
        const char* name;
        int4 box;
        EditError error;
    };
    // The first box {3, 2, 6, 4} shares columns 3 and 4 with house A's {2, 2, 5, 4}. The second
    // touches no building but lies on ground that is not open, so it gives the other error.
    const Case cases[] = {
        {"onto house A", {3, 2, 6, 4}, EditError::SpaceOccupied},
        {"onto locked ground", {26, 26, 29, 28}, EditError::UnopenedAreas},
        {"into the opened zone", {10, 10, 13, 12}, EditError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        submitted.clear();
        edit->GetEditObject()->PadRecord().aabb = c.box;
        EXPECT_EQ(edit->SaveCorrectionObject(item, func), c.error);
        // A refusal must submit nothing at all, and the checks of the record's content are skipped
        // for those rows.
        ASSERT_EQ(submitted.size(), c.error == EditError::None ? 1u : 0u);
        if (submitted.empty()) continue;
        EXPECT_EQ(submitted[0].mode, ModifyMode::Add);
        EXPECT_EQ(submitted[0].queryAabb, c.box);
        EXPECT_EQ(submitted[0].funcInstanceId, func);
        EXPECT_EQ(submitted[0].wareHouseOperator, 1);
    }
    // Cancelling discards the preview but not the submitted record, which still arrives in the
    // blocks below.
    edit->CancelSelectedObjects();
    // Stored and saved: the record stands in the blocks with its function.
    ASSERT_TRUE(Pump([&] { return StoredAt({10, 10, 13, 12}).has_value(); }));
    EXPECT_EQ(StoredAt({10, 10, 13, 12})->data.funcInstanceId, func);
    EXPECT_TRUE(Pump([&] { return main->DynamicWorld()->WorldData()->ChangeBlockIds().empty(); }));
    EXPECT_TRUE(StoredAt(kHouseA));
}

}  // namespace
}  // namespace home
