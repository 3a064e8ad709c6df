#pragma once
// The base of the controllers an object template carries: each names the
// renderers it manages, so the shown object can reach them without knowing
// the controller's kind.

#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"

namespace home {

class IsoController : public engine::Component {
public:
    virtual const std::vector<engine::Renderer*>& GetControllerRenderer() const {
        static const std::vector<engine::Renderer*> none;
        return none;
    }
};

}  // namespace home
