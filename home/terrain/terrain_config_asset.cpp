/*
 * Loads the road configuration from its template, checks it, and answers lookups by road object
 * type. Instance registers the component kinds, loads the template and keeps the component
 * together with its load request until Destroy. While the template is built, the registered field
 * handlers check the authored JSON and turn it into the typed configuration. A value that fails
 * the check leaves an empty configuration and a logged error.
 */
#include "home/terrain/terrain_config_asset.h"

#include <stdexcept>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "home/terrain/terrain_forbidden_zone_editor_switch_attribute.h"

namespace home {

namespace {
// The request is kept beside the component it delivered, because Destroy needs it to give the
// asset back. Both are set together and cleared together.
struct Loaded {
    engine::AssetRequestPtr request;
    TerrainConfigAsset* component = nullptr;
};
Loaded& State() {
    static Loaded s;
    return s;
}

// It always throws, so the checks after a call to it can rely on the condition it reported being
// met.
void Fail(const std::string& what) { throw std::runtime_error("_roadConfigAsset: " + what); }

// {"_defaultMaterial": text, "_configs": [{"objectTypeID", "terrainTypeID",
// "material", "uvOffset"}]}; object types are signed 16-bit, terrain types
// Road (2000) or Floor (3000), texture halves 0 or 1.
void CheckRoadConfig(const nlohmann::json& v) {
    if (!v.is_object()) Fail("not an object");
    if (v.contains("_defaultMaterial") && !v["_defaultMaterial"].is_string()) Fail("_defaultMaterial is not text");
    if (!v.contains("_configs")) return;
    if (!v["_configs"].is_array()) Fail("_configs is not a list");
    for (const auto& item : v["_configs"]) {
        if (!item.is_object()) Fail("a config item is not an object");
        // A missing key reads as JSON null, which is no integer, so an item without an object type
        // is refused like one with a wrong value.
        const auto id = item.value("objectTypeID", nlohmann::json());
        if (!id.is_number_integer() || !engine::JsonNumber<int16_t>(id))
            Fail("objectTypeID is not a 16-bit number: " + engine::JsonValueText(id));
        const auto type = item.value("terrainTypeID", nlohmann::json());
        const auto typeId = type.is_number_integer() ? engine::JsonNumber<int32_t>(type) : std::nullopt;
        // An empty optional differs from both numbers, so a missing, fractional or oversized type
        // fails here too.
        if (typeId != 2000 && typeId != 3000)
            Fail("terrainTypeID is neither Road (2000) nor Floor (3000): " + engine::JsonValueText(type));
        if (item.contains("material") && !item["material"].is_string()) Fail("material is not text");
        // The texture half may be left out and then counts as 0; the two type ids above have no
        // default.
        const auto half = item.value("uvOffset", nlohmann::json(0));
        const auto halfId = half.is_number_integer() ? engine::JsonNumber<int32_t>(half) : std::nullopt;
        if (halfId != 0 && halfId != 1) Fail("uvOffset is neither 0 nor 1: " + engine::JsonValueText(half));
    }
}

// Expects JSON that CheckRoadConfig has accepted. Both ids are read by key without a fallback, and
// the casts rely on the ranges checked there.
TerrainRoadConfigAsset ReadRoadConfig(const nlohmann::json& v) {
    TerrainRoadConfigAsset out;
    out._defaultMaterial = v.value("_defaultMaterial", "");
    for (const auto& item : v.value("_configs", nlohmann::json::array()))
        out._configs.push_back({item["objectTypeID"].get<int16_t>(),
                                static_cast<TerrainTypeID>(item["terrainTypeID"].get<int32_t>()),
                                item.value("material", ""), item.value("uvOffset", 0)});
    return out;
}
}  // namespace

const TerrainRoadConfigItem* TerrainRoadConfigAsset::GetConfig(int32_t objectTypeID) const {
    // Narrowing keeps the low 16 bits, so 65533 becomes -3 and finds an item authored as -3. An
    // item with object type 0, the default value, is skipped, and of several equal ones the first
    // in the list wins.
    const auto id = static_cast<int16_t>(objectTypeID);
    for (const TerrainRoadConfigItem& item : _configs)
        if (item.objectTypeID != 0 && item.objectTypeID == id) return &item;
    return nullptr;
}

TerrainConfigAsset* TerrainConfigAsset::Instance() {
    Loaded& s = State();
    if (s.component != nullptr) return s.component;
    // The kinds must be known before the template is loaded, or its component could not be created
    // by name.
    RegisterTerrainComponentKinds();
    engine::Object* loaded = nullptr;
    // The load is synchronous, so the callback has written to the local variable before it is read
    // below.
    auto request = AssetBundleMgr::BundleAssetLoader::LoadPrefabSync(
        AssetPath, [&loaded](engine::Object* asset, const engine::AssetRequestPtr&) { loaded = asset; }, false);
    auto* go = dynamic_cast<engine::GameObject*>(loaded);
    TerrainConfigAsset* component = go != nullptr ? go->GetComponent<TerrainConfigAsset>() : nullptr;
    // Nothing is stored on failure. The request is released here because Destroy would not know of
    // it.
    if (component == nullptr) {
        if (request) request->Release();
        return nullptr;
    }
    s.request = std::move(request);
    s.component = component;
    return component;
}

void TerrainConfigAsset::Destroy() {
    Loaded& s = State();
    if (s.request) s.request->Release();
    // Clearing the component makes the next Instance call load the template again instead of
    // returning the old pointer.
    s = {};
}

void RegisterTerrainComponentKinds() {
    // The initializer of a local static runs once, so repeated calls register nothing twice.
    static const bool once = [] {
        engine::ComponentRegistry::Register<TerrainConfigAsset>("TerrainConfigAsset");
        engine::ComponentField f;
        f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&,
                     const std::function<bool(std::string_view)>&) { CheckRoadConfig(v); };
        // A value that was never checked is checked here: a malformed
        // configuration configures no road rather than a wrong one.
        f.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
            // The cast relies on this handler being registered under the TerrainConfigAsset kind
            // below.
            auto& config = static_cast<TerrainConfigAsset&>(c)._roadConfigAsset;
            try {
                CheckRoadConfig(v);
                config = ReadRoadConfig(v);
            } catch (const std::exception& e) {
                // Reading builds a complete value before the assignment, so the field is never
                // half filled; this line drops what it held before.
                config = {};
                engine::LogConsole::Write(engine::LogType::Error, std::string("road configuration refused: ") + e.what());
            }
        };
        // The configuration is copied by value, so a copied component has a list of its own.
        f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
            static_cast<TerrainConfigAsset&>(to)._roadConfigAsset =
                static_cast<const TerrainConfigAsset&>(from)._roadConfigAsset;
        };
        engine::ComponentFields::Register("TerrainConfigAsset", "_roadConfigAsset", std::move(f));
        engine::ComponentFields::Add("TerrainForbiddenZoneEditorSwitchAttribute", "state",
                                     &TerrainForbiddenZoneEditorSwitchAttribute::state);
        engine::ComponentRegistry::Register<TerrainForbiddenZoneEditorSwitchAttribute>(
            "TerrainForbiddenZoneEditorSwitchAttribute");
        return true;
    }();
    (void)once;
}

bool TerrainComponentKindsRegistered() {
    // These names repeat the ones registered above; a kind added there has to be added here as
    // well.
    for (const char* kind : {"TerrainConfigAsset", "TerrainForbiddenZoneEditorSwitchAttribute"})
        if (!engine::ComponentRegistry::Has(kind)) return false;
    return true;
}

}  // namespace home
