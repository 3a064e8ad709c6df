#pragma once
// The object edit mode of the new home: pick up a building by tap or long
// press, drag it (keeping the finger's offset, sliding the view at the
// screen's edges), turn it, switch to another one, store, sell or delete it,
// place new ones from the shop, the warehouse or the port, and paint
// wallpaper along a drag. The placed object stays in the world data, hidden,
// while a preview shows the edit; only a save turns the edit into modify
// records, and a save that would stand on another building or on ground the
// object cannot use is refused with its EditError. The edited object is held
// by instance id and looked up again each time: one gone meanwhile ends the
// edit. Gestures come from the touch system; the scripts drive the rest.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"
#include "home/edit/iso_edit_slots.h"
#include "home/edit/iso_terrain_edit_controller.h"
#include "home/render/editor_mode_bottom_pad.h"
#include "home/scene_world/edit_error.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/utility.h"
#include "runtime/input/gesture.h"

namespace engine {
class SkeletonAnimation;
}

namespace home {

class InstanceObject;
class IsoCameraController;
class IsometricSceneBase;
class SceneWorld;
class SceneWorldController;
class SceneWorldManager;
class SceneWorldOperator;
enum class TerrainSurfaceType : uint8_t;

class IsoEditController : public engine::Component {
public:
    using Gesture = Core::TouchSystem::Gesture;
    using IdPair = std::pair<uint64_t, uint64_t>;

    static constexpr uint32_t kOpenBuildingEditor = 12001;
    static constexpr uint32_t kCloseBuildingEditor = 12002;
    static constexpr uint32_t kLongTouchStart = 12003;
    static constexpr uint32_t kLongTouchExit = 12004;
    static constexpr uint64_t kPortObjectId = 120000101000000000ull;
    static constexpr uint64_t kPortFuncInstanceId = 100200002000001ull;
    static constexpr int4 kPortAabb{14, 33, 18, 35};
    static constexpr int2 kTutorialCell{22, 32};
    static constexpr uint32_t kHouseConfigId = 1100001010u;
    static constexpr uint32_t kFieldConfigId = 1400001010u;
    static constexpr int32_t kSearchRadius = 15;
    static constexpr float kEdgeZone = 0.1f;
    static constexpr float kEdgeSpeed = 0.5f;

    // --- binding ---
    // Makes the controller the edit mode of the scene world controller: it
    // is re-bound to the main world or the room each time one is entered.
    void Attach(SceneWorldController* controller);
    void Init(IsoCameraController* camera, IsometricSceneBase* scene, bool editSupported = true);
    void DisActive(bool v);
    bool Disabled() const { return _disactive; }
    void EditMode(bool v);
    bool EditMode() const { return _editMode; }
    bool EditMode2() const { return _editMode2; }
    bool EraseMode() const { return _eraseMode; }
    void EraseMode(bool v) { _eraseMode = v; }
    bool Selected() const { return _selected; }
    bool OnCreateMode() const { return _onCreateMode; }
    void OnCreateMode(bool v) { _onCreateMode = v; }
    bool FoundationMode() const { return _foundationMode; }
    int32_t CreateNum() const { return _createNum; }
    int32_t CreateCountDown() const { return _createCountDown; }
    void CreateCountDown(int32_t v) { _createCountDown = v; }
    bool AllowScreenMove() const { return _allowScreenMove; }
    IsoCameraController* CameraController() const { return _isoCameraController; }
    void AllowScreenMove(bool v) { _allowScreenMove = v; }
    IdPair CreateObjectIds() const { return _createObjectIds; }
    uint64_t CreateFuncId() const { return _createObjectIds.second; }
    void CreateFuncId(uint64_t v) { _createObjectIds.second = v; }
    bool Dragging() const { return _editDragging; }
    bool CreateLock = false;

    std::function<void()> onDrag;
    std::function<void()> onCreateSuccess;
    std::function<void(bool)> onSwitch;
    // Each record the mode hands the operator, as handed (tools print them).
    std::function<void(const ModifyData&)> onSubmit;

    // --- gestures (the touch system's events) ---
    void OnTouchStart(const Gesture& g);
    void OnTouchEnd(const Gesture& g);
    void OnSimpleTap(const Gesture& g);
    void OnLongTapStart(const Gesture& g);
    void OnLongTap(const Gesture& g);
    void OnLongTapEnd(const Gesture& g);
    void OnDragStart(const Gesture& g);
    void OnDrag(const Gesture& g);
    void OnDragEnd(const Gesture& g);

    // --- selection ---
    // Selects the placed building of that instance id (false, logged, when
    // it is not in the world or not editable).
    bool SelectInstance(uint64_t instanceId, int4 box);
    void SetSelected(InstanceObject* o);
    void CancelSelectedObjects();
    void MoveSelectObjectsToTargetLogicPos(int2 targetCell);
    // The cell under a screen point, clamped into the world.
    std::optional<int2> ScreenToCell(engine::Vector2 screen) const;

    // --- creating, saving, storing ---
    void CreateEditObjFromWarehouse(IdPair ids, int32_t count, std::function<void()> callback, bool bought, int32_t price);
    void CreateEditObjFromWarehouse(uint64_t objectId, uint64_t funcInstanceId, int32_t count, std::function<void()> callback,
                                    bool bought, int32_t price, int32_t currencyType, bool tutorial);
    void CreateEditObjFromWarehouseField(uint64_t objectId, int32_t functionId, int32_t count,
                                         std::function<void()> callback, bool bought, int32_t price);
    uint64_t CreateEditObjFromBuildHouse(uint64_t objectId, int32_t functionId, int32_t count,
                                         std::function<void()> callback, bool bought, int32_t price, int32_t currencyType);
    // Saves the edit (refused with its error when it collides; an existing
    // object then goes back where it was) and counts a creation.
    EditError ConfirmSelectedObjects();
    void ConfirmSelectedObjectEnd();
    bool HasCollision() const;
    bool CheckGenerateValid() const;
    EditError SaveCorrectionObject(uint64_t objectId, uint64_t funcInstanceId);
    void StorageSelectedObjects();
    void StorageObject(const InstanceObjData& o);
    void StorageAllObjInView(int32_t index);
    std::string SellSelectedObjects();
    bool GMDeleteObject();
    void DeletePort();
    void RotateBuilding();
    void FlipFoundation();
    void ResetFoundation();
    void FlipEraseMode() { _eraseMode = !_eraseMode; }

    // --- edit mode 2 ---
    void InitEditMode2(const std::vector<WarehouseEntry>& storage);
    void CancelEditMode2();
    void ConfirmEditMode2();
    IIsoEditMode2* GetEditMode2() const { return _isoEditMode2.get(); }

    // --- wallpaper ---
    void StartSelectWallpaper(int32_t wallpaperId);
    void EndSelectWallpaper(bool save);

    // --- queries ---
    uint32_t GetSelectedObjId() const;
    IdPair GetStorageItemID() const;
    std::pair<bool, bool> GetBuildingRestrictionAtt() const;
    // The catalogue row's icon path, name id and grade; ("", 0, 0) for an
    // object the catalogue does not list.
    std::tuple<std::string, int32_t, int32_t> GetBuildingIconPahAndNameID(uint64_t objectId) const;
    // Whether the building at the screen centre is the house.
    bool CheckHouse() const;
    // False only when the locked zone under the screen centre can be unlocked.
    bool CheckExtend() const;
    static constexpr float kFishingPointX = -16, kFishingPointY = 25;
    // The port's animated figures: the skeletal animations in the scene node
    // of the building at the fishing point, inactive ones included.
    std::vector<engine::SkeletonAnimation*> GetFishingInstance() const;
    const std::optional<InstanceObjData>& SelectedRecord() const { return _selectedObjects; }
    IEditObject* GetEditObject() const { return _editObject.get(); }
    const EditorModeBottomPad& BottomPad() const { return _pad; }
    // The terrain edit mode of the same scene.
    IsoTerrainEditController& TerrainEdit() { return _terrainEdit; }
    // The last save's refusal, None after a save went through.
    EditError LastSaveError() const { return _lastSaveError; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct PadQueries final : IBottomPadQueries {
        SceneWorldOperator* op = nullptr;
        mutable std::vector<TerrainSurfaceType> surface;  // room kept between moves
        std::optional<PadAnswerStamp> AnswerStamp() const override;
        void QueryArea(ObjectBlockType type, int4 aabb, std::vector<InstanceObjData>& out) const override;
        void QueryForbiddenZone(int4 aabb, std::vector<ForbiddenZoneInstance>& out) const override;
        void QueryTerrainSurfaceType(int4 aabb, std::vector<uint8_t>& out) const override;
    };

    void BindPad();
    bool GateOpen() const;
    SceneWorld* World() const;
    SceneWorldOperator* Operator() const;
    InstanceObject* LiveSelected() const;
    // The record of an instance in the activated blocks; none when gone.
    std::optional<InstanceObjData> FindRecord(uint64_t instanceId, int4 box) const;
    // The world data's load rectangle.
    int4 ViewBox() const;
    // Ends an edit whose placed object is gone; true when it did.
    bool DropIfGone(const char* operation);
    std::optional<InstanceObjData> PickBuilding(engine::Vector2 screen) const;
    bool ValidForEditing(const InstanceObjData& o) const;
    bool InvalidFuncBuildingCorrection(const InstanceObjData& o);
    bool CheckRecyclable(const InstanceObjData& o) const;
    bool FuncBuildingCondition(uint64_t funcInstanceId) const;
    void SelectObjects();
    void UnselectObjects();
    bool TrySwitchSelectedObjects(engine::Vector2 screen);
    bool CheckEditObjClick(engine::Vector2 screen) const;
    void FollowFinger();
    void OnDragSelectWallpaper(engine::Vector2 screen);
    void CreateEditObject(engine::Vector2 screen, std::function<void()> callback, bool bought, int32_t price,
                          int32_t currencyType, bool tutorial, bool buyField, bool autoLocate);
    void PlacePort(std::function<void()> callback);
    EditError SaveSelectedObjectsData();
    EditError SaveCreatedObjectData();
    EditError SaveExistObjectData();
    void DeleteSelectedObjectsData(bool toShop);
    void SubmitModifyData(const ModifyData& m);
    void ChangeViewInstanceObjects();
    void NextCreate();
    void EndEditMode2();
    void ResetChangedBlocks();
    // Why the box cannot carry the object (None when it can), leaving out
    // the object's own instance.
    EditError PlacementError(int4 box, uint64_t objectId, uint64_t ownInstanceId) const;
    void Raise(uint32_t id);
    engine::Vector2 ScreenCentre() const;
    engine::Vector3 SceneOfScreen(engine::Vector2 screen) const;

    IsometricSceneBase* _sceneWorldBehavior = nullptr;
    IsoCameraController* _isoCameraController = nullptr;
    std::unique_ptr<IIsoEditMode2> _isoEditMode2;
    SceneWorldManager* _sceneWorldManager = nullptr;
    SceneWorldController* _attached = nullptr;
    float2 _touchedIsoLogicPos;
    int2 _touchedCell;
    bool _touchSelected = false;
    std::optional<InstanceObjData> _selectedObjects;
    bool _preSelected = false;
    bool _selected = false;
    std::unique_ptr<IEditObject> _editObject;
    bool _editDragging = false;
    bool _foundationMode = false;
    IdPair _createObjectIds{0, 0};
    bool _editMode = false;
    bool _editMode2 = false;
    bool _eraseMode = false;
    bool _onCreateMode = false;
    bool _disactive = false;
    bool _editSupported = true;
    int32_t _createNum = 0;
    int32_t _createCountDown = -1;
    bool _isFromBuy = false;
    bool _allowScreenMove = true;
    bool _infiniteCreate = false;
    bool _wareHouseOperator = false;
    engine::Vector3 _inputPos{};
    int2 _inputDelta;
    bool _selectWallpaperStart = false;
    int32_t _selectWallpaperId = 0;
    int2 _selectWallpaperGrid{-1, -1};
    float _selectTime = 0.4f;
    float _selectCounter = 0;
    EditError _lastSaveError = EditError::None;
    EditorModeBottomPad _pad;
    PadQueries _padQueries;
    bool _padInited = false;
    std::vector<std::pair<Core::TouchSystem::EvtType, int>> _handles;
    mutable std::unordered_map<uint64_t, int64_t> _scratchVersions;
    void ReleaseTerrainEditStep();
    IsoTerrainEditController _terrainEdit;
};

}  // namespace home
