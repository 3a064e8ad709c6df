#include "net/pb/lua_protobuf.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include "protocol/core/proto_util.h"
#include "services/lua/lua_manager.h"

namespace QuorNetwork {
namespace {

namespace pb = google::protobuf;
using Com::Orvane::Tessily::Protocol::ProtoUtil;

// One schema store for the process: the scripts load their bundle once and
// every machine reads it. Decoded messages are built on the main thread.
struct Schema {
    std::mutex mutex;
    std::unique_ptr<pb::DescriptorPool> pool = std::make_unique<pb::DescriptorPool>();
    std::unique_ptr<pb::DynamicMessageFactory> factory = std::make_unique<pb::DynamicMessageFactory>(pool.get());
};

Schema& TheSchema() {
    static Schema* s = new Schema();
    return *s;
}

const pb::Descriptor* FindType(const char* name) {
    if (name[0] == '.') ++name;
    return TheSchema().pool->FindMessageTypeByName(name);
}

// ---- table to message ----

bool ToInteger(lua_State* L, int index, lua_Integer& out) {
    int isnum = 0;
    out = lua_tointegerx(L, index, &isnum);
    return isnum != 0;
}

// Fills one value of a field from the Lua value at `index`; the error text on failure.
std::string SetValue(lua_State* L, int index, pb::Message& m, const pb::FieldDescriptor* f, bool add);

std::string FillMessage(lua_State* L, int index, pb::Message& m, int depth) {
    if (depth > ProtoUtil::DefaultLimits().maxDepth) return "nested deeper than the limit";
    if (!lua_istable(L, index)) return std::string("table expected for ") + m.GetDescriptor()->full_name();
    luaL_checkstack(L, 6, "pb.encode");
    const pb::Descriptor* d = m.GetDescriptor();
    const pb::Reflection* r = m.GetReflection();
    index = lua_absindex(L, index);
    for (int i = 0; i < d->field_count(); ++i) {
        const pb::FieldDescriptor* f = d->field(i);
        lua_pushstring(L, f->name().c_str());
        lua_rawget(L, index);
        std::string err;
        if (lua_isnil(L, -1)) {
        } else if (f->is_map()) {
            if (!lua_istable(L, -1)) {
                err = "table expected for map " + f->name();
            } else {
                const pb::FieldDescriptor* key = f->message_type()->map_key();
                const pb::FieldDescriptor* value = f->message_type()->map_value();
                lua_pushnil(L);
                while (err.empty() && lua_next(L, -2) != 0) {
                    pb::Message* entry = r->AddMessage(&m, f);
                    err = SetValue(L, -2, *entry, key, false);
                    if (err.empty()) {
                        if (value->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
                            err = FillMessage(L, -1, *entry->GetReflection()->MutableMessage(entry, value), depth + 1);
                        } else {
                            err = SetValue(L, -1, *entry, value, false);
                        }
                    }
                    lua_pop(L, 1);
                }
                if (!err.empty()) lua_pop(L, 1);  // the key lua_next left
            }
        } else if (f->is_repeated()) {
            if (!lua_istable(L, -1)) {
                err = "table expected for list " + f->name();
            } else {
                const lua_Integer n = luaL_len(L, -1);
                for (lua_Integer k = 1; err.empty() && k <= n; ++k) {
                    lua_rawgeti(L, -1, k);
                    if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
                        err = FillMessage(L, -1, *r->AddMessage(&m, f), depth + 1);
                    } else {
                        err = SetValue(L, -1, m, f, true);
                    }
                    lua_pop(L, 1);
                }
            }
        } else if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            err = FillMessage(L, -1, *r->MutableMessage(&m, f), depth + 1);
        } else {
            err = SetValue(L, -1, m, f, false);
        }
        lua_pop(L, 1);
        if (!err.empty()) return err;
    }
    return {};
}

std::string SetValue(lua_State* L, int index, pb::Message& m, const pb::FieldDescriptor* f, bool add) {
    const pb::Reflection* r = m.GetReflection();
    const std::string bad = "bad value for " + f->full_name();
    lua_Integer n = 0;
    switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            if (!ToInteger(L, index, n)) return bad;
            add ? r->AddInt32(&m, f, static_cast<int32_t>(n)) : r->SetInt32(&m, f, static_cast<int32_t>(n));
            return {};
        case pb::FieldDescriptor::CPPTYPE_INT64:
            if (!ToInteger(L, index, n)) return bad;
            add ? r->AddInt64(&m, f, n) : r->SetInt64(&m, f, n);
            return {};
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            if (!ToInteger(L, index, n)) return bad;
            add ? r->AddUInt32(&m, f, static_cast<uint32_t>(n)) : r->SetUInt32(&m, f, static_cast<uint32_t>(n));
            return {};
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            if (!ToInteger(L, index, n)) return bad;
            add ? r->AddUInt64(&m, f, static_cast<uint64_t>(n)) : r->SetUInt64(&m, f, static_cast<uint64_t>(n));
            return {};
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
        case pb::FieldDescriptor::CPPTYPE_DOUBLE: {
            if (!lua_isnumber(L, index)) return bad;
            const double v = lua_tonumber(L, index);
            if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_FLOAT) {
                add ? r->AddFloat(&m, f, static_cast<float>(v)) : r->SetFloat(&m, f, static_cast<float>(v));
            } else {
                add ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
            }
            return {};
        }
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            if (!lua_isboolean(L, index)) return bad;
            add ? r->AddBool(&m, f, lua_toboolean(L, index) != 0) : r->SetBool(&m, f, lua_toboolean(L, index) != 0);
            return {};
        case pb::FieldDescriptor::CPPTYPE_ENUM: {
            if (lua_type(L, index) == LUA_TSTRING) {
                const pb::EnumValueDescriptor* v = f->enum_type()->FindValueByName(lua_tostring(L, index));
                if (v == nullptr) return bad;
                n = v->number();
            } else if (!ToInteger(L, index, n)) {
                return bad;
            }
            add ? r->AddEnumValue(&m, f, static_cast<int>(n)) : r->SetEnumValue(&m, f, static_cast<int>(n));
            return {};
        }
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            if (lua_type(L, index) != LUA_TSTRING) return bad;
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            add ? r->AddString(&m, f, std::string(s, len)) : r->SetString(&m, f, std::string(s, len));
            return {};
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            return bad;
    }
    return bad;
}

// ---- message to table ----

void PushValue(lua_State* L, const pb::Message& m, const pb::FieldDescriptor* f, int i);

void PushMessage(lua_State* L, const pb::Message& m) {
    luaL_checkstack(L, 6, "pb.decode");
    const pb::Reflection* r = m.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    r->ListFields(m, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const pb::FieldDescriptor* f : fields) {
        if (f->is_map()) {
            lua_createtable(L, 0, r->FieldSize(m, f));
            const pb::FieldDescriptor* key = f->message_type()->map_key();
            const pb::FieldDescriptor* value = f->message_type()->map_value();
            for (int i = 0; i < r->FieldSize(m, f); ++i) {
                const pb::Message& e = r->GetRepeatedMessage(m, f, i);
                PushValue(L, e, key, -1);
                PushValue(L, e, value, -1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            lua_createtable(L, r->FieldSize(m, f), 0);
            for (int i = 0; i < r->FieldSize(m, f); ++i) {
                PushValue(L, m, f, i);
                lua_rawseti(L, -2, i + 1);
            }
        } else {
            PushValue(L, m, f, -1);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

void PushValue(lua_State* L, const pb::Message& m, const pb::FieldDescriptor* f, int i) {
    const pb::Reflection* r = m.GetReflection();
    const bool rep = i >= 0;
    switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            lua_pushinteger(L, rep ? r->GetRepeatedInt32(m, f, i) : r->GetInt32(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_INT64:
            lua_pushinteger(L, rep ? r->GetRepeatedInt64(m, f, i) : r->GetInt64(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            lua_pushinteger(L, rep ? r->GetRepeatedUInt32(m, f, i) : r->GetUInt32(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            lua_pushinteger(L, static_cast<lua_Integer>(rep ? r->GetRepeatedUInt64(m, f, i) : r->GetUInt64(m, f)));
            return;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r->GetRepeatedFloat(m, f, i) : r->GetFloat(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r->GetRepeatedDouble(m, f, i) : r->GetDouble(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r->GetRepeatedBool(m, f, i) : r->GetBool(m, f));
            return;
        case pb::FieldDescriptor::CPPTYPE_ENUM: {
            const int n = rep ? r->GetRepeatedEnumValue(m, f, i) : r->GetEnumValue(m, f);
            const pb::EnumValueDescriptor* v = f->enum_type()->FindValueByNumber(n);
            if (v != nullptr) {
                lua_pushstring(L, v->name().c_str());
            } else {
                lua_pushinteger(L, n);
            }
            return;
        }
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& s = rep ? r->GetRepeatedStringReference(m, f, i, &scratch)
                                       : r->GetStringReference(m, f, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r->GetRepeatedMessage(m, f, i) : r->GetMessage(m, f));
            return;
    }
}

// ---- pb ----

int Load(lua_State* L) {
    size_t len = 0;
    const char* data = luaL_checklstring(L, 1, &len);
    std::string reason;
    {
        pb::FileDescriptorSet set;
        if (len > ProtoUtil::DefaultLimits().maxBytes * 16 || !set.ParseFromArray(data, static_cast<int>(len))) {
            reason = "not a descriptor set";
        } else {
            Schema& s = TheSchema();
            std::lock_guard<std::mutex> lock(s.mutex);
            for (const pb::FileDescriptorProto& file : set.file()) {
                if (s.pool->FindFileByName(file.name()) != nullptr) continue;  // loaded before
                if (s.pool->BuildFile(file) == nullptr) {
                    reason = "schema file " + file.name() + " does not build";
                    break;
                }
            }
        }
    }
    lua_pushboolean(L, reason.empty());
    if (reason.empty()) return 1;
    lua_pushstring(L, reason.c_str());
    return 2;
}

int Encode(lua_State* L) {
    const pb::Descriptor* d = FindType(luaL_checkstring(L, 1));
    if (d == nullptr) return luaL_error(L, "type '%s' does not exist", lua_tostring(L, 1));
    luaL_checktype(L, 2, LUA_TTABLE);
    std::string err;
    std::string bytes;
    {
        std::unique_ptr<pb::Message> m(TheSchema().factory->GetPrototype(d)->New());
        err = FillMessage(L, 2, *m, 0);
        if (err.empty()) bytes = ProtoUtil::WireBytes(*m);
    }
    if (!err.empty()) {
        // lua_error jumps past this frame: the reason moves onto the Lua stack
        // and the native strings are freed first.
        luaL_where(L, 1);
        lua_pushstring(L, err.c_str());
        lua_concat(L, 2);
        std::string().swap(err);
        std::string().swap(bytes);
        return lua_error(L);
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int Decode(lua_State* L) {
    const pb::Descriptor* d = FindType(luaL_checkstring(L, 1));
    if (d == nullptr) return luaL_error(L, "type '%s' does not exist", lua_tostring(L, 1));
    size_t len = 0;
    const char* data = luaL_optlstring(L, 2, "", &len);
    std::unique_ptr<pb::Message> m(TheSchema().factory->GetPrototype(d)->New());
    std::string error;
    if (!ProtoUtil::ParseInto(*m, std::string_view(data, len), ProtoUtil::DefaultLimits(), &error)) {
        m.reset();
        lua_pushnil(L);
        lua_pushstring(L, error.c_str());
        return 2;
    }
    PushMessage(L, *m);
    return 1;
}

int Type(lua_State* L) {
    const pb::Descriptor* d = FindType(luaL_checkstring(L, 1));
    if (d == nullptr) return 0;
    lua_pushstring(L, d->full_name().c_str());
    lua_pushstring(L, d->name().c_str());
    lua_pushliteral(L, "message");
    return 3;
}

int Enum(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (name[0] == '.') ++name;
    const pb::EnumDescriptor* e = TheSchema().pool->FindEnumTypeByName(name);
    if (e == nullptr) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        const pb::EnumValueDescriptor* v = e->FindValueByName(lua_tostring(L, 2));
        if (v == nullptr) return 0;
        lua_pushinteger(L, v->number());
        return 1;
    }
    const pb::EnumValueDescriptor* v = e->FindValueByNumber(static_cast<int>(luaL_checkinteger(L, 2)));
    if (v == nullptr) return 0;
    lua_pushstring(L, v->name().c_str());
    return 1;
}

int Clear(lua_State*) {
    Schema& s = TheSchema();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.factory.reset();
    s.pool = std::make_unique<pb::DescriptorPool>();
    s.factory = std::make_unique<pb::DynamicMessageFactory>(s.pool.get());
    return 0;
}

// ---- pb.slice ----

constexpr const char* kSlice = "pb.Slice";
constexpr const char* kBuffer = "pb.Buffer";

struct Slice {
    std::string* data;
    size_t pos;
};

Slice* CheckSlice(lua_State* L) { return static_cast<Slice*>(luaL_checkudata(L, 1, kSlice)); }

int SliceNew(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_optlstring(L, 1, "", &len);
    auto* slice = static_cast<Slice*>(lua_newuserdatauv(L, sizeof(Slice), 0));
    slice->data = nullptr;
    slice->pos = 0;
    luaL_setmetatable(L, kSlice);
    slice->data = new std::string(s, len);
    return 1;
}

int SliceGc(lua_State* L) {
    Slice* s = CheckSlice(L);
    delete s->data;
    s->data = nullptr;
    return 0;
}

bool ReadVarint(const std::string& d, size_t& pos, uint64_t& out) {
    out = 0;
    for (int shift = 0; shift < 64 && pos < d.size(); shift += 7) {
        const auto byte = static_cast<uint8_t>(d[pos++]);
        out |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// Reads one value per format letter; stops with nil at the first that does not fit.
int SliceUnpack(lua_State* L) {
    Slice* s = CheckSlice(L);
    const char* fmt = luaL_checkstring(L, 2);
    const std::string& d = *s->data;
    int pushed = 0;
    for (const char* c = fmt; *c != '\0'; ++c) {
        luaL_checkstack(L, 2, "pb.slice");
        size_t pos = s->pos;
        uint64_t v = 0;
        bool ok = true;
        switch (*c) {
            case 'v':
            case 'i':
            case 'u':
            case 'b':
                ok = ReadVarint(d, pos, v);
                if (!ok) break;
                if (*c == 'v') lua_pushinteger(L, static_cast<lua_Integer>(v));
                if (*c == 'i') lua_pushinteger(L, static_cast<int32_t>(v));
                if (*c == 'u') lua_pushinteger(L, static_cast<uint32_t>(v));
                if (*c == 'b') lua_pushboolean(L, v != 0);
                break;
            case 'd':
            case 'f': {
                ok = d.size() - pos >= 4;
                if (!ok) break;
                uint32_t raw;
                std::memcpy(&raw, d.data() + pos, 4);
                pos += 4;
                if (*c == 'd') {
                    lua_pushinteger(L, raw);
                } else {
                    float f;
                    std::memcpy(&f, &raw, 4);
                    lua_pushnumber(L, f);
                }
                break;
            }
            case 'q':
            case 'F': {
                ok = d.size() - pos >= 8;
                if (!ok) break;
                uint64_t raw;
                std::memcpy(&raw, d.data() + pos, 8);
                pos += 8;
                if (*c == 'q') {
                    lua_pushinteger(L, static_cast<lua_Integer>(raw));
                } else {
                    double f;
                    std::memcpy(&f, &raw, 8);
                    lua_pushnumber(L, f);
                }
                break;
            }
            case 's':
                ok = ReadVarint(d, pos, v) && v <= d.size() - pos;
                if (!ok) break;
                lua_pushlstring(L, d.data() + pos, static_cast<size_t>(v));
                pos += static_cast<size_t>(v);
                break;
            default:
                return luaL_error(L, "invalid format '%c'", *c);
        }
        if (!ok) {
            lua_pushnil(L);
            return pushed + 1;
        }
        s->pos = pos;
        ++pushed;
    }
    return pushed;
}

int SliceLen(lua_State* L) {
    Slice* s = CheckSlice(L);
    lua_pushinteger(L, static_cast<lua_Integer>(s->data->size() - s->pos));
    return 1;
}

int SlicePos(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(CheckSlice(L)->pos + 1));
    return 1;
}

// ---- pb.buffer ----

struct Buffer {
    std::string* data;
};

Buffer* CheckBuffer(lua_State* L) { return static_cast<Buffer*>(luaL_checkudata(L, 1, kBuffer)); }

int BufferNew(lua_State* L) {
    auto* b = static_cast<Buffer*>(lua_newuserdatauv(L, sizeof(Buffer), 0));
    b->data = nullptr;
    luaL_setmetatable(L, kBuffer);
    b->data = new std::string();
    return 1;
}

int BufferGc(lua_State* L) {
    Buffer* b = CheckBuffer(L);
    delete b->data;
    b->data = nullptr;
    return 0;
}

void WriteVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

int BufferPack(lua_State* L) {
    Buffer* b = CheckBuffer(L);
    const char* fmt = luaL_checkstring(L, 2);
    int arg = 3;
    for (const char* c = fmt; *c != '\0'; ++c, ++arg) {
        switch (*c) {
            case 'v':
            case 'u':
                WriteVarint(*b->data, static_cast<uint64_t>(luaL_checkinteger(L, arg)));
                break;
            case 'i':  // an int32 is sign-extended to ten bytes when negative
                WriteVarint(*b->data, static_cast<uint64_t>(static_cast<int64_t>(
                                          static_cast<int32_t>(luaL_checkinteger(L, arg)))));
                break;
            case 'b':
                WriteVarint(*b->data, lua_toboolean(L, arg) ? 1 : 0);
                break;
            case 'd':
            case 'f': {
                uint32_t raw;
                if (*c == 'd') {
                    raw = static_cast<uint32_t>(luaL_checkinteger(L, arg));
                } else {
                    const float f = static_cast<float>(luaL_checknumber(L, arg));
                    std::memcpy(&raw, &f, 4);
                }
                b->data->append(reinterpret_cast<const char*>(&raw), 4);
                break;
            }
            case 'q':
            case 'F': {
                uint64_t raw;
                if (*c == 'q') {
                    raw = static_cast<uint64_t>(luaL_checkinteger(L, arg));
                } else {
                    const double f = luaL_checknumber(L, arg);
                    std::memcpy(&raw, &f, 8);
                }
                b->data->append(reinterpret_cast<const char*>(&raw), 8);
                break;
            }
            case 's': {
                size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                WriteVarint(*b->data, len);
                b->data->append(s, len);
                break;
            }
            default:
                return luaL_error(L, "invalid format '%c'", *c);
        }
    }
    lua_settop(L, 1);
    return 1;
}

int BufferResult(lua_State* L) {
    Buffer* b = CheckBuffer(L);
    lua_pushlstring(L, b->data->data(), b->data->size());
    return 1;
}

int BufferReset(lua_State* L) {
    CheckBuffer(L)->data->clear();
    lua_settop(L, 1);
    return 1;
}

int BufferLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(CheckBuffer(L)->data->size()));
    return 1;
}

void NewClass(lua_State* L, const char* name, const luaL_Reg* methods, lua_CFunction gc, lua_CFunction len) {
    if (luaL_newmetatable(L, name)) {
        lua_newtable(L);
        luaL_setfuncs(L, methods, 0);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, gc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, len);
        lua_setfield(L, -2, "__len");
    }
    lua_pop(L, 1);
}

}  // namespace

int LuaProtobuf::OpenPb(lua_State* L) {
    static const luaL_Reg kFunctions[] = {{"load", Load},   {"encode", Encode}, {"decode", Decode}, {"type", Type},
                                          {"enum", Enum},   {"clear", Clear},   {nullptr, nullptr}};
    luaL_newlib(L, kFunctions);
    return 1;
}

int LuaProtobuf::OpenSlice(lua_State* L) {
    static const luaL_Reg kMethods[] = {{"unpack", SliceUnpack}, {"pos", SlicePos}, {nullptr, nullptr}};
    NewClass(L, kSlice, kMethods, SliceGc, SliceLen);
    static const luaL_Reg kFunctions[] = {{"new", SliceNew}, {nullptr, nullptr}};
    luaL_newlib(L, kFunctions);
    return 1;
}

int LuaProtobuf::OpenBuffer(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"pack", BufferPack}, {"result", BufferResult}, {"reset", BufferReset}, {nullptr, nullptr}};
    NewClass(L, kBuffer, kMethods, BufferGc, BufferLen);
    static const luaL_Reg kFunctions[] = {{"new", BufferNew}, {nullptr, nullptr}};
    luaL_newlib(L, kFunctions);
    return 1;
}

void LuaProtobuf::Install() { LuaManager::SetProtobufModules(OpenPb, OpenSlice, OpenBuffer); }

}  // namespace QuorNetwork
