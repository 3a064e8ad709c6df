#pragma once
// Test helpers (header only) for the item view components: named scene
// objects with sprite renderers, sprites by name, the active names of a set
// of objects, and a captured error log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/view/view_com_util.h"

namespace Core::view_testing {

inline SpritePtr Spr(std::string name) { return std::make_shared<engine::Sprite>(std::move(name)); }

inline std::string NameOf(const engine::SpriteRenderer* r) { return r != nullptr ? r->spriteName() : "<null>"; }

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
        root = engine::GameObject::Create("root");
    }
    void TearDown() override {
        Match3LogBridge::SetLogError(nullptr);
        engine::FrameDriver::Reset();
    }
    // A child of root (or of parent) with a sprite renderer, inactive when asked.
    engine::GameObject* Obj(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent((parent != nullptr ? parent : root)->transform(), false);
        go->AddComponent<engine::SpriteRenderer>();
        go->SetActive(active);
        return go;
    }
    engine::SpriteRenderer* Ren(const std::string& name) { return Obj(name)->GetComponent<engine::SpriteRenderer>(); }
    template <class Objects = std::vector<engine::GameObject*>>
    static std::vector<std::string> Active(const Objects& objs) {
        std::vector<std::string> out;
        for (auto* go : objs)
            if (go != nullptr && go->activeSelf()) out.push_back(go->name());
        return out;
    }

    engine::GameObject* root = nullptr;
    std::vector<std::string> errors;
};

}  // namespace Core::view_testing
