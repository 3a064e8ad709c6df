#pragma once
// Every root type of the configuration tables by name: the generated verifier
// that decides whether bytes are a table of that root, the binary schema that
// the check, the dump and the JSON conversion walk, and the table name the
// game opens it under (empty where no native reader names the file). The
// game, the table tool and the fuzz targets share this list.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"

namespace tables {

struct TableRoot {
    std::string_view name;       // "FMBuildTable"
    std::string_view qualified;  // "Farm.FMBuildTable", as the binary schema spells it
    std::string_view file;       // "Farm/FMBuild.bytes"
    bool (*verify)(const uint8_t* data, size_t size);
    std::span<const uint8_t> (*schema)();
    const std::type_info* type;  // the generated root type
};

// The verifier limits every table holder uses as well.
inline flatbuffers::Verifier::Options TableVerifierOptions() { return config::FlatBufferVerifier::Options(); }

template <class T>
bool VerifyTableRoot(const uint8_t* data, size_t size) {
    return config::FlatBufferVerifier::Verify<T>(data, size);
}

class TableRegistry {
public:
    static const std::vector<TableRoot>& Roots();
    // By short or qualified name; null when unknown.
    static const TableRoot* Find(std::string_view name);
    static const TableRoot* Find(const std::type_info& type);
};

}  // namespace tables
