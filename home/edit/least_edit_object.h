#pragma once
// The least preview of the object edit mode: the box, ids and facing of the
// object being edited and its iso position, shown at once (no asset to
// load); the pad sizes itself from it. A hit is a cell of its box.

#include "home/edit/iso_edit_slots.h"

namespace home {

class LeastEditObject final : public IEditObject {
public:
    void Init(WorldData* worldData, engine::Transform* parent, EditorModeBottomPad* pad) override;
    void Reload(uint64_t objectId, uint64_t instanceId, uint64_t funcInstanceId, int2 cell, ObjectFlipDirection flip,
                bool autoLocate) override;
    void Release() override;
    void Dispose() override;
    void SetFlip(ObjectFlipDirection flip) override;
    void SetPosition(engine::Vector3 isoPosition) override;
    bool Loaded() const override { return _loaded; }
    engine::Vector3 IsoPosition() const override { return _isoPosition; }
    ObjectFlipDirection Flip() const override { return _flip; }
    uint64_t FuncInstanceId() const override { return _funcInstanceId; }
    EditObject& PadRecord() override { return _record; }
    bool Hit(engine::Vector3 scenePoint, int2 cell) const override;
    void SizeHint(int2 size) override { _sizeHint = size; }

private:
    // A cell's logic position (cell times the grid size).
    engine::Vector3 LogicOf(int2 cell, float z) const;
    WorldData* _worldData = nullptr;
    EditorModeBottomPad* _pad = nullptr;
    EditObject _record;
    uint64_t _funcInstanceId = 0;
    ObjectFlipDirection _flip = ObjectFlipDirection::Right;
    engine::Vector3 _isoPosition{};
    bool _loaded = false;
    bool _disposed = false;
    int2 _sizeHint{};
};

}  // namespace home
