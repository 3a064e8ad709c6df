#pragma once
// The home content folder's files by the roots they are checked as: the
// world settings, rooms, area files and building summaries (home roots) and
// the farm tables of "Tables/" (configuration table roots). The data tool's
// check-all and every mode of the headless home check them so.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/table_registry.h"

namespace tools {

class HomeContentCheck {
public:
    // A home root first, else a configuration table root; null when unknown.
    static const tables::TableRoot* FindRoot(std::string_view name);
    // The root of a file by its path under the content folder; null for a
    // file that is no home file or table.
    static const tables::TableRoot* RootOfPath(const std::string& relative);
    // Empty when the bytes are a good file of the root; else the fault.
    static std::string Check(const tables::TableRoot& root, std::span<const uint8_t> bytes);
};

}  // namespace tools
