/*
 * Turns the JSON text of a fly path into a FlyPathAsset, leg by leg and in the order listed. The
 * helpers Number and Numbers report bad values by throwing, FromJson reports bad structure through
 * its fail lambda, and a catch at the end turns the throws into the same result. The caller thus
 * sees either a complete asset or null, not a half-read one.
 */
#include "runtime/motion/fly_path_asset.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"

namespace Core {

namespace {

using nlohmann::json;

// A missing field gives the fallback, but a field that is present and unreadable throws, so a bad
// value is not silently replaced.
float Number(const json& j, const char* field, float fallback) {
    if (!j.contains(field)) return fallback;
    float f = 0;
    if (std::string why; !engine::JsonNumber(j.at(field), f, why)) throw std::invalid_argument(std::string(field) + ": " + why);
    return f;
}

// The size limits let callers index the result without checks: 3 to 3 for a point, 2 to 4 for a
// scale key.
std::vector<float> Numbers(const json& j, size_t min, size_t max, const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > max) throw std::invalid_argument(std::string(what) + " has the wrong form");
    std::vector<float> out;
    for (const json& v : j) {
        float f = 0;
        if (std::string why; !engine::JsonNumber(v, f, why)) throw std::invalid_argument(std::string(what) + ": " + why);
        out.push_back(f);
    }
    return out;
}

}  // namespace

std::shared_ptr<FlyPathAsset> FlyPathAsset::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::shared_ptr<FlyPathAsset> {
        if (error) *error = why;
        return nullptr;
    };
    json root;
    if (std::string why; !engine::ParseJson(text, root, why, 8)) return fail("not JSON: " + why);
    // The order matters: operator[] throws on a JSON value such as a number, and this line stands
    // outside the try block, so the type is tested first.
    if (!root.is_object() || !root.contains("FlyPathConfigs") || !root["FlyPathConfigs"].is_array())
        return fail("no FlyPathConfigs list");
    auto asset = std::make_shared<FlyPathAsset>();
    try {
        for (const json& leg : root["FlyPathConfigs"]) {
            if (!leg.is_object()) return fail("a leg is not an object");
            FlyPathConfig c;
            c.Duration = Number(leg, "Duration", 0);
            if (c.Duration < 0) return fail("a leg's Duration is negative");
            int ease = static_cast<int>(engine::Ease::Linear);
            // The leg is const, and operator[] on a const object requires the key to exist, hence
            // the contains test before it.
            if (std::string why; leg.contains("EaseType") && !engine::JsonNumber(leg["EaseType"], ease, why))
                return fail("a leg's EaseType is no ease number: " + why);
            if (ease < 0) return fail("a leg's EaseType is no ease number: " + std::to_string(ease));
            c.EaseType = static_cast<engine::Ease>(ease);
            c.RotationZSpeed = Number(leg, "RotationZSpeed", 0);
            if (leg.contains("RotationClockwise")) {
                if (!leg["RotationClockwise"].is_boolean()) return fail("RotationClockwise is not a boolean");
                c.RotationClockwise = leg["RotationClockwise"].get<bool>();
            }
            if (leg.contains("PathPointsV3")) {
                if (!leg["PathPointsV3"].is_array()) return fail("PathPointsV3 is not a list");
                for (const json& p : leg["PathPointsV3"]) {
                    const std::vector<float> xyz = Numbers(p, 3, 3, "a path point");
                    c.PathPointsV3.push_back({xyz[0], xyz[1], xyz[2]});
                }
            }
            if (leg.contains("ScaleAnim")) {
                if (!leg["ScaleAnim"].is_array()) return fail("ScaleAnim is not a list");
                for (const json& k : leg["ScaleAnim"]) {
                    const std::vector<float> key = Numbers(k, 2, 4, "a scale key");
                    // Short keys are filled with zeros: [0.5, 1.2] becomes time 0.5, value 1.2 and
                    // both slopes 0.
                    c.ScaleAnim.AddKey({key[0], key[1], key.size() > 2 ? key[2] : 0, key.size() > 3 ? key[3] : 0});
                }
            }
            asset->FlyPathConfigs.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        // Catches what the helpers throw as well as the JSON library's own exceptions, which
        // derive from std::exception.
        return fail(e.what());
    }
    return asset;
}

}  // namespace Core
