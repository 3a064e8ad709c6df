/*
 * Exposes the table loader, the furniture type list and a FlatBuffers record that scripts can
 * build and read themselves. Table content crosses as raw bytes or nil, and the loader's
 * future-returning calls are unwrapped by Result, so a script gets a plain value. For the record,
 * a script starts a struct on a builder, adds fields, ends it, finishes the buffer and takes its
 * bytes, which the root accessor verifies before exposing a row.
 */
#include "services/lua/table_manager_bindings.h"

#include <memory>
#include <optional>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/character_tables.h"
#include "tables/fid_config_table_generated.h"

namespace {

using config::FlatbufferObjManager;
using Opt = std::optional<std::vector<uint8_t>>;

// The loader's asynchronous forms complete before they return, so a script
// receives the result itself; a failed task raises its error in the script.
template <class V>
V Result(std::future<V> task) {
    // get() would block the script's thread on a task still pending, so only calls that finish
    // before returning belong here. It also uses up the future, hence the parameter by value.
    return task.get();
}

// FIDStruct over a buffer the script holds: the root accessor copies and
// verifies the bytes, the accessors read the row.
struct FidStructRoot {
    std::vector<uint8_t> bytes;
    // Points into bytes, so that vector must not change once this is set, and a copy of the struct
    // would still point into the original's buffer.
    const FIDConfig::FIDStruct* row = nullptr;
};

// The builder methods work on a builder the script makes; a struct is open
// between StartFIDStruct and EndFIDStruct.
struct FidBuilder {
    flatbuffers::FlatBufferBuilder fbb;
    // Holds a reference to fbb, so the object must stay where it was made; new keeps it behind a
    // shared_ptr. Empty means no struct is open.
    std::optional<FIDConfig::FIDStructBuilder> open;
};

// The Add calls and EndFIDStruct go through here, so using them with no open struct raises an
// error that a script's pcall can catch, instead of dereferencing an empty optional.
FIDConfig::FIDStructBuilder& Open(FidBuilder* b) {
    if (!b->open) throw Lua::LuaException("FIDStruct: no struct started (StartFIDStruct first)");
    return *b->open;
}

void BindFidStruct(Lua::Env& env) {
    Lua::Class<FidBuilder>(env, "FlatBufferBuilder")
        .Static("new", [] { return std::make_shared<FidBuilder>(); })
        .Method("Finish", [](FidBuilder* b, uint32_t root) { b->fbb.Finish(flatbuffers::Offset<FIDConfig::FIDStruct>(root)); })
        .Method("SizedByteArray", [](FidBuilder* b) {
            // Copies the range, so the bytes outlive the builder. FlatBuffers requires Finish
            // before its buffer is read.
            return Lua::Bytes(b->fbb.GetBufferPointer(), b->fbb.GetBufferPointer() + b->fbb.GetSize());
        });
    using R = FidStructRoot;
    Lua::Class<R>(env, "FIDStruct")
        .Static("GetRootAsFIDStruct",
                [](Lua::Bytes bytes) -> std::shared_ptr<R> {
                    auto r = std::make_shared<R>();
                    r->bytes = std::move(bytes);
                    // Checks the stored vector, since row will point there. The generated
                    // accessors follow offsets unchecked, so failing bytes must not get past this
                    // line; for input such as "xy" the script gets nil.
                    if (!config::FlatBufferVerifier::Verify<FIDConfig::FIDStruct>(r->bytes.data(), r->bytes.size(), nullptr, {}))
                        return nullptr;
                    r->row = flatbuffers::GetRoot<FIDConfig::FIDStruct>(r->bytes.data());
                    return r;
                })
        .Property("WorldId", [](R* r) { return r->row->WorldId(); })
        .Property("AreaId", [](R* r) { return r->row->AreaId(); })
        .Property("FNodeId", [](R* r) { return r->row->FNodeId(); })
        .Property("FValueId", [](R* r) { return r->row->FValueId(); })
        .Property("Type", [](R* r) { return r->row->Type(); })
        .Property("Version", [](R* r) { return r->row->Version(); })
        .Static("StartFIDStruct", [](FidBuilder* b) { b->open.emplace(b->fbb); })
        .Static("AddWorldId", [](FidBuilder* b, int32_t v) { Open(b).add_WorldId(v); })
        .Static("AddAreaId", [](FidBuilder* b, int32_t v) { Open(b).add_AreaId(v); })
        .Static("AddFNodeId", [](FidBuilder* b, int32_t v) { Open(b).add_FNodeId(v); })
        .Static("AddFValueId", [](FidBuilder* b, int32_t v) { Open(b).add_FValueId(v); })
        .Static("AddType", [](FidBuilder* b, int32_t v) { Open(b).add_Type(v); })
        .Static("AddVersion", [](FidBuilder* b, int32_t v) { Open(b).add_Version(v); })
        .Static("EndFIDStruct",
                [](FidBuilder* b) {
                    // The offset crosses to Lua as a plain number, which the script passes to the
                    // builder's Finish. The reset then makes later Add calls fail and lets
                    // CreateFIDStruct run on this builder.
                    const uint32_t o = Open(b).Finish().o;
                    b->open.reset();
                    return o;
                })
        .Static("CreateFIDStruct", [](FidBuilder* b, int32_t world, int32_t area, int32_t node, int32_t value, int32_t type,
                                      int32_t version) {
            // CreateFIDStruct starts and ends a table of its own, and FlatBuffers cannot nest one
            // table inside another still being built.
            if (b->open) throw Lua::LuaException("FIDStruct: a struct is open (EndFIDStruct first)");
            return FIDConfig::CreateFIDStruct(b->fbb, world, area, node, value, type, version).o;
        });
}

}  // namespace

void InstallTableManagerBindings(Lua::Env& env) {
    BindFidStruct(env);
    using AppModules::Furniture::FurnitureType;
    using AppModules::Furniture::FurnitureTypeList;
    Lua::Class<FurnitureType>(env, "FurnitureType")
        .Field("TypeID", &FurnitureType::TypeID)
        .Field("TypeName", &FurnitureType::TypeName)
        .Field("Bubble", &FurnitureType::Bubble);
    Lua::Class<FurnitureTypeList>(env, "FurnitureTypeList").Property("data", [](FurnitureTypeList* l) {
        // Collects pointers to the stored entries, not copies, in their order: {4, Sofa} and {4,
        // Bed} become list[1] and list[2]. The list is rebuilt on each read, so scripts looping
        // over it should keep it in a local.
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
                    // A nil name becomes the empty one, which yields nil without the log line that
                    // a missing table causes.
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
                    // The argument's type picks the native overload, and the result types differ:
                    // one name answers a string such as "true", a list answers a boolean.
                    if (names.type() == Lua::LuaType::String)
                        return Lua::LuaValue::Of(
                            Result(m->LoadNativeBinaryAssetAsync(names.AsString(), std::move(onComplete))));
                    std::vector<std::string> list;
                    // Anything that is neither string nor table, nil included, leaves the list
                    // empty, and an empty list answers false.
                    if (names.type() == Lua::LuaType::Table) {
                        Lua::LuaTable t = names.AsTable();
                        for (int64_t i = 1; i <= t.Length(); ++i) list.push_back(t.Get<std::string>(i));
                    }
                    return Lua::LuaValue::Of(Result(m->LoadNativeBinaryAssetAsync(list, std::move(onComplete))));
                });
}
