#include "home/entry/home_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/tables/table_asset_loader.h"
#include "engine/animation.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/renderer.h"
#include "engine/log_console.h"
#include "engine/time.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_object_flipper.h"
#include "home/render/instance_object_group.h"
#include "engine/object.h"
#include "services/lua/binding/lua_call.h"
#include "engine/testing/scratch_dir.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/object_tree.h"
#include "home/features/extend_select_effect.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/func_build_types.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/func_obj_click_manager.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/features/func_build_unlock_renderer.h"
#include "home/features/subsystem_utils.h"
#include "home/features/home_feature_host.h"
#include "home/edit/iso_world.h"
#include "home/render/wall_instance_object.h"
#include "home/render/world_renderer.h"
#include "home/render/wallpaper_style_controller.h"
#include "home/format/persistent_data.h"
#include "home/scene_world/camera_uv_offset.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/entry/testing/entered_home_fixture.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/testing/zone_block_bytes.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "tables/locked_zone_links.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {

// The shell's side, counted.
struct CountingShell final : IHomeShell {
    int slots = 0, removed = 0, bindings = 0;
    void InstallEditSlots() override { ++slots; }
    void RemoveEditSlots() override { ++removed; }
    void InstallShellBindings(Lua::Env& env) override {
        ++bindings;
        env.DoString("ShellBound = true");
    }
    IIsoWorldSwitcher* WorldSwitcher() override { return nullptr; }
    void Wiring(HomeWiring& out) const override { out.Add("shell", slots == 1); }
};

bool Has(const HomeWiring& w, const std::string& name, bool set) {
    for (const auto& i : w.items)
        if (i.name == name) return i.set == set;
    return false;
}

TEST(HomeEntry, InstallsTheHomeAndTakesItBackWhenItEnds) {
    CountingShell shell;
    {
        HomeEntry entry(shell);
        EXPECT_EQ(&IHomeFeatureHost::Current(), &entry.FeatureHost());
        EXPECT_EQ(shell.slots, 1);
        EXPECT_EQ(shell.bindings, 1);
        EXPECT_TRUE(entry.Env().DoString("return ShellBound").at(0).AsBool());
        // The scripts reach every surface, with nothing shown: no operator, no edit mode.
        EXPECT_TRUE(entry.Env()
                        .DoString("return CS.SceneWorldOperator ~= nil and CS.SceneWorldManager ~= nil and "
                                  "CS.IsoEditController ~= nil and CS.SubsystemUtils ~= nil and "
                                  "CS.FarmingUtils ~= nil and CS.IsoWorldRecorder ~= nil")
                        .at(0)
                        .AsBool());
        const HomeWiring w = entry.Wiring();
        EXPECT_TRUE(Has(w, "InstallSceneWorldOperatorBindings", true));
        EXPECT_TRUE(Has(w, "IHomeFeatureHost", true));
        EXPECT_TRUE(Has(w, "IsoWorldRecorder", true));
        EXPECT_TRUE(Has(w, "IIsoWorldSwitcher", false));
        EXPECT_TRUE(Has(w, "NewHomeSystemDataManager.Init", false));
        EXPECT_TRUE(Has(w, "shell", true));
        EXPECT_NE(w.ToJson().find("\"wiring\":{\"RegisterTerrainComponentKinds\":true"), std::string::npos) << w.ToJson();
        EXPECT_NE(entry.LoadScripts("/nonexistent").find("cannot read /nonexistent/scripts/"), std::string::npos);
    }
    EXPECT_EQ(shell.removed, 1);
    EXPECT_NE(&IHomeFeatureHost::Current(), nullptr);
    IsoWorldRecorder::SetEnabled(false);
}

// Every entry reads what it names: an install taken back after the entry made
// it reads false, and true again once made again.
TEST(HomeEntry, EachWiringEntryReadsTheStateItNames) {
    CountingShell shell;
    HomeEntry entry(shell);
    struct Case {
        const char* name;
        std::function<void()> undo, redo;
    };
    const Case cases[] = {
        {"InstallHomeExtendDataCreator", [] { PersistentExtendDataFactory::SetCreator(nullptr); },
         [] { InstallHomeExtendDataCreator(); }},
        {"InstallHomeFeatureAdapters", [] { FuncDataAdapterManager::SetAdapterMaker(nullptr); },
         [] { InstallHomeFeatureAdapters(); }},
        {"NewHomeSystemDataManager.InstallBindings",
         [&] { entry.Env().DoString("Saved = CS.HomeSaveDataStruct; CS.HomeSaveDataStruct = nil"); },
         [&] { entry.Env().DoString("CS.HomeSaveDataStruct = Saved"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Has(entry.Wiring(), c.name, true));
        c.undo();
        EXPECT_TRUE(Has(entry.Wiring(), c.name, false));
        c.redo();
        EXPECT_TRUE(Has(entry.Wiring(), c.name, true));
    }
    for (const char* kinds : {"RegisterTerrainComponentKinds", "RegisterIsoComponentKinds", "RegisterRenderComponentKinds",
                              "RegisterFeatureComponentKinds", "RegisterSceneComponentKinds"})
        EXPECT_TRUE(Has(entry.Wiring(), kinds, true)) << kinds;
    IsoWorldRecorder::SetEnabled(false);
}

// The journal goes to the data folder's persistent files; the scripts upload
// and reset it, and the quit event closes its file.
TEST(HomeEntry, TheEditJournalLivesInTheDataFolder) {
    engine::testing::ScratchFolder scratch("tessily-home-entry-");
    const std::string oldRoot = engine::Application::dataRoot();
    CountingShell shell;
    {
        HomeEntry entry(shell);
        entry.OpenDataFolder(scratch.path());
        const std::string file = engine::Application::persistentDataPath() + IsoWorldRecorder::kFileName;
        EXPECT_EQ(IsoWorldRecorder::JournalFile(), file);
        IsoWorldRecorder::Log("ChangeWallpaper one");
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(entry.Env().DoString("return CS.IsoWorldRecorder.Upload('x')").at(0).AsBool());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(entry.Env().DoString("return CS.IsoWorldRecorder.Upload('x')").at(0).AsBool());

        IsoWorldRecorder::Log("ChangeWallpaper two");
        Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::ApplicationQuit);
        // Closed: a line after the file went opens a new one.
        std::filesystem::remove(file);
        IsoWorldRecorder::Log("ChangeWallpaper three");
        EXPECT_TRUE(std::filesystem::exists(file));
        entry.Env().DoString("CS.IsoWorldRecorder.Reset()");
        EXPECT_FALSE(std::filesystem::exists(file));
        entry.Env().DoString("CS.IsoWorldRecorder.Enable(false)");
        EXPECT_FALSE(IsoWorldRecorder::Enabled());
    }
    IsoWorldRecorder::SetJournalFile("");
    IsoWorldRecorder::Clear();
    engine::Application::SetDataRoot(oldRoot);
}

// A host that set the data root and its streaming assets itself keeps them:
// the home only puts its journal under the root's persistent files.
TEST(HomeEntry, AnOpenDataFolderKeepsTheHostsFolders) {
    engine::testing::ScratchFolder scratch("tessily-home-entry-");
    const std::string oldRoot = engine::Application::dataRoot();
    const std::string oldStreaming = engine::Application::streamingAssetsPath();
    engine::Application::SetDataRoot(scratch.path());
    engine::Application::SetStreamingAssetsPath(scratch.path() + "/content");
    CountingShell shell;
    {
        HomeEntry entry(shell);
        entry.UseOpenDataFolder();
        EXPECT_EQ(engine::Application::streamingAssetsPath(), scratch.path() + "/content");
        EXPECT_EQ(IsoWorldRecorder::JournalFile(), engine::Application::persistentDataPath() + IsoWorldRecorder::kFileName);
    }
    IsoWorldRecorder::SetJournalFile("");
    IsoWorldRecorder::Clear();
    engine::Application::SetDataRoot(oldRoot);
    engine::Application::SetStreamingAssetsPath(oldStreaming);
}

// The scripts reach the five farm tables through the scene world manager's
// properties: rows as tables, nil for none, the defaults of a missing file.
TEST(HomeEntry, TheScriptsReadTheFarmTablesThroughTheSceneWorldManager) {
    tables::testing::TableFolder farm;
    farm.Put(FMBuildManager::TableName, tables::samples::FMBuilds({{1100100001, "5", "Icons/House"}, {1100100002, "3", {}}}));
    farm.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{1100100001, 2, true}}));
    farm.Put(FoundationIconManager::TableName, tables::samples::FoundationIcons({{4, "Foundation/F4"}}));
    farm.Put(WallpaperStyleManager::TableName, tables::samples::Wallpapers({{1, "Paper_1"}, {2, "Paper_2"}}));
    // No size file: the turning defaults.
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(farm.root()));
    CountingShell shell;
    {
        HomeEntry entry(shell);
        const std::string object = std::to_string(static_cast<int64_t>(Utility::PackConfigObjectIdToObjectId(1100100001)));
        const std::string other = std::to_string(static_cast<int64_t>(Utility::PackConfigObjectIdToObjectId(1100100002)));
        auto r = entry.Env().DoString(
            "local m = CS.SceneWorldManager.Instance\n"
            "local b = m.FmBuildManager\n"
            "local walls = m.WallpaperStyleManager:GetAllData()\n"
            "local anchor = m.objectSizeInfoManager:GetAnchor(1100100001, true)\n"
            "return b:GetIconPathByObjectId(" + object + "), b:GetIconPathByObjectId(" + other + "),\n"
            "  b:GetAttributes(77).ObjectID, m.FmBuildRestrictionAttributesManager:GetAttributes(1100100001).Ground,\n"
            "  m.FmBuildRestrictionAttributesManager:GetAttributes(77) == nil, m.FoundationIconManager:GetAttributes(9).Path,\n"
            "  #walls, walls[2].AssetName, m.WallpaperStyleManager:GetWallpaperStyle(3) == nil,\n"
            "  m.objectSizeInfoManager:IsUseAnchor(1100100001, true), anchor[1], m.objectSizeInfoManager:GetFlipType(1, true),\n"
            "  m.FmBuildManager == b");
        ASSERT_EQ(r.size(), 13u);
        EXPECT_EQ(r[0].AsString(), "Icons/House");
        EXPECT_TRUE(r[1].IsNil());                       // a row without an icon
        EXPECT_EQ(r[2].AsInteger(), 1100100001);         // unlisted: the first row
        EXPECT_EQ(r[3].AsInteger(), 2);
        EXPECT_TRUE(r[4].AsBool());                      // no row of id 0: no default
        EXPECT_EQ(r[5].AsString(), "Foundation/F4");
        EXPECT_EQ(r[6].AsInteger(), 2);
        EXPECT_EQ(r[7].AsString(), "Paper_2");
        EXPECT_TRUE(r[8].AsBool());
        EXPECT_TRUE(r[9].AsBool());
        EXPECT_EQ(r[10].AsInteger(), 0);
        EXPECT_EQ(r[11].AsInteger(), 1);                 // DoubleDirection
        EXPECT_TRUE(r[12].AsBool());                     // made once
    }
    config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
    IsoWorldRecorder::SetEnabled(false);
}

// Walls authored with their wallpaper renderers show the style table's
// material from the bundles, holding one request.
class EntryWallpaper : public AssetBundleMgr::testing::RequestsTest {};

TEST_F(EntryWallpaper, AnAuthoredWallShowsTheStylesMaterial) {
    package.AddBundle("walls", std::vector<std::tuple<std::string, std::string, std::string>>{
                                   {"Assets/AX/WH/Mnw_01/Paper_2.mat", "material", "{}"}});
    Open();
    tables::testing::TableFolder farm;
    farm.Put(WallpaperStyleManager::TableName, tables::samples::Wallpapers({{1, "Paper_1"}, {2, "Paper_2"}}));
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(farm.root()));
    CountingShell shell;
    {
        HomeEntry entry(shell);
        auto tree = nlohmann::json::parse(R"({
            "name": "Wall", "components": ["IsoObject", "WallpaperStyleController"],
            "fields": {"WallpaperStyleController": {"wallpaperRenderers": ["Paper"]}},
            "children": [{"name": "Paper", "components": ["MeshRenderer"]}]
        })");
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        engine::GameObject* wall = engine::BuildObjectTree(tree, nullptr);
        auto* controller = wall->GetComponent<WallpaperStyleController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->wallpaperRenderers.size(), 1u);
        // As a wall instance hands its controller the sources when it shows.
        controller->SetSources(WallInstanceObject::DefaultPathOf, WallInstanceObject::DefaultLoader);
        controller->ChangeWallpaper(2);
        EXPECT_EQ(controller->CurWallpaperId(), 2);
        EXPECT_TRUE(controller->HoldsRequest());
        ASSERT_NE(controller->wallpaperRenderers[0]->sharedMaterial(), nullptr);
        EXPECT_NE(controller->wallpaperRenderers[0]->sharedMaterial()->name.find("Paper_2"), std::string::npos);
        controller->ChangeWallpaper(1);  // no material in any bundle: the wall keeps its paper
        EXPECT_EQ(controller->CurWallpaperId(), 2);
        engine::Object::DestroyImmediate(wall);
    }
    EXPECT_FALSE(WallInstanceObject::DefaultLoader);
    config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
    IsoWorldRecorder::SetEnabled(false);
}

// An extension plot's template carries its selection effect: the effect
// node's animation and clip come from the template, and the effect node is
// shown and hidden with the selection.
TEST(HomeEntry, AnExtensionPlotsTemplateCarriesItsSelectionEffect) {
    CountingShell shell;
    HomeEntry entry(shell);
    auto tree = nlohmann::json::parse(R"({
        "name": "Plot", "components": ["IsoObject", "ExtendSelectEffect"],
        "fields": {"ExtendSelectEffect": {"effectAnimation": "Effect", "animName": "Select"}},
        "children": [{"name": "Effect", "components": ["Animation"]}]
    })");
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    engine::GameObject* plot = engine::BuildObjectTree(tree, nullptr);
    auto* effect = plot->GetComponent<ExtendSelectEffect>();
    ASSERT_NE(effect, nullptr);
    engine::GameObject* node = plot->transform()->Find("Effect")->gameObject();
    EXPECT_EQ(effect->effectAnimation, node->GetComponent<engine::Animation>());
    EXPECT_EQ(effect->animName, "Select");
    effect->HideEffect();
    EXPECT_FALSE(node->activeSelf());
    effect->ShowEffect();
    EXPECT_TRUE(node->activeSelf());
    engine::Object::DestroyImmediate(plot);
    IsoWorldRecorder::SetEnabled(false);
}

// The tiles a program puts on an iso world it builds without the scene: the
// description's values for that world, the iso world's own where a value is
// missing or no number, and a reason when the description cannot be used.
TEST(HomeSceneTiles, TheDescriptionsTilesOrWhyNot) {
    engine::testing::ScratchFolder dir;
    struct Case {
        const char* name;
        const char* description;  // nullptr: no file
        int32_t worldId;
        bool ok;
        float size, ratio, height;
    };
    const Case cases[] = {
        {"the world's tiles", R"({"scenes": [{"worldId": 1, "isoWorld": {"tileSize": 2, "tileRatio": 0.25, "tileHeight": 3}}]})", 1,
         true, 2, 0.25f, 3},
        {"a value that is no number stays", R"({"scenes": [{"worldId": 2, "isoWorld": {"tileSize": "big", "tileHeight": 1}}]})", 2,
         true, 32, 0.5f, 1},
        {"no scene of the world", R"({"scenes": [{"worldId": 2}]})", 1, false, 32, 0.5f, 32},
        {"a tile no float holds", R"({"scenes": [{"worldId": 1, "isoWorld": {"tileSize": 1e39}}]})", 1, false, 32, 0.5f, 32},
        {"not a description", R"([1, 2])", 1, false, 32, 0.5f, 32},
        {"no file", nullptr, 1, false, 32, 0.5f, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(std::filesystem::path(dir.path()) / "scene");
        if (c.description != nullptr) dir.Put(HomeSceneLoader::SceneFile, c.description);
        engine::GameObject* node = engine::GameObject::Create("IsoWorld");
        IsoWorld* iso = node->AddComponent<IsoWorld>();
        EXPECT_EQ(HomeSceneLoader::ApplyTiles(dir.path(), c.worldId, *iso).empty(), c.ok);
        EXPECT_EQ(iso->tileSize(), c.size);
        EXPECT_EQ(iso->tileRatio(), c.ratio);
        EXPECT_EQ(iso->tileHeight(), c.height);
        engine::Object::DestroyImmediate(node);
    }
}

using entry_testing::EnteredHomeTest;

// The sample's sea scrolls with the home camera: the scene's offset follows
// the switcher's camera, writing its material once after start, again for a
// move of 0.02 and not for one under 0.01.
TEST_F(EnteredHomeTest, TheScenesSeaScrollsWithTheHomeCamera) {
    auto* camera = engine::GameObject::Create("HomeCamera")->AddComponent<engine::Camera>();
    switcher.camera.cam = camera;
    cameraObject = camera->gameObject();
    camera->transform()->SetPosition({3, 4, -10});
    const auto loaded = entry->Env().DoString("return CS.HomeScene.Load('scene/home_scene.json')");
    ASSERT_TRUE(!loaded.empty() && loaded.front().AsBool());
    engine::GameObject* sea = engine::GameObject::Find("Sea");
    ASSERT_NE(sea, nullptr);
    auto* offset = sea->GetComponent<CameraUVOffset>();
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->trackCamera, camera);
    auto* renderer = sea->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    auto offsetX = [&] {
        engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetFloat("_OffsetX");
    };
    Frame();
    Frame();
    EXPECT_EQ(renderer->propertyBlockWrites, 1);
    EXPECT_FLOAT_EQ(offsetX(), 3);
    camera->transform()->SetPosition({3.02f, 4, -10});
    Frame();
    EXPECT_EQ(renderer->propertyBlockWrites, 2);
    EXPECT_FLOAT_EQ(offsetX(), 3.02f);
    camera->transform()->SetPosition({3.025f, 4, -10});
    Frame();
    EXPECT_EQ(renderer->propertyBlockWrites, 2);
}

// A sea of kinds or fields the scene does not know is refused, naming it.
TEST(HomeSceneSea, AnUnknownKindOrFieldIsRefused) {
    engine::testing::ScratchFolder dir;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Sea", "components": ["Wave"]})", "unknown component kind Wave"},
        {R"({"name": "Sea", "components": ["CameraUVOffset"], "fields": {"CameraUVOffset": {"speed": 1}}})", "speed"},
        {R"({"name": "Sea", "components": ["CameraUVOffset"], "fields": {"CameraUVOffset": {"renderers": ["Deep"]}}})",
         "Deep"},
        {R"(7)", "neither a name nor an object"},
    };
    for (const auto& [sea, why] : cases) {
        SCOPED_TRACE(sea);
        dir.Put(HomeSceneLoader::SceneFile, std::string(R"({"sea": )") + sea + R"(, "scenes": []})");
        HomeSceneLoader loader;
        loader.SetSource(dir.path(), nullptr);
        const std::string error = loader.Load(HomeSceneLoader::SceneFile);
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(loader.root, nullptr);
    }
}

// A value of the wrong kind or one its member cannot hold is refused naming
// it, before anything is built: it used to throw past the loader or be cast.
TEST(HomeSceneDescription, ValuesOfTheWrongKindOrRangeAreRefusedNamingThem) {
    engine::testing::ScratchFolder dir;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scenes": [{"kind": 5}]})", "\"kind\": 5 is not a text"},
        {R"({"scenes": [{"kind": "main", "worldId": 99999999999999999999}]})",
         "\"worldId\": 1e+20 does not fit a 32-bit whole number"},
        {R"({"scenes": [{"kind": "room", "defaultOrthographicSize": 1e39}]})",
         "\"defaultOrthographicSize\": 1e+39 is out of range for a float"},
        {R"({"scenes": [{"kind": "main", "isoWorld": {"tileSize": -1e39}}]})", "\"tileSize\": -1e+39 is out of range for a float"},
        {R"({"root": 3, "scenes": []})", "\"root\": 3 is not a text"},
        {R"({"scenes": [], "mainCameraMask": "all"})", "\"mainCameraMask\": \"all\" is not a number"},
        {R"({"scenes": [{"kind": "main", "worldId": 1e400}]})", "not a scene description (not JSON: number overflow parsing '1e400')"},
    };
    for (const auto& [description, why] : cases) {
        SCOPED_TRACE(description);
        dir.Put(HomeSceneLoader::SceneFile, description);
        HomeSceneLoader loader;
        loader.SetSource(dir.path(), nullptr);
        const std::string error = loader.Load(HomeSceneLoader::SceneFile);
        EXPECT_EQ(error.rfind(dir.path() + "/" + HomeSceneLoader::SceneFile + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(loader.root, nullptr);
    }
}

// A zone the server holds unlocked makes the zones linked to it buyable as
// soon as the main world starts; a zone linked to nothing unlocked stays shut.
TEST_F(EnteredHomeTest, ZonesUnlockedOnTheServerMakeTheirNeighboursBuyableAtStart) {
    tables::testing::TableFolder links;
    links.Put(tables::LockedZoneLinks::kZoneTable, tables::samples::Zones({{1, 0, 0}, {2, 8, 0}, {3, 16, 0}}));
    links.Put(tables::LockedZoneLinks::kConnectionTable, tables::samples::Connections({{1, 2}, {2, 3}}));
    links.Put(tables::LockedZoneLinks::kVersionLimitTable, tables::samples::VersionLimits({}));
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(links.root()));

    WorldSetting setting;
    setting.Init(world_testing::SampleWorld1Setting());
    const uint64_t block = setting.LogicGridLocationToBlockId({0, 0});
    const std::vector<uint8_t> bytes =
        terrain_testing::ZoneBlockBytes(block, {{0, 0, static_cast<int32_t>(ForbiddenZoneState::Unlock)},
                             {8, 0, static_cast<int32_t>(ForbiddenZoneState::Lock)}});
    // The server's copy, as the scripts hold it after a login.
    entry->Env()
        .Global()
        .Get<Lua::LuaTable>(std::string("NewHomeSystemDataManager"))
        .Get<Lua::LuaTable>(std::string("sceneBlockDataManager"))
        .CallMethod("SetBlockBytes", int64_t{10001},  // the home-data type of world 1
                    static_cast<int64_t>(Utility::GetPersistentBlockId(block, 1, ObjectBlockType::Terrain)),
                    bytes);

    Enter();
    ASSERT_TRUE(Ready(main));
    TerrainForbiddenZoneLinkManager* m = main->DynamicWorld()->WorldData()->ForbiddenZoneLinkManager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->Inited());
    EXPECT_TRUE(m->IsUnlocked(1));
    EXPECT_TRUE(m->GetLFZEnableUnlock({8, 0}));
    EXPECT_FALSE(m->GetLFZEnableUnlock({16, 0}));
}

// An object picked in the entered home stands on the edit pad: a tile per
// footprint cell and four arrows, built from the scene's foundation mesh and
// drawn every frame.
TEST_F(EnteredHomeTest, APickedObjectStandsOnThePadBuiltFromTheScenesFoundationMesh) {
    constexpr uint32_t kHouse = 1100100001;  // the sample's house, which may be moved
    tables::testing::TableFolder farm;
    farm.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{kHouse, 2, true}}));
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(farm.root()));
    Enter();
    ASSERT_TRUE(Ready(main));
    const std::shared_ptr<engine::Mesh>& plate = main->FoundationMesh();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->vertexCount(), 4);
    IsoEditController* edit = entry->AddEditController(*controller, *main);
    std::optional<InstanceObjData> picked;
    for (const InstanceObjData& b : main->DynamicWorldOperator()->QueryArea(ObjectBlockType::Build, {0, 0, 64, 64}))
        if (Utility::UnpackObjectIdToConfigObjectId(b.data.objectId) == kHouse) picked = b;
    ASSERT_TRUE(picked);
    ASSERT_TRUE(edit->SelectInstance(picked->instanceId, picked->data.aabb));
    Step();
    const EditorModeBottomPad& pad = edit->BottomPad();
    ASSERT_TRUE(pad.Valid());
    EXPECT_EQ(pad.TemplateMesh(), plate);
    const int4 b = picked->data.aabb;
    EXPECT_EQ(pad.LargeMesh().vertexCount(), 4 * (b.z - b.x) * (b.w - b.y));
    EXPECT_EQ(pad.ArrowMesh().vertexCount(), 16);
    int drawn = 0;
    for (const engine::DrawMeshRecord& d : engine::Graphics::meshDraws())
        drawn += d.frame == engine::Time::frameCount() && d.mesh == &pad.LargeMesh();
    EXPECT_EQ(drawn, 1);
    engine::Object::DestroyImmediate(edit);
}

// A turning house authored in content: its facing meshes and back outline
// are read from the bundles when it is placed, and turning it Down shows the
// Down mesh and picks with the back outline, mirrored as the template's
// down/back switches say.
TEST_F(EnteredHomeTest, AnAuthoredFlipperShowsTheFacingsMeshAndClickAreas) {
    constexpr uint32_t kHouse = 1100100001;
    const std::string base = "Assets/Home/Test/House";
    auto put = [&](const std::string& path, const std::string& text) {
        overrides[path] = std::vector<uint8_t>(text.begin(), text.end());
    };
    put(base + "_0.mesh", R"({"vertices": [[0, 0, 0], [3, 0, 0], [3, 2, 0]], "triangles": [0, 1, 2]})");
    put(base + "_1.mesh", R"({"vertices": [[0, 0, 0], [2, 0, 0], [2, 3, 0], [0, 3, 0]], "triangles": [0, 1, 2, 0, 2, 3]})");
    put(base + "_1.mat", R"({"name": "HouseDown"})");
    put(base + "_back.asset", R"({"clickData": [{"minXValue": [0, -1], "points": [[0, 0], [1, 0], [0, 1]]},
                                                {"minXValue": [0, -2], "points": [[0, 0], [2, 0], [0, 2]]}]})");
    templates[InstanceObject::GetObjectPath(Utility::PackConfigObjectIdToObjectId(kHouse))] = nlohmann::json::parse(R"({
        "name": "House", "components": ["IsoObject", "IsoObjectFlipper"],
        "fields": {"IsoObjectFlipper": {
            "_items": [{"direction": 0, "mesh": "Assets/Home/Test/House_0.mesh"},
                       {"direction": 1, "mesh": "Assets/Home/Test/House_1.mesh", "material": "Assets/Home/Test/House_1.mat"}],
            "_backClickAreas": ["Assets/Home/Test/House_back.asset"],
            "useDownBackControl": true, "isDownBack": false}},
        "children": [{"name": "flipper", "components": ["MeshFilter", "MeshRenderer"]}]
    })");
    Enter();
    ASSERT_TRUE(Ready(main));
    InstanceObjectGroup* builds = main->DynamicWorld()->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Build);
    ASSERT_NE(builds, nullptr);
    InstanceObject* house = nullptr;
    builds->Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        if (o != nullptr && Utility::UnpackObjectIdToConfigObjectId(o->Data().data.objectId) == kHouse &&
            o->FlipDirection() == ObjectFlipDirection::Right)
            house = o;
    });
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(Pump([&] { return house->ObjectReady(); }));
    Step();
    auto* flipper = house->Instance()->GetComponent<IsoObjectFlipper>();
    ASSERT_NE(flipper, nullptr);
    ASSERT_EQ(flipper->GetItemsCount(), 2);
    engine::GameObject* node = house->Instance()->transform()->Find("flipper")->gameObject();
    auto* filter = node->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->vertexCount(), 3);  // the Right mesh
    const auto own = house->IsoObject()->clickAssets;

    house->SetFlip(ObjectFlipDirection::Down);
    EXPECT_EQ(flipper->currentDirection(), ObjectFlipDirection::Down);
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->vertexCount(), 4);
    const std::shared_ptr<engine::Material> material = node->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name, "HouseDown");
    EXPECT_EQ(house->IsoObject()->clickAssets, flipper->GetBackClickAreas());
    ASSERT_EQ(house->IsoObject()->clickAssets.size(), 1u);
    EXPECT_EQ(house->IsoObject()->clickAssets[0]->clickData.size(), 2u);  // the back file's two outlines
    EXPECT_EQ(house->IsoObject()->clickAssets[0]->_transform, house->Instance()->transform());
    EXPECT_EQ(house->IsoObject()->FlipX(), -1);
    EXPECT_FLOAT_EQ(node->transform()->localScale().x, -1);
    EXPECT_STREQ(flipper->ClickAreasInUse(), "back");

    // Back to Right: the front list is the object's own outline again.
    house->SetFlip(ObjectFlipDirection::Right);
    EXPECT_EQ(filter->mesh->vertexCount(), 3);
    EXPECT_EQ(house->IsoObject()->clickAssets, own);
    EXPECT_EQ(house->IsoObject()->FlipX(), 1);
}

// A template whose facing names a damaged mesh still places its object: the
// facing shows nothing and the load says which asset and why.
TEST_F(EnteredHomeTest, AFlipperWithADamagedMeshPlacesTheObjectAndNamesTheFault) {
    constexpr uint32_t kHouse = 1100100001;
    const std::string text = R"({"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})";
    overrides["Assets/Home/Test/Bad.mesh"] = std::vector<uint8_t>(text.begin(), text.end());
    templates[InstanceObject::GetObjectPath(Utility::PackConfigObjectIdToObjectId(kHouse))] = nlohmann::json::parse(R"({
        "name": "House", "components": ["IsoObject", "IsoObjectFlipper"],
        "fields": {"IsoObjectFlipper": {"_items": [{"direction": 0, "mesh": "Assets/Home/Test/Bad.mesh"},
                                                   {"direction": 3, "mesh": "Assets/Home/Test/Missing.mesh"}]}},
        "children": [{"name": "flipper", "components": ["MeshFilter"]}]
    })");
    std::vector<std::string> errors;
    const int handle = engine::LogConsole::AddSink([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error && line.find("the template's assets") != std::string_view::npos) errors.emplace_back(line);
    });
    Enter();
    ASSERT_TRUE(Ready(main));
    EXPECT_TRUE(Pump([&] { return !errors.empty(); }));
    engine::LogConsole::RemoveSink(handle);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Assets/Home/Test/Bad.mesh: triangles[1] names no vertex"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Assets/Home/Test/Missing.mesh: cannot be read"), std::string::npos) << errors[0];
    size_t houses = 0;
    main->DynamicWorld()->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Build)->Streaming().ForEachActivated(
        [&](uint64_t, InstanceObject* o) {
            houses += o != nullptr && o->ObjectReady() && Utility::UnpackObjectIdToConfigObjectId(o->Data().data.objectId) == kHouse;
        });
    EXPECT_GT(houses, 0u);
}

// The sample's cottage with its unlock bubble authored in content: the
// bubble is drawn over it each frame with the Lock material while locked,
// with the confirm material once its unlock waits for confirmation, and not
// at all while unlocking or once unlocked.
TEST_F(EnteredHomeTest, TheCottagesBubbleComesFromItsTemplateAndFollowsItsState) {
    constexpr uint32_t kHouse = 1100100001;  // the sample's cottage is its first house
    const std::string text = R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})";
    overrides["Assets/Home/Test/Bubble.mesh"] = std::vector<uint8_t>(text.begin(), text.end());
    for (const char* m : {"Lock", "Confirm"}) {
        const std::string material = std::string(R"({"name": ")") + m + "\"}";
        overrides[std::string("Assets/Home/Test/") + m + ".mat"] = std::vector<uint8_t>(material.begin(), material.end());
    }
    templates[InstanceObject::GetObjectPath(Utility::PackConfigObjectIdToObjectId(kHouse))] = nlohmann::json::parse(R"({
        "name": "House", "components": ["IsoObject", "FuncBuildUnlockRenderer"],
        "fields": {"FuncBuildUnlockRenderer": {"_meshTemplate": "Assets/Home/Test/Bubble.mesh",
                                               "_lockMat": "Assets/Home/Test/Lock.mat",
                                               "_unlockConfirmMat": "Assets/Home/Test/Confirm.mat"}}
    })");
    Enter();
    ASSERT_TRUE(Ready(main));
    const uint64_t cottage = SubsystemUtils::GetCottageFuncInstanceId();
    ASSERT_NE(cottage, 0u);
    InstanceObject* house = nullptr;
    main->DynamicWorld()->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Build)->Streaming().ForEachActivated(
        [&](uint64_t, InstanceObject* o) {
            if (o != nullptr && o->Data().data.funcInstanceId == cottage) house = o;
        });
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(Pump([&] { return house->ObjectReady(); }));
    auto* bubble = house->Instance()->GetComponent<FuncBuildUnlockRenderer>();
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->_meshTemplate, nullptr);
    // The materials each frame's bubble draws over the cottage use.
    auto drawn = [&] {
        std::vector<std::string> out;
        for (const engine::DrawMeshRecord& d : engine::Graphics::meshDraws())
            if (d.frame == engine::Time::frameCount() && d.mesh == bubble->_meshTemplate.get())
                out.push_back(d.material != nullptr ? d.material->name : "");
        return out;
    };
    using Names = std::vector<std::string>;
    const struct {
        int32_t state;
        Names materials;
    } cases[] = {{0, {"Lock"}}, {1, {}}, {2, {"Confirm"}}, {3, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        entry->Env().DoString("NewHomeSystemDataManager.funcBuildDataManager:SetFuncBuildState(" + std::to_string(cottage) +
                              ", " + std::to_string(c.state) + ")");
        Step();
        EXPECT_EQ(drawn(), c.materials);
    }
}

// The sample's entry script enters the home as the switcher does: the scene
// comes from its description with the description's tiles, and the camera
// ends over the main world's begin point, so the streaming stays centred there.
TEST_F(EnteredHomeTest, TheEntryScriptPutsTheCameraOverTheBeginPoint) {
    OpenPackage();
    cameraObject = engine::GameObject::Create("HomeCamera");
    switcher.camera.cam = cameraObject->AddComponent<engine::Camera>();
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(dir != nullptr ? dir : ".") + "/assets/home/scripts/home_entry.lua", text));
    entry->Env().DoString(text, "home_entry.lua");
    entry->Env().DoString("VirtualWorld:EnterIsometricScene(0, -1, nil)");
    HomeSceneLoader& scenes = entry->Scenes();
    ASSERT_NE(scenes.main, nullptr);
    EXPECT_EQ(scenes.main->GetIsoWorld()->tileSize(), 1.0f);
    EXPECT_EQ(scenes.main->GetIsoWorld()->tileHeight(), 1.0f);
    ASSERT_TRUE(Manager().MainWorldBeginPoint);
    const float2 begin = *Manager().MainWorldBeginPoint;
    ASSERT_TRUE(Ready(scenes.main));
    for (int i = 0; i < 10; ++i) Step();
    const engine::Vector3 over = scenes.main->DynamicWorld()->Renderer()->LogicPosToScreenPos(begin);
    EXPECT_NEAR(camera.pos.x, over.x, 1e-4f);
    EXPECT_NEAR(camera.pos.y, over.y, 1e-4f);
    const float2 centre = scenes.main->DynamicWorld()->WorldData()->CenterPoint();
    EXPECT_NEAR(centre.x, begin.x, 1e-3f);
    EXPECT_NEAR(centre.y, begin.y, 1e-3f);
    scenes.Destroy();
}

// The farming scripts find the field under a screen point of the entered
// home, and none off it; the records, the field's object and its
// accelerate button answer for the same field.
TEST_F(EnteredHomeTest, TheFarmingScriptsFindTheFieldUnderAScreenPoint) {
    Enter();
    ASSERT_TRUE(Ready(main));
    std::optional<InstanceObjData> plot;
    for (const InstanceObjData& b : main->DynamicWorldOperator()->QueryArea(ObjectBlockType::Build, {0, 0, 64, 64}))
        if (const FuncUnpackData f = Utility::UnpackFuncId(b.data.funcInstanceId, FuncUnpackMode::All);
            f.type == FuncBuildType::Production && f.funcType == ProductionBuildType::Field)
            plot = b;
    ASSERT_TRUE(plot) << "the sample home has a field";
    const uint64_t id = plot->data.funcInstanceId;
    ASSERT_TRUE(Pump([&] { return FarmingUtils::GetFieldByFuncInstanceId(id) != nullptr; }));
    const int32_t functionId = FarmingUtils::GetFieldByFuncInstanceId(id)->FunctionId();
    // A cell with nothing built on it.
    std::optional<int2> empty;
    for (int32_t x = 0; x < 32 && !empty; ++x)
        for (int32_t y = 0; y < 32 && !empty; ++y)
            if (main->DynamicWorldOperator()->QueryArea(ObjectBlockType::Build, {x, y, x + 1, y + 1}).empty()) empty = int2{x, y};
    ASSERT_TRUE(empty);
    const int4 box = plot->data.aabb;
    const engine::Vector3 on = FarmingUtils::GetAABBCenterScreenPos(box);
    const engine::Vector3 off = FarmingUtils::GetAABBCenterScreenPos({empty->x, empty->y, empty->x + 1, empty->y + 1});
    auto number = [](float v) { return std::to_string(v); };
    const auto r = entry->Env().DoString(
        "local F = CS.FarmingUtils\n"
        "local field = F.GetFieldByScreenPos(" + number(on.x) + ", " + number(on.y) + ")\n"
        "local records = F.GetInstObjectDatasByScreenPos(" + number(on.x) + ", " + number(on.y) + ")\n"
        "local object = F.GetInstanceObjectByFieldInstanceId(field.funcInstanceId)\n"
        "local button = F.GetAccelerateBtnScreenPos(object)\n"
        "return field.functionId, F.GetFieldByScreenPos(" + number(off.x) + ", " + number(off.y) + ") == nil,\n"
        "  F.GetFieldByInstanceObjDatas(records).functionId, F.GetFieldByFuncId(field.functionId).funcInstanceId,\n"
        "  button[1], button[2], F.GetFarmingManagerFuncDataAdapter().FuncType, F.GetFieldByFuncId(-5) == nil");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsInteger(), functionId);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), functionId);
    EXPECT_EQ(static_cast<uint64_t>(r[3].AsInteger()), id);
    EXPECT_NEAR(r[4].AsNumber(), on.x, 1e-3);
    EXPECT_NEAR(r[5].AsNumber(), on.y, 1e-3);
    EXPECT_EQ(r[6].AsInteger(), FuncBuildType::Production);
    EXPECT_TRUE(r[7].AsBool());

    // The scripts move the home camera onto the field's centre.
    switcher.camera.moves.clear();
    entry->Env().DoString("moved = false\n"
                          "CS.FarmingUtils.TryMoveIsoCameraToField(CS.FarmingUtils.GetFieldByFuncId(" +
                          std::to_string(functionId) + "), 10, function() moved = true end)");
    ASSERT_EQ(switcher.camera.moves.size(), 1u);
    const engine::Vector3 centre =
        main->DynamicWorld()->Renderer()->LogicPosToScreenPos(SubsystemUtils::GetAABBCenterLogicPos(box));
    EXPECT_NEAR(switcher.camera.moves[0].first.x, centre.x, 1e-3f);
    EXPECT_NEAR(switcher.camera.moves[0].first.y, centre.y, 1e-3f);
    EXPECT_TRUE(entry->Env().DoString("return moved").at(0).AsBool());
}

// The scripts of the entered home ask the shown world through the
// operator: the records under a cell, nothing where the world has no cell
// or for a block type that is not there, and the terrain edit check's
// answer with the refusals' script names.
TEST_F(EnteredHomeTest, TheScriptsAskTheShownWorldThroughItsOperator) {
    Enter();
    ASSERT_TRUE(Ready(main));
    std::optional<InstanceObjData> house;
    for (const InstanceObjData& b : main->DynamicWorldOperator()->QueryArea(ObjectBlockType::Build, {0, 0, 64, 64}))
        if (Utility::UnpackObjectIdToConfigObjectId(b.data.objectId) == 1100100001) house = b;
    ASSERT_TRUE(house);
    const int4 box = house->data.aabb;
    const auto r = entry->Env().DoString(
        "local op = CS.SceneWorldOperator.Current\n"
        "local x, y = " + std::to_string(box.x) + ", " + std::to_string(box.y) + "\n"
        "local function named(v) for k, c in pairs(CS.EditError) do if c == v then return k end end end\n"
        "local under = op:QueryPoint(2, x, y)\n"
        "return #under, under[1], op:QueryPoint(2, -9, -9) == nil, op:QueryPoint(7, x, y) == nil,\n"
        "  named(op:CheckValidityOfEditing4Terrain(9, 9, false)), named(op:CheckValidityOfEditing4Terrain(24, 24, false))");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), static_cast<int64_t>(house->instanceId));
    EXPECT_TRUE(r[2].AsBool());  // outside the world
    EXPECT_TRUE(r[3].AsBool());  // no such block type
    // A zone still to buy and one being opened, as the world answers them.
    SceneWorldOperator* op = main->DynamicWorldOperator();
    ASSERT_EQ(op->CheckValidityOfEditing4Terrain(int2{9, 9}, false), EditError::PurchaseExtension);
    ASSERT_EQ(op->CheckValidityOfEditing4Terrain(int2{24, 24}, false), EditError::WaitingExtension);
    EXPECT_EQ(r[4].AsString(), "PurchaseExtension");
    EXPECT_EQ(r[5].AsString(), "WaitingExtension");

    // A script that lets the operator go of its world and binds it again:
    // unbound it answers nothing, bound it answers as before; nil is no world.
    const auto again = entry->Env().DoString(
        "local op = CS.SceneWorldOperator.Current\n"
        "local x, y = " + std::to_string(box.x) + ", " + std::to_string(box.y) + "\n"
        "local world = op.World\n"
        "op:Dispose()\n"
        "local gone = op:QueryPoint(2, x, y) == nil and op.World == nil\n"
        "local refused = not pcall(function() op:Init(nil) end)\n"
        "op:Init(world)\n"
        "local under = op:QueryPoint(2, x, y)\n"
        "return gone, refused, under and #under or 0");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_TRUE(again[0].AsBool());
    EXPECT_TRUE(again[1].AsBool());
    EXPECT_EQ(again[2].AsInteger(), 1);
    EXPECT_EQ(main->DynamicWorldOperator()->World(), main->DynamicWorld());
}

// A tap on a function building of the entered home reaches the features'
// adapters (the sample's cottage is locked: its unlock view opens). While a
// room is entered the main world's taps go nowhere; the room's world has the
// same adapters, the extension one among those the room switch goes to.
TEST_F(EnteredHomeTest, AFunctionBuildingsTapAndTheRoomSwitchReachTheFeatureAdapters) {
    Enter();
    ASSERT_TRUE(Ready(main));
    FuncObjClickManager* router = main->ClickRouter();
    ASSERT_NE(router, nullptr);
    auto tap = [&](float2 logic) {
        const engine::Vector3 at = main->DynamicWorld()->Renderer()->LogicPosToScreenPos(logic);
        const engine::Vector3 screen = main->camera()->WorldToScreenPoint(at);
        router->CheckClickFuncObj({screen.x, screen.y});
    };
    testing::EventRecorder events({FeatureEvent::OpenFuncBuildUnlockView});
    tap({2.02f, 2.02f});
    EXPECT_EQ(events.events, (std::vector<uint32_t>{FeatureEvent::OpenFuncBuildUnlockView}));

    entry->Env().DoString("CS.SceneWorldManager.Instance.SceneWorldController:Switch(3)");
    ASSERT_EQ(controller->CurRoomId(), 3);
    ASSERT_TRUE(Ready(room));
    for (IsometricSceneBase* scene : {static_cast<IsometricSceneBase*>(main), static_cast<IsometricSceneBase*>(room)}) {
        FuncDataAdapterManager* adapters = scene->DynamicWorld()->WorldData()->FuncDataAdapterManager();
        ASSERT_NE(adapters, nullptr) << scene->worldId;
        for (int32_t type : {FuncBuildType::Houses, FuncBuildType::Special, FuncBuildType::Production})
            EXPECT_NE(adapters->GetFuncDataAdapter(type), nullptr) << scene->worldId << " " << type;
        IFuncDataAdapter* extend = adapters->GetFuncDataAdapter(FuncBuildType::Extend);
        ASSERT_NE(extend, nullptr) << scene->worldId;
        EXPECT_TRUE(HasFilter(extend->FuncFilterMask(), FuncFilterType::SupportEnterRoom));
        EXPECT_TRUE(HasFilter(extend->FuncFilterMask(), FuncFilterType::SupportExitRoom));
    }
    tap({2.02f, 2.02f});
    EXPECT_EQ(events.events.size(), 1u);
    entry->Env().DoString("CS.SceneWorldManager.Instance.SceneWorldController:Switch(-1)");
    ASSERT_EQ(controller->CurRoomId(), -1);
    tap({2.02f, 2.02f});
    EXPECT_EQ(events.events.size(), 2u);
}

// The edit screens' script calls start and end a terrain edit in the
// entered home: the scene controller made the edit controllers itself.
TEST_F(EnteredHomeTest, TheEditScreensScriptsStartAndEndARoadEdit) {
    Enter();
    ASSERT_TRUE(Ready(main));
    ObjectUnpackData road;
    road.typeId = 2;
    road.objectTypeId = 201;
    road.objectAssetId = 2;
    const std::string id = std::to_string(static_cast<int64_t>(Utility::PackObjectId(road)));
    // The scene controller hands the scripts its edit modes.
    auto r = entry->Env().DoString(
        "local c = CS.SceneWorldManager.Instance.SceneWorldController\n"
        "assert(c.IsoEditController == CS.IsoEditController)\n"
        "local t = c.isoTerrainEditController\n"
        "local started = t.BeginEdit(" + id + ")\n"
        "local again = t.BeginEdit(" + id + ")\n"
        "local editing, kind = t.IsEditing(), t.TargetObjectID()\n"
        "t.EndEdit(false)\n"
        "return started, again, editing, kind, t.IsEditing(), t.BeginEdit(0)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());  // already editing
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsInteger(), std::stoll(id));
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_FALSE(r[5].AsBool());
    // The scene's world steps the controller the screens drive.
    IsoTerrainEditController* stepped = main->DynamicWorld()->TerrainEditController();
    ASSERT_NE(stepped, nullptr);
    EXPECT_EQ(controller->isoTerrainEditController(), stepped);
    entry->Env().DoString("CS.IsoTerrainEditController.BeginEdit(" + id + ")");
    EXPECT_TRUE(stepped->isEditing);
    entry->Env().DoString("CS.IsoTerrainEditController.EndEdit(false)");
    EXPECT_FALSE(stepped->isEditing);
}

}  // namespace
}  // namespace home
