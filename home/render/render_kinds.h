#pragma once
// The display components an object template may carry, as content kinds:
// "TerrainSurfaceRenderer", "TerrainRoadRenderer",
// "TerrainForbiddenZoneRenderer". A component whose template meshes were
// not given builds the plain ones below when it wakes.

#include <memory>

#include "engine/renderer.h"

namespace home {

// Once; main thread, before a home bundle's templates are read.
void RegisterRenderComponentKinds();
// True while every kind it registers is known.
bool RenderComponentKindsRegistered();

// A quad of side `size` with its first corner at (x, y), texture 0..1.
std::shared_ptr<engine::Mesh> RenderQuadMesh(float x, float y, float size);
// One cell of the splat surface: 3 by 3 vertices, 8 triangles.
std::shared_ptr<engine::Mesh> RenderCellSplatMesh();

}  // namespace home
