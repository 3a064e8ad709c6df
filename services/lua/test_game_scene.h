#pragma once
// A scene component for trying a level straight from the scripts: when
// enterGame is set, starting the component loads the Lua level scene module
// and runs its LoadAsync.

#include "engine/component.h"

namespace Services {

class TestGameScene : public engine::Component {
public:
    bool enterGame = false;
    void Start() override;
};

}  // namespace Services
