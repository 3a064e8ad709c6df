/*
 * Checks the wallpaper swap at two levels: first with fake sources that count loads and track
 * unreleased requests, then with the real style table and bundle loader wired in through
 * WallInstanceObject. Both tests show one good style, feed the controller ids that fail at
 * different steps, and expect the earlier look and id to survive.
 */
#include "home/render/wallpaper_style_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/game_object.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/testing/engine_fixture.h"
#include "home/render/wall_instance_object.h"
#include "home/tables/wallpaper_style_manager.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace wallpaper_style_controller_test {

// Fake sources keyed by id: 9 has no path, 7 has a path but no request, 8 gives a request without
// a material, and other ids load. `loads` counts loader calls, failed ones included; `held` lists
// the requests not yet released.
class Wallpaper : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wall = engine::GameObject::Create("Wall");
        controller = wall->AddComponent<WallpaperStyleController>();
        renderer = wall->AddComponent<engine::MeshRenderer>();
        controller->wallpaperRenderers = {renderer};
        controller->SetSources(
            [](int32_t id) -> std::optional<std::string> {
                if (id == 9) return std::nullopt;  // no row
                return "Assets/AX/WH/Mnw_01/Paper_" + std::to_string(id) + ".mat";
            },
            [this](const std::string& path) -> std::optional<WallpaperStyleController::MaterialRequest> {
                ++loads;
                if (path.find("Paper_7") != std::string::npos) return std::nullopt;  // no request
                // Entered before the material is decided, so Paper_8 counts as held until the
                // controller releases it.
                held.insert(path);
                WallpaperStyleController::MaterialRequest r;
                if (path.find("Paper_8") == std::string::npos) r.material = std::make_shared<engine::Material>(path);
                r.release = [this, path] { held.erase(path); };
                return r;
            });
    }
    engine::GameObject* wall = nullptr;
    WallpaperStyleController* controller = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    std::set<std::string> held;
    int loads = 0;
};

TEST_F(Wallpaper, AThenBHoldsOnlyBsRequestAndFailuresKeepTheLook) {
    controller->ChangeWallpaper(1);
    controller->ChangeWallpaper(1);  // the style shown: no second load
    EXPECT_EQ(loads, 1);
    controller->ChangeWallpaper(2);
    // Paper_1 left the set when Paper_2 took its place; both were held for a moment, as the old
    // request is released last.
    EXPECT_EQ(held, (std::set<std::string>{"Assets/AX/WH/Mnw_01/Paper_2.mat"}));
    EXPECT_EQ(renderer->sharedMaterial()->name, "Assets/AX/WH/Mnw_01/Paper_2.mat");
    EXPECT_EQ(controller->CurWallpaperId(), 2);
    // No row, no request, not a material (released): the wall keeps B.
    for (int32_t id : {9, 7, 8}) controller->ChangeWallpaper(id);
    EXPECT_EQ(controller->CurWallpaperId(), 2);
    // Paper_8 would still be listed here if its request had not been given back.
    EXPECT_EQ(held, (std::set<std::string>{"Assets/AX/WH/Mnw_01/Paper_2.mat"}));
    EXPECT_EQ(renderer->sharedMaterial()->name, "Assets/AX/WH/Mnw_01/Paper_2.mat");
    // The held request goes with the component.
    engine::Object::DestroyImmediate(wall);
    EXPECT_TRUE(held.empty());
}

class ContentWallpaper : public AssetBundleMgr::testing::RequestsTest {};

// The table has rows 3, 4 and 5, while the bundle holds only Paper3 as a material and Plain as
// text. So 4 fails on the asset kind, 5 on the missing asset and 6 on the missing row.
TEST_F(ContentWallpaper, StylesFromTheTableAndMaterialsFromTheBundles) {
    package.AddBundle("walls", std::vector<std::tuple<std::string, std::string, std::string>>{
                                   {"Assets/AX/WH/Mnw_01/Paper3.mat", "material", "{}"},
                                   {"Assets/AX/WH/Mnw_01/Plain.mat", "text", "not a material"}});
    Open();
    tables::testing::TableFolder folder;
    folder.Put(WallpaperStyleManager::TableName,
               tables::samples::Wallpapers({{3, "Paper3"}, {4, "Plain"}, {5, "Missing"}}));
    WallpaperStyleManager styles(folder.manager);
    WallInstanceObject::UseContentSources(&styles);
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    auto* controller = wall->AddComponent<WallpaperStyleController>();
    auto* renderer = wall->AddComponent<engine::MeshRenderer>();
    // A starting material with another name, so that finding Paper3 later proves the swap
    // happened.
    renderer->SetSharedMaterial(std::make_shared<engine::Material>("Wall/Default"));
    controller->wallpaperRenderers = {renderer};
    controller->SetSources(WallInstanceObject::DefaultPathOf, WallInstanceObject::DefaultLoader);
    controller->ChangeWallpaper(3);
    EXPECT_EQ(controller->CurWallpaperId(), 3);
    EXPECT_TRUE(controller->HoldsRequest());
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_NE(renderer->sharedMaterial()->name.find("Paper3"), std::string::npos);
    // Not a material, not in any bundle, not in the table: the wall keeps its paper.
    for (int32_t id : {4, 5, 6}) controller->ChangeWallpaper(id);
    EXPECT_EQ(controller->CurWallpaperId(), 3);
    EXPECT_NE(renderer->sharedMaterial()->name.find("Paper3"), std::string::npos);
    // Calls the loader directly, since ChangeWallpaper hides which way a load failed. Either
    // outcome is accepted: no request, or a request with a null material that must be released
    // here.
    for (const char* path : {"Assets/AX/WH/Mnw_01/Plain.mat", "Assets/AX/WH/Mnw_01/Missing.mat"}) {
        const auto none = WallInstanceObject::LoadContentMaterial(path);
        if (!none) continue;  // no request at all
        EXPECT_EQ(none->material, nullptr) << path;
        none->release();
    }
    // The wall goes while `styles` still exists, since its controller holds a path source that
    // points to that local table.
    engine::Object::DestroyImmediate(wall);
    // The default path source is static and would otherwise carry the pointer to `styles` past the
    // end of this test.
    WallInstanceObject::UseContentSources(nullptr);
}

}  // namespace wallpaper_style_controller_test
}  // namespace
}  // namespace home
