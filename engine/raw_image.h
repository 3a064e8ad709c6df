#pragma once
// A UI graphic that shows a texture as it is (no sprite).

#include <memory>

#include "engine/renderer.h"
#include "engine/ui_graphics.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;
};

}  // namespace engine
