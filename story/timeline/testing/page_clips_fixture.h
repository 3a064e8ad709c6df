#pragma once
// Test support for the clips that hand the screen to a page: a cut-scene
// fixture whose package also holds pictures and object templates under the
// keys the clips name, an event bus that keeps every event raised, a main
// camera rendered each frame (for captures) and a settable share A/B value.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/png.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "runtime/core/event_manager.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/testing/no_ab_test_logic.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story::testing {

// The scripts' A/B answers: only the share group matters here.
struct ShareAb : Core::testing::NoAbTestLogic {
    Core::OptText share;
    Core::OptText GetShareDataType() override { return share; }
};

inline std::string PagePng() {
    const std::vector<uint8_t> rgba(2 * 2 * 4, 200);
    std::vector<uint8_t> png;
    engine::EncodePng(rgba.data(), 2, 2, png);
    return std::string(png.begin(), png.end());
}

class PageClipsTest : public CutsceneTest {
protected:
    void SetUp() override {
        std::vector<std::tuple<std::string, std::string, std::string>> assets;
        for (const char* picture : {"Pella_x", "Osrik_y", "Page_Picture", "Phone_Picture"})
            assets.emplace_back(picture, "texture", PagePng());
        for (const char* tree : {"Icon_A", "Ill_Garden", "Letter_Template.prefab"})
            assets.emplace_back(tree, engine::AssetBundle::kTemplateKind, std::string(R"({"name": ")") + tree + "\"}");
        package.AddBundle("pages", assets);
        CutsceneTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        for (uint32_t id : {1015u, 1017u, 1018u, 1029u, 1032u, 1033u, 4013u})
            bus.RegisterObserver(id, [this](Core::Event::GameEvent& e) { events.push_back(e); });
        ab = std::make_shared<ShareAb>();
        Core::AbTestLogic::SetLuaResolver([a = ab] { return a; });
        engine::Screen::SetResolution(8, 6);
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(camera->gameObject());
        Core::AbTestLogic::SetLuaResolver(nullptr);
        CutsceneTest::TearDown();
        Core::Event::EventManager::Instance(nullptr);
    }
    // Frames of 1/30 s, the main camera rendered after each.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) {
            Tick(1.0f / 30);
            engine::RenderCamera(*camera);
        }
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& e : events) ids.push_back(e.ID());
        return ids;
    }
    const Core::Event::GameEvent* Last(uint32_t id) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->ID() == id) return &*it;
        return nullptr;
    }
    template <class T>
    static T Arg(const Core::Event::GameEvent& e, size_t i) {
        return std::any_cast<T>(e.Data().at(i));
    }
    double Time() { return Player().Director()->time; }

    Core::Event::EventManager bus;
    std::vector<Core::Event::GameEvent> events;
    std::shared_ptr<ShareAb> ab;
    engine::Camera* camera = nullptr;
};

}  // namespace story::testing
