#pragma once
// The new home's room scene: all rooms are regions of one world; entering a
// room applies its row of the room camera file (camera start and bounds,
// zoom, streaming half sizes, music, ambient sound, sea and edit support),
// with the world setting's values where the row has none, and re-aims the
// streaming so that the room streams and shows as at start-up.

#include <cstdint>
#include <memory>

#include "home/scene_world/isometric_scene_base.h"
#include "home/tables/room_camera_restriction_manager.h"

namespace home {

struct RoomEnterResult {
    int32_t music = -1;
    int32_t ambient = -1;
    bool sea = false;
    bool edit = true;
    friend bool operator==(const RoomEnterResult&, const RoomEnterResult&) = default;
};

class SceneRoomBehavior final : public IsometricSceneBase {
public:
    bool InitCamera(bool needSetZoom) override;
    void InitSubSystem() override;
    void Dispose() override;
    RoomEnterResult EnterRoom(int32_t roomId);
    engine::Vector3 BoundsDetection(engine::Vector3 target) const;
    RoomCameraRestrictionManager* roomCameraRestrictionManager() const { return _roomCameraRestrictionManager.get(); }
    float4 CurRoomAABB() const { return _curRoomAABB; }
    engine::Vector3 CurRoomBeginPos() const { return _curRoomBeginPos; }
    ~SceneRoomBehavior() override;

private:
    std::unique_ptr<RoomCameraRestrictionManager> _roomCameraRestrictionManager;
    engine::Vector3 _curRoomBeginPos{};
    float4 _curRoomAABB;
};

}  // namespace home
