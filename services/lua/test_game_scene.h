#pragma once
// A scene component for trying a level straight from the scripts: when
// enterGame is set, starting the component loads the Lua level scene module
// and runs its LoadAsync.

#include "engine/component.h"

namespace Services {

class TestGameScene : public engine::Component {
public:
    // The component kind "TestGameScene" with its field "enterGame" (once).
    static void RegisterKind();
    bool enterGame = false;
    void Start() override;
};

}  // namespace Services
