/*
 * Picks the table's name out of a log line that reports damaged bytes, and gives nullopt for other
 * lines.
 */
#include "tools/shared/damaged_table.h"

namespace tools {

std::optional<std::string> DamagedTable(std::string_view line) {
    constexpr std::string_view kLoad = "Load NativeBinaryAsset: ", kFailed = " failed, ";
    const size_t at = line.find(kLoad);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = line.substr(at + kLoad.size());
    const size_t failed = rest.find(kFailed);
    if (failed == std::string_view::npos) return std::nullopt;
    const std::string_view why = rest.substr(failed + kFailed.size());
    // Other failure reasons do not count: "Load NativeBinaryAsset: items failed, data too short"
    // gives "items".
    if (!why.starts_with("table bytes") && !why.starts_with("data too short")) return std::nullopt;
    return std::string(rest.substr(0, failed));
}

}  // namespace tools
