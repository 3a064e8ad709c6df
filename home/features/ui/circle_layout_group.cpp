#include "home/features/ui/circle_layout_group.h"

#include <cmath>
#include <sstream>

#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void CircleLayoutGroup::SetCycleLayout() {
    engine::Transform* self = transform();
    const int n = self->childCount();
    if (n == 0) return;
    const int step = 360 / n;  // whole degrees
    constexpr float kDeg = 3.14159265358979f / 180.0f;
    for (int i = 0; i < n; ++i) {
        const float phi = (180.0f - StartAngle + static_cast<float>(i * step)) * kDeg;
        const float x = Radius * std::cos(phi), y = Radius * std::sin(phi);
        engine::Transform* child = self->GetChild(i);
        child->SetLocalPosition({x, y, 0});
        if (!IsAutoRotateSelfToCenter) continue;
        // Signed angle from the position to up, about z: the child's up then points away from the centre.
        const float angle = std::atan2(x, y) / kDeg;
        child->SetLocalEulerAngles({0, 0, -angle});
        std::ostringstream line;
        line << "SignedAngle:" << angle;
        ZBDebug::Log(line.str());
    }
}

}  // namespace home

