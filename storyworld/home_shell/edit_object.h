#pragma once
// The preview of the one building being placed or moved in the new home's
// edit mode: its model loads from the object's template, is drawn with a
// blinking material lifted above the ground, and its grid box, facing and
// object id follow each flip. Installed into the home edit mode through its
// slot. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/renderer.h"
#include "home/edit/iso_edit_slots.h"
#include "home/world_data/asset_object.h"

namespace home {
class IsoObject;
class IsoObjectFlipper;
}  // namespace home

namespace storyworld {

class EditObject final : public home::AssetObject, public home::IEditObject {
public:
    static constexpr const char* BlinkShader = "Custom/Blink";
    static constexpr int BlinkQueue = 4950;
    static constexpr float BlinkIntensity = -0.4f;

    EditObject() = default;
    ~EditObject() override;

    void Init(home::WorldData* worldData, engine::Transform* root, home::EditorModeBottomPad* pad) override;
    void Reload(uint64_t obId, uint64_t insId, uint64_t funcId, home::int2 pos, home::ObjectFlipDirection flip,
                bool autoLocate) override;
    void Reload(uint64_t obId, uint64_t insId, uint64_t funcId, home::int2 pos, home::ObjectFlipDirection flip,
                std::shared_ptr<const engine::Sprite> texture, bool autoLocate);
    void Release() override;
    void Dispose() override;
    void SetFlip(home::ObjectFlipDirection flip) override;
    // At pos with z raised by the height; nothing without a model.
    void SetPosition(engine::Vector3 pos) override;
    void OnDisplay();

    bool Loaded() const override { return _isoObject != nullptr; }
    engine::Vector3 IsoPosition() const override;
    home::ObjectFlipDirection Flip() const override { return _flip; }
    uint64_t FuncInstanceId() const override { return funcInstanceId; }
    home::EditObject& PadRecord() override { return _record; }
    bool Hit(engine::Vector3 scenePoint, home::int2 cell) const override;

    home::IsoObject* IsoObject() const { return _isoObject; }
    home::IsoObjectFlipper* Flipper() const { return _objFlipper; }
    float Height() const { return _height; }
    const std::shared_ptr<engine::Material>& BlinkMaterial() const { return _material; }

    uint64_t funcInstanceId = 0;
    // The free spot for an auto-located building from a cell (the host runs
    // the placement search and moves the camera there); none: stays put.
    std::function<std::optional<home::int2>(uint64_t objectId, home::int2 from, home::int2 size)> locate;

protected:
    bool OnLoadAssetFinishInternal(engine::AssetRequest& request) override;

private:
    void InitFlip(home::ObjectFlipDirection flip);
    void SetFlipDigit(home::ObjectFlipDirection flip);
    void PlaceAtBox();

    home::EditObject _record;
    std::shared_ptr<engine::Material> _material;
    home::IsoObject* _isoObject = nullptr;
    engine::GameObject* _model = nullptr;
    home::WorldData* _worldData = nullptr;
    float _height = 0.4f;
    bool _isDisplay = false;
    std::vector<engine::Renderer*> _renderer;
    engine::Transform* _root = nullptr;
    home::EditorModeBottomPad* _editorModeBottomPad = nullptr;
    home::int2 _pos{};
    home::IsoObjectFlipper* _objFlipper = nullptr;
    home::ObjectFlipDirection _flip = home::ObjectFlipDirection::Right;
    home::ObjectFlipDirection _tempFlip = home::ObjectFlipDirection::Right;
    bool _isDestroy = false;
    std::shared_ptr<const engine::Sprite> _plant;
    bool _autoLocate = false;
};

// Puts the full preview into the home edit mode's slot.
void InstallEditObjectSlot();

}  // namespace storyworld
