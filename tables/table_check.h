#pragma once
// Checks, dumps and writes configuration tables by root name. The generated
// verifier decides whether bytes are a table; for bytes it refuses, a walk of
// the binary schema names the first bad field with its path, position and
// fault ("Data[12].IconPath: string runs past the end at 4096"). JSON goes
// through FlatBuffers' text generator and parser over the binary schema.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_registry.h"

namespace tables {

class TableCheck {
public:
    // JSON may nest objects and arrays this deep: well past any table (the
    // schema walk stops tables at 64 levels), and far short of what the
    // parsers' recursion on the stack survives.
    static constexpr size_t kMaxJsonDepth = 256;

    // Empty when the bytes are a table of the root; else the fault. Beyond
    // what the verifier checks, a table holding a field its type does not
    // have is a fault: the formats carry no identifier, and that is how the
    // file of another root shows. (A file whose tables hold only fields both
    // roots have cannot be told apart.)
    static std::string Check(const TableRoot& root, std::span<const uint8_t> bytes);
    // Whether the root's files carry a file identifier. Without one, a file
    // of another root whose tables hold only fields of this root's types, of
    // the same kinds, passes Check: bytes alone cannot tell the two apart.
    static bool HasIdentifier(const TableRoot& root);
    // The first bad field the schema walk finds; empty when it finds none.
    static std::string FindFault(const TableRoot& root, std::span<const uint8_t> bytes);
    // Checked bytes to JSON; false with the reason. A float that is NaN or
    // infinite goes out as the string "nan", "inf" or "-inf", which FromJson
    // reads back as that float.
    static bool ToJson(const TableRoot& root, std::span<const uint8_t> bytes, std::string& json, std::string& error);
    // JSON to table bytes (every field the JSON names is written, absent
    // ones stay absent); the result is checked. False with the reason, also
    // for JSON nested deeper than kMaxJsonDepth.
    static bool FromJson(const TableRoot& root, std::string_view json, std::vector<uint8_t>& bytes, std::string& error);
    // Section packs and sections show their nested buffers as nested objects
    // (a byte vector that is no buffer of its type stays a list of bytes);
    // these two forms keep every byte vector a list.
    static bool ToFlatJson(const TableRoot& root, std::span<const uint8_t> bytes, std::string& json, std::string& error);
    static bool FromFlatJson(const TableRoot& root, std::string_view json, std::vector<uint8_t>& bytes,
                             std::string& error);
};

}  // namespace tables
