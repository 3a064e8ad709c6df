/*
 * Shows a single building preview and keeps its model, grid box, facing and packed object id in
 * step. Reload drops the old model, remembers the request and starts the load;
 * OnLoadAssetFinishInternal then creates the model, gives it the preview materials, turns and
 * places it, and hands the record to the bottom pad. Later turns go through SetFlip, which works
 * from the box the record holds. Init must come before Reload, and after Dispose the object
 * accepts no model until Init is called again.
 */
#include "storyworld/home_shell/edit_object.h"

#include <string>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_object_flipper.h"
#include "home/render/editor_mode_bottom_pad.h"
#include "home/render/instance_object.h"
#include "home/tables/object_size_info_manager.h"
#include "home/world_data/iso_object_flip_helper.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/logging/debug.h"

namespace storyworld {

namespace {

// Works on a copy, so the blink settings do not reach the material the renderer came with. An
// empty slot gets a fresh material instead.
std::shared_ptr<engine::Material> EditObjectBlinkCopy(const std::shared_ptr<engine::Material>& from) {
    auto m = from ? std::make_shared<engine::Material>(*from) : std::make_shared<engine::Material>();
    m->shader = engine::Shader::Find(EditObject::BlinkShader);
    m->renderQueue = EditObject::BlinkQueue;
    m->SetFloat("_BlinkIntensity", EditObject::BlinkIntensity);
    m->SetColor("_Color", engine::Color{0, 0, 0, 0});
    return m;
}

std::shared_ptr<engine::Material> EditObjectQueuedCopy(const std::shared_ptr<engine::Material>& from) {
    auto m = from ? std::make_shared<engine::Material>(*from) : std::make_shared<engine::Material>();
    // Keeps the shader and changes only the queue: 4950 + 10 = 4960, so these parts draw after the
    // blinking ones.
    m->renderQueue = EditObject::BlinkQueue + 10;
    return m;
}

}  // namespace

EditObject::~EditObject() { Release(); }

void EditObject::Init(home::WorldData* worldData, engine::Transform* root, home::EditorModeBottomPad* pad) {
    // Lifts the block set by Dispose, so the same object can be used again.
    _isDestroy = false;
    _material = std::make_shared<engine::Material>(engine::Shader::Find(BlinkShader));
    _material->renderQueue = BlinkQueue;
    _material->SetFloat("_BlinkIntensity", BlinkIntensity);
    _worldData = worldData;
    _root = root;
    _editorModeBottomPad = pad;
}

void EditObject::Reload(uint64_t obId, uint64_t insId, uint64_t funcId, home::int2 pos, home::ObjectFlipDirection flip,
                        bool autoLocate) {
    // Passing no sprite also clears a plant sprite left from an earlier Reload.
    Reload(obId, insId, funcId, pos, flip, nullptr, autoLocate);
}

void EditObject::Reload(uint64_t obId, uint64_t insId, uint64_t funcId, home::int2 pos, home::ObjectFlipDirection flip,
                        std::shared_ptr<const engine::Sprite> texture, bool autoLocate) {
    // Comes first because it resets the facing and destroys the current model; the new request is
    // written over that clean state. The fields below must in turn be set before LoadAsset, since
    // the finish step reads them.
    Release();
    _plant = std::move(texture);
    _pos = pos;
    _isDisplay = true;
    _record.objectId = obId;
    _record.instanceId = insId;
    funcInstanceId = funcId;
    _tempFlip = flip;
    _autoLocate = autoLocate;
    // After Dispose the request is remembered but nothing is loaded.
    if (_isDestroy) return;
    if (!LoadAsset(home::InstanceObject::GetObjectPath(obId), home::InstanceObject::TemplateKind))
        Debug::LogError(std::string("LoadAsset InstanceObject ") + home::InstanceObject::TemplateKind + " " +
                        std::to_string(obId));
}

bool EditObject::OnLoadAssetFinishInternal(engine::AssetRequest& request) {
    // A load may finish after Dispose, when the root and the material are gone; refusing it here
    // keeps a stray model from being created.
    if (_isDestroy) return false;
    const auto* templ = dynamic_cast<const engine::GameObject*>(request.asset());
    if (templ == nullptr) return false;
    _model = engine::Instantiate(templ, _root);
    _isoObject = _model->GetComponent<home::IsoObject>();
    _renderer = _model->GetComponentsInChildren<engine::Renderer>(true);
    const int layer = _root != nullptr ? _root->gameObject()->layer() : 0;
    for (engine::Renderer* r : _renderer) {
        if (r == nullptr) continue;
        r->gameObject()->SetLayer(layer);
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
            // All sprites share the one blink material, whereas each mesh material gets its own
            // copy below.
            sprite->SetSharedMaterial(_material);
            if (_plant && sprite->gameObject()->name() == "FarmPlant") sprite->sprite = _plant;
            continue;
        }
        const engine::Transform* parent = r->transform()->parent();
        // A prefix test on the direct parent only: a mesh under "EffGlow" counts as an effect and
        // keeps its shader, while one two levels below it does not.
        const bool effect = parent != nullptr && parent->gameObject()->name().rfind("Eff", 0) == 0;
        const bool blink = dynamic_cast<engine::MeshRenderer*>(r) != nullptr && !effect;
        // Meshes outside effects blink; effect meshes and other kinds of renderer are only moved
        // to the later queue.
        for (auto& m : r->materials) m = blink ? EditObjectBlinkCopy(m) : EditObjectQueuedCopy(m);
    }
    // Must run before the pad receives the record, because it fills in the box and the facing
    // digit of the object id.
    InitFlip(_tempFlip);
    OnDisplay();
    _record.isoTransform = _model->transform();
    if (_editorModeBottomPad != nullptr) _editorModeBottomPad->ReLoad(&_record);
    engine::Vector3 p = _model->transform()->position();
    Debug::Log("EditPadPos: (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    // Changes only the z of the transform; x and y stay where the placement in InitFlip left them.
    p.z = -0.5f;
    _model->transform()->SetPosition(p);
    return true;
}

void EditObject::SetFlipDigit(home::ObjectFlipDirection flip) {
    // The facing is part of the packed id, so it is unpacked, changed in that one field and packed
    // again; the other fields stay as they were.
    home::ObjectUnpackData d = home::Utility::UnpackObjectId(_record.objectId, home::ObjectUnpackMode::All);
    d.flip = static_cast<uint8_t>(flip);
    _record.objectId = home::Utility::PackObjectId(d);
}

void EditObject::InitFlip(home::ObjectFlipDirection flip) {
    if (_model == nullptr) return;
    _objFlipper = _model->GetComponent<home::IsoObjectFlipper>();
    if (_objFlipper == nullptr) _objFlipper = _model->AddComponent<home::IsoObjectFlipper>();
    _flip = flip;
    // A model without an IsoObject counts as one cell, 1 x 1.
    const engine::Vector3 iso = _isoObject != nullptr ? _isoObject->size() : engine::Vector3{1, 1, 0};
    home::int2 size{static_cast<int32_t>(iso.x), static_cast<int32_t>(iso.y)};
    // The search runs twice for an auto-located building: here with the size before the turn, and
    // below with the turned size, starting from the spot found here. When it finds none, _pos
    // stays.
    if (_autoLocate && locate)
        if (auto spot = locate(_record.objectId, _pos, size)) _pos = *spot;
    // Needs the direction the model has now, so it must run before currentDirection is changed
    // below.
    home::IsoObjectFlipHelper::ConvertSize(_objFlipper->currentDirection(), flip, size);
    SetFlipDigit(flip);
    _objFlipper->currentDirection(flip);
    if (_isoObject != nullptr)
        _isoObject->SetSize({static_cast<float>(size.x), static_cast<float>(size.y), iso.z});
    if (_autoLocate && locate)
        if (auto spot = locate(_record.objectId, _pos, size)) _pos = *spot;
    // Minimum corner, then minimum plus size: a 3 x 2 building at (4, 6) gives {4, 6, 7, 8}.
    _record.aabb = {_pos.x, _pos.y, _pos.x + size.x, _pos.y + size.y};
    PlaceAtBox();
    if (_editorModeBottomPad != nullptr) _editorModeBottomPad->Flip();
}

void EditObject::PlaceAtBox() {
    const int32_t height = home::Utility::UnpackObjectId(_record.objectId, home::ObjectUnpackMode::All).height;
    // Without world data the minimum corner of the box serves directly as the position, so a box
    // starting at (4, 6) is placed at x 4, y 6.
    home::float3 p{static_cast<float>(_record.aabb.x), static_cast<float>(_record.aabb.y), 0};
    if (_worldData != nullptr) p = _worldData->Setting().LogicGridAABB2IsoObjectPosition(_record.aabb, height);
    SetPosition({p.x, p.y, p.z});
}

void EditObject::SetFlip(home::ObjectFlipDirection flip) {
    if (_model == nullptr || _objFlipper == nullptr || flip == _flip) return;
    // The old facing is kept aside because FlipObject needs both ends of the turn, and _flip is
    // overwritten next.
    const home::ObjectFlipDirection old = _flip;
    _flip = flip;
    bool useAnchor = false;
    // The default anchor, with useAnchor false, applies when there is no world data or no size
    // table.
    home::int2 anchor = home::IsoObjectFlipHelper::DefaultAnchor;
    if (_worldData != nullptr && _worldData->SizeInfoManager() != nullptr) {
        home::ObjectSizeInfoManager* sizes = _worldData->SizeInfoManager();
        useAnchor = sizes->IsUseAnchor(_record.objectId, false);
        const auto a = sizes->GetAnchor(_record.objectId, false);
        anchor = {a.first, a.second};
    }
    const home::int4 box = _record.aabb;
    // FlipObject takes a corner and a size, not two corners: {4, 6, 7, 8} is passed as (4, 6) and
    // 3 x 2.
    _record.aabb = home::IsoObjectFlipHelper::FlipObject({box.x, box.y}, {box.z - box.x, box.w - box.y}, useAnchor,
                                                         anchor, old, flip);
    SetFlipDigit(flip);
    _objFlipper->currentDirection(flip);
    if (_isoObject != nullptr)
        _isoObject->SetSize({static_cast<float>(_record.aabb.z - _record.aabb.x),
                             static_cast<float>(_record.aabb.w - _record.aabb.y), _isoObject->size().z});
    PlaceAtBox();
    if (_editorModeBottomPad != nullptr) _editorModeBottomPad->Flip();
}

void EditObject::SetPosition(engine::Vector3 pos) {
    if (_isoObject == nullptr) return;
    // The height of 0.4 is added on each call, so callers pass the ground z. Feeding IsoPosition
    // back in would lift the model by another 0.4 each time.
    _isoObject->SetPosition({pos.x, pos.y, pos.z + _height});
}

engine::Vector3 EditObject::IsoPosition() const {
    return _isoObject != nullptr ? _isoObject->position() : engine::Vector3{};
}

void EditObject::OnDisplay() {
    if (_model != nullptr && _model->activeSelf() != _isDisplay) _model->SetActive(_isDisplay);
}

bool EditObject::Hit(engine::Vector3, home::int2 cell) const {
    // The scene point is ignored; the grid box alone decides, and nothing is hit before the model
    // has loaded.
    return _model != nullptr && home::Utility::IntersectAABBWithoutUpper(_record.aabb, cell);
}

void EditObject::Release() {
    ReleaseAssetHandle();
    if (_model != nullptr) engine::Object::Destroy(_model);
    // The pointers below lead into the destroyed model, so all of them are dropped together. The
    // object id and the box in the record stay.
    _model = nullptr;
    _isoObject = nullptr;
    _renderer.clear();
    _record.isoTransform = nullptr;
    _objFlipper = nullptr;
    _flip = home::ObjectFlipDirection::Right;
}

void EditObject::Dispose() {
    Release();
    _material.reset();
    _worldData = nullptr;
    _root = nullptr;
    _editorModeBottomPad = nullptr;
    // Stops both a later Reload and a load that finishes late.
    _isDestroy = true;
}

void InstallEditObjectSlot() {
    // Each call of the factory makes a new preview, owned by the caller; it still needs Init.
    home::SetEditObjectFactory([]() -> std::unique_ptr<home::IEditObject> { return std::make_unique<EditObject>(); });
}

}  // namespace storyworld
