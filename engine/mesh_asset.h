#pragma once
// A stored mesh: the asset of kind "mesh" whose text is a JSON object
//
//   {"vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...],
//    "uv": [[u, v], ...]}
//
// "uv" is optional and, when given, has one pair per vertex. Every number is
// finite, the triangle list is whole triangles and each index names a vertex.
// Each load makes a mesh of its own, with its bounds set.

#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/renderer.h"

namespace engine {

inline constexpr std::string_view kMeshAssetKind = "mesh";

// The mesh of a text in the form above; null with the fault in error.
std::shared_ptr<Mesh> MeshFromText(std::string_view text, std::string& error);

// The mesh an asset of kind "mesh" describes; null for any other object,
// and null with an error line on the log console for a damaged text.
std::shared_ptr<Mesh> LoadMeshAsset(const Object* asset);

}  // namespace engine
