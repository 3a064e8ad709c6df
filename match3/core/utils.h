#pragma once
// Conversions of loosely typed data (decoded JSON, host tables) into typed
// maps and lists. A key that is not a decimal int32, a duplicate key after
// conversion, or a value of the wrong kind where one is required, fails the
// whole conversion: the result is then empty (std::nullopt).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match3/core/insertion_ordered_map.h"

namespace Core {

class Utils {
public:
    // Values that are not strings become nothing.
    static std::optional<InsertionOrderedMap<int32_t, std::optional<std::string>>> Convert2IntStringMap(
        const nlohmann::json& map);
    // Integers, floats (rounded to the nearest, halves to even), booleans and
    // decimal strings convert; anything else fails.
    static std::optional<std::vector<int32_t>> Convert2IntList(const nlohmann::json& list);
    // Values must be integers within int32.
    static std::optional<InsertionOrderedMap<int32_t, int32_t>> Convert2IntIntMap(const nlohmann::json& map);
    // Values that are not lists become nothing.
    static std::optional<InsertionOrderedMap<int32_t, std::optional<nlohmann::json>>> Convert2IntListMap(
        const nlohmann::json& map);

    static bool ParseInt32(const std::string& text, int32_t& out);
};

}  // namespace Core
