/*
 * Loads a decoration's template and, once the asset arrives, instantiates it under the given root
 * at the parent's iso position plus the slot offset. The valid flag stands from Init to OnRecycle,
 * while the ready flag waits for a successful instantiation. Init does not drop an earlier
 * instance, so a reused object has to pass through OnRecycle first.
 */
#include "home/render/decor_object.h"

#include <string>

#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "home/edit/iso_object.h"
#include "home/render/instance_object.h"

namespace home {

DecorObject::~DecorObject() {
    if (_instance != nullptr) engine::Object::DestroyImmediate(_instance);
}

void DecorObject::Init(uint64_t decorObjectId, engine::Vector3 localPos, float3 parentIsoPos, engine::Transform* root) {
    _objectValid = true;
    _objectReady = false;
    _decorObjectId = decorObjectId;
    _decorLocalPos = localPos;
    _parentIsoPos = parentIsoPos;
    _root = root;
    if (!LoadAsset(InstanceObject::GetObjectPath(decorObjectId), InstanceObject::TemplateKind))
        engine::LogConsole::Write(engine::LogType::Error, std::string("LoadAsset DecorObject ") +
                                                              InstanceObject::TemplateKind + " " +
                                                              std::to_string(decorObjectId));
}

bool DecorObject::OnLoadAssetFinishInternal(engine::AssetRequest& request) {
    const auto* templ = dynamic_cast<const engine::GameObject*>(request.asset());
    // OnRecycle lowers the valid flag, so a load that completes after it builds nothing.
    if (templ == nullptr || !_objectValid) return false;
    _instance = engine::Instantiate(templ, _root);
    if (_instance == nullptr) return false;
    _isoObject = _instance->GetComponent<home::IsoObject>();
    // A template without the component still becomes ready; it just gets no iso position. A parent
    // at (10, 4, 0) with an offset of (1, 2, 0) gives (11, 6, 0).
    if (_isoObject != nullptr)
        _isoObject->SetPosition({_parentIsoPos.x + _decorLocalPos.x, _parentIsoPos.y + _decorLocalPos.y,
                                 _parentIsoPos.z + _decorLocalPos.z});
    _objectReady = true;
    return true;
}

void DecorObject::OnRecycle() {
    _objectReady = false;
    // The instance goes before the handle of the asset it was made from.
    if (_instance != nullptr) engine::Object::DestroyImmediate(_instance);
    _instance = nullptr;
    _isoObject = nullptr;
    ReleaseAssetHandle();
    _objectValid = false;
}

}  // namespace home
