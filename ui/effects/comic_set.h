#pragma once
// Comic panels sized to the screen: each panel keeps its width and takes the
// height that gives the parent's width the original illustration's shape.

#include <vector>

#include "engine/component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class ComicSet : public engine::Component {
public:
    engine::Image* oriIllustration = nullptr;
    std::vector<engine::RectTransform*> setIllustrations;

protected:
    void Start() override;
};
