/*
 * Swaps a renderer's shared materials for copies and remembers the instance ids of those copies,
 * which lets a repeated call skip them.
 */
#include "runtime/diagnostics/replace_materials_helper.h"

#include <memory>
#include <vector>

#include "engine/renderer.h"

namespace Global {

void ReplaceMaterialsHelper::ReplaceMaterial(engine::Renderer* r) {
    if (r == nullptr || r->materials.empty()) return;
    std::vector<std::shared_ptr<engine::Material>> mats = r->materials;
    for (auto& m : mats) {
        // Empty slots stay empty, so the other materials keep their slot numbers.
        if (!m || _replacedInstanceIDs.count(m->GetInstanceID()) != 0) continue;
        m = std::make_shared<engine::Material>(*m);
        _replacedInstanceIDs.insert(m->GetInstanceID());
    }
    r->materials = std::move(mats);
    // The shared material has to follow slot 0, or it would still refer to the original.
    r->SetSharedMaterial(r->materials.front());
}

}  // namespace Global
