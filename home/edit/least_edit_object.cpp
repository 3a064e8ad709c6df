/*
 * Holds the preview of one edited object as plain data, and creates edit objects and edit modes
 * through replaceable factories. Init stores the world and the pad, Reload fills the record and
 * marks it loaded, and SetFlip and SetPosition do nothing before that. The box stays in cells
 * while the iso position is in logic units, so Reload and SetFlip both pass the box's lower corner
 * through LogicOf. Dispose is final: a later Reload returns at once.
 */
#include "home/edit/least_edit_object.h"

#include "home/edit/least_iso_edit_mode2.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {
// A local static is built at first use, so a setter may run during another file's static
// initialisation.
EditObjectFactory& EditObjectMaker() {
    static EditObjectFactory f;
    return f;
}
IsoEditMode2Factory& EditMode2Maker() {
    static IsoEditMode2Factory f;
    return f;
}
}  // namespace

void SetEditObjectFactory(EditObjectFactory f) { EditObjectMaker() = std::move(f); }
void SetIsoEditMode2Factory(IsoEditMode2Factory f) { EditMode2Maker() = std::move(f); }
bool EditObjectFactorySet() { return static_cast<bool>(EditObjectMaker()); }
bool IsoEditMode2FactorySet() { return static_cast<bool>(EditMode2Maker()); }
std::unique_ptr<IEditObject> CreateEditObject() {
    // Without a factory the least preview is made; a factory's result is returned as it comes,
    // even if null.
    return EditObjectMaker() ? EditObjectMaker()() : std::make_unique<LeastEditObject>();
}
std::unique_ptr<IIsoEditMode2> CreateIsoEditMode2() {
    return EditMode2Maker() ? EditMode2Maker()() : std::make_unique<LeastIsoEditMode2>();
}

engine::Vector3 LeastEditObject::LogicOf(int2 cell, float z) const {
    const int2 logic = _worldData != nullptr ? _worldData->Setting().LogicGridToLogicPos(cell) : cell;
    return {static_cast<float>(logic.x), static_cast<float>(logic.y), z};
}

void LeastEditObject::Init(WorldData* worldData, engine::Transform*, EditorModeBottomPad* pad) {
    _worldData = worldData;
    _pad = pad;
}

void LeastEditObject::Reload(uint64_t objectId, uint64_t instanceId, uint64_t funcInstanceId, int2 cell,
                             ObjectFlipDirection flip, bool) {
    if (_disposed) return;
    Release();
    // No asset gives the size here: the hint, else one cell.
    const int2 size = _sizeHint.x > 0 && _sizeHint.y > 0 ? _sizeHint : int2{1, 1};
    _record.objectId = objectId;
    _record.instanceId = instanceId;
    // The upper corner is exclusive: cell (3, 4) with size 3 x 2 gives {3, 4, 6, 6}, so (5, 5)
    // hits and (6, 5) does not.
    _record.aabb = {cell.x, cell.y, cell.x + size.x, cell.y + size.y};
    _funcInstanceId = funcInstanceId;
    _flip = flip;
    _isoPosition = LogicOf(cell, 0);
    _loaded = true;
    if (_pad != nullptr) _pad->ReLoad(&_record);
}

void LeastEditObject::Release() {
    _loaded = false;
    _flip = ObjectFlipDirection::Right;
}

void LeastEditObject::Dispose() {
    Release();
    _disposed = true;
    _worldData = nullptr;
    _pad = nullptr;
}

void LeastEditObject::SetFlip(ObjectFlipDirection flip) {
    if (!_loaded || flip == _flip) return;
    // The change is built from the box and id as they were before the turn, so it must come before
    // both are rewritten below.
    ModifyData m = ModifyData::GenerateModifyFlit(ObjectBlockType::Build, _record.instanceId, _record.objectId,
                                                  _funcInstanceId, _record.aabb, flip);
    _record.aabb = m.CalFlipAABB(_worldData != nullptr ? _worldData->SizeInfoManager() : nullptr);
    ObjectUnpackData d = Utility::UnpackObjectId(_record.objectId, ObjectUnpackMode::All);
    d.flip = static_cast<uint8_t>(flip);
    _record.objectId = Utility::PackObjectId(d);
    _flip = flip;
    // The turned box may start at another cell, so x and y are taken again from its corner while z
    // is kept.
    _isoPosition = LogicOf({_record.aabb.x, _record.aabb.y}, _isoPosition.z);
    if (_pad != nullptr) _pad->Flip();
}

void LeastEditObject::SetPosition(engine::Vector3 isoPosition) {
    if (!_loaded) return;
    // The record's height is added on each call, so the z passed in must not contain it already.
    _isoPosition = {isoPosition.x, isoPosition.y, isoPosition.z + _record.height};
}

bool LeastEditObject::Hit(engine::Vector3, int2 cell) const {
    return _loaded && Utility::IntersectAABBWithoutUpper(_record.aabb, cell);
}

}  // namespace home
