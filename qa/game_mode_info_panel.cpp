/*
 * Builds a small tree of engine objects once, then rewrites just its texts and active flags. The
 * constructor puts one panel under a root canvas, and Refresh copies a GameModeInfo into the
 * labels there. The stored pointers lead into the tree under root_, so they are valid only while
 * it lives.
 */
#include "qa/game_mode_info_panel.h"

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"

namespace Core::QA {

namespace {

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::RectTransform>();
    return go;
}

engine::Text* Label(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::Text>();
}

}  // namespace

GameModeInfoPanel::GameModeInfoPanel() {
    root_ = engine::GameObject::Create("TestGameCanvas");
    root_->AddComponent<engine::RectTransform>();
    root_->AddComponent<engine::Canvas>();
    root_->AddComponent<engine::CanvasScaler>();
    engine::GameObject* panel = Child(root_, "GameModeInfo");
    level_ = Label(panel, "levelText");
    state_ = Label(panel, "stateText");
    step_ = Label(panel, "stepText");
    for (int i = 0; i < GameModeInfo::Slots; ++i) {
        // Slot 0 becomes target1 with the label target1Text below it; tree dumps are searched by
        // these names.
        slots_[i] = Child(panel, "target" + std::to_string(i + 1));
        slotTexts_[i] = Label(slots_[i], "target" + std::to_string(i + 1) + "Text");
    }
    Refresh(0, GameModeInfo{});
}

// Destroyed at once, so that a dump taken right afterwards no longer finds the canvas.
GameModeInfoPanel::~GameModeInfoPanel() { engine::Object::DestroyImmediate(root_); }

void GameModeInfoPanel::Refresh(int32_t level, const GameModeInfo& info) {
    level_->text = level > 0 ? "Level " + std::to_string(level) : std::string();
    state_->text = info.stateText;
    step_->text = info.stepText;
    for (int i = 0; i < GameModeInfo::Slots; ++i) {
        slots_[i]->SetActive(info.targets[i].shown);
        slotTexts_[i]->text = info.targets[i].text;
    }
}

}  // namespace Core::QA
