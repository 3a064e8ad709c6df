// Feeds arbitrary bytes to the scripts' decode: the first two bytes pick a
// message type of the written schema, the rest is decoded by pb.decode in a
// Lua machine. Outside bytes must give a table or nil and a reason.
// Seeds reach: LuaDecodeGaveATable
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>

#include "engine/file_reader.h"
#include "net/pb/lua_protobuf.h"
#include "protocol/core/core_schema_set.h"

namespace {

volatile int g_tables;

// Reached only by a payload that decoded.
[[gnu::noinline]] void LuaDecodeGaveATable() { g_tables = g_tables + 1; }

lua_State* g_lua = nullptr;
std::vector<std::string> g_types;

void Collect(const google::protobuf::DescriptorProto& d, const std::string& prefix) {
    if (d.options().map_entry()) return;
    g_types.push_back(prefix + d.name());
    for (const auto& n : d.nested_type()) Collect(n, prefix + d.name() + ".");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    std::string schema;
    if (!engine::FileReader::ReadAll(Com::Orvane::Tessily::Protocol::CoreSchemaSetPath(), schema)) std::abort();
    google::protobuf::FileDescriptorSet set;
    if (!set.ParseFromString(schema)) std::abort();
    for (const auto& f : set.file()) {
        for (const auto& d : f.message_type()) Collect(d, f.package() + ".");
    }
    g_lua = luaL_newstate();
    luaL_openlibs(g_lua);
    luaL_requiref(g_lua, "pb", QuorNetwork::LuaProtobuf::OpenPb, 0);
    lua_getfield(g_lua, -1, "load");
    lua_pushlstring(g_lua, schema.data(), schema.size());
    lua_call(g_lua, 1, 1);
    if (!lua_toboolean(g_lua, -1)) std::abort();
    lua_settop(g_lua, 1);  // the module stays at 1
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || g_types.empty()) return 0;
    const std::string& type = g_types[(size_t{data[0]} << 8 | data[1]) % g_types.size()];
    lua_getfield(g_lua, 1, "decode");
    lua_pushstring(g_lua, type.c_str());
    lua_pushlstring(g_lua, reinterpret_cast<const char*>(data) + 2, size - 2);
    if (lua_pcall(g_lua, 2, 2, 0) != LUA_OK) std::abort();  // decode never raises on bytes
    if (lua_istable(g_lua, -2)) {
        LuaDecodeGaveATable();
    } else if (!lua_isstring(g_lua, -1)) {
        std::abort();  // nil comes with its reason
    }
    lua_settop(g_lua, 1);
    return 0;
}
