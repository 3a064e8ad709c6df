/*
 * Builds one unlock manager on first use and lets Lua read feature names, unlock rows, the loaded
 * table data and the manager's checks. The registered lambdas hold no manager: those that need it
 * call FunctionUnlocks() when the script runs, so a manager assigned over that object is seen
 * without installing the bindings again. The player's level goes the other way, from LuaManager
 * into the manager through its level provider.
 */
#include "startup/boot/function_unlock_bindings.h"

#include <memory>

#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

// The level provider is set only in this one-time initialiser; a manager assigned over the result
// later does not pass through it.
tables::FunctionUnlockManager& FunctionUnlocks() {
    static tables::FunctionUnlockManager m = [] {
        tables::FunctionUnlockManager made;
        made.SetLevelProvider([] {
            auto* lua = LuaManager::Instance();
            // Read on each call, not stored here; the level is 0 while there is no LuaManager or
            // its getUserLevel is unset.
            return lua && lua->getUserLevel ? lua->getUserLevel() : 0;
        });
        return made;
    }();
    return m;
}

void InstallFunctionUnlockBindings(Lua::Env& env) {
    Lua::Class<tables::FunctionName> names(env, "FunctionName");
    // The capture keeps the pointer, not the text, so the entries of All must outlive the
    // bindings.
    for (const char* name : tables::FunctionName::All) names.StaticProperty(name, [name] { return std::string(name); });
    using Item = tables::FunctionUnlockItem;
    // levelsElement hands its index on as given, with no shift here from Lua's one-based counting.
    Lua::Class<Item>(env, "FunctionUnlockItem")
        .Property("functionName", [](Item* i) { return i->functionName; })
        .Property("type", [](Item* i) { return i->type; })
        .Property("levelsCount", [](Item* i) { return i->levelsCount; })
        .Property("levels", [](Item* i) { return i->levels; })
        .Property("task_id", [](Item* i) { return i->task_id; })
        .Property("popCDTime", [](Item* i) { return i->popCDTime; })
        .Property("ModuleName", [](Item* i) { return i->ModuleName; })
        .Method("levelsElement", [](Item* i, int32_t j) { return i->levelsElement(j); });
    // The manager's own table data.
    using Data = tables::FunctionUnlockData;
    Lua::Class<Data>(env, "FunctionUnlockData")
        .StaticProperty("Instance", [] { return &FunctionUnlocks().Data(); })
        .Method("LoadConfig", [](Data* d, const std::string& name) { d->LoadConfig(name); })
        .Method("IsLoaded", [](Data* d) { return d->IsLoaded(); })
        .Method("GetFunctionUnlockItem",
                [](Data* d, const std::string& name) -> std::shared_ptr<Item> {
                    auto item = d->Item(name);
                    // A found row moves into an object of its own that the script shares; an
                    // unknown name becomes nil in Lua.
                    return item ? std::make_shared<Item>(std::move(*item)) : nullptr;
                })
        .Method("GetFunctionUnlockNames", [](Data* d) { return d->GetFunctionUnlockNames(); });
    // These are statics, called with a dot. IsDataDownLoaded accepts a feature name but ignores
    // it, so the answer does not depend on the feature.
    Lua::Class<tables::FunctionUnlockManager>(env, "FunctionUnlockManager")
        .Static("LoadConfig", [](const std::string& name) { FunctionUnlocks().LoadConfig(name); })
        .Static("CheckFunctionUnlock", [](const std::string& name) { return FunctionUnlocks().CheckFunctionUnlock(name); })
        .Static("GetUnlockLevel", [](const std::string& name) { return FunctionUnlocks().GetUnlockLevel(name); })
        .Static("GetUnlockItem",
                [](const std::string& name) -> std::shared_ptr<Item> {
                    auto item = FunctionUnlocks().GetUnlockItem(name);
                    return item ? std::make_shared<Item>(std::move(*item)) : nullptr;
                })
        .Static("CheckIsCurrentLevelDlc", [](int32_t level) { return FunctionUnlocks().CheckIsCurrentLevelDlc(level); })
        .Static("ClearUnlockRecord", [] { FunctionUnlocks().ClearUnlockRecord(); })
        .Static("IsDataDownLoaded", [](std::optional<std::string>) { return FunctionUnlocks().IsDataDownLoaded(); });
}
