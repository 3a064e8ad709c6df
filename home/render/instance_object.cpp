/*
 * Runs one placed object from its record to a scene object and back to the pool. Init stores the
 * record and starts the load; OnLoadAssetFinishInternal instantiates the template, gathers its
 * components, then places, flips, sizes and shows it. Setters called before that either store
 * their value for the load to apply or do nothing, with _isoObject as the usual test for a loaded
 * template. OnRecycle undoes all of it in a fixed order, and _objectValid marks the span between
 * Init and OnRecycle.
 */
#include "home/render/instance_object.h"

#include <exception>
#include <memory>
#include <optional>

#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/click/object_decoration_com.h"
#include "home/edit/iso_object.h"
#include "home/render/decor_object.h"
#include "home/tables/home_asset_bytes.h"
#include "home/edit/iso_object_flipper.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {

// The id fields a finished load needs together: height for the position, flip for the direction,
// and index and slot for the decoration.
constexpr ObjectUnpackMode kPlacement =
    ObjectUnpackMode::DecorSlot | ObjectUnpackMode::DecorIndex | ObjectUnpackMode::Height | ObjectUnpackMode::Flip;

void LogException(const char* what) { engine::LogConsole::Write(engine::LogType::Error, what); }

}  // namespace

// The decoration goes before the instance because it was initialised with the instance's
// transform. After OnRecycle both pointers are null and nothing is left to free here.
InstanceObject::~InstanceObject() {
    _life.reset();  // kept references read null while the scene object below goes
    delete _decorObject;
    if (_instance != nullptr) engine::Object::DestroyImmediate(_instance);
}

std::string InstanceObject::GetObjectPath(uint64_t objectId) {
    const ObjectUnpackData d = Utility::UnpackObjectId(
        objectId, ObjectUnpackMode::Type | ObjectUnpackMode::ObjectType | ObjectUnpackMode::ObjectId);
    // Type 2, object type 2003 and id 17 give 2000000000 + 200300000 + 17 = 2200300017, so the
    // path ends in 2/2003/2200300017.prefab. The ull factors keep the sum in 64 bits, since a type
    // of 5 would already pass the 32-bit range.
    const uint64_t file = d.typeId * 1000000000ull + d.objectTypeId * 100000ull + d.objectAssetId;
    return std::string(ObjectBase) + std::to_string(d.typeId) + Separator + std::to_string(d.objectTypeId) + Separator +
           std::to_string(file) + AssetSuffix;
}

// Everything the load reads, such as the record, root and world, must be stored before StartLoad,
// because the load can finish inside that call. The attempt count and the logged and retried flags
// start afresh, so a pooled object does not inherit them from its last life.
void InstanceObject::Init(WorldData* worldData, WorldRenderer* worldRenderer, const InstanceObjData& data,
                          engine::Transform* root) {
    _objectValid = true;
    _objectReady = false;
    _worldData = worldData;
    _worldRenderer = worldRenderer;
    _data = data;
    _root = root;
    _loadAttempts = 0;
    _failLogged = false;
    _retried = false;
    // Bound before the load starts, so a building sees a load that finishes at once.
    _funcActivated = false;
    // A function type of 0 means the object has no feature, so no adapter is told. _funcActivated
    // remembers the call so that OnRecycle sends exactly one matching OnUnactivated.
    if (worldData != nullptr && Utility::UnpackFuncId(data.data.funcInstanceId, FuncUnpackMode::Type).type != 0)
        if (FuncDataAdapterManager* adapters = worldData->FuncDataAdapterManager()) {
            _funcActivated = true;
            adapters->OnActivated(*this);
        }
    StartLoad();
}

void InstanceObject::StartLoad() {
    ++_loadAttempts;
    _failLogged = false;
    // Settled is called for its side effect: a load that was refused at once is logged now instead
    // of at the next readiness question.
    if (!LoadAsset(GetObjectPath(_data.data.objectId), TemplateKind)) Settled();
}

// Reached from Settled when the object is not Ready. A failed load answers true on each call but
// is logged once per attempt, since StartLoad clears _failLogged.
bool InstanceObject::SettledSlow() {
    if (!LoadFailed()) return false;
    if (!_failLogged) {
        _failLogged = true;
        engine::LogConsole::Write(engine::LogType::Error, "LoadAsset InstanceObject " + std::string(TemplateKind) + " " +
                                                              std::to_string(_data.data.objectId));
    }
    return true;
}

void InstanceObject::OnReenterView() {
    if (!LoadFailed() || _retried) return;
    // Set before the load starts and cleared only by Init, so one life gets at most one retry
    // however often the object comes back into view.
    _retried = true;
    StartLoad();
}

bool InstanceObject::OnLoadAssetFinishInternal(engine::AssetRequest& request) {
    // OnRecycle clears _objectValid and the world pointer, so a result that arrives after it is
    // refused before either is used.
    if (!_objectValid) return false;
    const auto* templ = dynamic_cast<const engine::GameObject*>(request.asset());
    if (templ == nullptr || _root == nullptr) return false;
    _renderLayer = _root->gameObject()->layer();
    const ObjectUnpackData u = Utility::UnpackObjectId(_data.data.objectId, kPlacement);
    const float3 target = _worldData->Setting().LogicGridAABB2IsoObjectPosition(_data.data.aabb, u.height);
    _instance = engine::Instantiate(templ, _root);
    if (_instance == nullptr) return false;
    _isoObject = _instance->GetComponent<home::IsoObject>();
    if (_isoObject != nullptr) {
        _isoObject->SetInstanceId(_data.instanceId, _data.blockType, _data.data.objectId);
        _renderer = _instance->GetComponentsInChildren<engine::Renderer>(true);
        _subUpdates.clear();
        // Components naming meshes, materials or click files read them now;
        // one that cannot be read is left out, reported once per load.
        HomeContentReader content(&LoadHomeAssetBytes);
        // One walk serves two purposes: it collects the components with a late step and lets those
        // that name content files read them. A component may do both. Read faults are gathered in
        // content and do not stop the load.
        for (engine::Component* c : _instance->GetComponentsInChildren<engine::Component>(true)) {
            if (auto* s = dynamic_cast<IInstanceObjectUpdate*>(c)) _subUpdates.push_back(s);
            if (auto* a = dynamic_cast<IHomeContentAssets*>(c)) a->LoadContentAssets(content);
        }
        if (!content.Faults().empty())
            engine::LogConsole::Write(engine::LogType::Error, "InstanceObject " + std::to_string(_data.data.objectId) +
                                                                  ": the template's assets: " + content.Faults());
        _supportUpdate = !_subUpdates.empty();
        for (engine::Renderer* r : _renderer) r->gameObject()->SetLayer(_renderLayer);
        LoadClickAssets();
    }
    SetPosition({target.x, target.y, target.z});
    if (_isoObject != nullptr) {
        _objFlipper = _instance->GetComponent<IsoObjectFlipper>();
        if (_objFlipper == nullptr) _objFlipper = _instance->AddComponent<IsoObjectFlipper>();
        // Only the low two bits count, so a flip of 6 becomes 2. The direction is set directly and
        // not through SetFlip, which returns early when it equals _flipDir and would leave a new
        // flipper without its direction.
        _flipDir = static_cast<ObjectFlipDirection>(u.flip & 3);
        _objFlipper->currentDirection(_flipDir);
    }
    SetSize(_data.data.aabb);
    // A throw from a hook or callback is logged and reported as a failed load; the callbacks after
    // it, the ready flag and the decoration are then skipped.
    try {
        OnApplyExtendData();
        OnDisplay();
        for (const auto& f : OnAssetLoaded)
            if (f) f();  // a slot a building left empty
    } catch (const std::exception& e) {
        LogException(e.what());
        return false;
    }
    _objectReady = true;
    SetUpDecoration(u.decorIndexId, u.decorSlotIndexId, target);
    return true;
}

// Index 0 means no decoration, while slot 0 is a real slot. With three decorations the usable
// indices are 1 and 2; an index or slot past the end leaves the object undecorated.
void InstanceObject::SetUpDecoration(uint8_t index, uint8_t slot, float3 target) {
    if (index == 0 || _instance == nullptr) return;
    const auto* com = _instance->GetComponent<ObjectDecorationCom>();
    if (com == nullptr || com->allDecorations.size() <= index || com->slots.size() <= slot) return;
    _decorObject = TakeFromIsoPool<home::DecorObject>();
    _decorObject->Init(com->allDecorations[index], com->slots[slot], target, _instance->transform());
}

// Turns the template path into a click file path, reads the bytes and parses them. The first error
// text stays when the path or the bytes are missing, and Read supplies its own when parsing fails.
// The caller must already have set _isoObject and _instance.
void InstanceObject::LoadClickAssets() {
    // Taps need the outlines; an object without a readable file simply takes none.
    const auto path = PolygonCollisionToolkit::ToClickAssetPath(GetObjectPath(_data.data.objectId));
    const auto bytes = path ? LoadHomeAssetBytes(*path) : std::nullopt;
    std::string error = "no such file";
    std::optional<CollisionClickAsset> asset;
    if (bytes) asset = ClickAssetFile::Read(*bytes, &error);
    if (!asset) {
        engine::LogConsole::Write(engine::LogType::Warning, "InstanceObject " + std::to_string(_data.data.objectId) +
                                                                ": no click polygons from " + path.value_or("?") +
                                                                ": " + error);
        return;
    }
    auto shared = std::make_shared<CollisionClickAsset>(std::move(*asset));
    shared->SetTransform(_instance->transform());
    _isoObject->clickAssets.push_back(std::move(shared));
}

// An object whose box still meets the given area stays, and so does one in the middle of loading
// or unloading.
bool InstanceObject::UnloadCondition(int4 unloadAabb) {
    if (Utility::IntersectAABB(_data.data.aabb, unloadAabb)) return false;
    const StreamObjState s = ObjState();
    if (s == StreamObjState::Loading || s == StreamObjState::Unloading) return false;
    // A decoration still loading keeps its owner, unless the owner never loaded.
    return _decorObject == nullptr || s == StreamObjState::Nil || _decorObject->ObjState() == StreamObjState::Ready;
}

// _height is added on top of the given position: z 2 with height 0.5 is stored as 2.5, and
// GetPosition takes it off again to return 2. _prePos keeps the raised value.
void InstanceObject::SetPosition(engine::Vector3 p) {
    if (_isoObject == nullptr) return;
    const engine::Vector3 at{p.x, p.y, p.z + _height};
    _isoObject->SetPosition(at);
    _prePos = at;
}

engine::Vector3 InstanceObject::GetPosition() const {
    if (_isoObject == nullptr) return {};
    const engine::Vector3 p = _isoObject->position();
    return {p.x, p.y, p.z - _height};
}

// Before the template is loaded the height is only stored, and the load's SetPosition applies it.
// Afterwards the old height is taken off first: a stored z of 2.5 with height 0.5 gives 2, and a
// new height of 1 makes it 3. Without that step the heights would add up.
void InstanceObject::Height(float h) {
    if (_isoObject == nullptr) {
        _height = h;
        return;
    }
    engine::Vector3 p = _isoObject->position();
    p.z -= _height;
    _height = h;
    SetPosition(p);
}

// The box holds its low corner in x and y and its high corner in z and w, so (4, 6, 7, 8) gives 3
// by 2. A flat box such as (4, 6, 4, 8) gives 0.1 by 2, so no side becomes zero. The z size is
// kept from the IsoObject.
void InstanceObject::SetSize(int4 aabb) {
    if (_isoObject == nullptr) return;
    const float z = _isoObject->size().z;
    _isoObject->SetSize({std::max(static_cast<float>(aabb.z - aabb.x), 0.1f),
                         std::max(static_cast<float>(aabb.w - aabb.y), 0.1f), std::max(z, 0.1f)});
}

// Size and position are worked out again from the current record, so a changed record must be set
// with RefreshInsObjData first.
void InstanceObject::SetFlip(ObjectFlipDirection d) {
    if (_isoObject == nullptr || _objFlipper == nullptr || d == _flipDir) return;
    _flipDir = d;
    _objFlipper->currentDirection(d);
    const int4 b = _data.data.aabb;
    _isoObject->SetSize({static_cast<float>(b.z - b.x), static_cast<float>(b.w - b.y), _isoObject->size().z});
    const ObjectUnpackData u =
        Utility::UnpackObjectId(_data.data.objectId, ObjectUnpackMode::Height | ObjectUnpackMode::Flip);
    const float3 t = _worldData->Setting().LogicGridAABB2IsoObjectPosition(b, u.height);
    SetPosition({t.x, t.y, t.z});
}

// The flag is kept even without a scene object; the load calls OnDisplay and applies it then.
void InstanceObject::SetDisplay(bool display) {
    if (display == _isDisplay) return;
    _isDisplay = display;
    OnDisplay();
}

// Being a foundation turns the model's renderers off but leaves the object active; hiding is done
// separately in OnDisplay.
void InstanceObject::ApplyRendererSwitch() {
    try {
        for (engine::Renderer* r : _renderer)
            if (r != nullptr) r->SetEnabled(!_foundation);
    } catch (const std::exception& e) {
        engine::LogConsole::Write(engine::LogType::Error, std::string("SetRenderer Exception:") + e.what());
    }
}

void InstanceObject::OnDisplay() {
    if (_isoObject == nullptr) return;
    ApplyRendererSwitch();
    if (_instance->activeSelf() != _isDisplay) _instance->SetActive(_isDisplay);
}

// A hidden object ignores the call and keeps its state. Only a valid building whose attribute row
// asks for a foundation can take the given value; without a manager nothing changes.
void InstanceObject::Foundation(bool f) {
    if (!_isDisplay) return;
    // An object that stops being a foundation draws its model again.
    if (!Utility::IsValidBuilding(_data.data.objectId)) return SwitchFoundation(false);
    FmBuildRestrictionAttributesManager* m = _worldData != nullptr ? _worldData->BuildRestrictionAttributesManager() : nullptr;
    if (m == nullptr) return;
    if (!_attributesFetched) {
        // A separate flag is needed because a missing row is null too; it keeps such an object
        // from looking the row up again on each call.
        _attributesFetched = true;
        _buildRestrictionAttributes = m->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(_data.data.objectId));
    }
    if (_buildRestrictionAttributes == nullptr || !_buildRestrictionAttributes->DisplayFoundation())
        return SwitchFoundation(false);
    SwitchFoundation(f);
}

void InstanceObject::SwitchFoundation(bool f) {
    if (f == _foundation) return;
    _foundation = f;
    ApplyRendererSwitch();
}

void InstanceObject::Update() {
    // Each component has its own try, so one that throws does not keep the rest from their step.
    for (IInstanceObjectUpdate* s : _subUpdates) {
        try {
            s->InsObjectLateUpdate();
        } catch (const std::exception& e) {
            engine::LogConsole::Write(engine::LogType::Error,
                                      std::string("instanceObject _subUpdates Exception:") + e.what());
        }
    }
}

void InstanceObject::OnRecycle() {
    // This life ends first: nothing told below reaches the object through a kept reference.
    _life = std::make_shared<char>(0);
    // Asked of the world again: a disposed world has no adapters left to tell.
    if (_funcActivated) {
        _funcActivated = false;
        if (FuncDataAdapterManager* adapters = _worldData != nullptr ? _worldData->FuncDataAdapterManager() : nullptr)
            adapters->OnUnactivated(*this);
    }
    _supportUpdate = false;
    _isDisplay = true;
    // These lists hold plain pointers into the instance's components, so they are emptied before
    // the instance is destroyed.
    _subUpdates.clear();
    _renderer.clear();
    _worldRenderer = nullptr;
    _objFlipper = nullptr;
    _objectReady = false;
    _renderLayer = 0;
    _prePos = {};
    _buildRestrictionAttributes = nullptr;
    _attributesFetched = false;
    // A world without placement attributes never clears it: the next life would start as a foundation.
    _foundation = false;
    // A second recycle without an Init in between finds this false and releases nothing twice.
    if (_objectValid) {
        if (_decorObject != nullptr && !GiveBackToIsoPool<home::DecorObject>(_decorObject)) delete _decorObject;
        _decorObject = nullptr;
        if (_isoObject != nullptr) {
            // The id is read from the IsoObject, so the world is told before the id is cleared and
            // before the instance that owns the component is destroyed.
            if (_worldData != nullptr) _worldData->SyncDeleteInstanceId(_isoObject->InstanceId());
            _isoObject->ClearInstanceId();
        }
        if (_instance != nullptr) engine::Object::DestroyImmediate(_instance);
        _instance = nullptr;
        // Released only after the instance made from this asset is gone.
        ReleaseAssetHandle();
        _objectValid = false;
    }
    _worldData = nullptr;
    _isoObject = nullptr;
}

}  // namespace home
