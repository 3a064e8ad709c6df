/*
 * Builds a Mesh from JSON text, refusing the text at the first fault found. MeshFromText reads the
 * points through the Points template, then checks each triangle index against the vertices already
 * read, so the vertices must come first. It reports a fault only through its error string;
 * LoadMeshAsset adds the check of the asset's kind and the log line.
 */
#include "engine/mesh_asset.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"
#include "engine/json_read.h"
#include "engine/log_console.h"

namespace engine {
namespace mesh_text {

using nlohmann::json;

// Far more than any stored mesh has; a bigger list is damage, not content.
constexpr size_t kMaxVertices = 1u << 20;

// A list of `n`-number points, or false with the fault named.
template <class P>
bool Points(const json& doc, const char* key, size_t n, std::vector<P>& out, std::string& error) {
    const auto it = doc.find(key);
    // An absent list succeeds and leaves out empty, which suits the optional uv; MeshFromText
    // therefore checks for "vertices" itself.
    if (it == doc.end()) return true;
    if (!it->is_array()) return error = std::string(key) + " is not a list", false;
    // Tested before the reserve, so a damaged list cannot ask for a huge block of memory. The
    // limit is 1048576 points.
    if (it->size() > kMaxVertices) return error = std::string(key) + " has more than " + std::to_string(kMaxVertices) + " points", false;
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const json& p = (*it)[i];
        if (!p.is_array() || p.size() != n)
            return error = std::string(key) + "[" + std::to_string(i) + "] is not " + std::to_string(n) + " numbers", false;
        // Room for three numbers, so n may be at most 3.
        float f[3] = {};
        for (size_t k = 0; k < n; ++k)
            if (std::string why; !JsonNumber(p[k], f[k], why))
                return error = std::string(key) + "[" + std::to_string(i) + "] is not " + std::to_string(n) + " numbers: " + why,
                       false;
        if constexpr (std::is_same_v<P, Vector3>)
            out.push_back({f[0], f[1], f[2]});
        else
            out.push_back({f[0], f[1]});
    }
    return true;
}

}  // namespace mesh_text

std::shared_ptr<Mesh> MeshFromText(std::string_view text, std::string& error) {
    using nlohmann::json;
    json doc;
    if (std::string why; !ParseJson(text, doc, why)) return error = "not a JSON object: " + why, nullptr;
    if (!doc.is_object()) return error = "not a JSON object", nullptr;
    auto mesh = std::make_shared<Mesh>();
    if (!doc.contains("vertices")) return error = "no vertices", nullptr;
    if (!mesh_text::Points(doc, "vertices", 3, mesh->vertices, error) || !mesh_text::Points(doc, "uv", 2, mesh->uv, error)) return nullptr;
    // An empty uv list passes as if it were absent.
    if (!mesh->uv.empty() && mesh->uv.size() != mesh->vertices.size())
        return error = "uv has " + std::to_string(mesh->uv.size()) + " pairs for " + std::to_string(mesh->vertices.size()) +
                       " vertices",
               nullptr;
    const auto tri = doc.find("triangles");
    if (tri == doc.end() || !tri->is_array()) return error = "triangles is not a list", nullptr;
    if (tri->size() % 3 != 0) return error = "triangles is not whole triangles", nullptr;
    mesh->triangles.reserve(tri->size());
    const auto count = static_cast<int64_t>(mesh->vertices.size());
    for (size_t i = 0; i < tri->size(); ++i) {
        const json& v = (*tri)[i];
        // Whole numbers only: 0.5 is refused, and so is 1.0, which the JSON library holds as
        // floating point. Reading as int64_t lets a negative or very large index reach the range
        // check instead of wrapping into a valid one.
        const auto index = v.is_number_integer() ? JsonNumber<int64_t>(v) : std::nullopt;
        if (!index || *index < 0 || *index >= count)
            return error = "triangles[" + std::to_string(i) + "] names no vertex: " + JsonValueText(v), nullptr;
        // The value is below count, at most 1048576, so it fits an int.
        mesh->triangles.push_back(static_cast<int>(*index));
    }
    // 65536 vertices have 65535 as their highest index, the last that 16 bits hold; one vertex
    // more needs 32.
    if (mesh->vertices.size() > 65536) mesh->indexFormat = IndexFormat::UInt32;
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> LoadMeshAsset(const Object* asset) {
    const auto* a = dynamic_cast<const Asset*>(asset);
    // Another kind, or a null asset, is not an error and is not logged.
    if (a == nullptr || a->kind() != kMeshAssetKind) return nullptr;
    std::string error;
    std::shared_ptr<Mesh> mesh = MeshFromText(a->text(), error);
    if (mesh == nullptr) LogConsole::Write(LogType::Error, "Mesh '" + a->name() + "' cannot load: " + error);
    return mesh;
}

}  // namespace engine
