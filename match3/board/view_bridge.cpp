/*
 * Turns calls from the board logic into message structs and queues them on the running level for
 * the view. Small values travel inside the message; strings, lists and key frames go into a share
 * data record that is stored first, and the message carries the id Store returned. Send and Store
 * both look up GameLogic::Instance on each call and do nothing without a level. Commands that
 * build on an item or cell check it with Require, which throws on null. The animation switch is
 * also filtered through a memo of the last value per hash code, so repeats are not sent.
 */
#include "match3/board/view_bridge.h"

#include <algorithm>
#include <string>

#include "match3/items/color_item.h"
#include "match3/items/game_item.h"
#include "match3/items/map_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/match3_exception.h"
#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/core/view_databases.h"

namespace Core {

// Every message leaves through here. The level is looked up per call, so a command issued when no
// level exists is dropped silently, while a null item or cell still throws because Require runs
// earlier.
template <class T>
void ViewBridge::Send(const T& message) {
    if (GameLogic* logic = GameLogic::Instance) logic->ProducerAddMessage(message);
}

namespace {
// Arguments a command reads must be present: a missing one fails before anything is sent or stored.
template <class T>
T* Require(T* p, const char* what) {
    if (p == nullptr) throw Match3Exception(std::string("ViewBridge: missing ") + what);
    return p;
}
// Returns the id that the message must carry for the view to find the record, or 0 without a
// level. Callers put the call inside the message's initializer, so the record is stored before the
// message that names it is queued. Without a level, Send drops that message too, so this 0 is not
// sent.
uint32_t Store(std::shared_ptr<IShareData> record) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->ProducerAddShareData(std::move(record)) : 0;
}
}  // namespace

// ---- item views ------------------------------------------------------------

void ViewBridge::CreateItemView(Item* item) {
    Require(item, "item");
    // Walks down a stack from the outside in, one message per layer: a stack item holding a second
    // stack item that holds a plain piece gives three messages in that order. The walk ends at the
    // first layer that is not a stack item, has no sub item or needs no view, so nothing below a
    // layer without a view is announced.
    while (item != nullptr && item->NeedCreateItemView()) {
        CreateItemViewStruct m;
        m.hashCode = item->GetHashCode();
        m.itemType = item->itemType;
        m.row = item->row();
        m.col = item->col();
        m.height = item->height;
        m.width = item->width;
        Send(m);
        GameItem* g = item->asGameItem();
        item = g != nullptr && g->isStackItem() ? g->subItem() : nullptr;
    }
}

void ViewBridge::RemoveItemView(int32_t hashCode) { Send(RemoveItemViewStruct{hashCode}); }

void ViewBridge::DestroyItemView(int32_t hashCode, ItemType itemType, HitSource source) {
    Send(DestroyItemViewStruct{hashCode, itemType, source});
}

void ViewBridge::SetViewActiveCommandPlay(int32_t hash) { Send(SetViewActiveStruct{hash}); }

void ViewBridge::SetViewIsItemViewPlay(int32_t hash, bool value) { Send(SetViewIsItemViewStruct{hash, value}); }

void ViewBridge::SetViewRowColPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol rowCol) {
    Send(SetViewRowColStruct{fallItemHashCode, subFallItemHashCode, rowCol});
}

void ViewBridge::SetItemZOrderViewCommandPlay(GameItem* item, int32_t z) {
    Require(item, "item");
    SetItemZOrderViewStruct m;
    m.hashCode = item->GetHashCode();
    m.itemType = item->itemType;
    GameItem* sub = item->subItem();
    // Without a sub item the message carries hash code 0 and type None. The swap messages mark a
    // missing item with -1 instead, so a reader cannot use one test for both.
    m.subItemHashCode = sub != nullptr ? sub->GetHashCode() : 0;
    m.subItemType = sub != nullptr ? sub->itemType : ItemType::None;
    m.z = z;
    Send(m);
}

// Sends a switch only when it changes what was last recorded for the code. For a new code, the
// calls false, true, true, false send nothing, then true, then nothing, then false. The value is
// recorded on every call, including those that send nothing, which is why the later true counts as
// a change from Off.
void ViewBridge::SetViewAniEnable(int32_t hashCode, bool value) {
    using Last = ViewAniEnableMemo::Last;
    const Last last = _setViewAniEnableDic.exchange(hashCode, value);
    // A code's first switch goes out only when it turns animation on.
    if (last == Last::None ? value : (last == Last::On) != value) Send(SetViewAniEnableStruct{hashCode, value});
}

// Tells whether a code belongs in the vector: not below the base, and less than kMaxAhead slots
// past the present end. A code far ahead goes to the map, so one outlier cannot make the vector
// huge. The subtraction is done in 64 bits because the distance between two int32_t codes can
// overflow 32 bits.
bool ViewAniEnableMemo::dense(int32_t hashCode) const {
    const int64_t at = static_cast<int64_t>(hashCode) - base_;
    return at >= 0 && at < static_cast<int64_t>(byCode_.size()) + kMaxAhead;
}

// Records the new value for a code and returns the previous one, None if there was none. Codes
// near the base live in byCode_, indexed by their distance from it; the rest live in others_.
ViewAniEnableMemo::Last ViewAniEnableMemo::exchangeSlow(int32_t hashCode, bool value) {
    if (!hasBase_) {
        hasBase_ = true;
        // The first code seen becomes slot 0. With base 100, code 103 uses slot 3, while code 99
        // stays below the range and goes to the map until clear is called.
        base_ = hashCode;
        byCode_.reserve(kReserved);
    }
    const Last now = value ? Last::On : Last::Off;
    Last last = Last::None;
    const bool inRange = dense(hashCode);
    if (inRange) {
        const auto at = static_cast<size_t>(static_cast<int64_t>(hashCode) - base_);
        // Grown a run of codes at a time, so the next new codes take the inline path.
        if (at >= byCode_.size()) byCode_.resize(std::max(at + 1, byCode_.size() + kGrowth), Last::None);
        last = byCode_[at];
        byCode_[at] = now;
    }
    // Also a code stored in the map before the range reached it.
    if (last == Last::None) {
        // As byCode_ grows, a code that was once too far ahead can come into range while its last
        // value is still in the map. Its slot is then None, so the map supplies the answer this
        // one time. The slot already holds the new value, so later calls do not consult the older
        // map entry. For a code out of range this is the normal lookup.
        if (auto it = others_.find(hashCode); it != others_.end()) last = it->second ? Last::On : Last::Off;
    }
    if (!inRange) others_[hashCode] = value;
    return last;
}

void ViewAniEnableMemo::clear() {
    // Dropping the base along with the contents lets the next code set a new one. Keeping the old
    // base could push all codes of a later run out of range and into the map. Clearing a vector
    // leaves its capacity in place.
    hasBase_ = false;
    base_ = 0;
    byCode_.clear();
    others_.clear();
}

void ViewBridge::SetViewFallAniForceIsOne(int32_t hashCode) { Send(SetViewFallAniForceIsOneStruct{hashCode}); }

void ViewBridge::RefreshViewCommandPlay() { Send(RefreshViewStruct{}); }

void ViewBridge::GameItemSelectViewCommandPlay(int32_t row, int32_t col) { Send(ItemSelectViewPlayStruct{row, col}); }

void ViewBridge::moveItemView(int32_t hashCode, Point targetPosition) { Send(MoveViewStruct{hashCode, targetPosition}); }

// ---- falls, moves and swaps ----------------------------------------------------

void ViewBridge::ProduceFallItemMoveViewActionPlay(float durationTime, int32_t hashCode, float startX, float endX,
                                                   float startY, float endY, GameItem* item, bool isToHiddenMap,
                                                   float scale) {
    Require(item, "item");
    ProduceFallViewStruct m;
    m.itemType = item->itemType;
    m.durationTime = durationTime;
    m.endScale = scale;
    m.isToHiddenMap = isToHiddenMap;
    // The frame counts are read from the item at the time of the call, so they must be set before
    // it. The hash code is the caller's argument and not the item's own. The coordinates go in as
    // start and end x, then start and end y, and the closing false is needRemoveView.
    m.genericFallViewStruct = GenericFallViewStruct{item->fallActionTotalFrames,
                                                    item->fallActionFrames,
                                                    hashCode,
                                                    startX,
                                                    endX,
                                                    startY,
                                                    endY,
                                                    false};
    Send(m);
}

void ViewBridge::GenericFallViewActionRun(float totalDuration, float durationTime, int32_t hashCode, float startX,
                                          float endX, float startY, float endY, bool needRemoveView) {
    Send(GenericFallViewStruct{totalDuration, durationTime, hashCode, startX, endX, startY, endY, needRemoveView});
}

void ViewBridge::GenericFallViewActionRun(const GenericFallViewStruct& s) { Send(s); }

void ViewBridge::GenericRefreshViewActionRun(GameItem* gameItem, float startX, float endX, float startY, float endY) {
    Require(gameItem, "item");
    // Takes the frame count from the item as it stands now, so fallActionFrames has to be set
    // before this call.
    Send(GenericRefreshViewStruct{gameItem->fallActionFrames, gameItem->GetHashCode(), startX, endX, startY, endY});
}

void ViewBridge::NewFallShakeViewActionPlay(int32_t hashCode, float scale) { Send(FallShakeViewStruct{hashCode, scale}); }

void ViewBridge::GameItemMoveToBoundaryViewActionPlay(int32_t hashCode, MoveDirection direction) {
    Send(ItemMoveToBoundaryViewStruct{hashCode, direction});
}

// Up and down moves share one message type; the last field is true here and false in the down
// variant.
void ViewBridge::PassOneCellUpActionPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol,
                                         RowCol toRowCol, float dur) {
    Send(PassOneCellViewStruct{fallItemHashCode, subFallItemHashCode, fromRowCol, toRowCol, dur, true});
}

void ViewBridge::PassOneCellDownActionPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol,
                                           RowCol toRowCol, float dur) {
    Send(PassOneCellViewStruct{fallItemHashCode, subFallItemHashCode, fromRowCol, toRowCol, dur, false});
}

// Shows a piece falling out of one cell and into another as two separate falls under the same hash
// code. The first fall asks for its view to be removed, then a new view is created and
// initialised, and the second fall moves that one without removing it. The messages must keep this
// order, because the hash code alone does not say which of the two views is meant.
void ViewBridge::TransmitFallPlay(GameItem* fallItem, const TransmitData& data, bool isToHiddenMap) {
    Require(fallItem, "item");
    const int32_t h = fallItem->GetHashCode();
    TransmitFallFromViewStruct from;
    from.hashCode = h;
    // Start and end are interleaved per axis: a fall from (10, 40) to (10, 80) is passed as 10,
    // 10, 40, 80. The closing true is needRemoveView.
    from.fallFromViewStruct = GenericFallViewStruct{fallItem->fallActionTotalFrames,
                                                    fallItem->fallActionFrames,
                                                    h,
                                                    data.fromCellXy.x,
                                                    data.fromCellEndXy.x,
                                                    data.fromCellXy.y,
                                                    data.fromCellEndXy.y,
                                                    true};
    Send(from);
    // The entry's map item is triggered between the two falls and the exit's after both. On the
    // way to a hidden map neither is triggered, and either may be null.
    if (data.enterMapItem != nullptr && !isToHiddenMap) data.enterMapItem->Trigger();
    CreateItemViewStruct create;
    create.hashCode = h;
    create.itemType = fallItem->itemType;
    Send(create);
    // The new view has been announced but not yet set up, so this has to come after the create
    // message and before the second fall. A FiveItem is set up through initReleaseView instead of
    // initView.
    if (dynamic_cast<FiveItem*>(fallItem) != nullptr)
        fallItem->initReleaseView();
    else
        fallItem->initView();
    TransmitFallToViewStruct to;
    to.hashCode = h;
    to.itemType = fallItem->itemType;
    to.isOriUseOneScale = data.isOriUseOneScale;
    to.fallToViewStruct = GenericFallViewStruct{fallItem->fallActionTotalFrames,
                                                fallItem->fallActionFrames,
                                                h,
                                                data.toCellStartXy.x,
                                                data.toCellXy.x,
                                                data.toCellStartXy.y,
                                                data.toCellXy.y,
                                                false};
    to.isToHiddenMap = isToHiddenMap;
    Send(to);
    if (data.exitMapItem != nullptr && !isToHiddenMap) data.exitMapItem->Trigger();
}

void ViewBridge::ConveyorMoveEndItemView(int32_t oldHashCode, int32_t newHashCode, Point fromCellXy,
                                         Point fromCellEndXy, Point toCellStartXy, Point toCellXy, int32_t duration) {
    Send(ConveyorMoveEndItemViewStruct{oldHashCode, newHashCode, fromCellXy, fromCellEndXy, toCellStartXy, toCellXy,
                                       duration});
}

// Describes a cell for a swap message. An empty cell is allowed and gives type None with -1 for
// both hash codes; a piece without a child gives -1 for the sub item alone. A null cell throws.
SwapItemInfoStruct ViewBridge::GetSwapItemInfo(GameCell* cell) {
    Require(cell, "cell");
    SwapItemInfoStruct info;
    GameItem* item = cell->item();
    info.itemType = item != nullptr ? item->itemType : ItemType::None;
    info.itemHashCode = item != nullptr ? item->GetHashCode() : -1;
    info.cellX = cell->x;
    info.cellY = cell->y;
    info.subItemHashCode = item != nullptr && item->hasChildItem() ? item->subItem()->GetHashCode() : -1;
    info.rowCol = cell->getRowCol();
    return info;
}

void ViewBridge::SwapItemsViewActionPlay(GameCell* cell1, GameCell* cell2) {
    SwapItemsActionStruct m{GetSwapItemInfo(cell1), GetSwapItemInfo(cell2), false};
    Send(m);
}

// Sends the same message as a successful swap with the last field set to true, followed by a
// separate SwapFailStruct. Both cells are read before anything is sent, so a null second cell
// leaves nothing half announced.
void ViewBridge::SwapFailItemsViewActionPlay(GameCell* cell1, GameCell* cell2) {
    SwapItemsActionStruct m{GetSwapItemInfo(cell1), GetSwapItemInfo(cell2), true};
    Send(m);
    Send(SwapFailStruct{});
}

// ---- effects -------------------------------------------------------------------

void ViewBridge::CreateEffectView(int32_t effectId, const std::vector<int32_t>& dataArray,
                                  const ViewDatabases& userData, bool byHashKey, const std::string& hashKey,
                                  float delayTime) {
    auto record = std::make_shared<CreateEffectViewShareData>();
    record->dataArray.assign(dataArray.begin(), dataArray.end());
    // The record holds its own copies of the numbers and a clone of the user data, so it does not
    // depend on the caller's arguments once this returns.
    record->userData = userData.Clone();
    // The key is filled in only when byHashKey is set; otherwise it keeps its default and the
    // argument is ignored.
    if (byHashKey) record->hashKey = hashKey;
    CreateEffectViewStruct m{byHashKey, effectId, delayTime, Store(record)};
    Send(m);
}

void ViewBridge::CreateEffectViewByHashKey(EngineViewId effectId, int32_t row, int32_t col,
                                           const std::string& hashKey) {
    auto record = std::make_shared<CreateEffectViewSimpleShareData>();
    record->hashKey = hashKey;
    Send(CreateEffectViewSimpleStruct{effectId, row, col, Store(record)});
}

// Builds the key as hash code, effect name, row and column joined by underscores: hash 57 at row
// 2, column 3 gives "57_", the name, then "_2_3". An effect without a name uses its number. Since
// the cell is part of the key, the same item gets a different key after it moves.
std::string ViewBridge::PaperEffectKey(EngineViewId effectId, int32_t row, int32_t col, int32_t hashCode) {
    const char* name = EngineViewIdName(static_cast<int32_t>(effectId));
    std::string key = std::to_string(hashCode);
    key += '_';
    key += name != nullptr ? std::string(name) : std::to_string(static_cast<int32_t>(effectId));
    key += '_';
    key += std::to_string(row);
    key += '_';
    key += std::to_string(col);
    return key;
}

std::string ViewBridge::CreatePaperEffectView(EngineViewId effectId, int32_t row, int32_t col, int32_t hashCode) {
    std::string key = PaperEffectKey(effectId, row, col, hashCode);
    auto record = std::make_shared<CreatePaperEffectViewShareData>();
    record->hashKey = key;
    Send(CreatePaperEffectViewStruct{effectId, row, col, Store(record)});
    // The caller gets the exact key stored in the record, so it can name this effect later, even
    // after the item has changed cells.
    return key;
}

void ViewBridge::RemoveEffectView(int32_t hashCode) { Send(RemoveEffectViewStruct{hashCode}); }

void ViewBridge::RemoveEffectViewByHashKey(const std::string& hashKey) {
    auto record = std::make_shared<RemoveEffectViewByHashKeyData>();
    record->hashKey = hashKey;
    Send(RemoveEffectViewByHashKeyStruct{Store(record)});
}

void ViewBridge::PaperAirPlaneFiveAddNumViewCommandPlay(const std::string& hashKey, int32_t num) {
    auto record = std::make_shared<PaperAirPlaneFiveAddNumShareData>();
    record->hashKey = hashKey;
    Send(PaperAirPlaneFiveAddNumStruct{num, Store(record)});
}

void ViewBridge::GenEffectViewCommandPlay(GameCell* effectGenCell, int32_t effectItemHash,
                                          const std::vector<GameCell*>& matchCells) {
    Require(effectGenCell, "cell");
    // All cells are checked in a pass of their own, so a null in the middle of the list throws
    // before the first message goes out.
    for (GameCell* cell : matchCells) Require(cell, "cell");
    for (GameCell* cell : matchCells) {
        GameItem* item = cell->item();
        // Empty cells, pieces holding a child and pieces with a level above 0 take no part in the
        // gathering effect.
        if (item == nullptr || item->hasChildItem() || item->level() > 0) continue;
        // The message carries the clone's hash code, not that of the piece on the board. The clone
        // is made before the generating cell is ruled out, so clone() runs for that cell too,
        // although it sends no message. The local pointer is released at the end of each pass.
        std::shared_ptr<Item> clone = item->clone();
        auto* copy = clone != nullptr ? clone->asGameItem() : nullptr;
        if (cell == effectGenCell || copy == nullptr || copy->isForbidFall()) continue;
        MatchItemPlayViewStruct m;
        m.hashCode = copy->GetHashCode();
        m.effectGenCellX = effectGenCell->x;
        m.effectGenCellY = effectGenCell->y;
        m.cellX = cell->x;
        m.cellY = cell->y;
        Send(m);
    }
    // Sent once after the loop, even if every matched cell was skipped, so the composed item is
    // still shown.
    Send(ShowComposeEffectViewStruct{effectItemHash, effectGenCell->row, effectGenCell->col});
}

void ViewBridge::JamItemExtendViewCommandPlay(const JamItemExtendStruct& param) { Send(param); }

void ViewBridge::RichJamItemExtendViewCommandPlay(const RichJamItemExtendStruct& param) { Send(param); }

void ViewBridge::PlayCommandSoundEffect(int32_t audioID) { Send(PlaySoundEffectViewStruct{audioID}); }

// ---- collections ---------------------------------------------------------------

void ViewBridge::FlightCollectViewActionPlay(int32_t aimrow, int32_t aimcol, ItemType itemType, ColorType colorType,
                                             float duration, Vector3f endPoint, float statDelay) {
    // A temporary piece exists just to give the flight a hash code and an initialised view. The
    // create message uses the caller's itemType rather than the piece's own, so the view can show
    // something other than a plain colour piece. The flight message follows creation and set-up
    // because it refers to the view by that code, and the piece is destroyed last, after its code
    // has been read for both messages.
    std::shared_ptr<ColorItem> piece = ColorItem::GetItem(aimrow, aimcol, colorType, DataIdSource::Init, true);
    CreateItemViewStruct create;
    create.hashCode = piece->GetHashCode();
    create.itemType = itemType;
    Send(create);
    piece->initView();
    Send(FlightCollectViewStruct{piece->GetHashCode(), aimrow, aimcol, duration, endPoint, statDelay});
    piece->destroy();
}

void ViewBridge::CloudItemCollectViewCommandPlay(int32_t row, int32_t col, float endPosY) {
    Send(CloudCollectViewStruct{row, col, endPosY});
}

void ViewBridge::DogBallCollectViewCommandPlay(int32_t hashCode) { Send(DogBallCollectViewStruct{hashCode}); }

void ViewBridge::CurtainCollectActionPlay(int32_t curtainHashCode, Item* item) {
    Require(item, "item");
    CurtainCollectViewStruct m;
    m.hashCode = curtainHashCode;
    m.row = item->row();
    m.col = item->col();
    m.itemType = item->itemType;
    auto* milkBox = dynamic_cast<MilkBoxItem*>(item);
    // A milk box sends its collect level plus one, so level 0 goes out as 1 and level 2 as 3. Any
    // other item sends 0.
    m.level = milkBox != nullptr ? milkBox->getCurtainCollectLevel() + 1 : 0;
    Send(m);
}

void ViewBridge::ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color, ItemType type, int32_t num,
                                                bool isStepTrans) {
    GameLogic* logic = GameLogic::Instance;
    // The flag is fixed when the command is issued: a state change before the view reads the
    // message does not alter it. Without a level it is false, and Send then drops the message
    // anyway.
    bool success = logic != nullptr && logic->fsm.isSuccessState();
    Send(ActivityItemCollectViewStruct{row, col, color, type, num, success, isStepTrans});
}

// ---- tools ---------------------------------------------------------------------

void ViewBridge::HammerEffectItemViewCommandPlay(int32_t row, int32_t col) { Send(HammerEffectItemViewStruct{row, col}); }

void ViewBridge::BasketEffectItemViewCommandPlay(int32_t row, int32_t col) { Send(BasketEffectItemViewStruct{row, col}); }

void ViewBridge::ScissorEffectItemViewCommandPlay(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                                                  bool needRotate) {
    Send(ScissorEffectItemViewStruct{oriRow, oriCol, endRow, endCol, needRotate});
}

void ViewBridge::RakeEffectItemViewCommandPlay(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                                               bool needRotate) {
    Send(RakeEffectItemViewStruct{oriRow, oriCol, endRow, endCol, needRotate});
}

void ViewBridge::WinningStreakCRewardViewCommandPlay(const std::vector<ToolVo>& toolList, int32_t rewardLevel) {
    auto record = std::make_shared<WinningStreakCRewardViewShareData>();
    // The list is copied, so the caller may change or free its own right after the call.
    record->toolList.assign(toolList.begin(), toolList.end());
    Send(WinningStreakCRewardViewStruct{rewardLevel, Store(record)});
}

// ---- key frames ----------------------------------------------------------------

void ViewBridge::KeyFramesPlay(int32_t hashCode, std::shared_ptr<KeyFrameArray> data) {
    auto record = std::make_shared<KeyFrameDataShareData>();
    // The key frames are shared, not copied. A caller that keeps its own pointer and edits the
    // array later would also change what the record holds.
    record->keyFrameData = std::move(data);
    Send(KeyFrameDataStruct{hashCode, Store(record)});
}

void ViewBridge::KeyFramesRawDataPlay(int32_t hashCode, float frame1Time, int32_t duration, Point endPos,
                                      Point position) {
    Send(KeyFrameRawDataStruct{hashCode, frame1Time, duration, endPos, position});
}

// ---- view clips ----------------------------------------------------------------

void ViewBridge::DealOtherViewInCellClipViewExec(
    float startTime, std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray,
    std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray,
    std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray,
    std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray, const DealClipInfoStruct& dealClipInfoStruct) {
    // The four arrays are handed over as shared pointers to const data, so even long lists are not
    // copied. Only the start time, the clip info and the record's id travel in the message itself.
    auto record = std::make_shared<DealClipViewShareData>();
    record->containTypeHashCodeArray = std::move(containTypeHashCodeArray);
    record->containTypeValueArray = std::move(containTypeValueArray);
    record->otherHashCodeArray = std::move(otherHashCodeArray);
    record->otherItemTypeArray = std::move(otherItemTypeArray);
    Send(DealClipViewStruct{startTime, dealClipInfoStruct, Store(record)});
}

void ViewBridge::HiddenBoardShowMapExec(float startTime, bool isShowGradually,
                                        std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos) {
    auto record = std::make_shared<HiddenBoardShowShareData>();
    record->infos = std::move(infos);
    Send(HiddenBoardShowMapStruct{startTime, isShowGradually, Store(record)});
}

bool ViewBridge::IsLogicExecClip(const ActionClipTableCache& clip) {
    return LogicViewExecClipSystem::IsLogicExecClip(clip);
}

// Nothing is sent from here: the clip system runs the clip on the item directly, and userData is
// passed as a pointer to the caller's own object, not a clone as in CreateEffectView.
void ViewBridge::ExecLogicClip(Item* item, const ActionClipTableCache& clip, ViewDatabases* userData) {
    LogicViewExecClipSystem::ExecLogic(item, clip, userData);
}

}  // namespace Core
