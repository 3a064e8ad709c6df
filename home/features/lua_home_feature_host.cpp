/*
 * Answers the home features by calling the Lua data managers and a few engine services. Most
 * script calls look up their manager table afresh under the data root, or under its other-user
 * table for a friend's home, and then call a method by name. A missing table yields a fallback
 * value quietly, while an exception from the method is logged and yields the fallback too. Sounds,
 * time, asset loading and the main world go to native services instead.
 */
#include "home/features/lua_home_feature_host.h"

#include <stdexcept>
#include <string_view>

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/renderer.h"
#include "home/render/instance_object.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_manager.h"
#include "net/bh_network_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

// Used both to request the asset and to check the kind of what arrives, so the two have to agree.
constexpr const char* kSpriteKind = "sprite";

// The sub-table of the data manager (of its other-user table in a friend's home).
Lua::LuaTable SubTable(bool friendAccess, std::string_view name) {
    // Read on each call and not cached, so a root table replaced by the scripts is picked up by
    // the next call.
    Lua::LuaTable root = NewHomeSystemDataManager::Instance().Data();
    if (!root.IsValid()) return {};
    try {
        // A lookup that throws ends in the handler below and gives an invalid table, the same
        // result callers see when the root is absent.
        if (friendAccess) root = root.Get<Lua::LuaTable>("otherUserDataManager");
        if (!root.IsValid()) return {};
        return root.Get<Lua::LuaTable>(name);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string(name) + ": " + e.what());
        return {};
    }
}

// Calls one method on a manager table and returns its result. Both a missing table and a throwing
// method give the fallback, so the caller cannot tell them apart from a real answer of the same
// value; only the throw leaves a log line.
template <class R, class... A>
R Call(bool friendAccess, const char* manager, const char* name, R fallback, A&&... args) {
    const Lua::LuaTable t = SubTable(friendAccess, manager);
    if (!t.IsValid()) return fallback;
    try {
        if constexpr (std::is_void_v<R>)
            t.CallMethod<void>(name, std::forward<A>(args)...);
        else
            return t.CallMethod<R>(name, std::forward<A>(args)...);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string(manager) + "." + name + ": " + e.what());
    }
    if constexpr (!std::is_void_v<R>) return fallback;
}

// The counterpart for methods without a result: with no table it does nothing, and a throwing
// method is logged without reaching the caller.
void CallVoid(bool friendAccess, const char* manager, const char* name, auto&&... args) {
    const Lua::LuaTable t = SubTable(friendAccess, manager);
    if (!t.IsValid()) return;
    try {
        t.CallMethod<void>(name, std::forward<decltype(args)>(args)...);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string(manager) + "." + name + ": " + e.what());
    }
}

// Lua integers arrive as 64-bit values; anything beyond 32 bits is cut here.
int32_t AsInt(int64_t v) { return static_cast<int32_t>(v); }

// The flag f is fixed at construction and picks the own or the friend's table on every call, so
// one object serves one side only.
struct LuaFuncBuildData final : IFuncBuildDataManager {
    bool f;
    explicit LuaFuncBuildData(bool f) : f(f) {}
    int32_t GetFuncBuildState(uint64_t id) override {
        // The id crosses as a signed integer with its bits kept. Without an answer the state reads
        // as 0.
        return AsInt(Call<int64_t>(f, "funcBuildDataManager", "GetFuncBuildState", 0, static_cast<int64_t>(id)));
    }
    void SetFuncBuildState(uint64_t id, int32_t s) override {
        CallVoid(f, "funcBuildDataManager", "SetFuncBuildState", static_cast<int64_t>(id), static_cast<int64_t>(s));
    }
    // The scripts get the object's instance id, 0 once it is gone.
    void SetInstanceObject(uint64_t configObjectId, int32_t funcId, InstanceObject* object) override {
        CallVoid(f, "funcBuildDataManager", "SetInstanceObject", static_cast<int64_t>(configObjectId), int64_t{funcId},
                 static_cast<int64_t>(object != nullptr ? object->Data().instanceId : 0));
    }
};

struct LuaFishingData final : IFishingDataManager {
    std::string GetCurRodPrefabPath() override {
        return Call<std::string>(false, "fishingDataManager", "GetCurRodPrefabPath", std::string());
    }
};

struct LuaFieldData final : IFieldDataManager {
    bool f;
    explicit LuaFieldData(bool f) : f(f) {}
    // Reads one field's crop through three calls on the unit table. An unknown field, a missing
    // manager and an error all end as no data, and an error in any of the three calls drops the
    // whole record, so a half-filled one is never returned.
    std::optional<FieldUnitData> GetDataById(int32_t id) override {
        const Lua::LuaTable t = SubTable(f, "fieldDataManager");
        if (!t.IsValid()) return std::nullopt;
        try {
            const auto unit = t.CallMethod<Lua::LuaTable>("GetDataById", static_cast<int64_t>(id));
            if (!unit.IsValid()) return std::nullopt;
            FieldUnitData d;
            d.plantType = AsInt(unit.CallMethod<int64_t>("GetPlantType"));
            d.plantStartTimestamp = AsInt(unit.CallMethod<int64_t>("GetPlantStartTimestamp"));
            d.plantEndTimestamp = AsInt(unit.CallMethod<int64_t>("GetPlantEndTimestamp"));
            return d;
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("fieldDataManager.GetDataById ") + std::to_string(id) + ": " + e.what());
            return std::nullopt;
        }
    }
    int32_t GetCurSelectFieldId() override {
        return AsInt(Call<int64_t>(f, "fieldDataManager", "GetCurSelectFieldId", 0));
    }
    void SetCurSelectFieldId(int32_t id) override {
        CallVoid(f, "fieldDataManager", "SetCurSelectFieldId", static_cast<int64_t>(id));
    }
    bool TryPlantingSeeds(int32_t id, int32_t plantId) override {
        return Call<bool>(f, "fieldDataManager", "TryPlantingSeeds", false, static_cast<int64_t>(id),
                          static_cast<int64_t>(plantId));
    }
    int32_t TryPlantingHarvest(int32_t id) override {
        // Falls back to -2, the no-reaction answer, because 0 would ask the screen for a refresh.
        return AsInt(Call<int64_t>(f, "fieldDataManager", "TryPlantingHarvest", -2, static_cast<int64_t>(id)));
    }
    void SetStayHarvestFieldId(int32_t id) override {
        CallVoid(f, "fieldDataManager", "SetStayHarvestFieldId", static_cast<int64_t>(id));
    }
};

struct LuaFarmingConfig final : IFarmingConfigManager {
    // This manager sits one level deeper, inside the configuration entry, and is always taken from
    // the player's own root, also while a friend's home is shown.
    static Lua::LuaTable Table() {
        const Lua::LuaTable entry = SubTable(false, "configManagerEntry");
        return entry.IsValid() ? entry.Get<Lua::LuaTable>("farmingConfigManager") : Lua::LuaTable{};
    }
    // Calls a configuration method with one or two integers. The count is chosen by the flag two
    // and not by the value of b, because 0 is a possible second argument: a state of 0 must still
    // be passed.
    template <class R>
    static R Ask(const char* name, R fallback, int64_t a, int64_t b = 0, bool two = false) {
        const Lua::LuaTable t = Table();
        if (!t.IsValid()) return fallback;
        try {
            return two ? t.CallMethod<R>(name, a, b) : t.CallMethod<R>(name, a);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("farmingConfigManager.") + name + ": " + e.what());
            return fallback;
        }
    }
    int32_t GetPlantPlantingTimeByPlantId(int32_t plantId) override {
        return AsInt(Ask<int64_t>("GetPlantPlantingTimeByPlantId", 0, plantId));
    }
    std::string GetPlantSpriteAssetPathByPlantIdAndState(int32_t plantId, int32_t state) override {
        return Ask<std::string>("GetPlantSpriteAssetPathByPlantIdAndState", "", plantId, state, true);
    }
    // The scripts answer { x, y, z }; a missing or short answer keeps the unit size.
    engine::Vector3 GetPlantSizeByPlantIdAndState(int32_t plantId, int32_t state) override {
        // The fallback is an invalid table, so a failed call and an answer that is no usable table
        // meet in the check that follows.
        const auto size = Ask<Lua::LuaTable>("GetPlantSizeByPlantIdAndState", {}, plantId, state, true);
        if (!size.IsValid()) return {1, 1, 1};
        try {
            // Lua lists count from 1. With { 2, 3 } the third read is empty, so the whole answer
            // is dropped and the size is { 1, 1, 1 }, not a mix of both.
            const auto x = size.TryGet<double>(int64_t{1}), y = size.TryGet<double>(int64_t{2}),
                       z = size.TryGet<double>(int64_t{3});
            if (x && y && z) return {static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)};
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("farmingConfigManager.GetPlantSizeByPlantIdAndState: ") + e.what());
        }
        return {1, 1, 1};
    }
    std::string GetFarmCropIconPath(int32_t cropId) override {
        return Ask<std::string>("GetFarmCropIconPath", "", cropId);
    }
    // The fallback of 1 matches the default of the interface, unlike the 0 used for planting time.
    int32_t GetFarmCropYield(int32_t cropId) override { return AsInt(Ask<int64_t>("GetFarmCropYield", 1, cropId)); }
};

// Always asks the player's own table, so it needs no friend flag and holds no state.
struct LuaWarehouseData final : IWarehouseDataManager {
    static constexpr const char* M = "warehouseDataManager";
    int32_t GetCurCapacity() override { return AsInt(Call<int64_t>(false, M, "GetCurCapacity", 0)); }
    int32_t GetCurMaxCapacity() override { return AsInt(Call<int64_t>(false, M, "GetCurMaxCapacity", 0)); }
};

struct LuaExtendData final : IExtendDataManager {
    bool f;
    explicit LuaExtendData(bool f) : f(f) {}
    static constexpr const char* M = "extendDataManager";
    int64_t GetRemainingSecond(int32_t id) override { return Call<int64_t>(f, M, "GetRemainingSecond", 0, int64_t{id}); }
    // The fallback is -1 here and for the selected id, which keeps a failed call distinct from an
    // id of 0.
    int32_t GetCurNewExtendId() override { return AsInt(Call<int64_t>(f, M, "GetCurNewExtendId", -1)); }
    void SetCurNewExtendId(int32_t id) override { CallVoid(f, M, "SetCurNewExtendId", int64_t{id}); }
    int32_t GetSelectedExtendId() override { return AsInt(Call<int64_t>(f, M, "GetSelectedExtendId", -1)); }
    void SetSelectedExtendId(int32_t id) override { CallVoid(f, M, "SetSelectedExtendId", int64_t{id}); }
    void EndExtend(int32_t id) override { CallVoid(f, M, "EndExtend", int64_t{id}); }
    void TryUpdateExpansionTask(int32_t id) override { CallVoid(f, M, "TryUpdateExpansionTask", int64_t{id}); }
    void SendTidyClaim(int32_t id) override { CallVoid(f, M, "SendTidyClaim", int64_t{id}); }
};

}  // namespace

// Bundles the three managers that exist for both an own and a friend's home, all built with the
// same flag so that one bundle never mixes the two sides.
struct LuaHomeFeatureHost::Managers {
    explicit Managers(bool f) : build(f), field(f), extend(f) {}
    LuaFuncBuildData build;
    LuaFieldData field;
    LuaExtendData extend;
};

LuaHomeFeatureHost::LuaHomeFeatureHost()
    : _own(std::make_unique<Managers>(false)), _friend(std::make_unique<Managers>(true)) {}
// Defined here because the unique pointers need the complete Managers type to delete it, and that
// type is complete only in this source.
LuaHomeFeatureHost::~LuaHomeFeatureHost() = default;

// A friend's home is shown while the current friend id is not 0. The flag passed is false because
// the other-user table is itself looked up in the root. When the scripts cannot answer, the home
// counts as the player's own.
bool LuaHomeFeatureHost::FriendAccess() {
    return Call<int64_t>(false, "otherUserDataManager", "GetCurFriendUserId", 0) != 0;
}
// Returns a pointer into a bundle owned by this host, so it is valid only as long as the host is.
// The flag comes from the caller and is not compared with FriendAccess.
IFuncBuildDataManager* LuaHomeFeatureHost::FuncBuildDataManager(bool f) { return f ? &_friend->build : &_own->build; }
IFieldDataManager* LuaHomeFeatureHost::FieldDataManager(bool f) { return f ? &_friend->field : &_own->field; }
IExtendDataManager* LuaHomeFeatureHost::ExtendDataManager(bool f) { return f ? &_friend->extend : &_own->extend; }
IWarehouseDataManager* LuaHomeFeatureHost::WarehouseDataManager() {
    // One shared object is enough, since it has no fields and each call goes to the table anew. It
    // outlives the host.
    static LuaWarehouseData warehouse;
    return &warehouse;
}

IFishingDataManager* LuaHomeFeatureHost::FishingDataManager() {
    static LuaFishingData fishing;
    return &fishing;
}

// Loads a template and instantiates it under the parent in one call. An empty path, a failed load
// and an asset that is not a game object all give null.
engine::GameObject* LuaHomeFeatureHost::InstantiateTemplateSync(const std::string& path, engine::Transform* parent) {
    if (path.empty()) return nullptr;
    engine::GameObject* made = nullptr;
    // The callback writes to a local variable by reference, which relies on the synchronous load
    // having run it before returning.
    AssetBundleMgr::BundleAssetLoader::LoadAssetSync(path, InstanceObject::TemplateKind,
                                                     [&](engine::Object* asset, const engine::AssetRequestPtr&) {
                                                         // The cast gives null for a null asset as well as
                                                         // for another type, so one test covers both.
                                                         if (const auto* t = dynamic_cast<const engine::GameObject*>(asset))
                                                             made = engine::Instantiate(t, parent);
                                                     });
    return made;
}

IFarmingConfigManager* LuaHomeFeatureHost::FarmingConfigManager() {
    static LuaFarmingConfig config;
    return &config;
}

// Opens an edit bracket in the data manager. An exception is logged and swallowed, so the caller
// is not told that the bracket failed to open and carries on to OperationEnd.
void LuaHomeFeatureHost::OperationBegin(int32_t action, bool modifySceneData) {
    try {
        NewHomeSystemDataManager::Instance().OperationBegin(static_cast<NewHomeSystemActionType>(action), modifySceneData);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("OperationBegin: ") + e.what());
    }
}
void LuaHomeFeatureHost::OperationEnd(int32_t action) {
    try {
        NewHomeSystemDataManager::Instance().OperationEnd(static_cast<NewHomeSystemActionType>(action));
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("OperationEnd: ") + e.what());
    }
}
void LuaHomeFeatureHost::PlaySoundEffect(int32_t id) { AudioManager::Instance().playSoundEffect(id); }
void LuaHomeFeatureHost::PlaySoundEffectImmediately(int32_t id) { AudioManager::Instance().PlaySoundEffectImmediately(id); }

int64_t LuaHomeFeatureHost::GetValidTime() {
    // A time source set on the host takes precedence over the network's. With neither present the
    // answer is 0, which callers read as no valid time.
    if (_validTime) return _validTime();
    return QuorNetwork::BH_NetworkManager::HasInstance() ? QuorNetwork::BH_NetworkManager::Instance()->GetValidTime() : 0;
}

void LuaHomeFeatureHost::DisposeBuildingOutLine() {
    // Asked first so that GetInstance is reached only once the manager exists; without it there is
    // no outline to remove.
    if (!Global::Singleton::IsCreateInstance<SceneWorldManager>()) return;
    if (SceneWorldBehavior* main = Global::Singleton::GetInstance<SceneWorldManager>()->GetMainWorld())
        main->BuildingOutLineDispose();
}

// Starts the load and reports once through done. The holder is shared between this call and the
// callback, because the callback may run before LoadAssetAsync has returned or long after this
// function has left.
void LuaHomeFeatureHost::LoadSpriteAsync(const std::string& path, SpriteDone done) {
    // The request is held until its load completes, which may be at once.
    struct Pending {
        engine::AssetRequestPtr request;
        bool finished = false;
    };
    auto pending = std::make_shared<Pending>();
    engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetAsync(
        path, kSpriteKind, [pending, done = std::move(done)](engine::Object* asset, const engine::AssetRequestPtr& r) {
            // A null or foreign asset gives a null pointer here and so an empty sprite, and done
            // is still called.
            const auto* a = dynamic_cast<const engine::Asset*>(asset);
            std::shared_ptr<const engine::Sprite> sprite =
                a != nullptr && a->kind() == kSpriteKind ? std::make_shared<const engine::Sprite>(a->name()) : nullptr;
            if (r) r->Release();
            pending->finished = true;
            // Dropped before done runs, so the holder no longer keeps the request while the
            // caller's code is executing.
            pending->request.reset();
            if (done) done(std::move(sprite));
        });
    // When the load finished at once, the callback has already cleared the holder and nothing
    // would clear it again, so the request is stored only while the load is still under way.
    if (!pending->finished) pending->request = std::move(request);
}

home::SceneWorld* LuaHomeFeatureHost::MainWorld() {
    // A world set on the host wins over the one the world manager knows.
    if (_mainWorld != nullptr) return _mainWorld;
    // In the entered home the features reach the scene the world manager knows.
    if (!Global::Singleton::IsCreateInstance<SceneWorldManager>()) return nullptr;
    const SceneWorldBehavior* main = Global::Singleton::GetInstance<SceneWorldManager>()->GetMainWorld();
    // Null while the manager has no main world, which callers must expect.
    return main != nullptr ? main->DynamicWorld() : nullptr;
}

}  // namespace home
