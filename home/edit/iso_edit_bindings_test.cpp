#include "home/edit/iso_edit_bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "home/edit/testing/edit_scene_fixture.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/fm_build_manager.h"

namespace home {
namespace {
namespace iso_edit_bindings_test {

class EditBindings : public edit_testing::EditSceneTest {
protected:
    void Install() {
        InstallIsoEditBindings(env, [this] { return open ? edit : nullptr; });
    }
    Lua::LuaValue Eval(const std::string& expression) { return env.DoString("return " + expression).at(0); }
    void TearDown() override {
        env.DoString("collectgarbage()");
        EditSceneTest::TearDown();
    }
    Lua::Env env;
    bool open = true;
};

TEST_F(EditBindings, ScriptsCreateSaveAndQueryThroughTheCurrentEditMode) {
    Start();
    Unlock({9, 9});
    Install();
    const uint64_t item = Utility::PackConfigObjectIdToObjectId(1100100001);
    env.DoString("E = CS.IsoEditController; done = 0");
    env.DoString("E.CreateEditObjFromWarehousePair(" + std::to_string(item) + ", 77, 2, function() done = done + 1 end, false, 0)");
    ASSERT_TRUE(edit->OnCreateMode());
    EXPECT_TRUE(Eval("E.OnCreateMode()").AsBool());
    edit->GetEditObject()->PadRecord().aabb = {9, 9, 10, 10};
    EXPECT_EQ(Eval("E.ConfirmSelectedObjects()").AsInteger(), 0);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].objectId, item);
    EXPECT_EQ(submitted[0].funcInstanceId, 77u);
    EXPECT_EQ(Eval("E.CreateNum()").AsInteger(), 1);
    env.DoString("E.ConfirmSelectedObjectEnd()");
    EXPECT_FALSE(edit->Selected());
    ASSERT_TRUE(Pump([&] { return StoredAt({9, 9, 10, 10}).has_value(); }));

    // The catalogue query: a listed object's row, an unlisted one nothing.
    FMBuildManager* builds = Manager().GetFmBuildManager();
    const Farm::FMBuild* row = nullptr;
    ASSERT_TRUE(builds->GetAttributes(1100100001u, row));
    env.DoString("t = E.GetBuildingIconPahAndNameID(" + std::to_string(item) + ")");
    EXPECT_EQ(Eval("t[1]").AsString(), builds->GetIconPathByObjectId(item).value_or(""));
    EXPECT_EQ(Eval("t[2]").AsInteger(), row->NameID());
    EXPECT_EQ(Eval("t[3]").AsInteger(), row->Grade());
    env.DoString("u = E.GetBuildingIconPahAndNameID(" + std::to_string(Utility::PackConfigObjectIdToObjectId(1999999999)) + ")");
    EXPECT_EQ(Eval("u[1]").AsString(), "");
    EXPECT_EQ(Eval("u[2]").AsInteger(), 0);
    EXPECT_EQ(Eval("u[3]").AsInteger(), 0);

    // A selected house: its ids as a pair, then the sale's config id.
    SelectHouseA();
    env.DoString("p = E.GetStorageItemID()");
    EXPECT_EQ(static_cast<uint64_t>(Eval("p[1]").AsInteger()), edit->SelectedRecord()->data.objectId);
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
    cam->SetPosition({at.x, at.y, cam->position().z});
    const std::optional<int2> centre = edit->ScreenToCell(
        {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2)});
    ASSERT_TRUE(centre);
    ASSERT_EQ(*centre, (int2{10, 10}));
    const ForbiddenZoneInstance zone = Op().GetForbiddenZoneInstance(*centre, false);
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
    ASSERT_TRUE(Pump([&] { return Op().IsoQtSelect(ObjectBlockType::Build, Scene(CellCentre(*centre))) != nullptr; }));
    EXPECT_TRUE(Eval("CS.IsoEditController.CheckHouse()").AsBool());
    EXPECT_EQ(Eval("CS.IsoEditController.GetFishingInstanceCount()").AsInteger(), 0);  // no port at the fishing point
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
    EXPECT_FALSE(Eval("T.BeginEdit(0)").AsBool());
    EXPECT_TRUE(Eval("T.BeginEdit(" + id + ")").AsBool());
    EXPECT_TRUE(Eval("T.IsEditing()").AsBool());
    EXPECT_EQ(Eval("T.TargetTerrainTypeID()").AsInteger(), static_cast<int64_t>(TerrainTypeID::Road));
    env.DoString("T.EndEdit(false)");
    EXPECT_FALSE(edit->TerrainEdit().isEditing);

    // With the scene gone every member answers plainly and says why.
    open = false;
    EXPECT_FALSE(Eval("CS.IsoEditController.IsOpen").AsBool());
    EXPECT_EQ(Eval("CS.IsoEditController.ConfirmSelectedObjects()").AsInteger(), 0);
    EXPECT_EQ(Eval("CS.IsoEditController.SellSelectedObjects()").AsString(), "");
    EXPECT_TRUE(Eval("CS.IsoEditController.CheckExtend()").AsBool());
    EXPECT_EQ(Eval("#CS.IsoEditController.GetStorageItemID()").AsInteger(), 0);
    EXPECT_FALSE(Eval("T.BeginEdit(" + id + ")").AsBool());
    env.DoString("CS.IsoEditController.CancelSelectedObjects()");
    EXPECT_TRUE(log_.Contains("IsoEditController.SellSelectedObjects: no edit mode is open"));
}

}  // namespace iso_edit_bindings_test
}  // namespace
}  // namespace home
