#include "services/lua/table_manager_bindings.h"

#include "data/tables/flatbuffer_obj_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/character_tables.h"

namespace {

using config::FlatbufferObjManager;
using Opt = std::optional<std::vector<uint8_t>>;

// The loader's asynchronous forms complete before they return, so a script
// receives the result itself; a failed task raises its error in the script.
template <class V>
V Result(std::future<V> task) {
    return task.get();
}

}  // namespace

void InstallTableManagerBindings(Lua::Env& env) {
    using AppModules::Furniture::FurnitureType;
    using AppModules::Furniture::FurnitureTypeList;
    Lua::Class<FurnitureType>(env, "FurnitureType")
        .Field("TypeID", &FurnitureType::TypeID)
        .Field("TypeName", &FurnitureType::TypeName)
        .Field("Bubble", &FurnitureType::Bubble);
    Lua::Class<FurnitureTypeList>(env, "FurnitureTypeList").Property("data", [](FurnitureTypeList* l) {
        std::vector<FurnitureType*> out;
        for (FurnitureType& t : l->data) out.push_back(&t);
        return out;
    });
    Lua::Class<tables::FurnitureTypeData>(env, "FurnitureTypeData")
        .StaticProperty("Instance", [] { return &tables::FurnitureTypeData::Instance(); })
        .Method("GetFurTypeBin", [](tables::FurnitureTypeData* d, std::optional<bool> isEditor) { d->GetFurTypeBin(isEditor.value_or(false)); })
        .Property("_furTypeListData", [](tables::FurnitureTypeData* d) { return &d->_furTypeListData; });
    using M = FlatbufferObjManager;
    Lua::Class<FlatbufferObjManager>(env, "FlatbufferObjManager")
        .StaticProperty("Instance", [] { return &M::Instance(); })
        .Static("transKey", [](const std::string& key) { return M::transKey(key); })
        .Method("GetObjectForLua", [](M* m, const std::string& key) -> Opt { return m->GetObjectForLua(key); })
        .Method("LoadFlatBytes", [](M* m, const std::string& key) -> Opt { return m->LoadFlatBytes(key); })
        .Method("GetObjectForLuaAsync",
                [](M* m, std::optional<std::string> name) -> Opt {
                    return Result(m->GetObjectForLuaAsync(name.value_or("")));
                })
        .Method("ExistEntryAddress",
                [](M* m, std::optional<std::string> address) { return m->ExistEntryAddress(address.value_or("")); })
        .Method("ReleaseUnusedBinaryBundle", [](M* m) { m->ReleaseUnusedBinaryBundle(); })
        .Method("LoadGlobalConfig",
                [](M* m, const std::string& label, std::function<void()> onComplete) {
                    return Result(m->LoadGlobalConfig(label, std::move(onComplete)));
                })
        .Method("LoadLanguageAssetAsync",
                [](M* m, int32_t languageId, std::function<void()> onComplete) {
                    return Result(m->LoadLanguageAssetAsync(languageId, std::move(onComplete)));
                })
        // A name or a list of names, as the two native forms take.
        .Method("LoadNativeBinaryAssetAsync",
                [](M* m, Lua::LuaValue names, std::function<void()> onComplete) -> Lua::LuaValue {
                    if (names.type() == Lua::LuaType::String)
                        return Lua::LuaValue::Of(
                            Result(m->LoadNativeBinaryAssetAsync(names.AsString(), std::move(onComplete))));
                    std::vector<std::string> list;
                    if (names.type() == Lua::LuaType::Table) {
                        Lua::LuaTable t = names.AsTable();
                        for (int64_t i = 1; i <= t.Length(); ++i) list.push_back(t.Get<std::string>(i));
                    }
                    return Lua::LuaValue::Of(Result(m->LoadNativeBinaryAssetAsync(list, std::move(onComplete))));
                });
}
