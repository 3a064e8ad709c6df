#pragma once
// The table a log line says failed to load for damaged bytes (its file is
// there, its bytes do not verify or are too short), as the table manager
// logs such a load; the programs that must fail on it watch their log for it.

#include <optional>
#include <string>
#include <string_view>

namespace tools {

std::optional<std::string> DamagedTable(std::string_view line);

}  // namespace tools
