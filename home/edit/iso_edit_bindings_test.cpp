/*
 * Runs Lua snippets against the installed edit bindings and checks each result from both sides:
 * the value the script gets back, and the state of the C++ edit mode, the submitted changes and
 * the log. Each test starts the fixture's scene, installs the bindings into its own Lua
 * environment and then drives the edit by script calls, simulated taps or direct writes to the
 * edit object. A confirmed edit is first seen in the submitted list and reaches the stored world
 * only after pumping. Clearing one flag makes the bindings behave as if the scene were gone.
 */
#include "home/edit/iso_edit_bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "home/edit/testing/edit_scene_fixture.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/fm_build_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace iso_edit_bindings_test {

using edit_testing::kHouseA;
using edit_testing::kHouseB;

// Adds a Lua environment to the scene fixture. Tests call Install before running any script that
// names CS.IsoEditController or CS.IsoTerrainEditController.
class EditBindings : public edit_testing::EditSceneTest {
protected:
    void Install() {
        // The lambda reads open and edit on every call instead of capturing the pointer, so a test
        // can close the edit mode after Install and the same bindings notice it.
        InstallIsoEditBindings(env, [this] { return open ? edit : nullptr; });
    }
    // Prefixes return, so it takes an expression only and yields its first result; statements such
    // as assignments go through env.DoString.
    Lua::LuaValue Eval(const std::string& expression) { return env.DoString("return " + expression).at(0); }
    // Collects unreachable Lua objects while the scene still exists. The environment is a member
    // and is destroyed only after the base TearDown has run, which would be too late for objects
    // that refer to the scene.
    void TearDown() override {
        env.DoString("collectgarbage()");
        EditSceneTest::TearDown();
    }
    Lua::Env env;
    // False makes the lookup answer nullptr although the fixture's edit mode still exists.
    bool open = true;
};

TEST_F(EditBindings, ScriptsCreateSaveAndQueryThroughTheCurrentEditMode) {
    Start();
    Unlock({9, 9});
    Install();
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    env.DoString("E = CS.IsoEditController; done = 0");
    env.DoString("E.CreateEditObjFromWarehouse({" + std::to_string(item) + ", 77}, 2, function() done = done + 1 end, false, 0)");
    ASSERT_TRUE(edit->OnCreateMode());
    EXPECT_TRUE(Eval("E.OnCreateMode()").AsBool());
    // Writes the target cells straight into the edit object's record, which puts it on the ground
    // unlocked above without simulating a drag.
    edit->GetEditObject()->PadRecord().aabb = {9, 9, 10, 10};
    EXPECT_EQ(Eval("E.ConfirmSelectedObjects()").AsInteger(), 0);
    // The 0 returned by the confirm is also the answer given when no edit mode is open, so the
    // submitted change is what proves the call got through.
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].objectId, item);
    EXPECT_EQ(submitted[0].funcInstanceId, 77u);
    // The creation began with 2 as its second argument; after one confirm the number reads 1.
    EXPECT_EQ(Eval("E.CreateNum()").AsInteger(), 1);
    env.DoString("E.ConfirmSelectedObjectEnd()");
    EXPECT_FALSE(edit->Selected());
    // The change is submitted at once but stored later, so the test pumps until the record appears
    // at those cells.
    ASSERT_TRUE(Pump([&] { return StoredAt({9, 9, 10, 10}).has_value(); }));

    // The catalogue query: a listed object's row, an unlisted one nothing.
    FMBuildManager* builds = Manager().GetFmBuildManager();
    const Farm::FMBuild* row = nullptr;
    ASSERT_TRUE(builds->GetAttributes(1100100001u, row));
    env.DoString("t = E.GetBuildingIconPahAndNameID(" + std::to_string(item) + ")");
    // A missing icon path counts as "" here, the same value the script receives.
    EXPECT_EQ(Eval("t[1]").AsString(), builds->GetIconPathByObjectId(item).value_or(""));
    EXPECT_EQ(Eval("t[2]").AsInteger(), row->NameID());
    EXPECT_EQ(Eval("t[3]").AsInteger(), row->Grade());
    // An unlisted object still answers with three entries, "", 0 and 0, so a script can index the
    // result without checking its length.
    env.DoString("u = E.GetBuildingIconPahAndNameID(" + std::to_string(Utility::PackConfigObjectIdToObjectId(1999999999)) + ")");
    EXPECT_EQ(Eval("u[1]").AsString(), "");
    EXPECT_EQ(Eval("u[2]").AsInteger(), 0);
    EXPECT_EQ(Eval("u[3]").AsInteger(), 0);

    // A selected house: its ids as a pair, then the sale's config id.
    SelectHouseA();
    env.DoString("p = E.GetStorageItemID()");
    // Lua integers are signed 64-bit, so the id is cast back to unsigned before comparing.
    EXPECT_EQ(static_cast<uint64_t>(Eval("p[1]").AsInteger()), edit->SelectedRecord()->data.objectId);
    // Here the packed object id is turned back into its config id, 1100100001, unlike the pair
    // above, which carries the packed id.
    EXPECT_EQ(Eval("E.GetSelectedObjectsObjectId()").AsInteger(), 1100100001);
    EXPECT_EQ(Eval("E.SellSelectedObjects()").AsString(), "1100100001");
}

TEST_F(EditBindings, HouseAndLockedZoneUnderTheScreenCentre) {
    const uint64_t house = Utility::PackConfigObjectIdToObjectId(IsoEditController::kHouseConfigId);
    package.AddTemplates("house", {{InstanceObject::GetObjectPath(house),
                                    nlohmann::json{{"name", "Object"}, {"components", {"IsoObject"}}}}});
    Start();
    Install();
    // The view centred on cell (10, 10), inside the zone Unlock opens.
    engine::Transform* cam = main->camera()->transform();
    const engine::Vector3 at = Scene(CellCentre({10, 10}));
    // Only x and y move; the camera keeps its own z.
    cam->SetPosition({at.x, at.y, cam->position().z});
    const std::optional<int2> centre = edit->ScreenToCell(
        {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2)});
    // Both checks are fatal because CheckExtend and CheckHouse below depend on the screen centre
    // really being cell (10, 10).
    ASSERT_TRUE(centre);
    ASSERT_EQ(*centre, (int2{10, 10}));
    const ForbiddenZoneInstance zone = Op().GetForbiddenZoneInstance(*centre, false);
    // The expected value is worked out from the zone's own state: the answer is false only for a
    // zone in the EnableUnLock state.
    EXPECT_EQ(Eval("CS.IsoEditController.CheckExtend()").AsBool(),
              static_cast<ForbiddenZoneState>(zone.zone.state) != ForbiddenZoneState::EnableUnLock);
    EXPECT_FALSE(Eval("CS.IsoEditController.CheckHouse()").AsBool());
    Unlock({9, 9});
    EXPECT_TRUE(Eval("CS.IsoEditController.CheckExtend()").AsBool());  // open ground is no zone to unlock

    // The house (with its function, so it is kept) at the picked corner of the centre cell.
    ASSERT_EQ(Op().IsoQtSelect(ObjectBlockType::Build, Scene(Centre({centre->x, centre->y, 0, 0}))), nullptr);
    Op().SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build,
                                                      {centre->x, centre->y, centre->x + 1, centre->y + 1}, house,
                                                      Utility::PackFuncId({1, 1, 1}), 0));
    // Waits until the house can be found by position, since submitting alone does not make it
    // selectable.
    ASSERT_TRUE(Pump([&] { return Op().IsoQtSelect(ObjectBlockType::Build, Scene(CellCentre(*centre))) != nullptr; }));
    EXPECT_TRUE(Eval("CS.IsoEditController.CheckHouse()").AsBool());
    EXPECT_EQ(Eval("#CS.IsoEditController.GetFishingInstance()").AsInteger(), 0);  // no port at the fishing point
}

// The screens hear drags, switches and creations, and reach the rest of the
// edit state; a failing callback is logged and the edit goes on.
TEST_F(EditBindings, ScriptsSubscribeToTheCallbacksAndReachTheEditState) {
    Start();
    Unlock({9, 9});
    Install();
    env.DoString(R"(
        E = CS.IsoEditController
        drags, created, switched = 0, 0, {}
        E.onDrag = function() drags = drags + 1 end
        E.onCreateSuccess = function() created = created + 1 end
        E.onSwitch = function(saved) switched[#switched + 1] = saved end
    )");
    EXPECT_TRUE(Eval("E.onDrag ~= nil and E.onSwitch ~= nil and E.onCreateSuccess ~= nil").AsBool());
    SelectHouseA();
    // Selecting an object must not count as a drag; only the tap that moves it does.
    EXPECT_EQ(Eval("drags").AsInteger(), 0);
    Tap(ScreenOf(CellCentre({9, 9})));  // the edit object moves there
    EXPECT_EQ(Eval("drags").AsInteger(), 1);

    // SetSelected hides the edited house again when streaming showed it.
    InstanceObject* placed =
        main->DynamicWorld()->Renderer()->BuildingObjectGroups()->GetInstanceObject(edit->SelectedRecord()->instanceId);
    ASSERT_NE(placed, nullptr);
    // Imitates streaming, which may show the original while its edit copy is active.
    placed->SetDisplay(true);
    env.Global().Set(std::string("placed"), placed);
    env.DoString("E.SetSelected(placed)");
    EXPECT_FALSE(placed->IsDisplay());

    Tap(ScreenOf(Centre(kHouseB)));  // a free edit: saved on switching
    EXPECT_EQ(Eval("#switched").AsInteger(), 1);
    EXPECT_TRUE(Eval("switched[1]").AsBool());
    EXPECT_TRUE(switches.empty()) << "the script's callback took the fixture's place";
    env.DoString("E.CancelSelectedObjects()");
    // House A was moved to (9, 9) and saved there by the switch, so the new object goes to other
    // ground, which has to be opened first.
    Unlock({9, 12});

    // Creating: the ids, the function id written back, a saved creation heard once.
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    env.DoString("E.CreateEditObjFromWarehouse({" + std::to_string(item) + ", 77}, 2, nil, false, 0)");
    // Flags are turned into numbers so one loop can compare everything: in Lua, true and 1 or 0
    // gives 1, and false and 1 or 0 gives 0.
    const struct {
        const char* expression;
        int64_t value;
    } reads[] = {
        {"E.CreateObjectIds()[1]", static_cast<int64_t>(item)},
        {"E.CreateObjectIds()[2]", 77},
        {"E.CreateFuncId()", 77},
        {"E.CreateCountDown() < 0 and 1 or 0", 1},  // idle
        {"E.AllowScreenMove() and 1 or 0", 1},
        {"E.FoundationMode() and 1 or 0", 0},
    };
    for (const auto& r : reads) EXPECT_EQ(Eval(r.expression).AsInteger(), r.value) << r.expression;
    env.DoString("E.SetCreateFuncId(78)");
    EXPECT_EQ(edit->CreateFuncId(), 78u);
    edit->GetEditObject()->PadRecord().aabb = {9, 12, 10, 13};
    EXPECT_EQ(Eval("E.ConfirmSelectedObjects()").AsInteger(), 0);
    EXPECT_EQ(Eval("created").AsInteger(), 1);
    // The saved record carries 78, the id set during creation, not the 77 it started with. The
    // last entry is read because the earlier switch saved an edit too.
    EXPECT_EQ(submitted.back().funcInstanceId, 78u);
    env.DoString("E.SetOnCreateMode(false)");
    EXPECT_FALSE(edit->OnCreateMode());
    env.DoString("E.FlipFoundation()");
    EXPECT_TRUE(Eval("E.FoundationMode()").AsBool());

    // Unsubscribed: nil leaves nothing behind; a failing one is logged.
    env.DoString("E.onDrag = nil E.onCreateSuccess = nil E.onSwitch = function() error('screen gone') end");
    // Assigning nil must empty the C++ callback itself, not leave a wrapper that would later call
    // nil.
    EXPECT_FALSE(static_cast<bool>(edit->onDrag));
    EXPECT_FALSE(static_cast<bool>(edit->onCreateSuccess));
    // Fatal, because calling an empty std::function on the next line would throw.
    ASSERT_TRUE(static_cast<bool>(edit->onSwitch));
    edit->onSwitch(true);
    EXPECT_TRUE(log_.Contains("IsoEditController.onSwitch:"));
}

// StorageObject stores one placed object in the warehouse mode only.
TEST_F(EditBindings, StorageObjectActsInTheWarehouseModeOnly) {
    Start();
    Install();
    const std::optional<InstanceObjData> house = StoredAt(kHouseA);
    ASSERT_TRUE(house);
    // A plain Lua table shaped like an object record, built from the stored house's real ids.
    env.DoString("rec = { instanceId = " + std::to_string(house->instanceId) + ", data = { objectId = " +
                 std::to_string(house->data.objectId) + ", funcInstanceId = 0, aabb = { 2, 2, 5, 4 } } }");
    env.DoString("E = CS.IsoEditController E.StorageObject(rec)");
    EXPECT_TRUE(submitted.empty()) << "outside edit mode 2";
    // The last table has no data part, so it is logged and dropped; that is why exactly one object
    // is stored and one deletion submitted.
    env.DoString("E.InitEditMode2({}) E.StorageObject(rec) E.StorageObject({ instanceId = 1 })");
    EXPECT_EQ(edit->GetEditMode2()->StoredCount(house->data.objectId), 1);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], ModifyData::GenerateDeleteData(ObjectBlockType::Build, house->data.objectId, house->instanceId,
                                                           kHouseA, 1));
    EXPECT_TRUE(log_.Contains("IsoEditController.StorageObject: not an object record"));
    env.DoString("E.CancelEditMode2()");
}

TEST_F(EditBindings, TerrainEditAndNoOpenEditMode) {
    Start();
    Install();
    ObjectUnpackData road;
    road.typeId = 2;
    road.objectTypeId = 201;
    road.objectAssetId = 2;
    const std::string id = std::to_string(Utility::PackObjectId(road));
    env.DoString("T = CS.IsoTerrainEditController");
    // An id of 0 starts no edit, while the packed road id does.
    EXPECT_FALSE(Eval("T.BeginEdit(0)").AsBool());
    EXPECT_TRUE(Eval("T.BeginEdit(" + id + ")").AsBool());
    EXPECT_TRUE(Eval("T.IsEditing()").AsBool());
    EXPECT_EQ(Eval("T.TargetTerrainTypeID()").AsInteger(), static_cast<int64_t>(TerrainTypeID::Road));
    // Placing while a painting touch is held on an editable cell.
    Unlock({9, 9});
    EXPECT_FALSE(Eval("T.IsPlacing()").AsBool());
    // Touch() passes the current touch state on, so it is called after both the press and the
    // release before IsPlacing is read.
    touches.Down(0, ScreenOf(CellCentre({9, 9})));
    Touch();
    EXPECT_TRUE(Eval("T.IsPlacing()").AsBool());
    touches.Up(0);
    Touch();
    EXPECT_FALSE(Eval("T.IsPlacing()").AsBool());
    env.DoString("T.EndEdit(false)");
    EXPECT_FALSE(edit->TerrainEdit().isEditing);

    // The full creation form, at the screen centre.
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    // This form takes the object id and function id as separate arguments instead of a pair.
    env.DoString("CS.IsoEditController.CreateEditObjFromWarehouse(" + std::to_string(item) + ", 55, 1, nil, false, 0, 1, false)");
    EXPECT_TRUE(edit->OnCreateMode());
    EXPECT_EQ(edit->CreateObjectIds(), (IsoEditController::IdPair{item, 55}));
    env.DoString("CS.IsoEditController.CancelSelectedObjects()");
    EXPECT_FALSE(edit->OnCreateMode());

    // With the scene gone every member answers plainly and says why.
    open = false;
    EXPECT_FALSE(Eval("CS.IsoEditController.IsOpen").AsBool());
    EXPECT_EQ(Eval("CS.IsoEditController.ConfirmSelectedObjects()").AsInteger(), 0);
    EXPECT_EQ(Eval("CS.IsoEditController.SellSelectedObjects()").AsString(), "");
    // Unlike the other checks this one answers true with no edit mode, the same answer as for open
    // ground with no zone to unlock.
    EXPECT_TRUE(Eval("CS.IsoEditController.CheckExtend()").AsBool());
    // Taking the length shows the result is an empty list; on nil it would raise an error.
    EXPECT_EQ(Eval("#CS.IsoEditController.GetStorageItemID()").AsInteger(), 0);
    EXPECT_FALSE(Eval("T.BeginEdit(" + id + ")").AsBool());
    env.DoString("CS.IsoEditController.CancelSelectedObjects()");
    EXPECT_TRUE(log_.Contains("IsoEditController.SellSelectedObjects: no edit mode is open"));
}

}  // namespace iso_edit_bindings_test
}  // namespace
}  // namespace home
