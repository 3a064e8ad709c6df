#pragma once
// A decoration standing in a slot of a placed object: its own template,
// instantiated under the owner's template instance at the owner's iso
// position plus the slot's. Pooled; follows its owner. Main thread.

#include <cstdint>

#include "engine/vector.h"
#include "home/world_data/asset_object.h"
#include "home/world_data/math_types.h"
#include "home/world_data/ref_pool_manager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace home {

class IsoObject;

class DecorObject : public AssetObject, public IRefPoolReset {
public:
    ~DecorObject() override;
    // Logs "LoadAsset DecorObject {type} {id}" when the load cannot start.
    void Init(uint64_t decorObjectId, engine::Vector3 localPos, float3 parentIsoPos, engine::Transform* root);
    bool Valid() const { return _objectValid; }
    bool ObjectReady() const { return _objectReady; }
    home::IsoObject* IsoObject() const { return _isoObject; }

    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;

protected:
    bool OnLoadAssetFinishInternal(engine::AssetRequest& request) override;

private:
    home::IsoObject* _isoObject = nullptr;
    engine::GameObject* _instance = nullptr;
    uint64_t _decorObjectId = 0;
    engine::Vector3 _decorLocalPos{};
    float3 _parentIsoPos;
    engine::Transform* _root = nullptr;
    bool _objectValid = false;
    bool _objectReady = false;
};

}  // namespace home
