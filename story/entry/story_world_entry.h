#pragma once
// The story world as the game builds it: the world switch's entry. Install
// sets, once per process, every hook, callback, component kind and Lua
// binding installer the story world and the story layers use (the task
// manager's host services, the cut-scene player, the character factory and
// behaviour hooks, the save files, the sign's texts, the worlds table);
// AttachWorld gives a world behaviour its services before it switches.
// Programs call both and add only what is their own; a test that needs
// another behaviour replaces a hook after Install.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Lua {
class Env;
}
namespace config {
class FlatbufferObjManager;
}
namespace engine {
class Transform;
}
namespace storyworld {
class HomeClickMgr;
class IsometricWorld;
class SectionInfoManager;
class TableBatchNpcData;
struct IsometricWorldNavigation;
}  // namespace storyworld

namespace story {

// One thing the entry installs, by name, and whether it is in place now.
struct StoryWorldWiringItem {
    std::string name;
    bool set = false;
};

struct StoryWorldWiring {
    std::vector<StoryWorldWiringItem> items;
    // Every item in place.
    bool AllSet() const;
    // Null when the entry installs nothing of that name.
    const StoryWorldWiringItem* Find(const std::string& name) const;
    // {"wiring":[{"name":...,"set":...},...]} on one line.
    std::string ToJsonLine() const;
};

class StoryWorldEntry {
public:
    struct Options {
        // The one-click build's download of a task's content.
        std::function<void()> startDownload;
        // The save database reads each stored archive as a file at its path
        // (hosts without the file manager's archive access).
        bool archiveFiles = false;
    };

    // The process-wide part; a second call installs again (with the new options).
    static void Install(Options options);
    // Takes back the hooks Install set (the component kinds and the save
    // files' reader stay), for a host that ends its story world.
    static void Uninstall();
    // The story layers' Lua classes, into one machine. Install also offers
    // them to every machine the Lua manager makes.
    static void InstallBindings(Lua::Env& lua);

    // What a world behaviour needs from its host before it switches.
    struct WorldParts {
        config::FlatbufferObjManager* tables = nullptr;
        storyworld::SectionInfoManager* sections = nullptr;
        storyworld::HomeClickMgr* clicks = nullptr;
        // The character tables of the world switched to (none: no characters).
        std::function<storyworld::TableBatchNpcData*(int32_t worldId)> npcTable;
        std::function<engine::Transform*()> npcRoot;
    };
    // The world services of a switch: tables, sections, clicks, each world's
    // area location and navigation tables (the worlds table's row where it
    // has one), the characters' tables and root.
    static void AttachWorld(storyworld::IsometricWorld& world, WorldParts parts);

    // A world's area configuration and navigation tables when the worlds
    // table has no row for it: named as the content's bake names them.
    static std::string DefaultAreaLocation(int32_t worldId);
    static storyworld::IsometricWorldNavigation DefaultNavigation(int32_t worldId);

    // Each hook, callback and service the entry installs, with whether it is
    // set now; the world's services are read from the current world behaviour
    // (unset while there is none).
    static StoryWorldWiring Wiring();
};

}  // namespace story
