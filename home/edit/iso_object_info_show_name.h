#pragma once
// A debug label over an object: its name in a 140 x 20 box, 70 pixels left
// of and 40 pixels above the object's screen position (y from the top), in
// its colour. The engine here has no immediate-mode drawing, so the label is
// kept as draw data for a debug overlay to show.

#include <optional>
#include <string>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Camera;
}

namespace home {

class IsoObjectInfoShowName : public engine::Component {
public:
    struct Label {
        engine::Rect box;  // x, y from the screen's top left, width, height
        std::string text;
        engine::Color color;
    };

    std::string otherName;
    engine::Color color{1, 1, 1, 1};

    // The label this frame; none without a camera or behind it.
    std::optional<Label> DrawData(const engine::Camera* camera) const;
    std::optional<Label> DrawData() const;
};

}  // namespace home
