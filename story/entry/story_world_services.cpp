/*
 * Connects global hooks of the module, blinking and cut-scene code to whichever story world is
 * current, and supplies a world with its tables and covers. The adapters and hook lambdas ask
 * IsometricWorldBehavior::Instance() again at each call and cope with finding none, so they can
 * stay installed while worlds switch. Install and Uninstall calls form pairs over global state.
 * UseWorldsTable, TaskTables and CoversOf instead serve the world, or the source of world ids,
 * they are handed, and what the last two make is cached, by world id or by world object.
 */
#include "story/entry/story_world_services.h"

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/modules/ab_dlc_manager.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/runtime_table_hooks.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "runtime/core/singleton.h"
#include "runtime/core/world_config_table_instance.h"
#include "runtime/logging/debug.h"
#include "startup/config/app_config.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/effects/story_twinkle_world.h"
#include "ui/framework/ui_manager.h"

namespace story {

namespace {

// The module manager once it has its module table; before that (or in a host
// without one) every module counts as on the device.
AssetBundleMgr::AbDlcManager* ReadyModules() {
    // IsCreateInstance comes before GetInstance so that a mere question about modules does not
    // bring the manager into being.
    if (!Global::Singleton::IsCreateInstance<AssetBundleMgr::AbDlcManager>()) return nullptr;
    AssetBundleMgr::AbDlcManager* m = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>().get();
    return m->IsValid() ? m : nullptr;
}

// Both answers turn to true when ReadyModules gives null, so without a module table no furniture
// is held back as still to be downloaded. The manager is looked up at each call, so its answers
// take over as soon as its table is valid.
class ModuleManagerContent final : public storyworld::IContentModules {
public:
    bool IsAreaDownloaded(int32_t moduleId) override {
        AssetBundleMgr::AbDlcManager* m = ReadyModules();
        return !m || m->IsAreaDownloaded(moduleId);
    }
    bool HasModule(const std::string& name) override {
        AssetBundleMgr::AbDlcManager* m = ReadyModules();
        return !m || m->IsContainsModule(name);
    }
};

// Starts the load and looks at the task once, without waiting. Each failure ends in a log line, so
// the world switch that called this carries on; whether the table is usable is then told by
// WorldsTableLoaded.
void LoadWorldsTable() {
    auto worlds = Global::Singleton::GetInstance<Global::WorldConfigTableInstance>();
    const Framework::Tasks::Task<void> load = worlds->InitAsync();
    if (!load.IsCompleted()) {
        Debug::LogError("StoryWorldEntry: the worlds table is still loading; the switch goes on without it");
        return;
    }
    if (!load.IsFaulted()) return;
    // The task holds its failure as an exception pointer, and rethrowing it here is how the
    // message is got out for the log.
    try {
        std::rethrow_exception(load.Exception());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("StoryWorldEntry: the worlds table did not load: ") + e.what());
    }
}

// Each world's task tables, loaded on the first switch to it; a world whose
// tables do not load has none (its tasks change no furniture).
class WorldTaskTables {
public:
    explicit WorldTaskTables(config::FlatbufferObjManager* tables) : tables_(tables) {}
    // Dispose runs on each table before the map's unique_ptrs free them. Entries of worlds whose
    // load failed are null and are skipped.
    ~WorldTaskTables() {
        for (auto& entry : loaded_)
            if (entry.second) entry.second->Dispose();
    }
    WorldTaskTables(const WorldTaskTables&) = delete;
    WorldTaskTables& operator=(const WorldTaskTables&) = delete;

    storyworld::TaskTableManager* Get(int32_t worldId) {
        // A negative id means no world is switched to; it returns before the cache, so it leaves
        // no entry there.
        if (worldId < 0) return nullptr;
        auto it = loaded_.find(worldId);
        if (it != loaded_.end()) return it->second.get();
        // Without tables given, the shared instance is fetched at the time of the load, not when
        // this object is made.
        config::FlatbufferObjManager& tables = tables_ ? *tables_ : config::FlatbufferObjManager::Instance();
        auto table = std::make_unique<storyworld::TaskTableManager>(
            worldId, 0, storyworld::TaskAreaFactory::FromTables(tables), tables);
        storyworld::ISceneTableBatchLoading* loaders[] = {table.get()};
        // A batch that reports success is not enough: the table must also say it is initialized,
        // or it counts as failed.
        if (!storyworld::IsometricWorld::BatchLoadingTables(loaders) || !table->Initialized()) {
            Debug::LogWarning("StoryWorldEntry: world " + std::to_string(worldId) + " has no task tables");
            table->Dispose();
            table.reset();
        }
        // A failed load is stored as a null entry too. If world 7 has no tables, the first call
        // warns and stores null, and later calls for 7 find that entry and return null with no
        // second load or warning.
        return loaded_.emplace(worldId, std::move(table)).first->second.get();
    }

private:
    config::FlatbufferObjManager* tables_;
    std::map<int32_t, std::unique_ptr<storyworld::TaskTableManager>> loaded_;
};

// The blinking reads the story world current at each call: a world that
// switches or goes away is never read through an old scene.
class CurrentWorldTwinkle final : public ITwinkleStoryWorld {
public:
    // True exactly when the other reads would reach a world, since they go through the same
    // Current() check. During a switch it is false and they answer null, nullopt or 0.
    bool IsRunning() const override { return Current().has_value(); }
    ::TwinkleAttachment* GetTwinkleAttachment(int64_t fid, bool add) override {
        auto world = Current();
        return world ? world->GetTwinkleAttachment(fid, add) : nullptr;
    }
    std::optional<storyworld::FidStruct> GetFidStruct(int64_t fid) const override {
        auto world = Current();
        return world ? world->GetFidStruct(fid) : std::nullopt;
    }
    int64_t GetFnProperty(int32_t area, int32_t node, storyworld::FnPropertyType type) const override {
        auto world = Current();
        return world ? world->GetFnProperty(area, node, type) : 0;
    }
    // Needs just the world's scene data, not a finished switch as Current() does, so a listener
    // can be added while the world is still loading. The result 0 means nothing was added.
    int AddEndPatchLoadListener(std::function<void(int32_t)> listener) override {
        storyworld::IsometricWorld* w = storyworld::IsometricWorldBehavior::Instance();
        if (!w || !w->Data()) return 0;
        listenerData_ = w->Data();
        return w->Data()->AddEndPatchLoadListener(std::move(listener));
    }
    void RemoveEndPatchLoadListener(int id) override {
        // A listener goes back only to the scene data it was added to, while that is current.
        storyworld::IsometricWorld* w = storyworld::IsometricWorldBehavior::Instance();
        if (w && w->Data() && w->Data() == listenerData_) w->Data()->RemoveEndPatchLoadListener(id);
        listenerData_ = nullptr;
    }

private:
    // Wraps the world's parts by reference for the length of one call. All of them must exist and
    // the switch must have ended, because the wrapper is built from dereferenced pointers.
    static std::optional<StoryTwinkleWorld> Current() {
        storyworld::IsometricWorld* w = storyworld::IsometricWorldBehavior::Instance();
        if (!w || !w->SwitchWorldAsyncOK || !w->Scene() || !w->Data() || !w->SceneTable()) return std::nullopt;
        return StoryTwinkleWorld(*w->Scene(), *w->Data(), *w->SceneTable());
    }
    // Compared by address and never dereferenced, so it does no harm when the scene data it names
    // is already gone.
    const storyworld::IsometricSceneData* listenerData_ = nullptr;
};

// Has static lifetime because a raw pointer to it is installed; its address also tells
// UninstallTwinkle whether the installed world is this one.
CurrentWorldTwinkle gTwinkleWorld;

// The world-building clips of a cut-scene over the story world current at
// each step; with no world (or no scene) every step that needs one is skipped.
class CurrentAnimationWorld final : public IAnimationWorld {
public:
    storyworld::IFurnitureWorld* SceneData() override {
        storyworld::IsometricWorld* w = W();
        return w && w->Scene() ? w->Data() : nullptr;
    }
    // The area picks a row of the scene table, and that row's x is the number its nodes count
    // from. With x = 300 in row 2, area 2 and node 5 ask the scene for attachment 305. An area
    // outside the table gives null before Item is read.
    storyworld::Attachment* GetFssAttachment(int32_t area, int32_t node) override {
        storyworld::IsometricWorld* w = W();
        if (!w || !w->Scene() || !w->Data() || area < 0 || area >= w->Data()->SceneTableLength()) return nullptr;
        return w->Scene()->GetFssAttachment(w->Data()->Item(area).x + node);
    }
    storyworld::Attachment* GetFssAttachmentById(int64_t fid) override {
        storyworld::IsometricWorld* w = W();
        return w && w->Scene() ? w->Scene()->GetFssAttachmentById(fid) : nullptr;
    }
    storyworld::SliceTranslator* Translator() override {
        storyworld::IsometricWorld* w = W();
        return w && w->Scene() ? &w->Scene()->Translator() : nullptr;
    }
    bool HasSections() override { return Sections() != nullptr; }
    bool GetAndLoadSectionInfo(const std::string& key) override {
        return Sections() && Sections()->GetAndLoadSectionInfo(key) != nullptr;
    }
    void AddTempSectionInfo(const std::string& key) override {
        if (Sections()) Sections()->AddTempSectionInfo(key);
    }
    bool HasSectionInfoData(const std::string& key) override {
        return Sections() && Sections()->GetSectionInfoData(key) != nullptr;
    }
    engine::GameObject* InstantiateSectionPrefab(const std::string& key, storyworld::sections::ISectionAssetGetter* getter) override {
        storyworld::SectionInfoData* info = Sections() ? Sections()->GetSectionInfoData(key) : nullptr;
        return info ? info->InstantiateSectionPrefab(key, getter) : nullptr;
    }
    // The world's own cover host goes first, and the root host stands in when the world has none
    // or there is no world. Unlike the other steps, this one can therefore answer without a world.
    storyworld::UnsafeNewCoverManager* Covers() override {
        storyworld::IsometricWorld* w = W();
        storyworld::CoverWorldHost* host = w && w->services.covers ? w->services.covers : storyworld::CoverWorldHost::Root();
        return host ? host->coverManager : nullptr;
    }
    storyworld::OldFurnitureData* OldFurniture() override {
        storyworld::IsometricWorld* w = W();
        return w && w->CustomData() ? w->CustomData()->OldFurnitureData() : nullptr;
    }
    storyworld::ThreeInOneData* ThreeInOne() override {
        storyworld::IsometricWorld* w = W();
        return w ? w->ThreeInOne() : nullptr;
    }
    bool IsBranchRoom() override {
        storyworld::IsometricWorld* w = W();
        return w && w->IsBranchRoom();
    }

private:
    static storyworld::IsometricWorld* W() { return storyworld::IsometricWorldBehavior::Instance(); }
    static storyworld::SectionInfoManager* Sections() {
        storyworld::IsometricWorld* w = W();
        return w ? w->services.sections : nullptr;
    }
};

CurrentAnimationWorld gAnimationWorld;

}  // namespace

// The world pointer is set before GetInstance, so a control constructed by that call already has a
// world to read.
void StoryWorldServices::InstallTwinkle() {
    FurnitureTwinkleControl::World = &gTwinkleWorld;
    // Made once: it is then the highlights the choice and the gift previews blink through.
    Global::Singleton::GetInstance<FurnitureTwinkleControl>();
}

void StoryWorldServices::UninstallTwinkle() {
    // The pointer is cleared only while it is still this file's object, so a world installed by
    // someone else in the meantime stays.
    if (FurnitureTwinkleControl::World == &gTwinkleWorld) FurnitureTwinkleControl::World = nullptr;
    if (Global::Singleton::IsCreateInstance<FurnitureTwinkleControl>()) Global::Singleton::RemoveInstance<FurnitureTwinkleControl>();
    // A control not yet promoted to a live service stops being the highlights all the same.
    if (dynamic_cast<FurnitureTwinkleControl*>(storyworld::IFurnitureHighlights::Installed))
        storyworld::IFurnitureHighlights::Installed = nullptr;
}

void StoryWorldServices::InstallAnimationWorld() { AnimationWorld::Set(&gAnimationWorld); }

void StoryWorldServices::UninstallAnimationWorld() {
    // Another animation world set since the install is left in place.
    if (AnimationWorld::Get() == &gAnimationWorld) AnimationWorld::Set(nullptr);
}

void StoryWorldServices::InstallContentModules() {
    storyworld::SoloFurnitureDLCExtend::DlcManager = std::make_shared<ModuleManagerContent>();
    // The area status buttons follow the world shown: its id picks the
    // buttons handed to the manager, its switch and its chosen solo
    // furniture decide what each area waits for; they show once the
    // configuration is read and the home's view is up.
    AssetBundleMgr::AbDlcHooks h = AssetBundleMgr::AbDlcManager::GetHooks();
    // The hooks were copied out first and are put back whole by SetHooks at the end, so those not
    // assigned here keep their values.
    h.currentWorldId = [] {
        const storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        // No world shown: an id no area module has.
        return storyworld::IsometricWorldBehavior::Root() && world ? world->WorldId : -1;
    };
    h.worldSwitched = [] {
        const storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        return world && world->SwitchWorldAsyncOK;
    };
    h.furnitureNeeds = [] {
        std::vector<std::pair<int32_t, int32_t>> out;
        std::vector<storyworld::Int2> needs;
        // 16 is starting room, not a limit. Without a world the list stays empty and no area waits
        // for anything.
        needs.reserve(16);
        if (const storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance())
            world->GetNeedDownloadDLCList(&needs);
        for (const storyworld::Int2& n : needs) out.emplace_back(n.x, n.y);
        return out;
    };
    h.appConfigInited = [] { return AppConfig::Inited(); };
    h.isViewOpen = [](int32_t view) {
        // Before the UI manager exists the view counts as closed, and asking does not create the
        // manager.
        return Global::Singleton::IsCreateInstance<UIManager>() &&
               Global::Singleton::GetInstance<UIManager>()->IsViewOpen(static_cast<uint32_t>(view), true);
    };
    AssetBundleMgr::AbDlcManager::SetHooks(std::move(h));
}

void StoryWorldServices::UninstallContentModules() {
    storyworld::SoloFurnitureDLCExtend::DlcManager = nullptr;
    // Clears the five hooks the install set and carries the others over unchanged.
    AssetBundleMgr::AbDlcHooks h = AssetBundleMgr::AbDlcManager::GetHooks();
    h.currentWorldId = nullptr;
    h.worldSwitched = nullptr;
    h.furnitureNeeds = nullptr;
    h.appConfigInited = nullptr;
    h.isViewOpen = nullptr;
    AssetBundleMgr::AbDlcManager::SetHooks(std::move(h));
}

// Both functions stored in the world capture nothing, so they hold no pointer to the tables. With
// null tables the runtime table hooks stay as they are.
void StoryWorldServices::UseWorldsTable(storyworld::IsometricWorld& world, config::FlatbufferObjManager* tables) {
    if (tables) config::InstallRuntimeTableHooks(*tables);
    world.services.worldTableInitialized = [] { return WorldsTableLoaded(); };
    world.services.initWorldTable = LoadWorldsTable;
}

bool StoryWorldServices::WorldsTableLoaded() {
    // Asking does not create the table's singleton; one not yet made simply counts as not loaded.
    return Global::Singleton::IsCreateInstance<Global::WorldConfigTableInstance>() &&
           Global::Singleton::GetInstance<Global::WorldConfigTableInstance>()->IsInitialized();
}

std::function<storyworld::TaskTableManager*()> StoryWorldServices::TaskTables(
    config::FlatbufferObjManager* tables, std::function<int32_t()> current,
    std::function<storyworld::TaskTableManager*(int32_t worldId)> switcherTable) {
    // Shared ownership lets copies of the returned function use one cache; the loaded tables are
    // disposed when the last copy goes.
    auto own = std::make_shared<WorldTaskTables>(tables);
    return [own, current = std::move(current), switcherTable = std::move(switcherTable)]() -> storyworld::TaskTableManager* {
        // The id is read at each call, so the answer follows a switch. The switcher's table wins
        // even when this cache holds one for the same world. With id -1 and nothing from the
        // switcher, Get returns null.
        const int32_t id = current();
        if (storyworld::TaskTableManager* table = switcherTable ? switcherTable(id) : nullptr) return table;
        return own->Get(id);
    };
}

storyworld::CoverWorldHost* StoryWorldServices::CoversOf(storyworld::IsometricWorld& world, storyworld::HomeClickMgr* clicks) {
    struct Covers {
        storyworld::UnsafeNewCoverManager manager;
        storyworld::CoverWorldHost host;
    };
    // One set a world object; a world attached again keeps its own.
    static std::map<const storyworld::IsometricWorld*, std::unique_ptr<Covers>> kept;
    // Indexing adds a null entry for a world not seen before, which the next check fills. Entries
    // are never erased, so the returned host pointer stays valid while the process runs.
    std::unique_ptr<Covers>& c = kept[&world];
    if (!c) {
        c = std::make_unique<Covers>();
        c->host.coverManager = &c->manager;
    }
    // A world attached again without clicks keeps no router over an earlier one's.
    c->manager.SetTapRouter(clicks ? storyworld::CoverTapRouter::Of(*clicks) : storyworld::CoverTapRouter{});
    return &c->host;
}

engine::Object* StoryWorldServices::FindSceneObject(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    // A leading slash ties the first name to a scene root. "/Room/Bed/Lamp" gives first "Room" and
    // rest "Bed/Lamp", tried on roots alone; "Lamp" gives an empty rest and matches at any depth.
    // "/" leaves no first name and finds nothing.
    const bool anchored = nameOrPath.front() == '/';
    const std::string path = anchored ? nameOrPath.substr(1) : nameOrPath;
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    // Depth first through every loaded scene, then the persistent objects, as GameObject::Find walks them.
    std::function<engine::GameObject*(engine::GameObject*, bool)> walk = [&](engine::GameObject* go, bool root) -> engine::GameObject* {
        if (go->name() == first) {
            if (rest.empty()) return go;
            // When the rest is not found below a matching object, the walk goes on, so a later
            // object of the same name can still answer.
            if (engine::Transform* hit = go->transform()->Find(rest)) return hit->gameObject();
        }
        if (anchored && root) return nullptr;
        for (engine::Transform* ch : go->transform()->children())
            if (engine::GameObject* hit = walk(ch->gameObject(), false)) return hit;
        return nullptr;
    };
    // With several matches the first in search order wins.
    for (engine::GameObject* root : engine::detail::AllRootsInSearchOrder())
        if (engine::GameObject* hit = walk(root, true)) return hit;
    return nullptr;
}

void StoryWorldServices::InstallSceneReferences() { TimelineManager::FindReference = FindSceneObject; }

void StoryWorldServices::UninstallSceneReferences() { TimelineManager::FindReference = nullptr; }

}  // namespace story
