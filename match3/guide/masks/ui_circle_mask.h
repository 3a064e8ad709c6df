#pragma once
// A filled disc (or a pie of fillPercent per cent) drawn as segments
// triangles around the rectangle's centre; the hole of a round guide mask.

#include <cstdint>

#include "engine/ui_graphics.h"
#include "engine/ui_mesh_support.h"

namespace Core {

class UICircleMask : public engine::Graphic {
public:
    int32_t fillPercent = 100;
    float thickness = 5;
    int32_t segments = 360;

    // The geometry, as the UI rebuilds it.
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    // Keeps thickness within [0, half the width].
    void OnRectTransformDimensionsChange();
};

}  // namespace Core
