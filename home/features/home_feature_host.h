#pragma once
// What the home features need of the script side and of the running game:
// the Lua data managers of the home shown (own or a friend's), the edit
// brackets of the home data manager, sounds, the server-valid time and the
// scene's building outline. The Lua host installs one; tests install their
// own. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/vector.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace home {

class InstanceObject;
class SceneWorld;

class IFuncBuildDataManager {
public:
    virtual ~IFuncBuildDataManager() = default;
    virtual int32_t GetFuncBuildState(uint64_t funcInstanceId) = 0;
    virtual void SetFuncBuildState(uint64_t funcInstanceId, int32_t state) = 0;
    // Where a building's object is, for the screens placed beside it (none: unbound).
    virtual void SetInstanceObject(uint64_t /*configObjectId*/, int32_t /*funcId*/, InstanceObject* /*object*/) {}
};

class IFishingDataManager {
public:
    virtual ~IFishingDataManager() = default;
    virtual std::string GetCurRodPrefabPath() = 0;
};

// One field's crop as the field data reports it (plant type 0: none).
struct FieldUnitData {
    int32_t plantType = 0;
    int32_t plantStartTimestamp = 0;
    int32_t plantEndTimestamp = 0;
};

class IFieldDataManager {
public:
    virtual ~IFieldDataManager() = default;
    // Nothing for a field the data does not know.
    virtual std::optional<FieldUnitData> GetDataById(int32_t funcId) = 0;
    virtual int32_t GetCurSelectFieldId() = 0;
    virtual void SetCurSelectFieldId(int32_t funcId) = 0;
    // The farming screen's drags: true when a seed went in; for a harvest
    // -2 (no reaction), -1 (refused: blink), 0 (refresh) or the crop's id.
    virtual bool TryPlantingSeeds(int32_t /*funcId*/, int32_t /*plantId*/) { return false; }
    virtual int32_t TryPlantingHarvest(int32_t /*funcId*/) { return -2; }
    virtual void SetStayHarvestFieldId(int32_t /*funcId*/) {}
};

class IFarmingConfigManager {
public:
    virtual ~IFarmingConfigManager() = default;
    virtual int32_t GetPlantPlantingTimeByPlantId(int32_t plantId) = 0;
    virtual std::string GetPlantSpriteAssetPathByPlantIdAndState(int32_t plantId, int32_t state) = 0;
    virtual engine::Vector3 GetPlantSizeByPlantIdAndState(int32_t plantId, int32_t state) = 0;
    virtual std::string GetFarmCropIconPath(int32_t /*cropId*/) { return {}; }
    virtual int32_t GetFarmCropYield(int32_t /*cropId*/) { return 1; }
};

class IWarehouseDataManager {
public:
    virtual ~IWarehouseDataManager() = default;
    virtual int32_t GetCurCapacity() = 0;
    virtual int32_t GetCurMaxCapacity() = 0;
};

class IExtendDataManager {
public:
    virtual ~IExtendDataManager() = default;
    virtual int64_t GetRemainingSecond(int32_t funcId) = 0;
    virtual int32_t GetCurNewExtendId() = 0;
    virtual void SetCurNewExtendId(int32_t funcId) = 0;
    virtual int32_t GetSelectedExtendId() = 0;
    virtual void SetSelectedExtendId(int32_t funcId) = 0;
    virtual void EndExtend(int32_t funcId) = 0;
    virtual void TryUpdateExpansionTask(int32_t funcId) = 0;
    virtual void SendTidyClaim(int32_t funcId) = 0;
};

class IHomeFeatureHost {
public:
    virtual ~IHomeFeatureHost() = default;
    // The main world is a friend's home.
    virtual bool FriendAccess() { return false; }
    virtual IFuncBuildDataManager* FuncBuildDataManager(bool /*friendAccess*/) { return nullptr; }
    virtual IFieldDataManager* FieldDataManager(bool /*friendAccess*/) { return nullptr; }
    virtual IFarmingConfigManager* FarmingConfigManager() { return nullptr; }
    virtual IExtendDataManager* ExtendDataManager(bool /*friendAccess*/) { return nullptr; }
    // The player's own.
    virtual IFishingDataManager* FishingDataManager() { return nullptr; }
    virtual IWarehouseDataManager* WarehouseDataManager() { return nullptr; }
    // The main world's scene (none: the zone and camera operations do nothing).
    virtual home::SceneWorld* MainWorld() { return nullptr; }
    virtual void OperationBegin(int32_t /*action*/, bool /*modifySceneData*/) {}
    virtual void OperationEnd(int32_t /*action*/) {}
    virtual void PlaySoundEffect(int32_t /*audioId*/) {}
    virtual void PlaySoundEffectImmediately(int32_t audioId) { PlaySoundEffect(audioId); }
    // Server seconds; 0 while no valid time is known.
    virtual int64_t GetValidTime() { return 0; }
    virtual void DisposeBuildingOutLine() {}
    // Calls done with the sprite, or with none when it does not load.
    using SpriteDone = std::function<void(std::shared_ptr<const engine::Sprite>)>;
    virtual void LoadSpriteAsync(const std::string& /*path*/, SpriteDone done) { done(nullptr); }
    // An object template loaded at once and instantiated under parent; none when it does not load.
    virtual engine::GameObject* InstantiateTemplateSync(const std::string& /*path*/, engine::Transform* /*parent*/) {
        return nullptr;
    }

    // The installed host; a do-nothing one when none is.
    static IHomeFeatureHost& Current();
    static void Install(IHomeFeatureHost* host);
};

}  // namespace home
