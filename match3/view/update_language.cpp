/*
 * Picks the start-up texts for a language, with a logged fallback to one of two built-in
 * languages, and turns a GuidMapping into JSON and back. The text part works through the static
 * hooks of UpdateLanguage, and an unset hook has a default answer here. The mapping part is strict
 * about identifiers, so that a 64-bit id survives the round trip unchanged.
 */
#include "match3/view/update_language.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include <nlohmann/json.hpp>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

std::string NameOf(int32_t l) {
    if (UpdateLanguage::LanguageName) return UpdateLanguage::LanguageName(l);
    if (l == UpdateLanguage::EN) return "EN";
    if (l == UpdateLanguage::SC) return "SC";
    return std::to_string(l);
}

// Clearing first keeps entries of a failed load out of the fallback's result. Without a hook the
// load counts as failed.
bool Load(int32_t l, UpdateLanguage::TextMap& out) {
    out.clear();
    return UpdateLanguage::TryLoadConfig ? UpdateLanguage::TryLoadConfig(l, out) : false;
}

}  // namespace

UpdateLanguage::TextMap UpdateLanguage::getUpdateLanguage(int32_t type) {
    TextMap texts;
    if (Load(type, texts)) return texts;
    Match3LogBridge::LogError("Load LanguagePreload Error,LanType = " + NameOf(type));
    const bool mainland = IsMainlandChannel ? IsMainlandChannel() : false;
    // The result is not checked: if the fallback fails too, the caller gets whatever the hook left
    // in the map, possibly nothing.
    Load(mainland ? SC : EN, texts);
    return texts;
}

// An unset map is left out while an empty one is written as {}, so FromJson() can tell them apart.
// Ids become decimal strings because JSON member names are strings. dump() throws on text that is
// not valid UTF-8.
std::string GuidMapping::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    if (guidToHierarchyPathMap) {
        nlohmann::json m = nlohmann::json::object();
        for (const auto& [id, path] : *guidToHierarchyPathMap) m[std::to_string(id)] = path;
        j["guidToHierarchyPathMap"] = m;
    }
    if (pathToGuidMap) {
        nlohmann::json m = nlohmann::json::object();
        for (const auto& [path, id] : *pathToGuidMap) m[path] = id;
        j["pathToGuidMap"] = m;
    }
    return j.dump();
}

namespace {
// A 64-bit identifier: a whole decimal member name, or an integer value.
bool Identifier(const std::string& text, int64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses "12abc", where from_chars stops after 12 without an error.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
bool Identifier(const nlohmann::json& value, int64_t& out) {
    // Unsigned comes first because is_number_integer() is true for it as well; unchecked,
    // 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    } else if (!value.is_number_integer()) {
        return false;  // a fraction or another kind
    }
    out = value.get<int64_t>();
    return true;
}
}  // namespace

std::optional<GuidMapping> GuidMapping::FromJson(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GuidMapping out;
    // A member of another kind is passed over like an absent one, but one bad entry inside the
    // object refuses the whole text.
    if (auto it = j.find("guidToHierarchyPathMap"); it != j.end() && it->is_object()) {
        out.guidToHierarchyPathMap.emplace();
        for (const auto& [key, value] : it->items()) {
            int64_t id = 0;
            if (!Identifier(key, id) || !value.is_string()) return std::nullopt;
            (*out.guidToHierarchyPathMap)[id] = value.get<std::string>();
        }
    }
    if (auto it = j.find("pathToGuidMap"); it != j.end() && it->is_object()) {
        out.pathToGuidMap.emplace();
        for (const auto& [key, value] : it->items()) {
            int64_t id = 0;
            if (!Identifier(value, id)) return std::nullopt;
            (*out.pathToGuidMap)[key] = id;
        }
    }
    return out;
}

}  // namespace Core
