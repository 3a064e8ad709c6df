#pragma once
// The component on the new home scene's root: ties the main-world scene and
// the room scene together and decides which is active. A switch activates
// one scene's camera controller and components and deactivates the other's,
// places the camera, sets its mask, clearing and colour, shows or hides the
// sea and plays the world's or room's music and the one current ambient
// sound. An asynchronous room entry checks after every frame it waits that
// the controller and both scenes still exist, and ends with a logged error
// when they do not. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/object.h"
#include "runtime/core/task.h"

namespace engine {
class GameObject;
}

namespace home {

class IsoCameraController;
class IsoEditController;
class IsoTerrainEditController;
class SceneRoomBehavior;
class SceneWorldBehavior;
class SceneWorldManager;
class IsometricSceneBase;

// Music and ambient sound of the home; the default plays through AudioManager.
class ISceneAudio {
public:
    virtual ~ISceneAudio() = default;
    virtual void PlayBGMusic(int32_t id) = 0;
    virtual void StopBGMusic() = 0;
    virtual void PlayAmbientSound(int32_t id) = 0;
    virtual void StopAmbientSound(int32_t id) = 0;
};
ISceneAudio& DefaultSceneAudio();

class SceneWorldController final : public engine::Component {
public:
    SceneWorldBehavior* MainWorld = nullptr;
    int mainCameraMask = -1;
    SceneRoomBehavior* SubWorld = nullptr;
    int subCameraMask = -1;
    engine::GameObject* seaNode = nullptr;
    engine::Color _roomColor{0.7830189f, 0.7614535f, 0.7202296f, 1};
    ISceneAudio* audio = nullptr;  // none: DefaultSceneAudio()
    // Whether the object edit mode edits or has a selection; none: never.
    std::function<bool()> isEditing;
    // Told the scene entered and whether it may be edited (the object edit mode re-binds to it).
    std::function<void(IsometricSceneBase*, bool)> onEnterWorld;

    void Init(int64_t userId, int64_t friendUserId, int32_t roomId);
    void Switch(int32_t roomId);
    Framework::Tasks::Task<void> SwitchAsync(int32_t roomId);
    bool CurMainWorld() const { return _curRoomId < 0; }
    // The object edit mode Init added to this object; none before Init.
    IsoEditController* GetIsoEditController() const;
    // The terrain edit mode the object edit mode holds; none before Init.
    IsoTerrainEditController* isoTerrainEditController() const;
    // Ends the current scene's building outline.
    void BuildingOutLineDispose();
    int32_t CurRoomId() const { return _curRoomId; }
    int32_t PreRoomId() const { return _preRoomId; }
    int32_t CurAmbientSound() const { return _curAmbientSound; }
    void SetCameraActive(bool active);
    void WillBeDestroyed();
    IsometricSceneBase* CurrentScene() const;
    SceneWorldManager* WorldManager() const { return _worldManager; }

    ~SceneWorldController() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SyncSwitch();
    void EnterMainWorld();
    void ExitMainWorld();
    void EnterRoom(int32_t roomId);
    Framework::Tasks::Task<void> EnterRoomAsync(int32_t roomId);
    void ExitRoom(int32_t roomId);
    void ActivateRoomCamera(bool sea);
    void PlayMusic(int32_t music, int32_t ambient);
    void Toggle(const std::vector<engine::ObjectRef<engine::Component>>& list, bool on);
    ISceneAudio& Audio() const { return audio != nullptr ? *audio : DefaultSceneAudio(); }
    void Gather(IsometricSceneBase* scene, std::vector<engine::ObjectRef<engine::Component>>& out);
    void DisposeScenes();

    std::vector<engine::ObjectRef<engine::Component>> _mainWorldBehaviours, _subWorldBehaviours;
    bool _mainGathered = false, _subGathered = false;
    IsoCameraController* _mainWorldCamController = nullptr;
    IsoCameraController* _subWorldCamController = nullptr;
    int32_t _preRoomId = -1;
    int32_t _curRoomId = -1;
    SceneWorldManager* _worldManager = nullptr;
    int32_t _curAmbientSound = -1;
    bool _disposed = false;
    // The scenes as initialised: either may go before the controller when the scene is torn down.
    engine::ObjectRef<SceneWorldBehavior> _mainRef;
    engine::ObjectRef<SceneRoomBehavior> _subRef;
};

}  // namespace home
