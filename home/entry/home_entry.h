#pragma once
// The home as the game starts it, the scene world manager's start: the
// content kinds and block record decoders, the scripts' Lua surfaces (the
// data manager, the scene world manager and operator, the edit modes, the
// feature utilities), the feature host with the function buildings'
// adapters and the board's bridge, the world switcher, and, through the
// shell the layer above fills in, the edit mode's full pieces and the home
// features' classes. The home world's entry (storyworld::HomeWorldEntry)
// starts it for every program; a program adds only its own (its orders, its
// lines, its clock, its touches). Main thread only; one at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "home/entry/home_scene_loader.h"
#include "home/features/lua_home_feature_host.h"
#include "runtime/core/wiring_report.h"
#include "services/lua/binding/lua_env.h"

namespace engine {
class GameObject;
}

namespace home {

class IIsoWorldSwitcher;
class IsoEditController;
class IsometricSceneBase;
class SceneWorld;
class SceneWorldController;

// What the entry installed, by name, and whether it is set.
using HomeWiring = WiringReport;

// What the home asks of the home-side shell of the story world's features,
// which stands above the home: the edit mode's full pieces, the scripts'
// classes of those features and the switcher that moves the camera between
// the home's worlds.
class IHomeShell {
public:
    virtual ~IHomeShell() = default;
    virtual void InstallEditSlots() = 0;
    // Back to the home's least forms, before the tables they read go.
    virtual void RemoveEditSlots() = 0;
    virtual void InstallShellBindings(Lua::Env& env) = 0;
    virtual IIsoWorldSwitcher* WorldSwitcher() = 0;
    // The shell's own pieces, by name.
    virtual void Wiring(HomeWiring& out) const = 0;
};

class HomeEntry {
public:
    // The sample and game scripts' data manager, under the content folder.
    static constexpr const char* kDataScript = "scripts/new_home_data_manager.lua";

    // The Lua classes of the home screens' widgets, which stand above the
    // home: the world's entry gives their installer, run on the machine of
    // every entry made after (none: the screens' scripts find no widgets).
    static void SetScreenBindings(std::function<void(Lua::Env&)> install);
    // The component kinds the home's content names (terrain, objects,
    // renderers, features, the scene); every entry registers them.
    static void RegisterKinds();

    explicit HomeEntry(IHomeShell& shell);
    ~HomeEntry();
    HomeEntry(const HomeEntry&) = delete;
    HomeEntry& operator=(const HomeEntry&) = delete;

    Lua::Env& Env() { return _env; }
    LuaHomeFeatureHost& FeatureHost() { return _features; }

    // The player's data folder: the persistent files and the edit journal
    // ("IsoWorldRecorder.bytes" in its persistent files) go there.
    void OpenDataFolder(const std::string& folder);
    // For a host that set the data root itself (the client's boot): the edit
    // journal goes to its persistent files and the host's other folders (its
    // streaming assets) stay as it set them.
    void UseOpenDataFolder();
    // Loads the data manager's script of the content folder into the
    // scripts' machine and starts the data manager and the board's bridge on
    // it; the fly path service preloads the curves the home's tables list
    // (the tables and the package are the home's by then). Empty, or why not.
    std::string LoadScripts(const std::string& assets);
    // A scene world driven without a home scene around it: the scripts'
    // operator and the features' main world. Null: the home scene's own.
    void SetSceneWorld(SceneWorld* world);
    // The home scene the scripts load ("HomeScene.Load"), from the content
    // folder of LoadScripts, its blocks through the scripts' data manager
    // unless a program sets another source.
    HomeSceneLoader& Scenes() { return _scenes; }
    // The object edit controller of a shown scene, on the controller's
    // object, bound to the scene and switched on; its terrain edit
    // controller with it.
    IsoEditController* AddEditController(SceneWorldController& controller, IsometricSceneBase& scene);

    // The object edit controller of a scene world driven without a home scene
    // (the edit mode's storage list hands it the objects taken out), made on
    // the first ask and kept until the entry ends.
    IsoEditController* SceneWorldEditController();

    HomeWiring Wiring() const;
    // The scripts' CS table holds a class of that name.
    bool HasScriptClass(const char* name) const;

private:
    IHomeShell& _shell;
    Lua::Env _env;
    LuaHomeFeatureHost _features;
    SceneWorld* _sceneWorld = nullptr;
    bool _scriptsLoaded = false;
    bool _bridgeBound = false;
    uint32_t _quitObserver = 0;
    HomeSceneLoader _scenes;
    engine::GameObject* _editObject = nullptr;
};

}  // namespace home
