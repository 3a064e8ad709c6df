#pragma once
// Operations the home features and their scripts share: locked zones read
// and changed by box on the main world, the zone land extension shows next,
// extension buildings, well-known ids and the port's offsets.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/vector.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/world_data/math_types.h"

namespace engine {
class SkeletonAnimation;
}

namespace home {

class SubsystemUtils {
public:
    static constexpr uint64_t PortConfigObjectId = 1200001010ull;
    static constexpr float FishingCameraOrthographicSize = 3.5f;
    static constexpr float CameraMoveDuration = 1.5f;
    static constexpr float CameraMoveSpeed = 15.0f;
    static constexpr float CameraZoomDuration = 0.8f;
    static constexpr float2 PortAABBAccelerateBtnOffset{2, 1};
    static constexpr float2 PortAABBUnlockIconOffset{1, 0};
    static inline float OldCameraOrthographicSize = 0;
    static constexpr float3 FishingPosition{-19, 24.7f, 0};

    static void Init() { OldCameraOrthographicSize = 0; }

    // The home camera's moves (nothing while no home scene is up); a move by
    // speed takes distance / speed seconds and returns them.
    static void MainWorldCameraDoMoveByDuration(engine::Vector3 position, float duration, std::function<void()> callback);
    static float MainWorldCameraDoMoveBySpeed(engine::Vector3 position, float speed, std::function<void()> callback,
                                              bool killDrag = true);
    static float MainWorldCameraDoOrthoSize(float size, float duration, std::function<void()> callback);
    static void MainWorldApplyCameraController(bool valid);
    static engine::Vector3 MainWorldGetCameraPosition();
    // The room's camera through its own controller (nothing, or zero, while
    // no room is up). The screen conversion is the main camera's, at the
    // depth of the plane z = 0.
    static engine::Vector3 SubWorldScreenToWorldPosition(engine::Vector2 screen);
    static engine::Vector3 SubWorldGetCameraPosition();
    static float SubWorldGetCameraOrthographicSize();
    static void SubWorldApplyCameraController(bool valid);
    static void SubWorldCameraDoMoveByDuration(engine::Vector3 position, float duration, std::function<void()> callback,
                                               bool killDrag);
    static float SubWorldCameraDoMoveBySpeed(engine::Vector3 position, float speed, std::function<void()> callback);
    static float SubWorldCameraDoOrthoSize(float size, float duration, std::function<void()> callback);

    static ForbiddenZoneState GetForbiddenZoneState(int4 aabb, bool includeUnactivated);
    // Not forced; whether the zone changed.
    static bool ChangeForbiddenZoneState(int4 aabb, ForbiddenZoneState newState);
    // The zone to focus on: the first found by state UnlockConfirm,
    // Unlocking, EnableUnLock, Lock, searched breadth-first from (34, 38, 40, 44).
    static bool SearchCanExtendForbiddenZone(float3& worldPos, int4& targetAabb);
    static bool IsAABBInBound(int4 aabb, int4 bound) {
        return aabb.x >= bound.x && aabb.y >= bound.y && aabb.z <= bound.z && aabb.w <= bound.w;
    }
    // Submits the building to the main world; returns the id it was given.
    static uint64_t CreateExtendBuilding(int4 aabb, uint64_t configObjectId, uint64_t funcInstanceId);
    // The main world setting's extension building; 0 without a main world.
    static uint64_t GetExtendBuildObjectAssetId();
    static uint64_t GetExtendBuildFuncInstanceId(int32_t funcId);
    static uint64_t GetPortFuncInstanceId();
    static uint64_t GetCottageFuncInstanceId();
    static uint64_t GetConfigObjectIdByObjectId(uint64_t objectId);
    // The skeletal animations of the bound port's object and its children,
    // inactive ones too; none while no port is bound or shown.
    static std::vector<engine::SkeletonAnimation*> GetFishingRodAnimations();
    // The AABB centre on the main world's scene plane; zero without a main world.
    static engine::Vector3 GetAABBCenterWorldPos(int4 aabb);
    static float2 GetAABBCenterLogicPos(int4 aabb, bool needOffset = false, float offsetX = 0, float offsetY = 0) {
        float2 c{(aabb.x + aabb.z) * 0.5f, (aabb.y + aabb.w) * 0.5f};
        if (needOffset) c = {c.x + offsetX, c.y + offsetY};
        return c;
    }
    static int2 AABBCenterCell(int4 aabb) { return {(aabb.x + aabb.z) / 2, (aabb.y + aabb.w) / 2}; }
};

}  // namespace home
