#pragma once
// The house number plate of the first area: a tap asks the scripts to open
// the home name editor (event 4012, unless a main task's cut-scene plays),
// and the player's home name is written onto the plate's text components.
// A registry service; main thread only.

#include <cstdint>
#include <string>

#include "runtime/core/singleton_instance_base.h"

namespace Lua {
class Env;
}

namespace storyworld {

class HouseNumberController final : public Global::SingletonInstanceBase {
public:
    // The plate is the style shown on node 13 of area 1.
    static constexpr int32_t PlateArea = 1;
    static constexpr int32_t PlateNode = 13;

    static HouseNumberController& Instance();

    void Init() override { _initialized = true; }
    void OnDestroy() override {}
    bool IsInitialized() const override { return _initialized; }

    // The fid is not used: there is one plate.
    void OpenHomeNameEditorUI(int64_t fid);
    // Nothing for an empty name, without a loaded story world, or while the
    // plate's node shows no style.
    void RefreshHomeName(const std::string& homeName);

private:
    bool _initialized = false;
};

// CS.HouseNumberController: Init, IsInitialized, OpenHomeNameEditorUI(fid),
// RefreshHomeName(name), all on the registry's one service.
void InstallHouseNumberBindings(Lua::Env& env);

}  // namespace storyworld
