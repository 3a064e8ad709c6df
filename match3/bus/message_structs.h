#pragma once
// Logic-to-view message structs: plain value records of fixed layout. An item
// is named by its hash code; larger payloads travel as share data whose id the
// struct carries.

#include <cstdint>

#include "match3/core/item_type.h"
#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"
#include "match3/core/engine_view_id.h"

namespace Core {

enum class MoveDirection : int32_t { Left = 1, Right = 2, Top = 3, Bottom = 4 };

struct Vector3f {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct GenericFallViewStruct {
    float totalDuration = 0.0f;
    float durationTime = 0.0f;
    int32_t hashCode = 0;
    float startX = 0.0f, endX = 0.0f, startY = 0.0f, endY = 0.0f;
    bool needRemoveView = false;
};

struct SwapItemInfoStruct {
    ItemType itemType = ItemType::None;
    int32_t itemHashCode = 0;
    float cellX = 0.0f;
    float cellY = 0.0f;
    int32_t subItemHashCode = 0;
    RowCol rowCol{};
};

struct DealClipInfoStruct {
    bool isActiveAll = false;
    bool isRevertScale = false;
    bool isAllStopAni = false;
    ItemType startItemType_1 = ItemType::None, endItemType_1 = ItemType::None;
    ItemType startItemType_2 = ItemType::None, endItemType_2 = ItemType::None;
    ItemType startItemType_3 = ItemType::None, endItemType_3 = ItemType::None;
};

struct HiddenBoardShowMapItemInfoStruct {
    int32_t itemHashCode = 0;
    int32_t subItemHashCode = 0;
};

struct ActivityItemCollectViewStruct {
    int32_t row = 0, col = 0;
    ColorType color = ColorType::None;
    ItemType itemType = ItemType::None;
    int32_t num = 0;
    bool isSuccessState = false;
    bool isStepTrans = false;
};
struct BasketEffectItemViewStruct {
    int32_t row = 0, col = 0;
};
struct CloudCollectViewStruct {
    int32_t row = 0, col = 0;
    float endPosY = 0.0f;
};
struct ConveyorMoveEndItemViewStruct {
    int32_t oldHashCode = 0, newHashCode = 0;
    Point fromCellXy{}, fromCellEndXy{}, toCellStartXy{}, toCellXy{};
    int32_t duration = 0;
};
struct CreateEffectViewSimpleStruct {
    EngineViewId effectId = EngineViewId::None;
    int32_t row = 0, col = 0;
    uint32_t shareDataInstanceId = 0;
};
struct CreateEffectViewStruct {
    bool byHashKey = false;
    int32_t effectId = 0;
    float delayTime = 0.0f;
    uint32_t shareDataInstanceId = 0;
};
struct CreateItemViewStruct {
    int32_t hashCode = 0;
    ItemType itemType = ItemType::None;
    int32_t row = 0, col = 0, height = 0, width = 0;
};
struct CreatePaperEffectViewStruct {
    EngineViewId effectId = EngineViewId::None;
    int32_t row = 0, col = 0;
    uint32_t shareDataInstanceId = 0;
};
struct CurtainCollectViewStruct {
    int32_t hashCode = 0, row = 0, col = 0;
    ItemType itemType = ItemType::None;
    int32_t level = 0;
};
struct DealClipViewStruct {
    float startTime = 0.0f;
    DealClipInfoStruct dealClipInfoStruct{};
    uint32_t shareDataInstanceId = 0;
};
struct DestroyItemViewStruct {
    int32_t hashCode = 0;
    ItemType itemType = ItemType::None;
    HitSource hitSource = HitSource::None;
};
struct DogBallCollectViewStruct {
    int32_t hashCode = 0;
};
struct FallShakeViewStruct {
    int32_t hashCode = 0;
    float scale = 0.0f;
};
struct FlightCollectViewStruct {
    int32_t hashCode = 0, row = 0, col = 0;
    float duration = 0.0f;
    Vector3f vector{};
    float statDelay = 0.0f;
};
struct GenericRefreshViewStruct {
    float durationTime = 0.0f;
    int32_t hashCode = 0;
    float startX = 0.0f, endX = 0.0f, startY = 0.0f, endY = 0.0f;
};
struct HammerEffectItemViewStruct {
    int32_t row = 0, col = 0;
};
struct HiddenBoardShowMapStruct {
    float startTime = 0.0f;
    bool isShowGradually = false;
    uint32_t shareDataInstanceId = 0;
};
struct ItemMoveToBoundaryViewStruct {
    int32_t hashCode = 0;
    MoveDirection direction = MoveDirection::Left;
};
struct ItemSelectViewPlayStruct {
    int32_t row = 0, col = 0;
};
struct JamItemExtendStruct {
    int32_t toRow = 0, toCol = 0;
    AroundDir dir = AroundDir::None;
};
struct KeyFrameDataStruct {
    int32_t hashCode = 0;
    uint32_t shareDataInstanceId = 0;
};
struct KeyFrameRawDataStruct {
    int32_t hashCode = 0;
    float frame1Time = 0.0f;
    int32_t duration = 0;
    Point endPos{}, position{};
};
struct MatchItemPlayViewStruct {
    int32_t hashCode = 0;
    float effectGenCellX = 0.0f, effectGenCellY = 0.0f, cellX = 0.0f, cellY = 0.0f;
};
struct MoveViewStruct {
    int32_t hashCode = 0;
    Point destPosition{};
};
struct PaperAirPlaneFiveAddNumStruct {
    int32_t num = 0;
    uint32_t shareDataInstanceId = 0;
};
struct PassOneCellViewStruct {
    int32_t fallItemHashCode = 0, subFallItemHashCode = 0;
    RowCol fromRowCol{}, toRowCol{};
    float dur = 0.0f;
    bool isUp = false;
};
struct PlaySoundEffectViewStruct {
    int32_t audioId = 0;
};
struct ProduceFallViewStruct {
    ItemType itemType = ItemType::None;
    float durationTime = 0.0f;
    float endScale = 0.0f;
    bool isToHiddenMap = false;
    GenericFallViewStruct genericFallViewStruct{};
};
struct RakeEffectItemViewStruct {
    int32_t oriRow = 0, oriCol = 0, endRow = 0, endCol = 0;
    bool needRotate = false;
};
struct RefreshViewStruct {};
struct RemoveEffectViewByHashKeyStruct {
    uint32_t shareDataInstanceId = 0;
};
struct RemoveEffectViewStruct {
    int32_t hashCode = 0;
};
struct RemoveItemViewStruct {
    int32_t hashCode = 0;
};
struct RichJamItemExtendStruct {
    int32_t toRow = 0, toCol = 0;
    AroundDir dir = AroundDir::None;
    AroundDir dstDir = AroundDir::None;
};
struct ScissorEffectItemViewStruct {
    int32_t oriRow = 0, oriCol = 0, endRow = 0, endCol = 0;
    bool needRotate = false;
};
struct SetItemZOrderViewStruct {
    int32_t hashCode = 0;
    ItemType itemType = ItemType::None;
    int32_t subItemHashCode = 0;
    ItemType subItemType = ItemType::None;
    int32_t z = 0;
};
struct SetViewActiveStruct {
    int32_t hashCode = 0;
};
struct SetViewAniEnableStruct {
    int32_t hashCode = 0;
    bool value = false;
};
struct SetViewFallAniForceIsOneStruct {
    int32_t hashCode = 0;
};
struct SetViewIsItemViewStruct {
    int32_t hashCode = 0;
    bool value = false;
};
struct SetViewRowColStruct {
    int32_t fallItemHashCode = 0, subFallItemHashCode = 0;
    RowCol rowCol{};
};
struct ShowComposeEffectViewStruct {
    int32_t hashCode = 0, row = 0, col = 0;
};
struct SwapFailStruct {};
struct SwapItemsActionStruct {
    SwapItemInfoStruct item1{}, item2{};
    bool isFail = false;
};
struct TransmitFallFromViewStruct {
    int32_t hashCode = 0;
    GenericFallViewStruct fallFromViewStruct{};
};
struct TransmitFallToViewStruct {
    int32_t hashCode = 0;
    ItemType itemType = ItemType::None;
    bool isOriUseOneScale = false;
    GenericFallViewStruct fallToViewStruct{};
    bool isToHiddenMap = false;
};
struct WinningStreakCRewardViewStruct {
    int32_t rewardLevel = 0;
    uint32_t shareDataInstanceId = 0;
};
// An item's base data changed; the share data holds the eight values.
struct OnItemBaseDataExecClipStruct {
    int32_t hashCode = 0;
    uint32_t shareDataInstanceId = 0;
};

}  // namespace Core
