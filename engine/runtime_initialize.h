#pragma once
// Start-up methods of plug-in bindings, run once per run at their point of
// the start: BeforeSceneLoad before the first scene's objects are built,
// AfterSceneLoad once they are. The host runs each point at its place; the
// first frame runs any point not run yet. Main thread only.

#include <functional>

namespace engine {

enum class RuntimeInitializeLoadType { AfterSceneLoad = 0, BeforeSceneLoad = 1 };

class RuntimeInitialize {
public:
    // A method added after its point ran is not run in this run.
    static void Add(RuntimeInitializeLoadType when, std::function<void()> method);
    // Runs the point's methods in the order added; only the first call of a run does anything.
    static void Run(RuntimeInitializeLoadType when);
    static bool HasRun(RuntimeInitializeLoadType when);
    // Forgets the methods and that any point ran.
    static void ResetForTests();
};

}  // namespace engine
