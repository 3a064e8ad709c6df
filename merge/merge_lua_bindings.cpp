/*
 * Registers the types through which Lua scripts read and drive the merge board: positions, game
 * objects, sprites, pieces, the manager and the scene. Most entries are small lambdas that convert
 * the arguments, forward to the C++ object and convert the result. A script starts from
 * MergeMain.Instance, reaches the board with GetMergeManager and receives pieces as MergeItem
 * pointers. The lambdas keep no state of their own, so answers reflect the object at the moment of
 * the call. Properties are registered with getters alone, so a script changes the board through
 * methods.
 */
#include "merge/merge_lua_bindings.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "merge/merge_grid_view.h"
#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "merge/merge_records.h"
#include "services/lua/binding/lua_binding.h"

namespace merge {

void InstallMergeBindings(Lua::Env& env) {
    // What the board's places and pictures are to the scripts.
    Lua::Class<engine::Vector3>(env, "Vector3")
        .Property("x", [](engine::Vector3* v) { return v->x; })
        .Property("y", [](engine::Vector3* v) { return v->y; })
        .Property("z", [](engine::Vector3* v) { return v->z; });
    Lua::Class<engine::GameObject>(env, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
    // Registered for the non-const type, so the sprite getters of MergeMain below cast constness
    // away before they return. The single getter reads the name and writes nothing.
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    // A piece without PosCom reports row and column -1, so a script can tell it from a piece at
    // row 0, column 0. HasCom takes the component's name as text, because a script cannot name a
    // C++ type.
    Lua::Class<MergeItem>(env, "MergeItem")
        .Property("id", [](MergeItem* i) { return i->id; })
        .Property("itemId", [](MergeItem* i) { return i->itemId; })
        .Property("row", [](MergeItem* i) { return i->HasCom<PosCom>() ? i->GetCom<PosCom>()->row : -1; })
        .Property("col", [](MergeItem* i) { return i->HasCom<PosCom>() ? i->GetCom<PosCom>()->col : -1; })
        .Method("HasCom", [](MergeItem* i, const std::string& name) { return i->HasCom(std::string_view(name)); })
        .Method("SelectItem", [](MergeItem* i) { i->SelectItem(); });

    using M = MergeManager;
    // Calls made here go straight to the manager. Some operations, such as SetGuideRowCol and
    // DeleteMergeItem, also exist on MergeMain below, where the scene's own method runs instead,
    // so compare both before moving a script from one route to the other.
    Lua::Class<M>(env, "MergeManager")
        .Property("level", [](M* m) { return m->level; })
        .Property("mergeItemNum", [](M* m) { return m->mergeItemNum; })
        .Property("Inited", [](M* m) { return m->Inited; })
        .Property("isNeedGuide", [](M* m) { return m->isNeedGuide; })
        .Method("GetMergeItemByRowCol", [](M* m, int32_t r, int32_t c) { return m->GetMergeItemByRowCol(r, c); })
        .Method("GetNoCoverMergeItemNum", [](M* m, int32_t k) { return m->GetNoCoverMergeItemNum(k); })
        .Method("DealTemporaryMergeItem", [](M* m) { m->DealTemporaryMergeItem(); })
        .Method("RemoveTargetId", [](M* m, int32_t k) { m->RemoveTargetId(k); })
        .Property("nowTime", [](M* m) { return m->nowTime; })
        .Property("isForceStep", [](M* m) { return m->isForceStep; })
        .Property("IsNeedRecord", [](M* m) { return m->IsNeedRecord; })
        .Property("targetIds", [](M* m) { return m->targetIds; })
        .Property("items", [](M* m) {
            // Flattens the board row by row and skips empty cells, because a nil inside a Lua
            // sequence makes its length unreliable. A place in the list is therefore no cell
            // number: with pieces only at row 0, column 2 and row 1, column 0 the list has two
            // entries. The piece's own row and col tell its cell.
            std::vector<MergeItem*> all;
            for (const auto& row : m->items)
                for (MergeItem* i : row)
                    if (i != nullptr) all.push_back(i);
            // The vector is built anew on each read and does not follow later changes of the
            // board.
            return all;
        })
        .Method("GetTime", [](M* m) { return m->GetTime(); })
        .Method("GetGridCenterXY",
                [](M* m, int32_t r, int32_t c) { return std::make_shared<engine::Vector3>(m->GetGridCenterXY(r, c)); })
        // The cell under a world point: row, column and whether it is on the board.
        .Method("GetRowCol",
                [](M*, float y, float x) {
                    int32_t row = 0, col = 0;
                    const bool on = MergeManager::GetRowCol(y, x, row, col);
                    // The vector has one element type, so the flag travels as 1 or 0. Lua treats
                    // the number 0 as true, so a script must compare the third value with 1 and
                    // not test it directly. A point over row 2, column 3 comes back as 2, 3, 1.
                    return std::vector<int32_t>{row, col, on ? 1 : 0};
                })
        .Method("GetGridObject",
                [](M* m, int32_t r, int32_t c) -> engine::GameObject* {
                    // Either step can come up empty: no grid for this row and column, or a grid
                    // whose view is not set. The result is null in both cases.
                    Grid* g = m->GetGrid(r, c);
                    return g && g->_mergeGridView ? g->_mergeGridView->gameObject() : nullptr;
                })
        // Empty cells as {x = column, y = row} pairs, row by row.
        .Method("GetEmptyGrids",
                [](M* m) {
                    // The pairs put the column first, the reverse of GetRowCol: the empty cell at
                    // row 2, column 5 is given as 5, 2. A script that passes it on to
                    // GetMergeItemByRowCol has to swap the two.
                    std::vector<std::vector<int32_t>> cells;
                    for (const Vector2Int& v : m->GetEmptyGrids()) cells.push_back({v.x, v.y});
                    return cells;
                })
        .Method("GetNoCoverMergeItemList", [](M* m, int32_t k) { return m->GetNoCoverMergeItemList(k); })
        .Method("GetLowerMergeItem", [](M* m) { return m->GetLowerMergeItem(); })
        .Method("GetBubbleMergeItem", [](M* m) { return m->GetBubbleMergeItem(); })
        .Method("GetRequireMergeItem", [](M* m) { return m->GetRequireMergeItem(); })
        .Method("GetToolMergeItem", [](M* m) { return m->GetToolMergeItem(); })
        .Method("AddTargetId", [](M* m, std::vector<int32_t> ids) { m->AddTargetId(ids); })
        .Method("HideGridColor", [](M* m, int32_t r, int32_t c) { m->HideGridColor(r, c); })
        .Method("DeleteMergeItem", [](M* m, int32_t id) { m->DeleteMergeItem(id); })
        .Method("RealDeleteMergeItem", [](M* m) { m->RealDeleteMergeItem(); })
        .Method("RevokeDeleteMergeItem", [](M* m) { m->RevokeDeleteMergeItem(); })
        .Method("ResetProduceCD", [](M* m, int32_t id) { m->ResetProduceCD(id); })
        .Method("BuyBubbleItem", [](M* m, int32_t id) { m->BuyBubbleItem(id); })
        .Method("HideMergeHintMergeItem", [](M* m) { m->HideMergeHintMergeItem(); })
        .Method("SetGuideRowCol", [](M* m, int32_t fr, int32_t fc, int32_t tr, int32_t tc,
                                     bool force) { m->SetGuideRowCol(fr, fc, tr, tc, force); })
        .Method("SetMergeGuideOver", [](M* m) { m->SetMergeGuideOver(); });

    using T = MergeMain;
    // Instance is answered by a function and not stored as a value here, so each read asks for the
    // current scene. The entries that go through manager(), such as GetLowerMergeItem, give the
    // same result as the call on GetMergeManager and save the script a step.
    Lua::Class<T>(env, "MergeMain")
        .StaticProperty("Instance", [] { return MergeMain::Instance(); })
        .Method("Destroy", [](T* t) { t->Destroy(); })
        .Method("GetAvgFrame", [](T* t) { return t->GetAvgFrame(); })
        .Method("ResetFrameInfo", [](T* t) { t->ResetFrameInfo(); })
        .Method("GetCostPowerCount", [](T* t) { return t->GetCostPowerCount(); })
        .Method("FtueOrNot", [](T* t) { return t->FtueOrNot(); })
        .Method("LogSize", [](T* t) { t->LogSize(); })
        .Method("OnShopClose", [](T* t) { t->OnShopClose(); })
        .Method("UnGuideLock", [](T* t) { t->UnGuideLock(); })
        .Method("AddStackItem", [](T* t, int32_t k) { t->AddStackItem(k); })
        .Method("GetStackItemCount", [](T* t, int32_t k) { return t->GetStackItemCount(k); })
        .Method("GetNoCoverMergeItemNum", [](T* t, int32_t k) { return t->manager().GetNoCoverMergeItemNum(k); })
        .Method("AddTargetId", [](T* t, std::vector<int32_t> ids) { t->manager().AddTargetId(ids); })
        .Method("CollectTarget",
                [](T* t, int32_t k, int32_t num, float x, float y, std::function<void()> over) {
                    // The script gives a flat point, so z is 0. The callback runs inside
                    // CollectTarget when the board has no such piece, otherwise when the last
                    // piece lands.
                    t->CollectTarget(k, num, {x, y, 0.0f}, std::move(over));
                })
        .Method("OnCollectTargetReward",
                [](T* t, int32_t k, int32_t num, float x, float y) { t->OnCollectTargetReward(k, num, {x, y, 0.0f}); })
        .Method("DeleteMergeItem", [](T* t, int32_t id) { t->DeleteMergeItem(id); })
        .Method("RevokeDeleteMergeItem", [](T* t, int32_t id) { t->RevokeDeleteMergeItem(id); })
        .Method("BuyMergeItemProduceCD", [](T* t, int32_t id) { t->BuyMergeItemProduceCD(id); })
        .Method("BuyMergeItemBubbleCD", [](T* t, int32_t id) { t->BuyMergeItemBubbleCD(id); })
        .Method("GetMergeManager", [](T* t) { return &t->manager(); })
        .Method("GetMergeItemByRowCol", [](T* t, int32_t r, int32_t c) { return t->manager().GetMergeItemByRowCol(r, c); })
        .Method("GetLowerMergeItem", [](T* t) { return t->manager().GetLowerMergeItem(); })
        .Method("GetBubbleMergeItem", [](T* t) { return t->manager().GetBubbleMergeItem(); })
        .Method("GetRequireMergeItem", [](T* t) { return t->manager().GetRequireMergeItem(); })
        .Method("GetToolMergeItem", [](T* t) { return t->manager().GetToolMergeItem(); })
        .Method("SelectMergeItemByRowCol", [](T* t, int32_t r, int32_t c) { t->SelectMergeItemByRowCol(r, c); })
        .Method("SelectMergeItem", [](T* t, MergeItem* i) { t->SelectMergeItem(i); })
        .Method("SetGuideRowCol",
                [](T* t, int32_t fr, int32_t fc, int32_t tr, int32_t tc, bool force) {
                    t->SetGuideRowCol(fr, fc, tr, tc, force);
                })
        .Method("IsInForceGuide", [](T* t) { return t->IsInForceGuide(); })
        .Method("SetMergeGuideOver", [](T* t) { t->SetMergeGuideOver(); })
        .Method("ReturnBackHoldOnItem", [](T* t) { t->ReturnBackHoldOnItem(); })
        .Method("Init",
                [](T* t, Lua::LuaTable game, int64_t issue, bool isResetInfo) {
                    // The shared pointer holds the adapter while Init runs, since Init receives
                    // only a raw pointer. An invalid table gives null, which MergeMain hands on to
                    // the manager's Init unchanged.
                    const std::shared_ptr<IMergeGameData> data = game.IsValid() ? LuaMergeGameData(game) : nullptr;
                    return t->Init(data.get(), issue, isResetInfo);
                })
        // The bridge's members, each forwarded to the script's bridge.
        .Method("SetMergeGameData", [](T* t) { t->SetMergeGameData(); })
        .Method("GetEnergyValue", [](T* t) { return t->GetEnergyValue(); })
        .Method("SubEnergyValue", [](T* t, int32_t v) { t->SubEnergyValue(v); })
        .Method("ShowEnergyView", [](T* t) { t->ShowEnergyView(); })
        .Method("ShowItemDetails", [](T* t, MergeItem* i) { t->ShowItemDetails(i); })
        .Method("GenOneMergeItem", [](T* t, int32_t k) { t->GenOneMergeItem(k); })
        .Method("RemoveOneMergeItem", [](T* t, int32_t k, int32_t id) { t->RemoveOneMergeItem(k, id); })
        .Method("GuideStepOver", [](T* t) { t->GuideStepOver(); })
        .Method("GuideShopBoxClick", [](T* t) { t->GuideShopBoxClick(); })
        .Method("GuideMergeItemFromOrder", [](T* t) { t->GuideMergeItemFromOrder(); })
        .Method("GuideMergeItemFromShop", [](T* t) { t->GuideMergeItemFromShop(); })
        .Method("GuideMergeGenBubble", [](T* t) { t->GuideMergeGenBubble(); })
        .Method("GuideMergeGenRequire", [](T* t) { t->GuideMergeGenRequire(); })
        .Method("NoEmptyGrid", [](T* t) { t->NoEmptyGrid(); })
        .Method("GuideMergeProduceNoEnergy", [](T* t) { t->GuideMergeProduceNoEnergy(); })
        .Method("GuideMergeGenTool", [](T* t) { t->GuideMergeGenTool(); })
        .Method("IsMergeGuideOver", [](T* t) { return t->IsMergeGuideOver(); })
        .Method("IsShopGuideTriggered", [](T* t) { return t->IsShopGuideTriggered(); })
        .Method("OnMergeItem", [](T* t) { t->OnMergeItem(); })
        // Places and pictures of the board.
        .Method("GetGirdWorldPos",
                [](T* t, int32_t r, int32_t c) { return std::make_shared<engine::Vector3>(t->GetGirdWorldPos(r, c)); })
        .Method("GetGridObject", [](T* t, MergeItem* i) { return t->GetGridObject(i); })
        .Method("GetCobWebSprite", [](T* t) { return std::const_pointer_cast<engine::Sprite>(t->GetCobWebSprite()); })
        .Method("GetBubbleSprite", [](T* t) { return std::const_pointer_cast<engine::Sprite>(t->GetBubbleSprite()); })
        .Method("CollectAward",
                [](T* t, float sx, float sy, float ex, float ey, std::function<void()> over, engine::GameObject* award,
                   std::optional<bool> isInverse) {
                    // A script may leave out the last argument, which then counts as false.
                    // Without an award object CollectAward runs the callback at once.
                    t->CollectAward({sx, sy, 0.0f}, {ex, ey, 0.0f}, std::move(over), award, isInverse.value_or(false));
                });
}

}  // namespace merge
