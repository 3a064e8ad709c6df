#include "runtime/motion/fly_path_asset.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json_nesting.h"

namespace Core {

namespace {

using nlohmann::json;

float Number(const json& j, const char* field, float fallback) {
    if (!j.contains(field)) return fallback;
    const json& v = j.at(field);
    if (!v.is_number()) throw std::invalid_argument(std::string(field) + " is not a number");
    const float f = v.get<float>();
    if (!std::isfinite(f)) throw std::invalid_argument(std::string(field) + " is not finite");
    return f;
}

std::vector<float> Numbers(const json& j, size_t min, size_t max, const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > max) throw std::invalid_argument(std::string(what) + " has the wrong form");
    std::vector<float> out;
    for (const json& v : j) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) throw std::invalid_argument(std::string(what) + " holds a non-number");
        out.push_back(v.get<float>());
    }
    return out;
}

}  // namespace

std::shared_ptr<FlyPathAsset> FlyPathAsset::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::shared_ptr<FlyPathAsset> {
        if (error) *error = why;
        return nullptr;
    };
    if (engine::JsonNestingPast(text, 8) != std::string_view::npos) return fail("nested too deep");
    const json root = json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("FlyPathConfigs") || !root["FlyPathConfigs"].is_array())
        return fail("no FlyPathConfigs list");
    auto asset = std::make_shared<FlyPathAsset>();
    try {
        for (const json& leg : root["FlyPathConfigs"]) {
            if (!leg.is_object()) return fail("a leg is not an object");
            FlyPathConfig c;
            c.Duration = Number(leg, "Duration", 0);
            if (c.Duration < 0) return fail("a leg's Duration is negative");
            const float ease = Number(leg, "EaseType", static_cast<float>(engine::Ease::Linear));
            if (ease < 0 || ease != std::floor(ease)) return fail("a leg's EaseType is no ease number");
            c.EaseType = static_cast<engine::Ease>(static_cast<int>(ease));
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
                    c.ScaleAnim.AddKey({key[0], key[1], key.size() > 2 ? key[2] : 0, key.size() > 3 ? key[3] : 0});
                }
            }
            asset->FlyPathConfigs.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return asset;
}

}  // namespace Core
