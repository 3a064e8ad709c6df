#pragma once
// The scripts' protobuf module: "pb", "pb.slice" and "pb.buffer", the least
// the scripts call, over libprotobuf's descriptor pool and DynamicMessage.
//
//   pb.load(bytes)            a serialised FileDescriptorSet (the schema
//                             bundle's files); true, or false and the reason
//   pb.encode(type, table)    the table as the named message's bytes
//   pb.decode(type, bytes)    the bytes as a table, or nil and the reason;
//                             outside bytes, bounded like every decode
//   pb.type(type)             full name, short name and "message", or nil
//   pb.enum(type, v)          an enum value's number for its name and back
//   pb.clear()                forgets every loaded schema
//   slice.new(bytes):unpack(fmt), buffer.new():pack(fmt, ...):result()
//                             wire-level readers and writers; formats
//                             v (varint) i (int32) u (uint32) b (bool)
//                             d (fixed32) q (fixed64) f (float) F (double)
//                             s (length-delimited bytes)
//
// Field names are the schema's; enums decode to their value's name (a
// number without a name stays a number); 64-bit integers are Lua integers.
#include <lua.hpp>

namespace QuorNetwork {

class LuaProtobuf {
public:
    static int OpenPb(lua_State* L);
    static int OpenSlice(lua_State* L);
    static int OpenBuffer(lua_State* L);
    // Offers the three modules to every Lua machine made from now on.
    static void Install();
};

}  // namespace QuorNetwork
