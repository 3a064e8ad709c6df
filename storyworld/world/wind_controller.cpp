/*
 * Reads the object's position and the public field settings into param vectors, and copies a param
 * into its cache as it goes to the shaders, so each cache holds what this controller last
 * published. Awake publishes both without comparing; later frames rebuild both params and publish
 * only those that moved away from their cache.
 */
#include "storyworld/world/wind_controller.h"

#include "engine/game_object.h"
#include "engine/renderer.h"

namespace storyworld {

namespace {
// Squared on purpose, so no root is needed: at a tolerance of 0.0001, a move of 0.005 gives
// 0.000025 and stays unpublished, while 0.02 gives 0.0004 and goes out.
float WindSquaredChange(const engine::Vector4& a, const engine::Vector4& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw;
}
}  // namespace

void WindController::Awake() {
    _transform = gameObject()->transform();
    ForceSync();
}

void WindController::SyncPosParam() {
    const engine::Vector3 p = _transform ? _transform->position() : engine::Vector3();
    _posParam = engine::Vector4(p.x, p.y, 0.0f, 0.0f);
}

void WindController::SyncPosCache() {
    _posCache = _posParam;
    engine::Shader::SetGlobalVector(WindCenterPosProperty, _posCache);
}

void WindController::SyncFieldParam() {
    const bool direction = FieldType == WindFieldType::DirectionField;
    // Packed as sphere flag, direction sign, strength, range: a rightward direction field of
    // strength 3 and range 4 becomes (0, 1, 3, 4). In a sphere field DirectionFieldRight has no
    // effect.
    _fieldParam = engine::Vector4(FieldType == WindFieldType::SphereField ? 1.0f : 0.0f,
                                  direction ? (DirectionFieldRight ? 1.0f : -1.0f) : 0.0f, FieldStrength, Range);
}

void WindController::SyncFieldCache() {
    _fieldCache = _fieldParam;
    engine::Shader::SetGlobalVector(WindFieldParamProperty, _fieldCache);
}

void WindController::ForceSync() {
    SyncPosParam();
    SyncPosCache();
    SyncFieldParam();
    SyncFieldCache();
}

void WindController::CheckPosAttribute() {
    SyncPosParam();
    // Compared with the last published value rather than last frame's, so slow drift adds up until
    // it crosses the tolerance.
    if (WindSquaredChange(_posParam, _posCache) > IgnoreError) SyncPosCache();
}

void WindController::CheckFieldAttribute() {
    SyncFieldParam();
    if (WindSquaredChange(_fieldParam, _fieldCache) > IgnoreError) SyncFieldCache();
}

}  // namespace storyworld
