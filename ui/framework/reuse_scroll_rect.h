#pragma once
// A list or grid of any length shown with a fixed set of cells: one more row
// (vertical) or column (horizontal) of cells than the viewport holds. While
// the content scrolls, each cell that leaves the view moves to the opposite
// end, learns which data index it now shows and asks the listeners (Lua) to
// fill it. Snaps to a cell over time or at once; in horizontal mode it can
// snap to the nearest cell when a fling slows down.

#include <functional>
#include <memory>
#include <vector>

#include "engine/event_system.h"
#include "engine/object.h"
#include "engine/scroll_rect.h"
#include "engine/ui_tree_dump.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
}

class ReuseScrollItem : public engine::Component {
public:
    int x() const { return _x; }
    int y() const { return _y; }
    int index() const { return _index; }
    int objIndex() const { return _objIndex; }
    bool isTop() const { return _isTop; }
    void setIsTop(bool v) { _isTop = v; }
    void UpdatePos(int x, int y, int index) {
        _x = x;
        _y = y;
        _index = index;
    }
    void SetObjIndex(int i) { _objIndex = i; }
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<ReuseScrollItem>(); }

private:
    int _x = 0, _y = 0, _index = 0, _objIndex = 0;
    bool _isTop = false;
};

class ReuseScrollRect : public engine::ScrollRect,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IUITreeDescribed {
public:
    using CellListener = std::function<void(ReuseScrollItem*)>;
    using Action = std::function<void()>;

    engine::Vector2 m_Padding{};
    engine::Vector2 m_RightPadding{};
    engine::Vector2 m_Spacing{};
    bool m_AutoLocate = false;
    bool isDragging = false;
    bool canLocation = false;
    float m_DoLoacteTime = 0.2f;
    Action onBeginDrag, onDrag, onEndDrag, onPointerDown, onPointerUp;

    engine::GameObject* item() const { return m_Item.get(); }
    void SetItem(engine::GameObject* templ) { m_Item = templ; }
    float CellWidth() const { return cellWidth; }
    float CellHeight() const { return cellHeight; }
    int cellCountValue() const { return cellCount; }
    int rows() const { return row; }
    int cols() const { return col; }
    const std::vector<engine::ObjectRef<engine::GameObject>>& cells() const { return cellList; }

    // The kind and its fields for screens built from content: the scroll
    // directions, the viewport, the content, the cell template (m_Item),
    // the spacing and padding and the snap when a fling slows.
    static void RegisterKind();

    void Init();
    void SetCellCount(int count);
    void ResetContent(int count, bool keepCells);
    void ClearCells();
    void RefreshAllCells();
    // Returns a handle for RemoveCellListener.
    int AddCellListener(CellListener l);
    void RemoveCellListener(int handle);
    void Snap(int index, float duration, bool atOnce);
    void StopSnapping();
    bool isSnapping() const { return snapping_.running; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    // The value-changed listener.
    void OnValueChange(engine::Vector2 position);

    std::string UIKind() const override { return "ReuseScrollRect"; }
    void DescribeUI(nlohmann::json& node) const override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool Horizontal() const { return horizontal; }
    int LayoutCols() const;
    void SizeContent();
    void CreateCells();
    void CreateCell(int i, int c, int r);
    void UpdateCell(engine::GameObject* cell);
    // Returns whether the cell moved; catchUp drops the extra conditions.
    bool Recycle(engine::GameObject* cell, bool catchUp, engine::Vector2& pos);
    // o: the content's offset along the axis (left or top); extent: its size.
    void CatchUp(engine::GameObject* cell, int passes, float o, float extent);
    void AutoSnapCheck();
    void SnapTo(engine::Vector2 target, float duration);
    void SnapStep(float dt);
    float Movement(engine::Vector2 a, engine::Vector2 b) const;
    float ViewSizeAlong() const;

    engine::ObjectRef<engine::GameObject> m_Item;
    int cellCount = 0;
    float cellWidth = 0, cellHeight = 0;
    std::vector<std::pair<int, CellListener>> onCellUpdateList;
    int nextListener_ = 0;
    int row = 0, col = 0;
    std::vector<engine::ObjectRef<engine::GameObject>> cellList;
    bool _transfer = false;
    bool initialised_ = false;

    struct Snapping {
        bool running = false;
        engine::Vector2 start{}, target{};
        float duration = 0, t = 0;
    } snapping_;
};
