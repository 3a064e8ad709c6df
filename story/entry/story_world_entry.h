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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "runtime/core/wiring_report.h"
#include "story/dialogs/dialog_screen.h"
#include "story/npc/npc_controller.h"

namespace Lua {
class Env;
}
namespace config {
class FlatbufferObjManager;
}
namespace engine {
class Camera;
class GameObject;
class Transform;
}
namespace tables {
class FunctionUnlockManager;
}
namespace storyworld {
class AreaTaskRecordManager;
class BaseCameraController;
class VirtualWorld;
class HomeClickMgr;
class IsometricWorld;
class SectionInfoManager;
class TableBatchNpcData;
struct IsometricWorldNavigation;
}  // namespace storyworld

namespace story {

class DialogModule;
class NpcControllerManager;

// What the entry installs, by name, and whether each is in place now.
using StoryWorldWiring = WiringReport;

class StoryWorldEntry {
public:
    struct Options {
        // The one-click build's download of a task's content; the content
        // manager's (AbDlcManager.StartDownload) when unset.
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
    // The component kinds the world's sections, furniture, attachments,
    // clicks, home scene and characters are built of (Install registers them;
    // each registration is idempotent).
    static void RegisterKinds();
    // The layers the tap router picks on, named as the game's project names
    // them (a name already given keeps its layer), and the furniture and
    // character layers made pickable for the touch gestures.
    static constexpr int kClickAreaLayer = 8, kClickFurnitureLayer = 9, kRoleLayer = 10;
    static void NameWorldLayers();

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
    // It also makes the world the one the activity furniture switches in,
    // for as long as it is the world behaviour's current world.
    static void AttachWorld(storyworld::IsometricWorld& world, WorldParts parts);
    // Takes back what AttachWorld gave the world's neighbours (the activity
    // furniture's world, the behaviour cut-scenes' root), before the world goes; another world attached
    // since is left as it is.
    static void DetachWorld(storyworld::IsometricWorld& world);

    // What a character manager made outside a world switch needs: the world
    // it stands in (whose task records are loaded from the tables) and the
    // root the behaviour cut-scenes' directors stand beside.
    struct CharacterParts {
        config::FlatbufferObjManager* tables = nullptr;
        int32_t worldId = 1;
        std::function<engine::Transform*()> worldRoot;
    };
    // The manager's task placement (its world and that world's task records)
    // and the behaviour manager's root; its cut-scenes load from the stored
    // folder when UseStoredCutscenes gave one. False when the world's task
    // records did not load: the characters stand at the origin.
    static bool AttachCharacters(NpcControllerManager& manager, CharacterParts parts);

    // What the world's characters ask of it: the path finder given (the
    // world's navigation maps), the walking speeds and the hand props read
    // from the tables, kept alive by the services. The character factory the
    // entry installs gives these to every manager a world makes.
    using PathFinder = std::function<std::optional<std::vector<engine::Vector2>>(engine::Vector2, engine::Vector2, int32_t)>;
    static NpcWorldServices CharacterServices(config::FlatbufferObjManager& tables, PathFinder findPath);

    // A host without the content package: the task and behaviour cut-scenes
    // read as stored timelines from the folder ("<name>.json", the name one
    // file name) and no cut-scene loads an asset pack. An empty folder puts
    // the package's loads back.
    static void UseStoredCutscenes(const std::string& folder);

    // What the home-side world switcher needs before it starts: the Lua
    // machine, the world tables (the task areas are read from them), the
    // home camera and its controller. A headless host may give its own
    // downloaded modules, UI texts and template loads (none: the game's).
    struct VirtualWorldParts {
        Lua::Env* lua = nullptr;
        config::FlatbufferObjManager* tables = nullptr;
        engine::Camera* camera = nullptr;
        storyworld::BaseCameraController* cameraController = nullptr;
        std::function<bool(const std::string&)> moduleDownloaded;
        std::function<std::string(int32_t, const std::vector<std::string>&)> uiText;
        std::function<void(const std::string& key, std::function<void(engine::GameObject*)> done)> instantiateTemplate;
        // The feature unlocks the new home's tip and analytics read (none: the game's, which the scripts load).
        tables::FunctionUnlockManager* unlocks = nullptr;
    };
    static void AttachVirtualWorld(storyworld::VirtualWorld& world, VirtualWorldParts parts);

    // What the home scene needs before it loads (ahead of its switcher): the
    // tables its camera reads, the click manager the home touches route to,
    // and, for a headless host, the loader of its templates (none: the game's).
    struct HomeSceneParts {
        config::FlatbufferObjManager* tables = nullptr;
        storyworld::HomeClickMgr* clicks = nullptr;
        std::function<void(const std::string& key, std::function<void(engine::GameObject*)> done)> loadTemplate;
    };
    static void AttachHomeScene(HomeSceneParts parts);
    // Takes back what AttachHomeScene set, once the home scene is gone.
    static void DetachHomeScene();

    // A world's area configuration and navigation tables when the worlds
    // table has no row for it: named as the content's bake names them.
    static std::string DefaultAreaLocation(int32_t worldId);
    static storyworld::IsometricWorldNavigation DefaultNavigation(int32_t worldId);

    // Each hook, callback and service the entry installs, with whether it is
    // set now; the world's services are read from the current world behaviour
    // and the characters' from the current character manager and the
    // behaviour manager, the switcher's from the one last attached (unset
    // while there is none).
    static StoryWorldWiring Wiring();

    // The dialog screen a dialog module's lines show on, as the game builds
    // it; the host hears what it says and taps it on.
    static std::unique_ptr<DialogScreen> OpenDialogScreen(DialogModule& module, DialogScreen::Hooks hooks = {});

    // Keeps the integer data files with unsaved changes (the furniture style
    // choices) in the save database, one legacy row per file keyed by the
    // file's type; the archive files the entry installs read them back from
    // there. False, keeping the changes pending, when the database is not
    // ready or a row did not write. `written` gets the database file once a
    // row of it was written and read back.
    static bool KeepDataFiles(std::vector<std::string>* written = nullptr);
};

}  // namespace story
