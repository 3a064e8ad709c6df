#pragma once
// JSON read as content is read: text that does not parse, a number outside
// its type's range, a number that is not finite or a value of the wrong kind
// is an error naming the value. The parser's own exceptions (a "number
// overflow" on 1e400 is one) and its unchecked casts (get<int> of 1e20,
// get<float> of 1e39) never reach a reader.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_nesting.h"

namespace engine {

// A value of the wrong kind or range, thrown by JsonAs and JsonAt for
// readers that read a whole document inside one catch. It is one of the
// parser's own exceptions, so a reader that catches those catches it too.
class JsonValueError : public nlohmann::json::exception {
public:
    explicit JsonValueError(const std::string& what) : nlohmann::json::exception(0, what.c_str()) {}
};

// The parser's words without its "[json.exception.parse_error.101] " prefix:
// "parse error at line 2, column 9: ...", "number overflow parsing '1e400'".
inline std::string JsonExceptionWords(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
        if (const size_t at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    return what;
}

// Parses text into out. False with the parser's words in error, for text that
// is no JSON, holds a number no double holds, or (with a limit) nests deeper
// than maxDepth levels; never throws.
template <class Json>
bool ParseJson(std::string_view text, Json& out, std::string& error, size_t maxDepth = std::string_view::npos) {
    if (maxDepth != std::string_view::npos)
        if (const size_t at = JsonNestingPast(text, maxDepth); at != std::string_view::npos) {
            error = "JSON nests deeper than " + std::to_string(maxDepth) + " levels at byte " + std::to_string(at);
            return false;
        }
    try {
        out = Json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = JsonExceptionWords(e);
    }
    out = Json();
    return false;
}

// The text's JSON for a reader that reads a whole document inside one catch:
// throws JsonValueError ("not JSON: " and the parser's words) where it stops.
template <class Json = nlohmann::json>
Json ParseJsonOrThrow(std::string_view text) {
    Json out;
    if (std::string why; !ParseJson(text, out, why)) throw JsonValueError("not JSON: " + why);
    return out;
}

// A value as an error names it: its JSON text, cut after 40 characters.
template <class Json>
std::string JsonValueText(const Json& v) {
    std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A number of type T: a JSON number, finite, inside T's range and, for an
// integer type, whole (2.0 reads as 2, 2.5 does not). False with why
// ("1e+20 does not fit a 32-bit whole number (-2147483648..2147483647)").
template <class T, class Json>
bool JsonNumber(const Json& v, T& out, std::string& why) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a number type");
    using Limits = std::numeric_limits<T>;
    if (!v.is_number()) {
        why = JsonValueText(v) + " is not a number";
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        const double d = v.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(Limits::max())) {
            why = JsonValueText(v) + " is out of range for a " + (sizeof(T) == sizeof(float) ? "float" : "double");
            return false;
        }
        out = static_cast<T>(d);
        return true;
    } else {
        const auto range = [&] {
            return JsonValueText(v) + " does not fit a " + std::to_string(sizeof(T) * 8) + "-bit whole number (" +
                   std::to_string(Limits::min()) + ".." + std::to_string(Limits::max()) + ")";
        };
        if (v.is_number_unsigned()) {
            const uint64_t u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(Limits::max())) return why = range(), false;
            out = static_cast<T>(u);
            return true;
        }
        if (v.is_number_integer()) {
            const int64_t i = v.template get<int64_t>();
            const bool fits = std::is_signed_v<T> ? i >= static_cast<int64_t>(Limits::min()) &&
                                                        (sizeof(T) == 8 || i <= static_cast<int64_t>(Limits::max()))
                                                  : i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(Limits::max());
            if (!fits) return why = range(), false;
            out = static_cast<T>(i);
            return true;
        }
        const double d = v.template get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) {
            why = JsonValueText(v) + " is not a whole number";
            return false;
        }
        // Limits::max() + 1 is a power of two, exact as a double.
        const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (d < static_cast<double>(Limits::min()) || d >= above) return why = range(), false;
        out = static_cast<T>(d);
        return true;
    }
}

template <class T, class Json>
std::optional<T> JsonNumber(const Json& v) {
    T out{};
    std::string why;
    if (!JsonNumber(v, out, why)) return std::nullopt;
    return out;
}

template <class T>
struct IsJsonList : std::false_type {};
template <class E>
struct IsJsonList<std::vector<E>> : std::true_type {};

// The value as a T (a number type, bool, std::string or a std::vector of
// these); throws JsonValueError naming the value when it is of another kind
// or range.
template <class T, class Json>
T JsonAs(const Json& v) {
    if constexpr (IsJsonList<T>::value) {
        if (!v.is_array()) throw JsonValueError(JsonValueText(v) + " is not a list");
        T out;
        out.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                out.push_back(JsonAs<typename T::value_type>(v[i]));
            } catch (const JsonValueError& e) {
                throw JsonValueError("[" + std::to_string(i) + "] " + e.what());
            }
        }
        return out;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw JsonValueError(JsonValueText(v) + " is not true or false");
        return v.template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) throw JsonValueError(JsonValueText(v) + " is not a text");
        return v.template get<std::string>();
    } else {
        T out{};
        std::string why;
        if (!JsonNumber(v, out, why)) throw JsonValueError(why);
        return out;
    }
}

// The checked value(key, fallback): the fallback when the object has no such
// member (or v is no object); a member of the wrong kind or range throws
// JsonValueError naming the member and its value.
template <class T, class Json>
T JsonAt(const Json& v, std::string_view key, const T& fallback) {
    if (!v.is_object()) return fallback;
    const auto it = v.find(std::string(key));
    if (it == v.end()) return fallback;
    try {
        return JsonAs<T>(*it);
    } catch (const JsonValueError& e) {
        throw JsonValueError("\"" + std::string(key) + "\": " + e.what());
    }
}

}  // namespace engine
