#pragma once
// The game's frame for a home run: the engine hook puts the services'
// registry on a persistent engine object, so each engine frame runs the
// runtime's step (every service's Update, the posted continuations, the
// coroutines) before the other components, as in the game, with the
// timers' and the queued events' steps the game's environment starts.
// Made before anything asks for a service (the registry's object is made at
// the first ask); under a boot that installed the hook already it leaves
// the hook and the boot's services as they are. Main thread only; one at a
// time.

namespace home {

class HomeFrame {
public:
    HomeFrame();
    // Uninstalls the hook when this frame installed it.
    ~HomeFrame();
    HomeFrame(const HomeFrame&) = delete;
    HomeFrame& operator=(const HomeFrame&) = delete;

    // Whether this frame installed the hook (false under a boot).
    bool InstalledHook() const { return _installed; }

    // One engine frame of that many seconds; the runtime's step runs inside.
    static void Run(float delta);

private:
    bool _installed = false;
};

}  // namespace home
