/*
 * Turns click outlines into JSON text and back, and loads lists of such files for an object. Read
 * reports each refusal by throwing inside its own try block, so one handler turns them all into an
 * empty result with a reason. ReadFiles passes that reason to the content reader and goes on with
 * the next file.
 */
#include "home/click/click_asset_file.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/tables/home_asset_bytes.h"

namespace home {

namespace {

using nlohmann::json;

// The bound is far below the float maximum of about 3.4e38, so the sum or difference of two
// accepted coordinates stays finite. For example, 1e31 fits a float but is refused.
float Number(const json& v) {
    const float f = engine::JsonAs<float>(v);
    if (std::fabs(f) > 1e30f) throw std::runtime_error(engine::JsonValueText(v) + " is out of range");
    return f;
}

engine::Vector2 Pair(const json& v) {
    if (!v.is_array() || v.size() != 2) throw std::runtime_error("a point that is not two numbers");
    return {Number(v[0]), Number(v[1])};
}

}  // namespace

std::optional<CollisionClickAsset> ClickAssetFile::Read(std::span<const uint8_t> bytes, std::string* error) {
    json doc;
    std::string why;
    try {
        if (!engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), doc, why))
            throw std::runtime_error("not JSON: " + why);
        if (!doc.is_object() || !doc.contains("clickData") || !doc["clickData"].is_array())
            throw std::runtime_error("no clickData list");
        const json& list = doc["clickData"];
        if (list.size() > kMaxOutlines) throw std::runtime_error(std::to_string(list.size()) + " outlines");
        CollisionClickAsset asset;
        size_t points = 0;
        for (const json& o : list) {
            if (!o.is_object() || !o.contains("points") || !o["points"].is_array() || !o.contains("minXValue"))
                throw std::runtime_error("an outline without points or minXValue");
            const json& p = o["points"];
            points += p.size();
            // The total runs over all outlines and is checked before this outline's points are
            // converted: 65000 points followed by 600 make 65600, over 65536, so the second
            // outline is refused.
            if (points > kMaxPoints) throw std::runtime_error("more than " + std::to_string(kMaxPoints) + " points");
            if (p.size() < 2) throw std::runtime_error("an outline of " + std::to_string(p.size()) + " points");
            PolygonClickData d;
            d.points.reserve(p.size());
            for (const json& v : p) d.points.push_back(Pair(v));
            d.minXValue = Pair(o["minXValue"]);
            // The stored value is derived from the points, so it is computed again and compared.
            // Points (0, 0) and (1, 1) with a stored [0, 0] are refused.
            if (!(d.minXValue == PolygonCollisionToolkit::MinXValue(d.points)))
                throw std::runtime_error("a minXValue that does not match its points");
            asset.clickData.push_back(std::move(d));
        }
        return asset;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

// Checks nothing: an asset whose minXValue is out of step with its points, or that exceeds the
// limits, gives text that Read refuses.
std::string ClickAssetFile::Write(const CollisionClickAsset& asset) {
    json list = json::array();
    for (const PolygonClickData& d : asset.clickData) {
        json points = json::array();
        for (const engine::Vector2& p : d.points) points.push_back({p.x, p.y});
        // The JSON library makes an object of a braced list whose items are all pairs starting
        // with a string, and an array of other lists, so the two floats become [a, b].
        list.push_back({{"points", points}, {"minXValue", {d.minXValue.x, d.minXValue.y}}});
    }
    return json{{"clickData", list}}.dump() + "\n";
}

void ClickAssetFile::ReadFiles(HomeContentReader& reader, const std::vector<std::string>& files, engine::Transform* owner,
                               std::vector<std::shared_ptr<CollisionClickAsset>>& out) {
    for (const std::string& f : files) {
        const std::optional<std::vector<uint8_t>> bytes = reader.Bytes(f);
        if (!bytes) continue;
        std::string why = "not a click file";
        std::optional<CollisionClickAsset> asset = Read(*bytes, &why);
        if (!asset) {
            reader.Fault(f, why);
            continue;
        }
        auto shared = std::make_shared<CollisionClickAsset>(std::move(*asset));
        // The asset keeps a plain pointer, which GetPosition follows, so the owner must outlive
        // that use.
        shared->SetTransform(owner);
        out.push_back(std::move(shared));
    }
}

}  // namespace home
