#pragma once
// The registry of a running level's views: item views by logic item hash
// code, flying copies, effect views by hash code or text key, the 9 x 12 grid
// of view cells that keeps each board cell's item views in drawing order with
// its layer rule, the live-effect count behind the lighter levels of detail,
// and the end-of-level tear-down. Static, main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/core/dense_key_index.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "runtime/pools/main_thread_pool.h"

namespace Core {

class IViewFactory;
class View;

struct ViewInfo {
    float scaleX = 0, scaleY = 0, oriScaleX = 0, oriScaleY = 0;
};

// The item views of one board cell in ascending drawing order, ordered at insertion only.
class ItemViewList {
public:
    static constexpr int32_t GameTopViewNum = 1;

    // Room for a cell's usual layers is made with its first view (cells
    // off the board never get one), so filing views does not allocate.
    ItemViewList() = default;
    std::vector<View*> viewList;
    int32_t minZOrder = 0;
    int32_t maxZOrder = 0;

    void CheckEmptyView();
    // With the running factory, looked up by the caller.
    void CheckEmptyView(IViewFactory* f);
    void AddItemView(View* view);
    void RemoveItemView(View* view);
    // With the view's place before the empty views go, found by the caller.
    void RemoveItemView(View* view, std::size_t place);
    // The layer rule: the topmost view above the water cover draws in front,
    // the rest of the cell behind it; portals, walls and the like stay on top.
    void CheckItemViewList();
    void ChangeAllViewLayer(const std::string& layerName, bool force);
    bool Contains(const View* view) const;
    // The view's place, or the size when it is not in the list.
    std::size_t IndexOf(const View* view) const;
    // A filed view filed again in this list: when taking it out and putting it
    // back would leave it where it is, does what the two steps would (drops the
    // empty views, leaves the ends' orders as they would) and says true; false
    // leaves the list to the two steps.
    bool RefileInPlace(View* view);
    // With the view's place, found by the caller.
    bool RefileInPlace(View* view, std::size_t place);
};

class ViewCell {
public:
    void AddView(View* view);
    // AddView for a view the caller found missing from the list.
    void AddMissingView(View* view);
    void RemoveView(View* view);
    void CheckTopListAndBottomList();
    // Only while the layer rule is off: with it on, the two steps each apply it.
    bool RefileInPlace(View* view) { return !_canCheckList && _itemViewList.RefileInPlace(view); }
    bool RefileInPlace(View* view, std::size_t place) { return !_canCheckList && _itemViewList.RefileInPlace(view, place); }
    void ChangeAllViewLayer(const std::string& layerName, bool force) { _itemViewList.ChangeAllViewLayer(layerName, force); }
    ItemViewList& itemViewList() { return _itemViewList; }
    // Back to a new cell's state, keeping the list's room.
    void Reset();
    bool _canCheckList = false;

private:
    ItemViewList _itemViewList;
};

// Live effects of one quarter of the board: end times per view id.
class OneRectLodCache {
public:
    std::unordered_map<int32_t, std::vector<float>> datas;
};

class LodCache {
public:
    // 0 top left, 1 top right, 2 bottom left, 3 bottom right; the middle row
    // and column belong to the top and left halves.
    static int32_t Quarter(int32_t row, int32_t col);
    void AddLodCacheData(EngineViewId viewId, float endTime, int32_t row, int32_t col);
    // Drops the records that ended before the current fixed-step time, then counts.
    int32_t GetCount(EngineViewId viewId, int32_t row, int32_t col);
    void Clear();
    std::array<OneRectLodCache, 4> datas;
};

class NewViewManager {
public:
    static constexpr int32_t _maxRow = 9;
    static constexpr int32_t _maxCol = 12;

    static inline bool MaskEffect = false;
    // Item hash codes count up from each level's start: they find their views by value.
    static InsertionOrderedMap<int32_t, std::shared_ptr<View>, DenseKeyIndex<int32_t>> ItemViewDic;
    static InsertionOrderedMap<int32_t, std::shared_ptr<View>> FlyItemViewDic;
    static InsertionOrderedMap<int32_t, std::shared_ptr<View>> EffectViewDic;
    static std::unordered_map<const View*, int32_t> EffectView2HashDic;
    static InsertionOrderedMap<std::string, std::shared_ptr<View>> HashKey2EffectView;
    static InsertionOrderedMap<const View*, std::string> EffectView2HashKey;
    // Views already out of the grid whose removal comes later.
    static InsertionOrderedMap<const View*, std::shared_ptr<View>> DelayRemoveView;
    static std::unordered_map<int32_t, ViewInfo> ViewInfoDic;
    static LodCache lodCache;
    static MainThreadViewPool<View>& objectPool();
    static MainThreadViewPool<View>& objectEffectPool();
    // Frees the board camera's captured texture after a layer change (the level scene installs it).
    static inline std::function<void()> captureGameCamera;

    // ---- grid ----
    static void InitViewCells();
    static bool HasViewCells() { return ViewCells != nullptr; }
    static ViewCell* GetViewCell(int32_t row, int32_t col);
    static void AddViewInCell(View* view);
    static void RemoveViewInCell(View* view);
    static void RemoveViewInCellByRowCol(RowCol rowCol, View* view);
    // The view filed again in the cell it is filed under, when that can skip
    // taking it out and back in (see ItemViewList::RefileInPlace).
    static bool RefileViewInItsCell(View* view);
    static void SetCanCheckViewCell();
    static void ChangeAllViewLayer(RowCol rowCol, const std::string& layerName, bool force);

    // ---- item views ----
    static std::shared_ptr<View> CreateItemViewRes(ItemType itemType);
    static std::shared_ptr<View> CreateItemViewByItem(int32_t hashCode, ItemType itemType, bool onBoard);
    static void AddItemView(int32_t hashCode, const std::shared_ptr<View>& view);
    // In line: most view messages name their view by its item's hash code.
    static View* FindItemViewByHashCode(int32_t hashCode) {
        const std::shared_ptr<View>* v = ItemViewDic.find(hashCode);
        return v != nullptr ? v->get() : nullptr;
    }
    static View* FindFlyItemViewByHashCode(int32_t hashCode);
    static void RemoveItemViewByHashCode(int32_t hashCode, bool remove);
    static void RemoveFlyItemViewByHashCode(int32_t hashCode, bool remove);
    static std::vector<int32_t> GetItemViewDicKey();

    // ---- effect views (lod: the level of detail chosen); a view that could not be
    // registered (its hash or key taken) is the caller's to keep or remove ----
    static int32_t GetEffectNewHashCode();
    static std::shared_ptr<View> CreateEffectViewRes(int32_t effectType, int32_t row, int32_t col, int32_t& lod);
    static std::shared_ptr<View> CreateEffectViewResByEngineViewId(EngineViewId viewId, int32_t row, int32_t col,
                                                                   int32_t& lod);
    static std::shared_ptr<View> CreateEffectView(int32_t effectType, int32_t row, int32_t col, int32_t hashCode, int32_t& lod);
    static std::shared_ptr<View> CreateEffectView(int32_t effectType, int32_t row, int32_t col, int32_t& lod);
    static std::shared_ptr<View> CreateEffectViewByEngineViewId(EngineViewId viewId, int32_t row, int32_t col, int32_t& lod);
    static std::shared_ptr<View> CreateEffectViewByEngineViewId(EngineViewId viewId, int32_t row, int32_t col, int32_t hashCode,
                                                int32_t& lod);
    static std::shared_ptr<View> CreateEffectViewByHashKey(EngineViewId viewId, int32_t row, int32_t col, const std::string& key,
                                           int32_t& lod);
    static std::shared_ptr<View> CreateEffectViewByHashKey(int32_t effectType, int32_t row, int32_t col, const std::string& key,
                                           int32_t& lod);
    static void AddEffectView(int32_t hashCode, const std::shared_ptr<View>& view);
    static void RecordEffectViewInHashMap(const std::shared_ptr<View>& view, const std::string& key);
    static View* FindEffectView(int32_t hashCode);
    static View* FindEffectViewByHashKey(const std::string& key);
    static void RemoveEffectViewByHashCode(int32_t hashCode);
    static void RemoveEffectView(View* view);

    // ---- other ----
    static void AddDelayRemoveView(const std::shared_ptr<View>& view);
    static void RemoveDelayRemoveView(View* view);
    static void RecordViewInfo(int32_t hashCode, const ViewInfo& info);
    static ViewInfo GetViewInfoByHashCode(int32_t hashCode);
    static void RemoveViewInfo(int32_t hashCode);
    // End of a level: every view removed, every map emptied, the grid gone.
    static void DestroyAllView();

    // The board point of a cell's centre (of the running level's board).
    static Point CellPoint(int32_t row, int32_t col);
    // The owning pointer of a registered view (null when it is registered nowhere).
    static std::shared_ptr<View> Owner(const View* view);

private:
    using Grid = std::array<std::array<ViewCell, _maxCol>, _maxRow>;
    // Whether a cell of the running grid applies the layer rule.
    static bool AnyCellChecksList();
    // The running level's grid, null between levels; it lives in GridStore,
    // kept from level to level so that the cells' lists keep their room.
    static Grid* ViewCells;
    static std::unique_ptr<Grid> GridStore;
};

}  // namespace Core
