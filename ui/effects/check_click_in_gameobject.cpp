/*
 * Decides on a new press whether the popup stays, from the inside flag that the pointer events
 * keep.
 */
#include "ui/effects/check_click_in_gameobject.h"

#include "engine/game_object.h"
#include "engine/input.h"

// Hiding may come without an exit event, so the inside flag is cleared here.
void CheckClickInGameobject::OnDisable() {
    _isEnterHandler = false;
    showIndex = -1;
}

void CheckClickInGameobject::Update() {
    const bool touchPress = engine::Input::touchCount() == 1 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (!engine::Input::GetKeyDown(engine::KeyCode::Mouse0) && !touchPress) return;
    // Replaces the default entirely: OnCloseHandle is not run, and inside presses count too.
    if (closeHandle) {
        closeHandle();
        return;
    }
    // An inside press leaves it active, yet OnCloseHandle runs either way.
    gameObject()->SetActive(_isEnterHandler);
    if (OnCloseHandle) OnCloseHandle();
}

bool CheckClickInGameobject::GetTouchIsClickSceneObject() {
    const engine::EventSystem* es = engine::EventSystem::current();
    const auto& touches = engine::Input::touches();
    if (!touches.empty()) {
        for (auto it = touches.rbegin(); it != touches.rend(); ++it)
            if (it->phase == engine::TouchPhase::Began && es && es->IsPointerOverGameObject(it->fingerId)) return true;
        // While touches exist the mouse is not consulted.
        return false;
    }
    return engine::Input::GetKeyDown(engine::KeyCode::Mouse0) && es && es->IsPointerOverGameObject(-1);
}
