#pragma once
// Farming lookups over the main world's fields, the next field to
// accelerate after one was handled (nearest first, ties broken by
// quadrant), the camera nudge near a screen edge while dragging, and the
// search for a free plot where a field fits.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/vector.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/world_data/math_types.h"
#include "home/world_data/utility.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace home {

class Field;
class FieldManager;
class InstanceObject;
class ProductionManagerFuncDataAdapter;
class SceneWorld;

class FarmingUtils {
public:
    static constexpr uint32_t farmFieldConfigObjectId = 1400001010u;
    // The share of the screen from an edge where a drag nudges the camera.
    static constexpr float kEdgeShare = 0.03f;

    // -1 for the same cell; 0-3 along the row or column (right, up, left,
    // down), 4-7 the diagonal quadrants.
    static int32_t GetQuadrantPriority(int2 pos, int2 reference);

    static ProductionManagerFuncDataAdapter* GetFarmingManagerFuncDataAdapter();
    static home::FieldManager* FieldManagerOf();
    static Field* GetFieldByFuncInstanceId(uint64_t funcInstanceId);
    static Field* GetFieldByFuncId(int32_t funcId);
    // The field of the first record whose kind is the field's.
    static Field* GetFieldByInstanceObjDatas(const std::vector<InstanceObjData>& records);
    static InstanceObject* GetInstanceObjectByFieldInstanceId(uint64_t funcInstanceId);
    static bool CheckExistInstanceObjectByFieldInstanceId(uint64_t funcInstanceId);
    static bool CheckExistInstanceObjectByFieldId(int32_t funcId);
    static void DoClickFieldByFuncId(int32_t funcId);

    // Selects the accelerable field nearest to the one handled; true when one was selected.
    static bool TrySelectNextWaitAcceleratePlant(uint64_t funcInstanceId);
    static bool TrySelectNextWaitAcceleratePlant(home::FieldManager& fields, uint64_t funcInstanceId);

    // The normalised direction to nudge the camera for a drag at pos, or
    // nothing away from the edges.
    static std::optional<engine::Vector2> EdgeNudgeDirection(engine::Vector2 pos, engine::Vector2 screenSize);

    // Screen conversions over the main world's camera (none without a main world).
    static std::vector<InstanceObjData> GetInstObjectDatasByScreenPos(engine::Vector2 pos, int32_t offSizeX,
                                                                      int32_t offSizeY, int32_t offSizeZ, int32_t offSizeW);
    static Field* GetFieldByScreenPos(engine::Vector2 pos);
    static int32_t GetFieldIdByScreenPos(engine::Vector2 pos);
    static engine::Vector3 GetAABBCenterScreenPos(int4 aabb, bool needOffset = false, float offsetX = 0, float offsetY = 0);
    static engine::Vector3 GetAccelerateBtnScreenPos(const InstanceObject& object);
    static engine::Vector3 GetFieldScreenPosByFieldId(int32_t funcId);
    static engine::Vector3 GetFieldPosInScreen(uint64_t funcInstanceId);
    // The user interface is drawn over the screen (no camera of its own):
    // a screen point local to the rectangle, and on the rectangle's plane.
    // A missing or flat rectangle gives the zero vector.
    static engine::Vector2 ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, engine::Vector2 screen);
    static engine::Vector3 ScreenPointToWorldPointInRectangle(const engine::RectTransform* rect, engine::Vector2 screen);
    // The field's accelerate button local to the rectangle (z 0), and as a
    // world point on its plane; the zero vector without the field.
    static engine::Vector3 GetFieldUIPosByFieldId(int32_t funcId, const engine::RectTransform* rect);
    static engine::Vector3 GetFieldUIWorldPosByFieldId(int32_t funcId, const engine::RectTransform* rect);
    // Nudges the home camera towards a finger within 3 % of a screen edge.
    static void TryMoveIsoCameraWhenOutScreen(engine::Vector2 pos);
    static void TryMoveIsoCameraToField(Field* field, float speed, std::function<void()> done);
    static void DoMoveCameraToFieldByFuncId(int32_t funcId, float speed, std::function<void()> done);

    // A 2 x 2 field fits at the cell: free, every zone under it open, and
    // the ground allows it (the field's own rule unless given).
    static bool CheckGridPosCanPutField(SceneWorld& scene, int2 cell);
    static bool CheckGridPosCanPutField(SceneWorld& scene, int2 cell, SupportSurfaceType support, bool sidewalkAllowed);
    // The farm's neighbour order: right, down, up, left.
    static constexpr int2 kFieldSteps[4] = {{1, 0}, {0, -1}, {0, 1}, {-1, 0}};
    // Breadth-first over the main world from the start cell within the
    // radius (the start always examined): (found, scene position).
    static std::pair<bool, engine::Vector3> SearchOnePosCanPutField(int32_t startGridX, int32_t startGridY, int32_t searchR);
};

}  // namespace home
