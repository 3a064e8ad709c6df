/*
 * Backs the scene's layer lookup with real objects. The constructor makes a root object and swaps
 * in a lookup that asks the one it found first and falls back to layer(), and the destructor puts
 * the former lookup back. The installed lambda holds this object's address, so the object has to
 * outlive every lookup made through it.
 */
#include "qa/level_scene_ui_layers.h"

#include <string>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/view/scene_ui_layers.h"

namespace Core::QA {

namespace {
// The engine's layer of interface objects.
constexpr int kUiObjectLayer = 5;
}  // namespace

LevelSceneUiLayers::LevelSceneUiLayers(engine::GameObject* sceneRoot) {
    engine::GameObject* root = engine::GameObject::Create(kRootName);
    root->SetLayer(kUiObjectLayer);
    if (sceneRoot != nullptr) root->transform()->SetParent(sceneRoot->transform(), false);
    root_ = root;
    // The interface kit's layers when it gives one, these otherwise.
    previous_ = SceneUiLayers::getLayer;
    SceneUiLayers::getLayer = [this](int32_t number) {
        if (previous_)
            if (engine::Transform* given = previous_(number)) return given;
        return layer(number);
    };
    installed_ = true;
}

LevelSceneUiLayers::~LevelSceneUiLayers() {
    if (installed_) SceneUiLayers::getLayer = previous_;
}

engine::Transform* LevelSceneUiLayers::layer(int32_t number) {
    engine::GameObject* root = root_.get();
    if (root == nullptr) return nullptr;
    // A new number gets an empty slot, so its object is made once and later calls return the same
    // transform.
    engine::ObjectRef<engine::GameObject>& slot = layers_[number];
    if (engine::GameObject* made = slot.get()) return made->transform();
    engine::GameObject* made = engine::GameObject::Create("Layer" + std::to_string(number));
    made->SetLayer(kUiObjectLayer);
    made->transform()->SetParent(root->transform(), false);
    slot = made;
    return made->transform();
}

}  // namespace Core::QA
