/*
 * Ties the names used in content to the component classes and their fields, and builds two plain
 * template meshes in code. Registration has to come before anything looks a kind up by name; the
 * check at the end asks the registry whether each name is there. The mesh functions keep no state
 * and return a new mesh on each call.
 */
#include "home/render/render_kinds.h"

#include <utility>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "home/render/fobidden_combine_mesh_controller.h"
#include "home/render/iso_controller.h"
#include "home/render/terrain_forbidden_zone_renderer.h"
#include "home/render/terrain_road_renderer.h"
#include "home/render/terrain_surface_renderer.h"
#include "home/render/wallpaper_style_controller.h"

namespace home {

void RegisterRenderComponentKinds() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TerrainSurfaceRenderer>("TerrainSurfaceRenderer");
    ComponentRegistry::Register<TerrainRoadRenderer>("TerrainRoadRenderer");
    ComponentRegistry::Register<TerrainForbiddenZoneRenderer>("TerrainForbiddenZoneRenderer");
    // A wall's wallpaper: the renderers whose material the style replaces.
    static const bool fields = [] {
        // Runs inside the initialiser of a static, so the fields are added on the first call only,
        // while the Register calls around it run on each call.
        engine::ComponentFields::Add("WallpaperStyleController", "wallpaperRenderers",
                                     &WallpaperStyleController::wallpaperRenderers);
        using Zone = TerrainForbiddenZoneRenderer;
        // The pairs share one type, so the five members must too; a field of another type needs an
        // Add of its own.
        for (auto [name, field] : {std::pair{"template", &Zone::templateName}, std::pair{"material", &Zone::materialName},
                                   std::pair{"enableUnlockTemplate", &Zone::enableUnlockTemplateName},
                                   std::pair{"enableUnlockMaterial", &Zone::enableUnlockMaterialName},
                                   std::pair{"unlockConfirmMaterial", &Zone::unlockConfirmMaterialName}})
            engine::ComponentFields::Add("TerrainForbiddenZoneRenderer", name, field);
        engine::ComponentFields::Add("FobiddenCombineMeshController", "renderers",
                                     &FobiddenCombineMeshController::renderers);
        return true;
    }();
    (void)fields;
    ComponentRegistry::Register<WallpaperStyleController>("WallpaperStyleController");
    ComponentRegistry::Register<IsoController>("IsoController");
    ComponentRegistry::Register<FobiddenCombineMeshController>("FobiddenCombineMeshController");
    ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<engine::MeshFilter>("MeshFilter");
}

std::shared_ptr<engine::Mesh> RenderQuadMesh(float x, float y, float size) {
    auto m = std::make_shared<engine::Mesh>();
    // With x = 2, y = 3 and size 4 the corners are (2, 3), (6, 3), (6, 7) and (2, 7).
    m->vertices = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    // Comes after the vertices, from which the bounds are worked out; the modifiers build an
    // output mesh's bounds from its template's.
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<engine::Mesh> RenderCellSplatMesh() {
    auto m = std::make_shared<engine::Mesh>();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The cell has side 1, so position and texture coordinate are the same numbers. Nine
            // vertices are also the most the splat modifier accepts.
            m->vertices.push_back({x * 0.5f, y * 0.5f, 0});
            m->uv.push_back({x * 0.5f, y * 0.5f});
        }
    // Vertices count y * 3 + x. Each of the four squares is cut from its lower left to its upper
    // right corner: the first, 0 1 4 3, along 0 to 4.
    m->triangles = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7};
    m->RecalculateBounds();
    return m;
}

bool RenderComponentKindsRegistered() {
    // Repeats the registered names by hand, so a new kind must be added here as well. Fields are
    // not checked.
    for (const char* kind : {"TerrainSurfaceRenderer", "TerrainRoadRenderer", "TerrainForbiddenZoneRenderer", "WallpaperStyleController", "IsoController",
                             "FobiddenCombineMeshController", "MeshRenderer", "MeshFilter"})
        if (!engine::ComponentRegistry::Has(kind)) return false;
    return true;
}

}  // namespace home
