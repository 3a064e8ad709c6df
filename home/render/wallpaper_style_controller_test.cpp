#include "home/render/wallpaper_style_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"

namespace home {
namespace {
namespace wallpaper_style_controller_test {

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
    EXPECT_EQ(held, (std::set<std::string>{"Assets/AX/WH/Mnw_01/Paper_2.mat"}));
    EXPECT_EQ(renderer->sharedMaterial()->name, "Assets/AX/WH/Mnw_01/Paper_2.mat");
    EXPECT_EQ(controller->CurWallpaperId(), 2);
    // No row, no request, not a material (released): the wall keeps B.
    for (int32_t id : {9, 7, 8}) controller->ChangeWallpaper(id);
    EXPECT_EQ(controller->CurWallpaperId(), 2);
    EXPECT_EQ(held, (std::set<std::string>{"Assets/AX/WH/Mnw_01/Paper_2.mat"}));
    EXPECT_EQ(renderer->sharedMaterial()->name, "Assets/AX/WH/Mnw_01/Paper_2.mat");
    // The held request goes with the component.
    engine::Object::DestroyImmediate(wall);
    EXPECT_TRUE(held.empty());
}

}  // namespace wallpaper_style_controller_test
}  // namespace
}  // namespace home
