#pragma once
// The sample home entered with the object edit mode bound to its scene
// controller, the farm tables loaded, gestures driven by scripted touches
// through the real touch system, and the edit mode's records and events kept.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/frame_driver.h"
#include "engine/screen.h"
#include "engine/touch_script.h"
#include "home/edit/iso_edit_controller.h"
#include "home/render/world_renderer.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/skivan.h"
#include "services/analytics/data_collect_manager.h"

namespace home::edit_testing {

using scene_testing::HomeSceneTest;

// The sample's movable houses: config 1100100001 at (2, 2) and (18, 18), 3 x 2 cells.
constexpr int4 kHouseA{2, 2, 5, 4};
constexpr int4 kHouseB{18, 18, 21, 20};
// A shed that is not movable (no restriction row).
constexpr int4 kShed{8, 2, 11, 4};

class EditSceneTest : public HomeSceneTest {
public:
    static constexpr float kDt = 0.016f;

    void SetUp() override {
        HomeSceneTest::SetUp();
        // The sample's farm tables: the restriction rows say what may move.
        const char* dir = std::getenv("TESSILY_SOURCE_DIR");
        config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(
            std::filesystem::path(dir != nullptr ? dir : ".") / "assets/home/Tables"));
        engine::Screen::SetResolution(1000, 800);
        Core::TouchSystem::Skivan::Instance()->overUiTest = [](engine::Vector2) { return false; };
        for (uint32_t id : {12001u, 12002u, 12003u, 12004u, 12601u})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this](Core::Event::GameEvent& e) {
                    events.push_back(e.ID());
                    if (e.ID() == 12601 && e.Data().size() == 3) terrainErrors.push_back(std::any_cast<EditError>(e.Data()[2]));
                }));
    }
    void TearDown() override {
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        if (DataCollectManager* dc = DataCollectManager::Instance()) dc->SetSendTidyEvent(nullptr);
        // The road configuration's request goes back while its package is open.
        DestroyScene();
        TerrainConfigAsset::Destroy();
        HomeSceneTest::TearDown();
        config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
    }

    // The main world entered with the edit mode bound, its blocks and houses shown.
    void Start() {
        // The road configuration as the template the game loads it from.
        const char* source = std::getenv("TESSILY_SOURCE_DIR");
        std::ifstream config(std::filesystem::path(source != nullptr ? source : ".") / "assets/home" /
                             TerrainConfigAsset::AssetPath);
        overrides[TerrainConfigAsset::AssetPath] = {};
        package.AddBundle("terrainConfig", std::vector<std::tuple<std::string, std::string, std::string>>{
                                               {TerrainConfigAsset::AssetPath, "template",
                                                std::string(std::istreambuf_iterator<char>(config), {})}});
        LoadScene();
        edit = root->AddComponent<IsoEditController>();
        edit->Attach(controller);
        edit->onSubmit = [this](const ModifyData& m) { submitted.push_back(m); };
        edit->onSwitch = [this](bool saved) { switches.push_back(saved); };
        Manager().SetupWorld(kUser, 0, -1);
        ASSERT_TRUE(Ready(main));
        ASSERT_TRUE(Pump([&] { return Op().IsoQtSelect(ObjectBlockType::Build, Scene(Centre(kHouseA))) != nullptr &&
                                      Op().IsoQtSelect(ObjectBlockType::Build, Scene(Centre(kHouseB))) != nullptr; }));
        edit->EditMode(true);
    }
    SceneWorldOperator& Op() { return *main->DynamicWorldOperator(); }
    // Plain templates are picked at their origin corner.
    static float2 Centre(int4 b) { return {b.x + 0.02f, b.y + 0.02f}; }
    static float2 CellCentre(int2 c) { return {c.x + 0.5f, c.y + 0.5f}; }
    engine::Vector3 Scene(float2 logic) { return main->DynamicWorld()->Renderer()->LogicPosToScreenPos(logic); }
    engine::Vector2 ScreenOf(float2 logic) {
        const engine::Vector3 s = main->camera()->WorldToScreenPoint(Scene(logic));
        return {s.x, s.y};
    }
    void Touch() {
        engine::FrameDriver::SetTouches(touches.Frame(kDt));
        Step();
    }
    void Touches(int n) {
        for (int i = 0; i < n; ++i) Touch();
    }
    void Tap(engine::Vector2 at) {
        touches.Down(0, at);
        Touch();
        touches.Up(0);
        Touch();
        Touches(25);  // past the multi-tap window
    }
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 6) {
        touches.Down(0, from);
        Touch();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            touches.MoveTo(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Touch();
        }
        touches.Up(0);
        Touch();
    }
    int4 EditBox() { return edit->GetEditObject()->PadRecord().aabb; }
    // The stored building records of the loaded blocks.
    std::vector<InstanceObjData> Stored() {
        std::unordered_map<uint64_t, int64_t> versions;
        WorldData* d = main->DynamicWorld()->WorldData();
        return d->FindViewInstanceObjects(d->LoadAABB(), ObjectBlockType::Build, versions);
    }
    std::optional<InstanceObjData> StoredAt(int4 box) {
        for (const InstanceObjData& o : Stored())
            if (o.data.aabb == box) return o;
        return std::nullopt;
    }
    void SelectHouseA() {
        Tap(ScreenOf(Centre(kHouseA)));
        ASSERT_TRUE(edit->Selected());
        ASSERT_EQ(EditBox(), kHouseA);
    }
    // Opens the locked zone over a cell so buildings may stand there, saved
    // so that a cancelled edit keeps it open.
    void Unlock(int2 cell) {
        ASSERT_TRUE(Op().DebugForceForbiddenZoneUnlock(cell));
        Op().ApplyAutoSavePersistentChangeBlockInFrameEnd();
        Touches(2);
        ASSERT_TRUE(main->DynamicWorld()->WorldData()->ChangeBlockIds().empty());
    }

    IsoEditController* edit = nullptr;
    engine::TouchScript touches;
    std::vector<uint32_t> events, observers;
    std::vector<ModifyData> submitted;
    std::vector<bool> switches;
    std::vector<EditError> terrainErrors;
};

}  // namespace home::edit_testing
