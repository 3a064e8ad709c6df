/*
 * Checks the Lua-backed host and the native home features against the project's sample scripts.
 * Most tests run the script file in a machine of their own, act through one of the host's managers
 * or a tapped build, and read the outcome back from the script's tables. Time there is a number in
 * the scripts' clock table, which the host's time source reads, so a test moves time by assigning
 * it. The last test works on a loaded home scene with content bundles instead. The host is
 * installed by address, so it is taken out again before the object dies.
 */
#include "home/features/lua_home_feature_host.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/features/extend_land.h"
#include "home/features/field.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace lua_home_feature_host_test {

using testing::TestInstanceObject;

// The read is checked with EXPECT because gtest's ASSERT macros return without a value and so
// cannot stand in a function that returns a string. A failed read marks the test as failed, but
// the function still returns.
std::string SampleScript() {
    // getenv answers null for an unset variable, and a std::string must not be built from null.
    // Unset, the path becomes "./assets/home/scripts/new_home_data_manager.lua", which works from
    // the source root.
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    EXPECT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", text));
    return text;
}

// The sample scripts in a fresh machine behind the Lua feature host, on the
// script side's clock.
class ScriptedFeatures : public engine::testing::EngineTest {
protected:
    // The order matters: bindings first, then the script that fills the table, then Init on the
    // finished environment. The clock is set last, so every test starts at 1000 and later times
    // count from there. If Init fails, the ASSERT ends SetUp and gtest skips the test body.
    void SetUp() override {
        EngineTest::SetUp();
        NewHomeSystemDataManager::InstallBindings(env);
        env.DoString(SampleScript(), "new_home_data_manager.lua");
        ASSERT_TRUE(NewHomeSystemDataManager::Instance().Init(env));
        // The clock is read anew at each call, so a later Run that assigns clock.now takes effect
        // at once.
        host.SetValidTimeSource([this] { return Int("NewHomeSystemDataManager.clock.now"); });
        IHomeFeatureHost::Install(&host);
        Run("NewHomeSystemDataManager.clock.now = 1000");
    }
    // Runs before the members are destroyed, so the installed pointer is gone while the host still
    // exists.
    void TearDown() override {
        IHomeFeatureHost::Install(nullptr);
        EngineTest::TearDown();
    }
    void Run(const std::string& code) { env.DoString(code); }
    // The expression is prefixed with "return", so it must be a single Lua expression and not a
    // statement. at(0) throws if the chunk gives back no value.
    int64_t Int(const std::string& expr) { return env.DoString("return " + expr).at(0).AsInteger(); }
    // tostring runs on the Lua side, so booleans and numbers are compared as text too, such as
    // "true" or "0".
    std::string Str(const std::string& expr) { return env.DoString("return tostring(" + expr + ")").at(0).AsString(); }

    // Declared before the host and therefore destroyed after it: the machine outlives the host
    // that talks to it.
    Lua::Env env;
    LuaHomeFeatureHost host;
};

// The farming screen's questions through the host: a seed goes into an
// empty field only, a harvest answers the crop until the warehouse is full.
TEST_F(ScriptedFeatures, TheScreensPlantingAndHarvestAnswersComeFromTheScripts) {
    // Field 3 is planted at 1000 and ripe at 1040. It is planted again at 1040 and checked at
    // 1080, the same 40 seconds later, so the second refusal comes from the full warehouse and not
    // from an unripe crop.
    IFieldDataManager& fields = *host.FieldDataManager(false);
    IWarehouseDataManager& warehouse = *host.WarehouseDataManager();
    IFarmingConfigManager& config = *host.FarmingConfigManager();
    EXPECT_EQ(config.GetFarmCropIconPath(12), "Assets/Home/Sprites/Plants/carrot_icon.png");
    EXPECT_EQ(config.GetFarmCropYield(12), 1);
    EXPECT_EQ(warehouse.GetCurMaxCapacity(), 50);
    EXPECT_FALSE(fields.TryPlantingSeeds(3, 99));  // unknown plant
    EXPECT_TRUE(fields.TryPlantingSeeds(3, 12));
    EXPECT_FALSE(fields.TryPlantingSeeds(3, 12));  // taken
    EXPECT_EQ(fields.TryPlantingHarvest(3), -2);   // not ripe
    EXPECT_EQ(fields.TryPlantingHarvest(4), -2);   // empty
    Run("NewHomeSystemDataManager.clock.now = 1040");
    EXPECT_EQ(fields.TryPlantingHarvest(3), 12);
    EXPECT_EQ(warehouse.GetCurCapacity(), 1);
    // Sets the count straight to the capacity of 50 checked above, so there is no room for one
    // more crop.
    Run("NewHomeSystemDataManager.warehouseDataManager.count = 50");
    EXPECT_TRUE(fields.TryPlantingSeeds(3, 12));
    Run("NewHomeSystemDataManager.clock.now = 1080");
    EXPECT_EQ(fields.TryPlantingHarvest(3), -1);  // full: refused, the crop stays
    // Asked twice because a refusal must leave the crop in place: had the first call removed it,
    // the second would answer -2 for an empty field.
    EXPECT_EQ(fields.TryPlantingHarvest(3), -1);
    fields.SetStayHarvestFieldId(0);
    EXPECT_EQ(Int("NewHomeSystemDataManager.fieldDataManager.stay"), 0);
}

// Runs the native field and the script's field side by side. The field counts down by its ticks
// while the script goes by its clock, so the test has to advance both: 1 + 99 ticks on one side,
// 1000 to 1100 on the other.
TEST_F(ScriptedFeatures, ACropPlantedInLuaGrowsAndIsHarvested) {
    ProductionManagerFuncDataAdapter production;
    TestInstanceObject plot({4, 1, 3});
    // Built by hand in place of a loaded template: a field object with a "FarmPlant" child that
    // carries a sprite renderer.
    engine::GameObject* go = engine::GameObject::Create("Field");
    engine::GameObject* plant = engine::GameObject::Create("FarmPlant");
    plant->transform()->SetParent(go->transform());
    plant->AddComponent<engine::SpriteRenderer>();
    // Planted before the plot streams in, so the field has to pick up a crop that already exists
    // in the scripts.
    ASSERT_TRUE(env.DoString("return NewHomeSystemDataManager.fieldDataManager:Plant(3, 11)").at(0).AsBool());
    plot.StreamIn(production);
    plot.Load(go);
    Field& f = *production.FieldManager()->GetBuildByFuncId(3);
    f.Tick(1, 1);
    EXPECT_EQ(f.Plant()->State(), PlantState::Seed);
    // The clock still stands at 1000, so the step down to 99 comes from the single tick.
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 99);
    EXPECT_EQ(Int("NewHomeSystemDataManager.fieldDataManager:Harvest(3)"), -2);  // not ripe
    Run("NewHomeSystemDataManager.clock.now = 1100");
    for (int i = 0; i < 99; ++i) f.Tick(1, 1);
    EXPECT_EQ(f.Plant()->State(), PlantState::Ripe);
    EXPECT_EQ(Int("NewHomeSystemDataManager.fieldDataManager:Harvest(3)"), 11);
    EXPECT_TRUE(f.TryHarvest());
    // The script's own Harvest has its own codes: here -1 means an empty field, while -1 from
    // TryPlantingHarvest means a full warehouse.
    EXPECT_EQ(Int("NewHomeSystemDataManager.fieldDataManager:Harvest(3)"), -1);  // empty now
    production.OnClick(plot);
    EXPECT_EQ(Int("NewHomeSystemDataManager.fieldDataManager:GetCurSelectFieldId()"), 3);
    // The adapter is ended first, then the plot is unloaded, and the object it was loaded with is
    // destroyed last.
    production.Destroy();
    plot.Unload();
    engine::Object::DestroyImmediate(go);
}

// Crop sizes by plant and state from the scripts; no answer, a short one or
// an unknown plant keeps the unit size.
TEST_F(ScriptedFeatures, CropSizesComeFromTheScripts) {
    IFarmingConfigManager& config = *host.FarmingConfigManager();
    const struct {
        int32_t plant;
        PlantState state;
        engine::Vector3 size;
    } cases[] = {
        {11, PlantState::Seed, {0.5f, 0.5f, 1}},  {11, PlantState::Growing, {0.75f, 0.75f, 1}},
        {12, PlantState::Ripe, {1, 1, 1}},        {11, PlantState::None, {1, 1, 1}},
        {99, PlantState::Seed, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        // Labels a failure with plant and state in one number: plant 99 in a state of value 1
        // would show as 991.
        SCOPED_TRACE(c.plant * 10 + static_cast<int32_t>(c.state));
        const engine::Vector3 got = config.GetPlantSizeByPlantIdAndState(c.plant, static_cast<int32_t>(c.state));
        // Exact comparison works because 0.5, 0.75 and 1 have exact binary forms.
        EXPECT_EQ(got.x, c.size.x);
        EXPECT_EQ(got.y, c.size.y);
        EXPECT_EQ(got.z, c.size.z);
    }
    // Replaces the script's method with one that gives a single number instead of three. Were that
    // number used for x, the check below would see 2; it expects 1.
    Run("function NewHomeSystemDataManager.configManagerEntry.farmingConfigManager:GetPlantSizeByPlantIdAndState() "
        "return { 2 } end");
    EXPECT_EQ(config.GetPlantSizeByPlantIdAndState(11, 1).x, 1);
}

TEST_F(ScriptedFeatures, AnUnlockFinishedInLuaIsConfirmedByTheTap) {
    HousesManagerFuncDataAdapter houses;
    TestInstanceObject cottage({1, 1, 1});
    // Lua integers are signed 64-bit, so the packed id is cast before it is written into script
    // text as a decimal number.
    const auto id = static_cast<int64_t>(cottage.Data().data.funcInstanceId);
    cottage.StreamIn(houses);
    Run("NewHomeSystemDataManager.funcBuildDataManager:StartUnlock(" + std::to_string(id) + ")");
    Run("NewHomeSystemDataManager.clock.now = 1030");
    EXPECT_TRUE(env.DoString("return NewHomeSystemDataManager.funcBuildDataManager:Tick()").at(0).AsBool());
    // Emptied just before the tap, so the log compared below holds the tap's own brackets and
    // nothing from the unlock.
    Run("NewHomeSystemDataManager.operations = {}");
    houses.OnClick(cottage);
    EXPECT_EQ(Int("NewHomeSystemDataManager.funcBuildDataManager:GetFuncBuildState(" + std::to_string(id) + ")"), 3);
    // Each bracket is logged with its action number, and the begin also with its modifySceneData
    // flag.
    EXPECT_EQ(Str("table.concat(NewHomeSystemDataManager.operations, '|')"), "begin 704 false|end 704");
    // In a friend's home the friend's states are read: locked there, nothing happens.
    Run("NewHomeSystemDataManager.otherUserDataManager.friendUserId = 77");
    EXPECT_TRUE(host.FriendAccess());
    Run("NewHomeSystemDataManager.operations = {}");
    houses.OnClick(cottage);
    EXPECT_EQ(Str("#NewHomeSystemDataManager.operations"), "0");
}

// The extension ends before its zone opens; a zone that refuses (here: no main
// world to open it in) changes nothing of that: the extension is ended,
// counted and claimed all the same.
TEST_F(ScriptedFeatures, ARefusedZoneUnlockStillEndsTheExtension) {
    ExtendManagerFuncDataAdapter extend;
    // The last number of the triple, 6, is the id that the script's Start call uses and that the
    // three lists below must hold.
    TestInstanceObject plot({5, 1, 6}, 0, {4, 4, 12, 12});
    Run("NewHomeSystemDataManager.extendDataManager:Start(6, 0)");
    plot.StreamIn(extend);
    Run("NewHomeSystemDataManager.operations = {}");
    extend.OnClick(plot);
    EXPECT_EQ(Str("table.concat(NewHomeSystemDataManager.operations, '|')"), "begin 103 true|end 103");
    // The joined lists also prove that each step ran once: a second run would read "6,6".
    EXPECT_EQ(Str("table.concat(NewHomeSystemDataManager.extendDataManager.ended, ',')"), "6");
    EXPECT_EQ(Str("table.concat(NewHomeSystemDataManager.extendDataManager.tasks, ',')"), "6");
    EXPECT_EQ(Str("table.concat(NewHomeSystemDataManager.extendDataManager.claimed, ',')"), "6");
}

TEST_F(ScriptedFeatures, TheUtilitiesReachTheScripts) {
    InstallFeatureUtilsBindings(env);
    EXPECT_EQ(Int("CS.SubsystemUtils.GetPortFuncInstanceId()"),
              static_cast<int64_t>(Utility::PackFuncId({FuncBuildType::Special, SpecialBuildType::Port, 1})));
    // The first four numbers are the box, the last four the bound. A box that shares the bound's
    // corner at 16, 20 counts as inside; the next one starts at 8, before the bound's 16, and does
    // not.
    EXPECT_EQ(Str("CS.SubsystemUtils.IsAABBInBound(16, 20, 24, 28, 16, 20, 64, 62)"), "true");
    EXPECT_EQ(Str("CS.SubsystemUtils.IsAABBInBound(8, 20, 16, 28, 16, 20, 64, 62)"), "false");
    EXPECT_EQ(Str("CS.SubsystemUtils.ChangeForbiddenZoneState(4, 4, 12, 12, 9)"), "false");  // no such state
    EXPECT_EQ(Int("CS.SubsystemUtils.GetForbiddenZoneState(4, 4, 12, 12, false)"), 0);      // no main world
}

// In the loaded home the game's host ends the main scene's selection
// outline, and crop and counter sprites load from the content's bundles.
class GameFeatureHost : public scene_testing::HomeSceneTest {};

TEST_F(GameFeatureHost, TheOutlineEndsOnTheMainSceneAndSpritesComeFromTheBundles) {
    package.AddBundle("crops", std::vector<std::tuple<std::string, std::string, std::string>>{
                                   {"Assets/Home/Crops/Wheat_2.png", "sprite", ""},
                                   {"Assets/Home/Crops/Notes.txt", "text", "not a picture"}});
    LuaHomeFeatureHost host;
    IHomeFeatureHost::Install(&host);
    IHomeFeatureHost::Current().DisposeBuildingOutLine();  // no scene yet: nothing to end
    LoadScene();
    // Stops the test here, since the lines below dereference the scene.
    ASSERT_NE(main, nullptr);
    int disposed = 0;
    main->onBuildingOutLineDispose = [&] { ++disposed; };
    IHomeFeatureHost::Current().DisposeBuildingOutLine();
    EXPECT_EQ(disposed, 1);

    std::map<std::string, std::string> got;  // path -> sprite name, "" for none
    for (const char* path : {"Assets/Home/Crops/Wheat_2.png", "Assets/Home/Crops/Notes.txt", "Assets/Home/Crops/None.png"})
        IHomeFeatureHost::Current().LoadSpriteAsync(path, [&got, path](std::shared_ptr<const engine::Sprite> s) {
            // The answer may come after the loop has ended. The path is captured as a pointer to a
            // string literal, which stays valid, and the map outlives the wait below.
            got[path] = s ? s->name() : "";
        });
    // Waiting for three entries also checks that the two failing loads call back; a load that
    // stayed silent would leave the map short.
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got["Assets/Home/Crops/Wheat_2.png"], "Assets/Home/Crops/Wheat_2.png");
    // The asset exists but is text, so the call back gets a null sprite, just as for the path that
    // is in no bundle.
    EXPECT_EQ(got["Assets/Home/Crops/Notes.txt"], "");
    EXPECT_EQ(got["Assets/Home/Crops/None.png"], "");
    IHomeFeatureHost::Install(nullptr);
}

}  // namespace lua_home_feature_host_test
}  // namespace
}  // namespace home
