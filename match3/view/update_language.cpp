#include "match3/view/update_language.h"

#include <nlohmann/json.hpp>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

std::string NameOf(Language l) {
    switch (l) {
        case Language::EN: return "EN";
        case Language::SC: return "SC";
    }
    return std::to_string(static_cast<int32_t>(l));
}

bool Load(Language l, UpdateLanguage::TextMap& out) {
    out.clear();
    return UpdateLanguage::TryLoadConfig ? UpdateLanguage::TryLoadConfig(l, out) : false;
}

}  // namespace

UpdateLanguage::TextMap UpdateLanguage::getUpdateLanguage(Language language) {
    TextMap texts;
    if (Load(language, texts)) return texts;
    Match3LogBridge::LogError("Load LanguagePreload Error,LanType = " + NameOf(language));
    const bool mainland = IsMainlandChannel ? IsMainlandChannel() : false;
    Load(mainland ? Language::SC : Language::EN, texts);
    return texts;
}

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

std::optional<GuidMapping> GuidMapping::FromJson(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GuidMapping out;
    try {
        if (auto it = j.find("guidToHierarchyPathMap"); it != j.end() && it->is_object()) {
            out.guidToHierarchyPathMap.emplace();
            for (const auto& [key, value] : it->items()) (*out.guidToHierarchyPathMap)[std::stoll(key)] = value.get<std::string>();
        }
        if (auto it = j.find("pathToGuidMap"); it != j.end() && it->is_object()) {
            out.pathToGuidMap.emplace();
            for (const auto& [key, value] : it->items()) (*out.pathToGuidMap)[key] = value.get<int64_t>();
        }
    } catch (const std::exception&) {
        return std::nullopt;  // a key that is not a number or a value of the wrong kind
    }
    return out;
}

}  // namespace Core
