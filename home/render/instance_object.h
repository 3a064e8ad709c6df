#pragma once
// The streamed scene object of one placed home object: its record, its
// object template loaded through the content loader and instantiated under
// the world's root, placed, sized and flipped on the template's IsoObject.
// Pooled by class; main thread only.
//
// A template that does not load leaves the object without a scene object;
// it counts as settled for readiness (so start-up goes on past it) and is
// tried once more when it next enters the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "home/world_data/asset_object.h"
#include "home/world_data/ref_pool_manager.h"
#include "home/world_data/streaming_data_operator.h"
#include "home/world_data/utility.h"

namespace engine {
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

namespace Farm {
struct FMBuildRestrictionAttributes;
}

namespace home {

class DecorObject;
class IsoObject;
class IsoObjectFlipper;
class WorldData;
class WorldRenderer;

// Components of an object template with a late step of their own.
class IInstanceObjectUpdate {
public:
    virtual ~IInstanceObjectUpdate() = default;
    virtual void InsObjectLateUpdate() = 0;
};

class InstanceObject : public AssetObject, public IStreamingDataObject, public IRefPoolReset {
public:
    static constexpr const char* ObjectBase = "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/";
    static constexpr const char* Separator = "/";
    static constexpr const char* AssetSuffix = ".prefab";
    static constexpr const char* TemplateKind = "template";
    // Under a home content folder: {"templates": [{"path", "tree"}]}, packed as template assets.
    static constexpr const char* DisplayTemplatesFile = "Templates/home_objects.json";

    ~InstanceObject() override;
    // ObjectBase + type / object type / config object id + AssetSuffix.
    static std::string GetObjectPath(uint64_t objectId);

    void Init(WorldData* worldData, WorldRenderer* worldRenderer, const InstanceObjData& data, engine::Transform* root);
    bool UnloadCondition(int4 unloadAabb) override;

    virtual void SetPosition(engine::Vector3 p);
    engine::Vector3 GetPosition() const;
    float Height() const { return _height; }
    void Height(float h);
    virtual void SetSize(int4 aabb);
    void SetFlip(ObjectFlipDirection d);
    void SetDisplay(bool display);
    virtual void OnDisplay();
    bool Foundation() const { return _foundation; }
    void Foundation(bool f);
    void RefreshInsObjData(const InstanceObjData& data) { _data = data; }
    virtual void OnApplyExtendData() {}
    // The template's sub-updates; the terrain objects add their draws.
    virtual void Update();

    // Pool hooks.
    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;

    const InstanceObjData& Data() const { return _data; }
    home::IsoObject* IsoObject() const { return _isoObject; }
    engine::Transform* Root() const { return _root; }
    home::DecorObject* DecorObject() const { return _decorObject; }
    engine::GameObject* Instance() const { return _instance; }
    engine::Vector3 PrePos() const { return _prePos; }
    int RenderLayer() const { return _renderLayer; }
    bool IsDisplay() const { return _isDisplay; }
    virtual bool SupportUpdate() const { return _supportUpdate; }
    bool Valid() const { return _objectValid; }
    bool ObjectReady() const { return _objectReady; }
    ObjectFlipDirection FlipDirection() const { return _flipDir; }
    // Ready, or a load that failed (logged once): nothing more will come of it until it is tried again.
    bool Settled() { return ObjState() == StreamObjState::Ready || SettledSlow(); }
    bool LoadFailed() const { return _objectValid && ObjState() == StreamObjState::Nil; }
    // Called when the object re-enters the view: a failed load is tried once more.
    void OnReenterView();
    // How many template loads this life started (tests and the tool).
    int32_t LoadAttempts() const { return _loadAttempts; }
    // Told once the template is placed; an empty slot is skipped.
    std::vector<std::function<void()>> OnAssetLoaded;

    // Expires when this life of the object ends (handed back to its pool or
    // deleted): kept references (engine::ObjectRef, script handles) then read
    // null rather than a reset, reused or freed object.
    std::weak_ptr<const void> lifetime() const { return _life; }

protected:
    bool OnLoadAssetFinishInternal(engine::AssetRequest& request) override;
    void StartLoad();
    bool SettledSlow();
    void ApplyRendererSwitch();
    void SwitchFoundation(bool f);
    void LoadClickAssets();
    void SetUpDecoration(uint8_t index, uint8_t slot, float3 target);

    WorldData* _worldData = nullptr;
    WorldRenderer* _worldRenderer = nullptr;
    InstanceObjData _data;
    engine::Transform* _root = nullptr;
    engine::GameObject* _instance = nullptr;
    home::IsoObject* _isoObject = nullptr;
    IsoObjectFlipper* _objFlipper = nullptr;
    bool _objectValid = false;
    bool _objectReady = false;
    bool _isDisplay = true;
    float _height = 0;
    ObjectFlipDirection _flipDir = ObjectFlipDirection::Right;
    bool _foundation = false;
    std::vector<engine::Renderer*> _renderer;
    std::vector<IInstanceObjectUpdate*> _subUpdates;
    engine::Vector3 _prePos{};
    int _renderLayer = 0;
    bool _supportUpdate = false;
    home::DecorObject* _decorObject = nullptr;
    int32_t _loadAttempts = 0;
    // Activated in the world's feature adapters, until it is recycled.
    bool _funcActivated = false;
    bool _failLogged = false;
    bool _retried = false;
    // The placement-attribute row, looked up once per life.
    const Farm::FMBuildRestrictionAttributes* _buildRestrictionAttributes = nullptr;
    bool _attributesFetched = false;
    // This life's token; a recycled object starts its next life with a new one.
    std::shared_ptr<const void> _life = std::make_shared<char>(0);
};

}  // namespace home
