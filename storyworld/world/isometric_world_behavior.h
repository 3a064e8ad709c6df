#pragma once
// The component on the story-world scene's root: owns the one
// IsometricWorld (Instance), drives it every frame, runs the end-of-loading
// step once per world switch, sets the home camera up for the loaded world
// and offers the scripts their operations on the world. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/component.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "services/lua/story_world_bindings.h"
#include "storyworld/world/long_tap_furniture_helper.h"

namespace storyworld {

class IWorldNpcManager;

class IsometricAreaTable;
class IsometricWorld;

class IsometricWorldBehavior : public engine::Component, public IStoryWorldLua {
public:
    static IsometricWorld* Instance() { return _instance.get(); }
    static IsometricWorldBehavior* Root() { return _root; }
    // What the host reaches above the world: the running cut-scene's skip and
    // whether one plays (none: nothing), the world switcher's camera.
    static inline std::function<void()> skipCutScene;
    static inline std::function<BaseCameraController*()> switcherCamera;

    ~IsometricWorldBehavior() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // False without a world or when the switch fails (logged).
    static bool SwitchWorldAsync(int32_t id, bool isBranchRoom, int32_t roomId);
    void OnEndStreamLoadAsset();
    int AddEndStreamLoadAssetCallBack(std::function<void()> callback);
    void RemoveEndStreamLoadAssetCallBack(int handle) { _endStreamLoadAssetCallBack.erase(handle); }
    const IsometricAreaTable* GetSceneAreaTable(int32_t areaId) const;
    static bool GetBaseCameraController(BaseCameraController*& controller);

    // IStoryWorldLua
    void SwitchWorld(int32_t worldId) override;
    void PlayBGM() override;
    bool IsLoading() const override;
    void SkipCurTask() override;
    int64_t GetCurFnPropertyForPreview(int32_t areaId, int32_t fnIndex) const override;
    int64_t GetCurrentFidByFid(int64_t fid) const override;
    void ChangeFurnitureState(int64_t fid) override;
    void DeleteFurnitureState(int64_t fid) override;
    void ChangePreviewFurnitureProperty(int32_t areaId, int32_t fnIndex, int64_t fid, bool isPreview) override;
    void ApplyFid(int64_t fid) override;
    bool CheckIsMutexFur(int64_t fid) const override;
    std::vector<int64_t> GetMutexKeyArrayByFid(int64_t fid) const override;
    void SavePreSelectResultForPreview(int64_t fid) override;
    bool IsUnLock4Preview(int32_t areaId) const override;
    // Without a camera the move is over at once.
    void MoveToPreviewPos(int32_t rewardFurnitureId, std::function<void()> finished) override;
    void EnableTapInteract() override;
    void DisableTapInteract() override;
    void HideAllNPC() override;
    void ShowAllNPC() override;
    void HideAllNPCFast() override;
    void ShowAllNPCFast() override;
    void ShowAllNPCButHide(const std::vector<int32_t>& npcIds) override;
    void ShowAllNPCButHide(const std::set<int32_t>& npcIds);
    // Which character slots are taken; setting an earlier copy back removes the characters added since.
    std::vector<bool> GetCurrentNpcState() const;
    void SetBackNpcState(const std::vector<bool>& earlier);
    // Root's camera controller's settings and camera; none without a controller.
    static std::optional<HomeCameraControllerData> GetCameraData();
    static engine::Camera* GetHomeCamera();
    // The loaded scene's record of the fid; none when its area has no table or no such fid.
    std::optional<FidStruct> GetFidStruct4Preview(int64_t fid) const;
    bool HasLongTapFurnitureHelper() const override { return _LongTapFurnitureHelper != nullptr; }
    int32_t WorldId() const override { return _worldId; }
    int32_t RoomId() const override { return roomId; }
    int32_t TargetTaskWorldAreaId() const override;

    LongTapFurnitureHelper* GetLongTapFurnitureHelper() const { return _LongTapFurnitureHelper.get(); }
    BaseCameraController* CameraController() const { return cameraController; }

    float AttachmentFadeTime = 0.3f;
    bool isBranchRoom = false;
    int32_t roomId = 0;
    BaseCameraController* cameraController = nullptr;

private:
    // Whether a script's area and node name a node of the loaded scene; a bad
    // one is logged with the operation's name.
    bool CheckNode(const char* operation, int32_t areaId, int32_t fnIndex) const;
    void QueueStyle(const char* operation, int64_t fid, int64_t value, bool isPreview) const;
    // The world's character manager outside a branch room, or null.
    storyworld::IWorldNpcManager* NpcManager() const;

    static std::unique_ptr<IsometricWorld> _instance;  // defined where the world type is complete
    static inline IsometricWorldBehavior* _root = nullptr;
    int32_t _worldId = 1;
    int32_t _switchWorldInstanceId = -1;
    int _nextCallBackHandle = 0;
    std::map<int, std::function<void()>> _endStreamLoadAssetCallBack;
    std::unique_ptr<LongTapFurnitureHelper> _LongTapFurnitureHelper;
};

}  // namespace storyworld
