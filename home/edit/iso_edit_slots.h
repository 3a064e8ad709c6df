#pragma once
// What the object edit mode asks of its preview object and of the warehouse
// bookkeeping of edit mode 2. The full forms live in the story world, above
// this layer, and are installed through the factories; until then the least
// forms below them stand in so the mode runs on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/vector.h"
#include "home/render/editor_mode_bottom_pad.h"
#include "home/world_data/math_types.h"
#include "home/world_data/utility.h"

namespace engine {
class Transform;
}

namespace home {

class WorldData;

class IEditObject {
public:
    virtual ~IEditObject() = default;
    virtual void Init(WorldData* worldData, engine::Transform* parent, EditorModeBottomPad* pad) = 0;
    // Releases the previous preview and shows the object at the cell.
    virtual void Reload(uint64_t objectId, uint64_t instanceId, uint64_t funcInstanceId, int2 cell,
                        ObjectFlipDirection flip, bool autoLocate) = 0;
    virtual void Release() = 0;
    virtual void Dispose() = 0;
    // Turns the preview, moving its box around the object's anchor.
    virtual void SetFlip(ObjectFlipDirection flip) = 0;
    virtual void SetPosition(engine::Vector3 isoPosition) = 0;
    // The preview's asset has loaded: it has an iso position.
    virtual bool Loaded() const = 0;
    virtual engine::Vector3 IsoPosition() const = 0;
    virtual ObjectFlipDirection Flip() const = 0;
    virtual uint64_t FuncInstanceId() const = 0;
    // The box and ids the bottom pad reads.
    virtual EditObject& PadRecord() = 0;
    // Whether a scene point hits the preview (its click polygons; none: its box).
    virtual bool Hit(engine::Vector3 scenePoint, int2 cell) const = 0;
    // The box size for the next Reload, used by a preview without an asset to read it from.
    virtual void SizeHint(int2) {}
};

struct WarehouseEntry {
    uint64_t buildId = 0;  // config object id
    uint64_t functionId = 0;
    int32_t count = 0;
};

class IIsoEditMode2 {
public:
    virtual ~IIsoEditMode2() = default;
    virtual void Init(bool outdoor, const std::vector<WarehouseEntry>& storage) = 0;
    virtual void SetBuildingStorage(uint64_t objectId, uint64_t funcInstanceId, int32_t count, bool refresh) = 0;
    // The first stored function instance id of the object's kind (0 when none).
    virtual uint64_t GetBuildingFuncId(uint64_t objectId) const = 0;
    virtual int32_t GetTypeByIndex(int32_t index) const = 0;
    virtual void ReloadWareHouse() = 0;
    virtual void Dispose() = 0;
    // How many entries of the object's kind are stored.
    virtual int32_t StoredCount(uint64_t objectId) const = 0;
};

using EditObjectFactory = std::function<std::unique_ptr<IEditObject>()>;
using IsoEditMode2Factory = std::function<std::unique_ptr<IIsoEditMode2>()>;
// Empty restores the least forms.
void SetEditObjectFactory(EditObjectFactory f);
void SetIsoEditMode2Factory(IsoEditMode2Factory f);
// True while a factory is set (not the least forms).
bool EditObjectFactorySet();
bool IsoEditMode2FactorySet();
std::unique_ptr<IEditObject> CreateEditObject();
std::unique_ptr<IIsoEditMode2> CreateIsoEditMode2();

}  // namespace home
