/*
 * Copies a tracked camera's orthographic size to a second camera and feeds its position to
 * renderers, with one property block for each. Init has to run first with the tracked camera and
 * the renderers set, because LateStep returns while the cached transform is null. LateStep
 * compares with the values last sent and lets HandOver write them after a change.
 */
#include "home/scene_world/camera_uv_offset.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/transform.h"

namespace home {

namespace {
// The id is looked up on the first call and kept, which spares a lookup by name on each write.
int OffsetX() {
    static const int id = engine::Shader::PropertyToID("_OffsetX");
    return id;
}
int OffsetY() {
    static const int id = engine::Shader::PropertyToID("_OffsetY");
    return id;
}
int OffsetRatio() {
    static const int id = engine::Shader::PropertyToID("_OffsetRatio");
    return id;
}
}  // namespace

void CameraUVOffset::Init() {
    if (renderers.empty() || trackCamera == nullptr) return;
    _materialPropertyBlocks.assign(renderers.size(), engine::MaterialPropertyBlock());
    _trackCameraTrf = trackCamera->transform();
    _isDirty = true;
}

void CameraUVOffset::LateStep() {
    if (trackCamera == nullptr || _trackCameraTrf == nullptr) return;
    if (camera != nullptr && std::fabs(camera->orthographicSize - trackCamera->orthographicSize) > kThreshold)
        camera->orthographicSize = trackCamera->orthographicSize;
    const engine::Vector3 p = _trackCameraTrf->position();
    if (_isDirty) {
        _position = p;
        _offsetRatio = offsetRatio;
        HandOver();
        return;
    }
    const float dx = p.x - _position.x, dy = p.y - _position.y, dz = p.z - _position.z;
    // The stored position moves only when the threshold is met, so slow drift adds up. At 0.004 a
    // frame the second frame gives 0.000064 and does not count; the third gives 0.000144 and does.
    if (dx * dx + dy * dy + dz * dz >= kThreshold) {
        _position = p;
        _isDirty = true;
    }
    if (std::fabs(offsetRatio - _offsetRatio) >= kThreshold) {
        _offsetRatio = offsetRatio;
        HandOver();
    } else if (_isDirty) {
        HandOver();
    }
}

void CameraUVOffset::HandOver() {
    _isDirty = false;
    // Both lengths bound the loop because the renderer list is public and may change after Init
    // sized the blocks.
    for (size_t i = 0; i < renderers.size() && i < _materialPropertyBlocks.size(); ++i) {
        engine::Renderer* r = renderers[i];
        if (r == nullptr) continue;
        engine::MaterialPropertyBlock& block = _materialPropertyBlocks[i];
        // Reading the renderer's block first keeps the other properties already set in it.
        r->GetPropertyBlock(block);
        block.SetFloat(OffsetX(), _position.x);
        block.SetFloat(OffsetY(), _position.y);
        block.SetFloat(OffsetRatio(), _offsetRatio);
        r->SetPropertyBlock(block);
    }
}

}  // namespace home
