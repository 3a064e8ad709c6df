#pragma once
// Test support: a character object with the animator states its controller
// reads (layer 0 idle, turn and one-shot; the two hand layers).

#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"

namespace story::testing {

inline engine::Animator* AddNpcAnimator(engine::GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->AddState("Idle", 1.0f, 0, true);
    a->AddState("turn", 1.0f, 0);
    a->AddState("OnceActionTree", 1.0f, 0);
    a->AddState("LeftIdle", 1.0f, 1, true);
    a->AddState("Once_Left", 1.0f, 1);
    a->AddState("RightIdle", 1.0f, 2, true);
    a->AddState("Once_Right", 1.0f, 2);
    return a;
}

}  // namespace story::testing
