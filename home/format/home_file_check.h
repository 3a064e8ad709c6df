#pragma once
// The roots of the home files by name, over the configuration tables' check
// machinery: the generated verifier decides, a walk of the binary schema
// names the first bad field. The nested buffers are checked as their kinds
// too: a block's payload by its extend type, an area's block bytes by the
// vector that holds them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_registry.h"

namespace home {

class HomeFileCheck {
public:
    static const std::vector<tables::TableRoot>& Roots();
    // By short or qualified name; null when unknown.
    static const tables::TableRoot* Find(std::string_view name);
    // Empty when the bytes are a good file of the root, nested buffers included; else the fault.
    static std::string Check(const tables::TableRoot& root, std::span<const uint8_t> bytes);
};

}  // namespace home
