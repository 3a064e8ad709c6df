#pragma once
// Hooks the runtime onto the engine layer: the services read the engine's
// virtual clock, the registry lives on a persistent engine object named
// "Singleton" whose component forwards the engine's callbacks, and the back
// key comes from the engine's input.

#include "runtime/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Global {

class EngineHook {
public:
    // Main thread, once, before the first frame. Makes the calling thread the
    // main thread of async steps.
    static void Install();
    // Detaches the clock, the scene host and the back-key query again.
    static void Uninstall();
    static bool IsInstalled();
    // The engine object behind a handle of the registry; null for none, for
    // a destroyed object, and while the hook is not installed.
    static engine::GameObject* ObjectOf(const SceneObjectRef& ref);
};

}  // namespace Global
