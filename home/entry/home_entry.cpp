/*
 * Connects the home to its Lua environment, its shell and the process-wide hooks, and takes the
 * hooks down again at the end. The constructor installs the content kinds and bindings first, then
 * the hooks; LoadScripts afterwards runs the data script in that same environment and gives the
 * scene loader its source. SetSceneWorld decides which world the operator binding and the features
 * work on. The destructor destroys the scenes before it clears the hooks they use, and Wiring
 * reports which pieces are in place.
 */
#include "home/entry/home_entry.h"


#include <stdexcept>

#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/log_console.h"
#include "home/edit/iso_edit_bindings.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_kinds.h"
#include "home/features/feature_kinds.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/home_feature_host.h"
#include "home/features/monopoly_manager.h"
#include "home/render/render_kinds.h"
#include "home/render/wall_instance_object.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_draw_parts.h"
#include "home/scene_world/scene_kinds.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_manager_bindings.h"
#include "home/scene_world/scene_world_operator_bindings.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/iso_world_recorder_bindings.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/motion/fly_path_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

// The manager is fetched at each use, so the lambdas below hold no pointer to it.
SceneWorldManager& Manager() { return *Global::Singleton::GetInstance<SceneWorldManager>(); }

std::function<void(Lua::Env&)>& ScreenBindings() {
    static std::function<void(Lua::Env&)> install;
    return install;
}

}  // namespace

// Must be called before a HomeEntry is constructed: the constructor runs the installer once, and a
// later change does not reach an entry that already exists.
void HomeEntry::SetScreenBindings(std::function<void(Lua::Env&)> install) { ScreenBindings() = std::move(install); }

void HomeEntry::RegisterKinds() {
    RegisterTerrainComponentKinds();
    RegisterIsoComponentKinds();
    RegisterRenderComponentKinds();
    RegisterFeatureComponentKinds();
    RegisterSceneComponentKinds();
}

// The shell is held by reference and used again in Wiring and in the destructor, so it must
// outlive this object.
HomeEntry::HomeEntry(IHomeShell& shell) : _shell(shell) {
    // Block records decode their terrain and wall payloads into the home's
    // own objects; the content kinds go in before any home bundle is read,
    // as its templates name them.
    InstallHomeExtendDataCreator();
    RegisterKinds();

    NewHomeSystemDataManager::InstallBindings(_env);
    InstallSceneWorldManagerBindings(_env);
    // The world is looked up at each call. One given to SetSceneWorld wins, then the manager's
    // current world, and with neither the binding gets null.
    InstallSceneWorldOperatorBindings(_env, [this]() -> SceneWorldOperator* {
        if (_sceneWorld != nullptr) return _sceneWorld->Operator();
        IsometricSceneBase* current = Manager().GetCurrentWorld();
        return current != nullptr ? current->DynamicWorldOperator() : nullptr;
    });
    // The edit modes of the shown home, looked up at each call.
    InstallIsoEditBindings(_env, []() -> IsoEditController* {
        SceneWorldController* c = Manager().GetSceneWorldController();
        return c != nullptr ? c->gameObject()->GetComponent<IsoEditController>() : nullptr;
    });
    InstallFeatureUtilsBindings(_env);
    InstallIsoWorldRecorderBindings(_env);
    // Scripts get only true or false; the loader's message goes to the log. An empty message means
    // the scene loaded.
    Lua::Class<HomeSceneLoader>(_env, "HomeScene").Static("Load", [this](std::string path) {
        const std::string error = _scenes.Load(path);
        if (!error.empty()) engine::LogConsole::Write(engine::LogType::Error, "HomeScene.Load: " + error);
        return error.empty();
    });
    _shell.InstallShellBindings(_env);
    // The installer is optional and runs after the shell's bindings, in the same environment.
    if (ScreenBindings()) ScreenBindings()(_env);

    // Walls show the style table's wallpaper materials from the bundles; the
    // table is read at the first wallpaper shown.
    WallInstanceObject::DefaultPathOf = [](int32_t wallpaperId) {
        return Manager().GetWallpaperStyleManager()->MaterialPath(wallpaperId);
    };
    WallInstanceObject::DefaultLoader = &WallInstanceObject::LoadContentMaterial;

    // The host is a pointer to this object's own member, so the destructor has to install null
    // before the member goes away.
    IHomeFeatureHost::Install(&_features);
    InstallHomeFeatureAdapters();
    _shell.InstallEditSlots();
    SetCurrentIsoWorldSwitcher(_shell.WorldSwitcher());

    // The edit journal runs from the start; its file closes at quit.
    IsoWorldRecorder::SetEnabled(true);
    // The callback captures nothing of this object; the returned id is kept so that the destructor
    // can take the observer out.
    _quitObserver = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::ApplicationQuit, [](Core::Event::GameEvent&) { IsoWorldRecorder::CloseJournalFile(); });
}

HomeEntry::~HomeEntry() {
    // The scenes go first: their camera controllers still call the switcher.
    _scenes.Destroy();
    // This object exists only if SceneWorldEditController was called.
    if (_editObject != nullptr) engine::Object::DestroyImmediate(_editObject);
    Core::Event::EventManager::Instance()->UnRegisterObserver(_quitObserver);
    // The quit event may not have come before this point, so the journal file is closed here too.
    IsoWorldRecorder::CloseJournalFile();
    // From here on the static hooks set in the constructor are cleared, as they would otherwise
    // outlive the shell's switcher and the feature host they point to.
    SetCurrentIsoWorldSwitcher(nullptr);
    MonopolyManager::Instance().SetRoom(nullptr);
    MonopolyManager::Instance().Dispose();
    _shell.RemoveEditSlots();
    FuncDataAdapterManager::SetAdapterMaker(nullptr);
    WallInstanceObject::DefaultPathOf = nullptr;
    WallInstanceObject::DefaultLoader = nullptr;
    IHomeFeatureHost::Install(nullptr);
    TerrainConfigAsset::Destroy();
}

// The data root is set before the journal is switched. UseOpenDataFolder alone switches the
// journal and leaves the root as it is.
void HomeEntry::OpenDataFolder(const std::string& folder) {
    engine::Application::SetDataRoot(folder);
    UseOpenDataFolder();
}

void HomeEntry::UseOpenDataFolder() { IsoWorldRecorder::UsePersistentJournal(); }

// Returns an empty string on success, else a message with the path. A failure does not undo the
// steps before it: if the bridge does not bind, the script has still run, _scriptsLoaded is true
// and the scene source is set.
std::string HomeEntry::LoadScripts(const std::string& assets) {
    const std::string path = assets + "/" + kDataScript;
    std::string text;
    if (!engine::FileReader::ReadAll(path, text)) return "cannot read " + path;
    try {
        // Script errors arrive as exceptions and are turned into the returned text, so a broken
        // script does not throw past this method. The second argument names the chunk in Lua's
        // messages.
        _env.DoString(text, "new_home_data_manager.lua");
    } catch (const std::exception& e) {
        return path + ": " + e.what();
    }
    // Init works on the environment the script has just filled, so it has to follow DoString.
    if (!NewHomeSystemDataManager::Instance().Init(_env)) return path + ": no data manager";
    _scriptsLoaded = true;
    _scenes.SetSource(assets, &NewHomeSystemDataManager::Instance());
    // The harvested crops fly the content's curves: the ones its tables list
    // are loaded now, from the home's own content, before the first harvest.
    (void)Global::Singleton::GetInstance<Core::FlyPathManager>()->PreLoadFlyPathData();
    // The board's bridge, where the scripts publish one.
    const auto bridge = _env.Global().TryGet<Lua::LuaTable>(std::string("MonopolyBridge"));
    // The bridge is optional: without the table loading still succeeds and _bridgeBound stays
    // false. A table that is present but fails to bind is an error.
    if (bridge && bridge->IsValid()) {
        if (!MonopolyManager::Instance().BindBridge(_env)) return path + ": the board's bridge did not bind";
        _bridgeBound = true;
    }
    return {};
}

// Passing null sends the operator binding back to the manager's current world.
void HomeEntry::SetSceneWorld(SceneWorld* world) {
    _sceneWorld = world;
    _features.SetMainWorld(world);
}

IsoEditController* HomeEntry::AddEditController(SceneWorldController& controller, IsometricSceneBase& scene) {
    auto* edit = controller.gameObject()->GetComponent<IsoEditController>();
    // A controller already on the object is used again, so repeated calls attach and initialise
    // the same component and do not stack a second one.
    if (edit == nullptr) edit = controller.gameObject()->AddComponent<IsoEditController>();
    edit->Attach(&controller);
    edit->Init(scene.CameraController, &scene, true);
    edit->DisActive(false);
    return edit;
}

IsoEditController* HomeEntry::SceneWorldEditController() {
    // Made at the first call and returned by later ones. It sits on an object of its own, apart
    // from the controllers AddEditController places on a scene controller, and lives until the
    // destructor.
    if (_editObject == nullptr) {
        _editObject = engine::GameObject::Create("IsoEditController");
        _editObject->AddComponent<IsoEditController>();
    }
    return _editObject->GetComponent<IsoEditController>();
}

// A class counts as present when the global CS table holds a table under its name. If CS itself is
// absent the answer is false, not an error.
bool HomeEntry::HasScriptClass(const char* name) const {
    const auto cs = _env.Global().TryGet<Lua::LuaTable>(std::string("CS"));
    return cs && cs->IsValid() && cs->TryGet<Lua::LuaTable>(std::string(name)).has_value();
}

// Builds the report afresh at each call, so rows can change as scripts load or hooks are replaced.
// A new installation step needs a row here to show up in it.
HomeWiring HomeEntry::Wiring() const {
    HomeWiring w;
    w.Add("RegisterTerrainComponentKinds", TerrainComponentKindsRegistered());
    w.Add("RegisterIsoComponentKinds", IsoComponentKindsRegistered());
    w.Add("RegisterRenderComponentKinds", RenderComponentKindsRegistered());
    w.Add("RegisterFeatureComponentKinds", FeatureComponentKindsRegistered());
    w.Add("RegisterSceneComponentKinds", SceneComponentKindsRegistered());
    w.Add("InstallHomeExtendDataCreator", HomeExtendDataCreatorInstalled());
    auto cs = [this](const char* name) { return HasScriptClass(name); };
    // Where one installer publishes several classes, the row holds only if each class named here
    // is found.
    w.Add("NewHomeSystemDataManager.InstallBindings",
          cs("NewHomeSystemDataManager") && cs("HomeSaveDataStruct") && cs("BuildObjectDetailStruct"));
    w.Add("InstallSceneWorldManagerBindings", cs("SceneWorldManager"));
    w.Add("InstallSceneWorldOperatorBindings", cs("SceneWorldOperator"));
    w.Add("InstallIsoEditBindings", cs("IsoEditController"));
    w.Add("InstallFeatureUtilsBindings", cs("SubsystemUtils") && cs("FarmingUtils"));
    w.Add("InstallIsoWorldRecorderBindings", cs("IsoWorldRecorder"));
    w.Add("HomeSceneLoader", cs("HomeScene"));
    w.Add("HomeEntry.ScreenBindings", cs("FarmSeedItem") && cs("MonopolyPieceCatCom"));
    w.Add("SceneDrawPartsMaker", HasSceneDrawPartsMaker());
    w.Add("IsoWorldRecorder", IsoWorldRecorder::Enabled());
    w.Add("WallInstanceObject.DefaultLoader", static_cast<bool>(WallInstanceObject::DefaultLoader));
    // Addresses are compared, so a host installed by another object does not count as this
    // entry's.
    w.Add("IHomeFeatureHost", &IHomeFeatureHost::Current() == &_features);
    w.Add("InstallHomeFeatureAdapters", HomeFeatureAdaptersInstalled());
    w.Add("IIsoWorldSwitcher", _shell.WorldSwitcher() != nullptr);
    w.Add("NewHomeSystemDataManager.Init", _scriptsLoaded);
    // This is also false when the scripts publish no bridge, even though LoadScripts succeeded.
    w.Add("MonopolyManager.BindBridge", _bridgeBound);
    // GetInstance is reached only once the instance is known to exist, so a report taken before
    // LoadScripts does not ask for one.
    w.Add("FlyPathManager", Global::Singleton::IsCreateInstance<Core::FlyPathManager>() &&
                                Global::Singleton::GetInstance<Core::FlyPathManager>()->IsInitialized());
    // The services step on the engine's frames (HomeFrame, or the boot's hook).
    w.Add("EngineHook", Global::EngineHook::IsInstalled());
    // The shell adds its own rows last, after those of the home.
    _shell.Wiring(w);
    return w;
}

}  // namespace home
