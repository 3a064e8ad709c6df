/*
 * Keeps the views of a level: it makes them from factory objects, registers them under hash codes
 * or string keys, files them by board cell and tears them down together. Item views on the board
 * and in flight have separate maps, while effects are mapped both ways so that a view pointer is
 * enough to unregister one. A cell keeps its views sorted by z order and, once SetCanCheckViewCell
 * has run, reassigns their layers when its list changes. InitViewCells must come before filing,
 * because without a grid filing does nothing; DestroyAllView ends the level and drops the grid
 * pointer.
 */
#include "match3/view/new_view_manager.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/game_config.h"
#include "match3/config/view_data_config.h"
#include "match3/core/hash_code_generator.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/game_item_select_view.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/init_view_com.h"
#include "match3/view/quor_layer_mask.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "match3/view/view_exec_clip_system.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

// Item views by hash code: those on the board here, those in flight in the map below. The shared
// pointers keep the views alive while they are registered.
InsertionOrderedMap<int32_t, std::shared_ptr<View>, DenseKeyIndex<int32_t>> NewViewManager::ItemViewDic;
InsertionOrderedMap<int32_t, std::shared_ptr<View>> NewViewManager::FlyItemViewDic;
// Effects by hash code, with the reverse map beside it. The two must change together:
// AddEffectView fills both and RemoveEffectView clears both.
InsertionOrderedMap<int32_t, std::shared_ptr<View>> NewViewManager::EffectViewDic;
std::unordered_map<const View*, int32_t> NewViewManager::EffectView2HashDic;
// Effects registered by string key, again with a reverse map. A view made by key is in these two
// maps and not in EffectViewDic.
InsertionOrderedMap<std::string, std::shared_ptr<View>> NewViewManager::HashKey2EffectView;
InsertionOrderedMap<const View*, std::string> NewViewManager::EffectView2HashKey;
InsertionOrderedMap<const View*, std::shared_ptr<View>> NewViewManager::DelayRemoveView;
std::unordered_map<int32_t, ViewInfo> NewViewManager::ViewInfoDic;
LodCache NewViewManager::lodCache;
// The grid in use, or null between levels. GridStore owns the memory and keeps it for the next
// level, so a null ViewCells does not mean that the grid was freed.
NewViewManager::Grid* NewViewManager::ViewCells = nullptr;
std::unique_ptr<NewViewManager::Grid> NewViewManager::GridStore;

namespace {

constexpr EngineViewId kWaterMapItemAll = static_cast<EngineViewId>(373);

// Views that CheckItemViewList puts in the top layer whatever their z order, without using up one
// of the GameTopViewNum places.
bool AlwaysOnTop(EngineViewId id) {
    switch (static_cast<int32_t>(id)) {
        case 36:   // EnterPortal
        case 37:   // ExitPortal
        case 188:  // Wall
        case 195:  // WallLink
        case 371:  // BreakingView
        case 372:  // BreakingViewLink
        case 681:  // RoseConveyor
        case 682:  // RoseBack
        case 683:  // RoseQuad
        case 721:  // MachineTool
        case 727:  // MachineToolPiping
            return true;
        default: return false;
    }
}

// The floor and the hidden board never change layer.
bool KeepsLayer(const View* v) {
    const int32_t id = static_cast<int32_t>(v->engineViewId);
    return id == 10 || id == 216;
}

// A view without a transform is passed over, as is one that KeepsLayer names.
void MoveToLayer(View* v, int32_t layer) {
    if (KeepsLayer(v)) return;
    if (engine::Transform* t = v->transform()) Engine::Utility::ChangeLayer(t, layer, true);
}

void MoveToLayer(View* v, const std::string& layerName) {
    if (KeepsLayer(v)) return;
    if (engine::Transform* t = v->transform()) Engine::Utility::ChangeLayer(t, layerName, true);
}

void InitRootComponents(engine::GameObject* go) {
    for (NeedInitCom* c : go->GetComponents<NeedInitCom>()) c->init();
}

std::string ViewIdText(EngineViewId id) {
    const char* n = EngineViewIdName(static_cast<int32_t>(id));
    return n != nullptr ? std::string(n) : std::to_string(static_cast<int32_t>(id));
}

std::string ItemTypeText(ItemType t) {
    const char* n = ItemTypeName(t);
    return n != nullptr ? std::string(n) : std::to_string(ToInt(t));
}

// View::zOrder, with the factory looked up once per change of a list.
int32_t ZOrderOf(IViewFactory* f, const View* v) {
    // A missing object or factory counts as order 0.
    engine::GameObject* go = v->getSceneObject();
    return go != nullptr && f != nullptr ? f->zOrderOf(go) : 0;
}

// Takes an entry out of a map and hands its view to the caller, or null when the key is absent.
// The shared pointer is copied before the erase, which would otherwise invalidate found and could
// free the view.
template <class Map, class Key>
std::shared_ptr<View> Take(Map& map, const Key& key) {
    auto* found = map.find(key);
    if (found == nullptr) return nullptr;
    std::shared_ptr<View> v = *found;
    map.erase(key);
    return v;
}

}  // namespace

// ---- item view list and view cell ----------------------------------------------------

bool ItemViewList::Contains(const View* view) const {
    for (const View* v : viewList)
        if (v == view) return true;
    return false;
}

std::size_t ItemViewList::IndexOf(const View* view) const {
    std::size_t i = 0;
    while (i < viewList.size() && viewList[i] != view) ++i;
    // A view that is not in the list gives viewList.size(), which callers test for.
    return i;
}

void ItemViewList::CheckEmptyView() { CheckEmptyView(View::viewFactory()); }

// Drops views whose scene object is gone and reads the z orders of both ends afresh. The list is
// kept in ascending order, so the front has the lowest order and the back the highest. The other
// list methods call this first, since an object can go, or its order can change, without the list
// being told.
void ItemViewList::CheckEmptyView(IViewFactory* f) {
    // The ends' objects met on the way give their orders without a second lookup.
    // Views are mostly all live: a plain pass finds the ends, and only a view
    // whose object went hands the rest of the walk to the erasing loop.
    View* const* const data = viewList.data();
    std::size_t i = viewList.size();
    if (i == 0) return;
    engine::GameObject* back = nullptr;
    engine::GameObject* front = nullptr;
    // When every view is live, i wraps below zero and ends as size_t(-1), which the test after the
    // loop looks for. On a break, i is the place of the first dead view met from the back.
    while (i-- > 0) {
        engine::GameObject* go = data[i]->getSceneObject();
        if (go == nullptr) break;
        if (back == nullptr) back = go;
        front = go;
    }
    if (i != static_cast<std::size_t>(-1)) {
        // The ++i undoes the decrement in the condition, so the walk resumes at the dead view
        // itself. Going backwards, an erase moves only places that were already visited.
        for (++i; i-- > 0;) {
            engine::GameObject* go = viewList[i]->getSceneObject();
            if (go == nullptr) {
                viewList.erase(viewList.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (back == nullptr) back = go;
            front = go;
        }
    }
    if (!viewList.empty()) {
        if (f == nullptr) {
            minZOrder = maxZOrder = 0;
            return;
        }
        minZOrder = f->zOrderOf(front);
        // With one view both ends are the same object, so one lookup serves for both.
        maxZOrder = viewList.size() == 1 ? minZOrder : f->zOrderOf(back);
    }
}

// Within one call no view's order changes, so the ends' orders read by
// CheckEmptyView stand for the ends until the list itself changes.

void ItemViewList::AddItemView(View* view) {
    // Inserts the view after those of equal order, so the later arrival lies nearer the back of
    // the list. With orders 1, 3, 5 and a new 3, the scan passes the old 3, stops at the 5 and
    // inserts at place 2. The view must not be in the list already; ViewCell::AddView checks that.
    IViewFactory* const f = View::viewFactory();
    CheckEmptyView(f);
    if (viewList.capacity() == 0) viewList.reserve(8);
    const int32_t z = ZOrderOf(f, view);
    // The two ends are tried first, as they need no scan. An empty list with both orders at 0 also
    // comes through here for any z other than 0, and then only the end that z passes is updated.
    if (z > maxZOrder) {
        viewList.push_back(view);
        maxZOrder = z;
    } else if (z < minZOrder) {
        viewList.insert(viewList.begin(), view);
        minZOrder = z;
    } else if (viewList.empty()) {
        viewList.push_back(view);
        minZOrder = maxZOrder = z;
    } else {
        // The front is at minZOrder <= z; the back is at maxZOrder.
        const std::size_t last = viewList.size() - 1;
        std::size_t i = 1;
        while (i < last && ZOrderOf(f, viewList[i]) <= z) ++i;
        // The scan stops before the last view, whose order is already known from maxZOrder; this
        // step compares it without another lookup.
        if (i == last && maxZOrder <= z) ++i;
        viewList.insert(viewList.begin() + static_cast<std::ptrdiff_t>(i), view);
        if (i + 1 == viewList.size()) maxZOrder = z;
    }
}

void ItemViewList::RemoveItemView(View* view) { RemoveItemView(view, IndexOf(view)); }

// place must be the view's index before the call. It is looked up again only if CheckEmptyView
// shortened the list, since earlier places may then have shifted.
void ItemViewList::RemoveItemView(View* view, std::size_t place) {
    // The place stands unless empty views went.
    const std::size_t before = viewList.size();
    IViewFactory* const f = View::viewFactory();
    CheckEmptyView(f);
    const std::size_t at = viewList.size() == before ? place : IndexOf(view);
    const std::size_t last = viewList.size() - 1;
    const int32_t frontZ = minZOrder, backZ = maxZOrder;
    const int32_t z = at == 0 ? frontZ : at == last ? backZ : ZOrderOf(f, view);
    // If the view is no longer in the list, at equals the size and nothing is erased.
    if (at < viewList.size()) viewList.erase(viewList.begin() + static_cast<std::ptrdiff_t>(at));
    if (viewList.empty()) {
        minZOrder = maxZOrder = 0;
    } else if (z == maxZOrder) {
        // Of two views, the one left is the other end, whose order is already read.
        maxZOrder = at != last ? backZ : last == 1 ? frontZ : ZOrderOf(f, viewList.back());
    } else if (z == minZOrder) {
        minZOrder = at != 0 ? frontZ : last == 1 ? backZ : ZOrderOf(f, viewList.front());
    }
}

bool ItemViewList::RefileInPlace(View* view) { return RefileInPlace(view, IndexOf(view)); }

// Tells whether taking the view out and adding it again would put it back where it is. If so, the
// result is true and the caller is spared both steps; false means that it belongs elsewhere or
// could not be judged, and its place is left unchanged. With orders 1, 3, 5, a middle view that
// now has 4 stays at place 1, while one that now has 6 would go to place 2 and gives false.
bool ItemViewList::RefileInPlace(View* view, std::size_t place) {
    if (place == viewList.size() || view->getSceneObject() == nullptr) return false;
    const std::size_t before = viewList.size();
    IViewFactory* const f = View::viewFactory();
    CheckEmptyView(f);
    const std::size_t size = viewList.size();
    const std::size_t k = size == before ? place : IndexOf(view);
    if (size == 1) {
        // Out, the list is empty at orders 0; back in, only the end it passes takes its order.
        const int32_t z = minZOrder;
        minZOrder = z < 0 ? z : 0;
        maxZOrder = z > 0 ? z : 0;
        return true;
    }
    // Where AddItemView would put it in the list without it, from that list's ends.
    const std::size_t last = size - 1;
    const int32_t z = k == 0 ? minZOrder : k == last ? maxZOrder : ZOrderOf(f, view);
    // The ends as they would be without this view: if it is itself an end, its neighbour takes
    // over that role.
    const int32_t front = k == 0 ? ZOrderOf(f, viewList[1]) : minZOrder;
    const int32_t back = k == last ? ZOrderOf(f, viewList[last - 1]) : maxZOrder;
    std::size_t at;
    if (z > back) {
        at = last;
    } else if (z < front) {
        at = 0;
    } else {
        const std::size_t restLast = last - 1;
        // The same scan as in AddItemView, over the list with place k left out, hence the i + 1
        // from k onwards. Both must treat equal orders alike, or this answer would differ from a
        // real removal and insertion.
        std::size_t i = 1;
        while (i < restLast && ZOrderOf(f, viewList[i < k ? i : i + 1]) <= z) ++i;
        if (i == restLast && back <= z) ++i;
        at = i;
    }
    // In place, the ends the two steps leave are the ones CheckEmptyView read.
    return at == k;
}

// Shares out the layers from the back of the list, the highest order, to the front. The first
// GameTopViewNum views above the water order go to GameTop, and those after them go to Game. Views
// in GameFront are left alone, and a view at or below the water order keeps its layer as long as
// places remain.
void ItemViewList::CheckItemViewList() {
    const int32_t water = EngineViewZOrder::getZOrder(kWaterMapItemAll);
    int32_t promoted = 0;
    for (std::size_t i = viewList.size(); i-- > 0;) {
        View* v = viewList[i];
        engine::GameObject* go = v->getSceneObject();
        if (go == nullptr || go->layer() == QuorLayerMask::GameFront) continue;
        if (AlwaysOnTop(v->engineViewId)) {
            MoveToLayer(v, QuorLayerMask::GameTop);
        } else if (promoted >= GameTopViewNum) {
            MoveToLayer(v, QuorLayerMask::Game);
        } else if (v->zOrder() > water) {
            MoveToLayer(v, QuorLayerMask::GameTop);
            ++promoted;
        }
    }
    if (NewViewManager::captureGameCamera) NewViewManager::captureGameCamera();
}

void ItemViewList::ChangeAllViewLayer(const std::string& layerName, bool force) {
    const int32_t water = EngineViewZOrder::getZOrder(kWaterMapItemAll);
    for (View* v : viewList)
        if (force || v->zOrder() > water) MoveToLayer(v, layerName);
}

void ViewCell::AddView(View* view) {
    if (_itemViewList.Contains(view)) return;
    AddMissingView(view);
}

// For a view known not to be in this cell: it skips the search for a duplicate that AddView makes.
void ViewCell::AddMissingView(View* view) {
    _itemViewList.AddItemView(view);
    CheckTopListAndBottomList();
}

void ViewCell::RemoveView(View* view) {
    // Found once and passed on, so the removal does not search again. A view that is not filed
    // here changes nothing, and the layers are not checked again.
    const std::size_t place = _itemViewList.IndexOf(view);
    if (place == _itemViewList.viewList.size()) return;
    _itemViewList.RemoveItemView(view, place);
    CheckTopListAndBottomList();
}

void ViewCell::Reset() {
    // The cell goes back to leaving layers alone until SetCanCheckViewCell switches the rule on
    // again.
    _canCheckList = false;
    _itemViewList.viewList.clear();
    _itemViewList.minZOrder = _itemViewList.maxZOrder = 0;
}

void ViewCell::CheckTopListAndBottomList() {
    if (_canCheckList) _itemViewList.CheckItemViewList();
}

// ---- live-effect count -----------------------------------------------------------------

int32_t LodCache::Quarter(int32_t row, int32_t col) {
    // Starts with the whole grid and narrows to the board's own bounds when GameLogic has valid
    // ones.
    int32_t minRow = 0, maxRow = NewViewManager::_maxRow - 1, minCol = 0, maxCol = NewViewManager::_maxCol - 1;
    if (const GameLogic* logic = GameLogic::Instance; logic != nullptr && logic->minRow <= logic->maxRow) {
        minRow = logic->minRow;
        maxRow = logic->maxRow;
        minCol = logic->minCol;
        maxCol = logic->maxCol;
    }
    // The middle row and column belong to the lower half. For bounds 0 to 8 the middle is 4, so
    // (4,5) is in quarter 1 and (5,4) is in quarter 2.
    const int32_t midRow = minRow + (maxRow - minRow) / 2;
    const int32_t midCol = minCol + (maxCol - minCol) / 2;
    return (row > midRow ? 2 : 0) + (col > midCol ? 1 : 0);
}

// endTime is compared with Time::fixedTime in GetCount, so it has to be on that clock.
void LodCache::AddLodCacheData(EngineViewId viewId, float endTime, int32_t row, int32_t col) {
    auto& map = datas[static_cast<std::size_t>(Quarter(row, col))].datas;
    auto it = map.find(static_cast<int32_t>(viewId));
    if (it == map.end()) {
        it = map.emplace(static_cast<int32_t>(viewId), std::vector<float>()).first;
        it->second.reserve(10);
    }
    it->second.push_back(endTime);
}

// Counts the effects of this kind still running in the cell's quarter and forgets the ended ones
// on the way. An effect whose end time equals the present still counts.
int32_t LodCache::GetCount(EngineViewId viewId, int32_t row, int32_t col) {
    auto& map = datas[static_cast<std::size_t>(Quarter(row, col))].datas;
    auto it = map.find(static_cast<int32_t>(viewId));
    if (it == map.end()) return 0;
    const float now = engine::Time::fixedTime();
    auto& list = it->second;
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i] < now) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return static_cast<int32_t>(list.size());
}

void LodCache::Clear() {
    // Empties the lists but keeps the map entries and their memory for the next level.
    for (auto& q : datas)
        for (auto& [id, list] : q.datas) list.clear();
}

// ---- grid ---------------------------------------------------------------------------------

MainThreadViewPool<View>& NewViewManager::objectPool() {
    // Allocated once and never freed, so the pool still exists when static objects that hold views
    // are destroyed at exit.
    static auto* p = new MainThreadViewPool<View>();
    return *p;
}

MainThreadViewPool<View>& NewViewManager::objectEffectPool() {
    static auto* p = new MainThreadViewPool<View>();
    return *p;
}

void NewViewManager::InitViewCells() {
    // The grid is allocated for the first level only; later levels reset its cells and use it
    // again.
    if (GridStore == nullptr) {
        GridStore = std::make_unique<Grid>();
    } else {
        for (auto& row : *GridStore)
            for (ViewCell& cell : row) cell.Reset();
    }
    ViewCells = GridStore.get();
}

ViewCell* NewViewManager::GetViewCell(int32_t row, int32_t col) {
    // Returns null without a grid or outside _maxRow by _maxCol; callers take that as nothing to
    // do.
    if (ViewCells == nullptr || row < 0 || row >= _maxRow || col < 0 || col >= _maxCol) return nullptr;
    return &(*ViewCells)[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// The filing entries are flattened: every move ends in them, and the list's steps are small.
[[gnu::flatten]] void NewViewManager::AddViewInCell(View* view) {
    if (view == nullptr) return;
    const RowCol rc = view->rowCol();
    // A row or column of -1 means that the view has no cell.
    if (rc.row == -1 || rc.col == -1) return;
    if (ViewCell* cell = GetViewCell(rc.row, rc.col)) cell->AddView(view);
}

[[gnu::flatten]] void NewViewManager::RemoveViewInCell(View* view) {
    if (view == nullptr) return;
    RemoveViewInCellByRowCol(view->rowCol(), view);
}

// Takes the cell as an argument, for when the view is filed under a position other than the one
// its rowCol now gives.
[[gnu::flatten]] void NewViewManager::RemoveViewInCellByRowCol(RowCol rowCol, View* view) {
    if (view == nullptr || rowCol.row == -1 || rowCol.col == -1) return;
    if (ViewCell* cell = GetViewCell(rowCol.row, rowCol.col)) cell->RemoveView(view);
}

// Brings the filing up to date after a change, if that can be done without moving the view within
// the list. True means that it is now filed correctly; false means that it has no cell or that its
// place in the list has to change.
[[gnu::flatten]] bool NewViewManager::RefileViewInItsCell(View* view) {
    const RowCol rc = view->rowCol();
    if (rc.row == -1 || rc.col == -1) return false;
    ViewCell* cell = GetViewCell(rc.row, rc.col);
    if (cell == nullptr) return false;
    // Not filed there (its move took it out): taking it out does nothing, so only the filing is left.
    const std::size_t place = cell->itemViewList().IndexOf(view);
    if (place == cell->itemViewList().viewList.size()) {
        cell->AddMissingView(view);
        return true;
    }
    return cell->RefileInPlace(view, place);
}

bool NewViewManager::AnyCellChecksList() {
    // Reads the grid without a null test, so ViewCells must be set.
    for (const auto& row : *ViewCells)
        for (const ViewCell& cell : row)
            if (cell._canCheckList) return true;
    return false;
}

// Switches the layer rule on for all cells and applies it at once to the views already filed.
// Until then, filing sorts the lists but leaves layers as they are.
void NewViewManager::SetCanCheckViewCell() {
    if (ViewCells == nullptr) return;
    for (auto& row : *ViewCells)
        for (ViewCell& cell : row) {
            cell._canCheckList = true;
            cell.CheckTopListAndBottomList();
        }
}

void NewViewManager::ChangeAllViewLayer(RowCol rowCol, const std::string& layerName, bool force) {
    if (rowCol.row == -1 || rowCol.col == -1) return;
    if (ViewCell* cell = GetViewCell(rowCol.row, rowCol.col)) cell->ChangeAllViewLayer(layerName, force);
}

Point NewViewManager::CellPoint(int32_t row, int32_t col) {
    if (const GameLogic* logic = GameLogic::Instance) return logic->getXY(row, col);
    // Without a GameLogic, cells are 0.8 apart and rows go downwards: row 2, column 3 gives (2.4,
    // -1.6).
    return Point(0.8f * static_cast<float>(col), -0.8f * static_cast<float>(row));
}

std::shared_ptr<View> NewViewManager::Owner(const View* view) {
    // Gets a shared pointer from a raw one by way of the view's own weak reference. The result
    // shares the existing reference count; a second count made from the raw pointer would free the
    // view twice. A view that nobody owns gives null.
    if (view == nullptr) return nullptr;
    // The pool's owner of this very view: no cast needed to point at it.
    std::shared_ptr<IReusable> owner = const_cast<View*>(view)->weak_from_this().lock();
    if (owner == nullptr) return nullptr;
    return std::shared_ptr<View>(std::move(owner), const_cast<View*>(view));
}

// ---- item views -------------------------------------------------------------------------

std::shared_ptr<View> NewViewManager::CreateItemViewRes(ItemType itemType) {
    IViewFactory* factory = View::viewFactory();
    if (factory == nullptr) return nullptr;
    const auto* config = ViewDataConfig::ItemViewConfigDic.find(itemType);
    // An item type without a view configuration gives null with no log entry, unlike a configured
    // view that the factory fails to supply.
    if (config == nullptr) return nullptr;
    const EngineViewId viewId = (*config)->viewId;
    engine::GameObject* go = factory->getView(viewId, 0);
    if (go == nullptr) {
        Match3LogBridge::LogError("gameObject is Null item Type is " + ItemTypeText(itemType) + "  viewId is " +
                                  ViewIdText(viewId));
        return nullptr;
    }
    // The object's components are set up before the pooled view takes the object over.
    InitRootComponents(go);
    std::shared_ptr<View> view = objectPool().getItem();
    view->setSceneObject(go, viewId);
    return view;
}

std::shared_ptr<View> NewViewManager::CreateItemViewByItem(int32_t hashCode, ItemType itemType, bool onBoard) {
    // Checked before the view is built, so a refused call takes nothing from the factory or the
    // pool.
    if (!onBoard && FlyItemViewDic.contains(hashCode)) {
        Match3LogBridge::LogError("flying item view " + std::to_string(hashCode) + " is already registered");
        return nullptr;
    }
    std::shared_ptr<View> view = CreateItemViewRes(itemType);
    if (view == nullptr) return nullptr;
    if (onBoard)
        AddItemView(hashCode, view);
    else
        FlyItemViewDic.set(hashCode, view);
    view->SetViewAni(false);
    return view;
}

void NewViewManager::AddItemView(int32_t hashCode, const std::shared_ptr<View>& view) {
    // The first view under a hash code stays. A later one is ignored and is not marked as an item
    // view.
    if (view == nullptr || ItemViewDic.contains(hashCode)) return;
    ItemViewDic.append(hashCode, view);
    view->SetIsItemView(true);
}

View* NewViewManager::FindFlyItemViewByHashCode(int32_t hashCode) {
    auto* v = FlyItemViewDic.find(hashCode);
    return v != nullptr ? v->get() : nullptr;
}

// Unregisters the view and takes it out of its cell. With remove false the view itself is left
// running for whoever still holds it; the local pointer keeps it alive until the cell has let go
// of it.
void NewViewManager::RemoveItemViewByHashCode(int32_t hashCode, bool remove) {
    std::shared_ptr<View> v = Take(ItemViewDic, hashCode);
    if (v == nullptr) return;
    RemoveViewInCell(v.get());
    if (remove) v->remove();
}

void NewViewManager::RemoveFlyItemViewByHashCode(int32_t hashCode, bool remove) {
    std::shared_ptr<View> v = Take(FlyItemViewDic, hashCode);
    if (v == nullptr) return;
    RemoveViewInCell(v.get());
    if (remove) v->remove();
}

// A copy of the keys, so a caller can add or remove item views while going through them.
std::vector<int32_t> NewViewManager::GetItemViewDicKey() {
    std::vector<int32_t> keys;
    keys.reserve(ItemViewDic.size());
    for (const auto& [k, v] : ItemViewDic) keys.push_back(k);
    return keys;
}

// ---- effect views ------------------------------------------------------------------------

int32_t NewViewManager::GetEffectNewHashCode() { return ViewGUIDGenerator::GenGUID(); }

std::shared_ptr<View> NewViewManager::CreateEffectViewRes(int32_t effectType, int32_t row, int32_t col, int32_t& lod) {
    lod = 0;
    if (View::viewFactory() == nullptr) return nullptr;
    const auto* config = ViewDataConfig::EffectViewConfigDic.find(effectType);
    if (config == nullptr) return nullptr;
    return CreateEffectViewResByEngineViewId((*config)->viewId, row, col, lod);
}

// Makes the effect at a detail level set by how many of its kind still run in the same quarter of
// the board, and reports that level through lod. It only reads the count; the new effect's end
// time enters through AddLodCacheData.
std::shared_ptr<View> NewViewManager::CreateEffectViewResByEngineViewId(EngineViewId viewId, int32_t row, int32_t col,
                                                                        int32_t& lod) {
    lod = 0;
    IViewFactory* factory = View::viewFactory();
    if (factory == nullptr) return nullptr;
    const int32_t count = lodCache.GetCount(viewId, row, col);
    if (count >= 1) {
        const auto& levels = GameConfig::LodLevels;
        // Searches from the highest threshold down, which relies on LodLevels being in ascending
        // order. With thresholds 3 and 6, a count of 7 gives lod 2, 4 gives lod 1 and 2 leaves it
        // at 0.
        for (std::size_t i = levels.size(); i-- > 0;) {
            if (count >= levels[i]) {
                lod = static_cast<int32_t>(i) + 1;
                break;
            }
        }
    }
    engine::GameObject* go = factory->getView(viewId, lod);
    if (go == nullptr) return nullptr;
    InitRootComponents(go);
    std::shared_ptr<View> view = objectEffectPool().getItem();
    view->lod = lod;
    view->setSceneObject(go, viewId);
    return view;
}

namespace {
// Moves a new view to the centre point of its cell and passes a null through, so the creators need
// no check of their own.
std::shared_ptr<View> Placed(std::shared_ptr<View> view, int32_t row, int32_t col) {
    if (view == nullptr) return nullptr;
    const Point p = NewViewManager::CellPoint(row, col);
    view->setPosition(p.x, p.y);
    return view;
}
}  // namespace

// Unlike the other creators, this one does not place the view at the cell: row and col serve only
// to pick the detail level, and the caller has to set the position.
std::shared_ptr<View> NewViewManager::CreateEffectView(int32_t effectType, int32_t row, int32_t col, int32_t hashCode, int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewRes(effectType, row, col, lod);
    AddEffectView(hashCode, view);
    return view;
}

std::shared_ptr<View> NewViewManager::CreateEffectView(int32_t effectType, int32_t row, int32_t col, int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewRes(effectType, row, col, lod);
    // The test spares drawing a new hash code when no view was made.
    if (view != nullptr) AddEffectView(GetEffectNewHashCode(), view);
    return Placed(view, row, col);
}

std::shared_ptr<View> NewViewManager::CreateEffectViewByEngineViewId(EngineViewId viewId, int32_t row, int32_t col, int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewResByEngineViewId(viewId, row, col, lod);
    if (view != nullptr) AddEffectView(GetEffectNewHashCode(), view);
    return Placed(view, row, col);
}

std::shared_ptr<View> NewViewManager::CreateEffectViewByEngineViewId(EngineViewId viewId, int32_t row, int32_t col, int32_t hashCode,
                                                     int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewResByEngineViewId(viewId, row, col, lod);
    AddEffectView(hashCode, view);
    return Placed(view, row, col);
}

std::shared_ptr<View> NewViewManager::CreateEffectViewByHashKey(EngineViewId viewId, int32_t row, int32_t col, const std::string& key,
                                                int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewResByEngineViewId(viewId, row, col, lod);
    // Registers under the key alone, so FindEffectView cannot find this view but
    // FindEffectViewByHashKey can.
    RecordEffectViewInHashMap(view, key);
    return Placed(view, row, col);
}

std::shared_ptr<View> NewViewManager::CreateEffectViewByHashKey(int32_t effectType, int32_t row, int32_t col, const std::string& key,
                                                int32_t& lod) {
    std::shared_ptr<View> view = CreateEffectViewRes(effectType, row, col, lod);
    RecordEffectViewInHashMap(view, key);
    return Placed(view, row, col);
}

void NewViewManager::AddEffectView(int32_t hashCode, const std::shared_ptr<View>& view) {
    // The first effect under a hash code stays, and neither map changes for a later one.
    if (view == nullptr || EffectViewDic.contains(hashCode)) return;
    EffectViewDic.set(hashCode, view);
    EffectView2HashDic[view.get()] = hashCode;
}

void NewViewManager::RecordEffectViewInHashMap(const std::shared_ptr<View>& view, const std::string& key) {
    if (view == nullptr || key.empty()) return;
    // The key is written on the view even when another view already holds it in the maps; there
    // the first holder stays.
    view->hashKey = key;
    if (HashKey2EffectView.contains(key)) return;
    HashKey2EffectView.set(key, view);
    EffectView2HashKey.set(view.get(), key);
}

View* NewViewManager::FindEffectView(int32_t hashCode) {
    auto* v = EffectViewDic.find(hashCode);
    return v != nullptr ? v->get() : nullptr;
}

View* NewViewManager::FindEffectViewByHashKey(const std::string& key) {
    if (key.empty()) return nullptr;
    auto* v = HashKey2EffectView.find(key);
    return v != nullptr ? v->get() : nullptr;
}

void NewViewManager::RemoveEffectViewByHashCode(int32_t hashCode) { RemoveEffectView(FindEffectView(hashCode)); }

// Removes an effect from whichever maps hold it and then ends the view itself. It works from the
// pointer, so it serves effects registered by hash code, by key or by both.
void NewViewManager::RemoveEffectView(View* view) {
    if (view == nullptr) return;
    // The maps may hold the last references, so this one keeps the view alive until remove has
    // run.
    std::shared_ptr<View> keep = Owner(view);
    if (const std::string* key = EffectView2HashKey.find(view)) {
        const std::string k = *key;
        // The entry is erased only if it still points to this view; one that belongs to another
        // view under the same key stays.
        if (auto* registered = HashKey2EffectView.find(k); registered != nullptr && registered->get() == view)
            HashKey2EffectView.erase(k);
        EffectView2HashKey.erase(view);
    }
    auto hash = EffectView2HashDic.find(view);
    if (hash != EffectView2HashDic.end()) {
        if (auto* registered = EffectViewDic.find(hash->second); registered != nullptr && registered->get() == view)
            EffectViewDic.erase(hash->second);
        EffectView2HashDic.erase(hash);
    }
    view->remove();
}

// ---- other ---------------------------------------------------------------------------------

void NewViewManager::AddDelayRemoveView(const std::shared_ptr<View>& view) {
    // Keyed by the view's address; the shared pointer beside it keeps that address from being
    // reused while the entry exists.
    if (view != nullptr) DelayRemoveView.set(view.get(), view);
}

// May drop the last reference, so the caller should hold its own if it goes on using the view.
void NewViewManager::RemoveDelayRemoveView(View* view) { DelayRemoveView.erase(view); }

// emplace keeps an earlier record for the same hash code; RemoveViewInfo has to run before a new
// one can take its place.
void NewViewManager::RecordViewInfo(int32_t hashCode, const ViewInfo& info) { ViewInfoDic.emplace(hashCode, info); }

ViewInfo NewViewManager::GetViewInfoByHashCode(int32_t hashCode) {
    auto it = ViewInfoDic.find(hashCode);
    // An unknown hash code gives a default ViewInfo, not an error.
    return it == ViewInfoDic.end() ? ViewInfo{} : it->second;
}

void NewViewManager::RemoveViewInfo(int32_t hashCode) { ViewInfoDic.erase(hashCode); }

// Ends the level: first the flying and board items, then the effects, then the views waiting for a
// delayed removal, and last the maps and the clip and selection state. Views already marked as
// removed are skipped, so one that is registered in several maps is removed once.
void NewViewManager::DestroyAllView() {
    lodCache.Clear();
    auto removeAll = [](auto& map) {
        // Works on a copy, so a remove that changes the map cannot upset the loop, and the views
        // stay alive until it ends.
        std::vector<std::shared_ptr<View>> copy;
        for (auto& [k, v] : map) copy.push_back(v);
        for (auto& v : copy)
            if (!v->isRemoved) v->remove();
        map.clear();
    };
    // The grid goes with the level: while no cell keeps the layer rule, taking
    // each view out of its cell changes nothing that outlives it.
    if (ViewCells != nullptr && !AnyCellChecksList()) ViewCells = nullptr;
    removeAll(FlyItemViewDic);
    removeAll(ItemViewDic);
    // Dropped here in any case, before the effects go; GridStore keeps the cells, which
    // InitViewCells resets for the next level.
    ViewCells = nullptr;
    IViewFactory* factory = View::viewFactory();
    auto removeEffect = [factory](const std::shared_ptr<View>& v) {
        if (v == nullptr || v->isRemoved) return;
        // Before removal an effect goes back under the factory's parent node for its z order, in
        // case it was attached to some other object.
        if (factory != nullptr)
            if (engine::GameObject* node = factory->getParentNodeByZorder(v->zOrder()); node != nullptr && v->transform())
                v->transform()->SetParent(node->transform());
        v->remove();
    };
    {
        std::vector<std::shared_ptr<View>> copy;
        for (auto& [k, v] : EffectViewDic) copy.push_back(v);
        for (auto& [k, v] : HashKey2EffectView) copy.push_back(v);
        for (auto& v : copy) removeEffect(v);
    }
    {
        std::vector<std::shared_ptr<View>> copy;
        for (auto& [k, v] : DelayRemoveView) copy.push_back(v);
        for (auto& v : copy) {
            if (v->isRemoved) continue;
            // Set before remove, so the flag is already in place when remove runs.
            v->isDelayRemove = true;
            v->remove();
        }
    }
    DelayRemoveView.clear();
    EffectViewDic.clear();
    EffectView2HashDic.clear();
    HashKey2EffectView.clear();
    EffectView2HashKey.clear();
    ViewInfoDic.clear();
    ViewClipActionManager::Instance().Clear();
    ViewExecClipSystem::Instance().Clear();
    GameItemSelectView::Clear();
}

}  // namespace Core
