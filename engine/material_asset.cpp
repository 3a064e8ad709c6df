/*
 * Turns the JSON text of a material asset into a newly made Material. LoadMaterialAsset parses the
 * text, takes the single members and then the four property lists, and checks each value before
 * setting it. A fault fails the whole load: it is logged with the asset's name and the half-filled
 * material is dropped, so a caller gets either a complete material or null.
 */
#include "engine/material_asset.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/asset_bundle.h"
#include "engine/json_read.h"
#include "engine/log_console.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Four numbers each a float holds, or false.
bool Four(const json& v, float out[4]) {
    if (!v.is_array() || v.size() != 4) return false;
    // A failure partway leaves the earlier numbers in out, so callers may use it only after true.
    for (size_t i = 0; i < 4; ++i)
        if (std::string why; !JsonNumber(v[i], out[i], why)) return false;
    return true;
}

// A member that must be an object of name → value, when present.
const json* Bag(const json& doc, const char* key, bool& ok) {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    // A JSON null counts as present, so "floats": null clears ok. Once cleared it stays so and
    // later calls return null: after "ints": [] the vectors and colors are skipped, and the check
    // behind the lists fails the load.
    if (!it->is_object()) ok = false;
    // Points into doc, which must outlive the use and stay unchanged.
    return ok ? &*it : nullptr;
}

}  // namespace

std::shared_ptr<Material> LoadMaterialAsset(const Object* asset) {
    // The cast of a null asset is null too, so it ends here without a log line.
    const auto* a = dynamic_cast<const Asset*>(asset);
    if (a == nullptr || a->kind() != kMaterialAssetKind) return nullptr;
    json doc;
    std::string parseWhy;
    ParseJson(a->text(), doc, parseWhy);
    auto fail = [&](const std::string& why) {
        LogConsole::Write(LogType::Error, "Material '" + a->name() + "' cannot load: " + why);
        return std::shared_ptr<Material>();
    };
    if (!parseWhy.empty()) return fail("not a JSON object: " + parseWhy);
    // find() on a JSON array reports nothing found, so without this check "[1]" would load as a
    // material with no properties.
    if (!doc.is_object()) return fail("not a JSON object");
    auto material = std::make_shared<Material>(a->name());
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) return fail("name is not a text");
        material->name = it->get<std::string>();
    }
    if (auto it = doc.find("shader"); it != doc.end()) {
        if (!it->is_string()) return fail("shader is not a text");
        material->shader = Shader::Find(it->get<std::string>());
    }
    if (auto it = doc.find("renderQueue"); it != doc.end()) {
        // 3000.0 is refused like 2.5, since the JSON library keeps a number written with a
        // fraction as floating point.
        if (std::string why; !it->is_number_integer() || !JsonNumber(*it, material->renderQueue, why))
            return fail("renderQueue is not a whole number: " + JsonValueText(*it));
    }
    bool ok = true;
    if (const json* floats = Bag(doc, "floats", ok))
        for (const auto& [k, v] : floats->items()) {
            float f = 0;
            if (std::string why; !JsonNumber(v, f, why)) return fail("float " + k + " is not a number: " + why);
            material->SetFloat(k, f);
        }
    if (const json* ints = Bag(doc, "ints", ok))
        for (const auto& [k, v] : ints->items()) {
            int n = 0;
            if (std::string why; !v.is_number_integer() || !JsonNumber(v, n, why))
                return fail("int " + k + " is not a whole number: " + JsonValueText(v));
            material->SetInt(k, n);
        }
    if (const json* vectors = Bag(doc, "vectors", ok))
        for (const auto& [k, v] : vectors->items()) {
            float f[4];
            if (!Four(v, f)) return fail("vector " + k + " is not four numbers");
            material->SetVector(k, {f[0], f[1], f[2], f[3]});
        }
    if (const json* colors = Bag(doc, "colors", ok))
        for (const auto& [k, v] : colors->items()) {
            float f[4];
            if (!Four(v, f)) return fail("color " + k + " is not four numbers");
            material->SetColor(k, Color(f[0], f[1], f[2], f[3]));
        }
    if (!ok) return fail("a property list is not an object");
    return material;
}

}  // namespace engine
