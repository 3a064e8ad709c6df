#pragma once
// The story world's services that the entry makes and keeps itself: the
// content modules' answers for the world's furniture, the worlds table, and
// the task tables of each world a behaviour switches to.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Object;
}
namespace config {
class FlatbufferObjManager;
}
namespace storyworld {
class CoverWorldHost;
class HomeClickMgr;
class IsometricWorld;
class TaskTableManager;
}  // namespace storyworld

namespace story {

class StoryWorldServices {
public:
    // The content module manager answers which areas and solo furniture are
    // on the device (none yet, or no module table: everything is).
    static void InstallContentModules();
    static void UninstallContentModules();
    // The furniture blink over the story world current at each step.
    static void InstallTwinkle();
    static void UninstallTwinkle();
    // The cut-scenes' world-building clips over the story world current at each step.
    static void InstallAnimationWorld();
    static void UninstallAnimationWorld();
    // The cut-scenes' exposed names answer to the scene objects of that name
    // or path (inactive ones too: a control clip shows what it controls).
    static void InstallSceneReferences();
    static void UninstallSceneReferences();
    static engine::Object* FindSceneObject(const std::string& nameOrPath);

    // The world's furniture covers, kept as long as the process (the world
    // binds them to each scene table it loads); taps route through the
    // world's click manager when it has one.
    static storyworld::CoverWorldHost* CoversOf(storyworld::IsometricWorld& world, storyworld::HomeClickMgr* clicks);

    // Loads the worlds table ("Worlds.bin") through the tables given once,
    // on the first switch that asks; a missing table stays unloaded.
    static void UseWorldsTable(storyworld::IsometricWorld& world, config::FlatbufferObjManager* tables);
    // Whether the worlds table is loaded (its rows then name every world).
    static bool WorldsTableLoaded();

    // The task tables of the world switched to: the home switcher's when it
    // holds them, else loaded once from the tables and kept by the world's
    // services. `current` answers the world switched to (-1: none).
    static std::function<storyworld::TaskTableManager*()> TaskTables(
        config::FlatbufferObjManager* tables, std::function<int32_t()> current,
        std::function<storyworld::TaskTableManager*(int32_t worldId)> switcherTable);
};

}  // namespace story
