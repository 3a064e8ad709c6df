#pragma once
// A locked-zone template's controller: the renderers of its combined marker
// mesh, set on the template.

#include <vector>

#include "engine/renderer.h"
#include "home/render/iso_controller.h"

namespace home {

class FobiddenCombineMeshController : public IsoController {
public:
    std::vector<engine::Renderer*> renderers;

    const std::vector<engine::Renderer*>& GetControllerRenderer() const override { return renderers; }
};

}  // namespace home
