/*
 * Projects the object's position to the screen and places its name label there.
 */
#include "home/edit/iso_object_info_show_name.h"

#include "engine/camera.h"
#include "engine/transform.h"

namespace home {

std::optional<IsoObjectInfoShowName::Label> IsoObjectInfoShowName::DrawData(const engine::Camera* camera) const {
    if (camera == nullptr) return std::nullopt;
    const engine::Vector3 s = camera->WorldToScreenPoint(transform()->position());
    if (s.z <= 0) return std::nullopt;  // behind the camera
    // Screen y counts from the bottom, the box from the top: with 1080 pixels and s.y at 300, top
    // is 780 and the box starts at 740.
    const float top = static_cast<float>(camera->pixelHeight()) - s.y;
    return Label{{s.x - 70, top - 40, 140, 20}, otherName, color};
}

std::optional<IsoObjectInfoShowName::Label> IsoObjectInfoShowName::DrawData() const { return DrawData(engine::Camera::main()); }

}  // namespace home
