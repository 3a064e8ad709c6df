/*
 * Turns decoded JSON into maps keyed by int32 and lists of int32, all or nothing. The three map
 * conversions share convertKeys, which walks the object, parses each key with ParseInt32 and hands
 * each value to a lambda that decides whether it fits. Numbers and list elements go through
 * toInt32, which falls back on ParseInt32 for strings. No state is kept between calls.
 */
#include "match3/core/utils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Core {

namespace {

// The callback returns an optional: empty fails the whole map, so a caller that wants to tolerate
// a value must return an engaged one. Keys are compared after parsing, so "1" and "01" both give 1
// and the second is refused.
template <typename V, typename F>
std::optional<InsertionOrderedMap<int32_t, V>> convertKeys(const nlohmann::json& map, F&& value) {
    if (!map.is_object()) return std::nullopt;
    InsertionOrderedMap<int32_t, V> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        int32_t key = 0;
        if (!Utils::ParseInt32(it.key(), key) || out.contains(key)) return std::nullopt;
        std::optional<V> v = value(it.value());
        if (!v) return std::nullopt;
        out.set(key, std::move(*v));
    }
    return out;
}

bool toInt32(const nlohmann::json& v, int32_t& out) {
    // Both int32 limits are exact as doubles, so the comparisons below lose nothing at the edges.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if (v.is_number_integer()) {
        // The library counts unsigned numbers as integers too. They are read as uint64_t first,
        // because a value above the int64 range would wrap if read as int64_t.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return false;
            out = static_cast<int32_t>(u);
            return true;
        }
        auto i = v.get<int64_t>();
        if (i < lo || i > hi) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = std::nearbyint(v.get<double>());  // default rounding: halves to even
        // Written as a negated range test so that NaN, which fails each comparison, is refused
        // before the cast. Rounding comes first: 2147483647.4 becomes 2147483647 and passes.
        if (!(d >= lo && d <= hi)) return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    if (v.is_string()) return Utils::ParseInt32(v.get<std::string>(), out);
    return false;
}

}  // namespace

// Trims surrounding whitespace and one leading plus, neither of which std::from_chars accepts. The
// pointer check demands that all the remaining text was used: " +7 " gives 7, but "7x" fails after
// 7 has been written, so out means something only on true.
bool Utils::ParseInt32(const std::string& text, int32_t& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b < e && text[b] == '+') ++b;
    if (b == e) return false;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
    return ec == std::errc() && ptr == text.data() + e;
}

std::optional<InsertionOrderedMap<int32_t, std::optional<std::string>>> Utils::Convert2IntStringMap(
    const nlohmann::json& map) {
    return convertKeys<std::optional<std::string>>(map, [](const nlohmann::json& v) {
        // The outer optional is engaged in both cases, so a value that is not a string is stored
        // as an empty one instead of failing the map.
        return std::optional<std::optional<std::string>>(v.is_string() ? std::optional<std::string>(v.get<std::string>())
                                                                        : std::nullopt);
    });
}

std::optional<std::vector<int32_t>> Utils::Convert2IntList(const nlohmann::json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(list.size());
    for (const auto& v : list) {
        int32_t i = 0;
        if (!toInt32(v, i)) return std::nullopt;
        out.push_back(i);
    }
    return out;
}

std::optional<InsertionOrderedMap<int32_t, int32_t>> Utils::Convert2IntIntMap(const nlohmann::json& map) {
    return convertKeys<int32_t>(map, [](const nlohmann::json& v) -> std::optional<int32_t> {
        int32_t i = 0;
        // The integer test comes before toInt32 because that function would also take booleans,
        // floats and strings.
        if (!v.is_number_integer() || !toInt32(v, i)) return std::nullopt;
        return i;
    });
}

std::optional<InsertionOrderedMap<int32_t, std::optional<nlohmann::json>>> Utils::Convert2IntListMap(
    const nlohmann::json& map) {
    return convertKeys<std::optional<nlohmann::json>>(map, [](const nlohmann::json& v) {
        return std::optional<std::optional<nlohmann::json>>(v.is_array() ? std::optional<nlohmann::json>(v)
                                                                          : std::nullopt);
    });
}

}  // namespace Core
