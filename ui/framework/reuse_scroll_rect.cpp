/*
 * Shows a list of many entries with a small pool of cells that travel through the content as it
 * scrolls. SetCellCount measures the template, sizes the content and places the pool; after that
 * each scroll change runs OnValueChange, which moves cells that left the view one pool length on
 * and lets UpdateCell find their entry and call the listeners. The entry is derived from the
 * cell's position, so a moved cell shows its new entry only after UpdateCell. Until Init has
 * succeeded and set initialised_, the layout, refresh and snap methods return at once.
 */
#include "ui/framework/reuse_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/debug.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* RT(GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

// Rounds up so that a part-filled last line counts. A divisor of 0, which row and col hold after
// Init found no cell size, gives 0.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

}  // namespace

// Entries run along the rows in both modes, so a horizontal list needs its full width: 1000
// entries in 3 rows make 334 columns, and row 1 starts at entry 334.
int ReuseScrollRect::LayoutCols() const { return Horizontal() ? CeilDiv(cellCount, row) : col; }

void ReuseScrollRect::Init() {
    // Cleared first, so each early return below leaves the component inert instead of using an
    // older layout.
    initialised_ = false;
    GameObject* templ = m_Item.get();
    if (!templ || !content) return;
    templ->SetActive(false);
    if (viewport) {
        viewport->transform()->SetLocalScale({1, 1, 1});
        viewport->SetAnchors({0, 0}, {1, 1});
        viewport->sizeDelta = {0, 0};
        viewport->SetAnchoredPosition({0, 0});
    }
    RectTransform* view = viewRect();
    RectTransform* t = RT(templ);
    if (!view || !t) return;
    const Vector2 W = view->size();
    const Vector2 w = t->size();
    cellWidth = w.x + m_Spacing.x;
    cellHeight = w.y + m_Spacing.y;
    // A cell without extent would divide the view into endless cells.
    if (!(cellWidth > 0) || !(cellHeight > 0)) {
        Debug::LogError("ReuseScrollRect " + name() + ": the cell size is zero; no cells are made");
        row = col = 0;
        return;
    }
    if (Horizontal()) {
        // Across the scroll axis only whole cells count, at least one; along it a part cell counts
        // too. A 1000x600 view with 200x200 cells gives 3 rows and 5 columns.
        row = std::max(1, static_cast<int>(std::floor(W.y / cellHeight)));
        col = static_cast<int>(std::ceil(W.x / cellWidth));
    } else {
        col = std::max(1, static_cast<int>(W.x / cellWidth));
        row = static_cast<int>(std::ceil(W.y / cellHeight));
    }
    content->transform()->SetLocalScale({1, 1, 1});
    content->SetAnchors({0, 0}, {1, 1});
    content->sizeDelta = {0, 0};
    content->SetAnchoredPosition({0, 0});
    // Init runs on every SetCellCount, and without this the listener would pile up. Listeners that
    // others added to onValueChanged are dropped too.
    onValueChanged.RemoveAllListeners();
    engine::ObjectRef<ReuseScrollRect> self(this);
    onValueChanged.AddListener([self](Vector2 p) {
        if (ReuseScrollRect* s = self.get()) s->OnValueChange(p);
    });
    initialised_ = true;
}

// Makes the content as long as its lines plus padding, but not shorter than the view. Only the far
// edge moves, so the scroll offset survives.
void ReuseScrollRect::SizeContent() {
    if (!initialised_) return;
    const Vector2 W = viewRect()->size();
    if (Horizontal()) {
        const float s = m_Padding.x, e = m_RightPadding.x;
        // An end padding of 0 means the start padding applies at both ends: 120 and 0 give 240,
        // 120 and 30 give 150.
        const float p = e == 0 ? 2 * s : s + e;
        const int n = CeilDiv(cellCount, row);
        const float left = content->offsetMin().x;
        // Stretched anchors measure this offset from the view's right edge, hence the subtraction:
        // 334 columns of 200 in a view of 1000 give 65800, a content width of 66800.
        const float right = std::max(left, left + p + static_cast<float>(n) * cellWidth - W.x);
        content->SetOffsetMax({right, content->offsetMax().y});
    } else {
        const float s = m_Padding.y, e = m_RightPadding.y;
        const float p = e == 0 ? 2 * s : s + e;
        const int n = CeilDiv(cellCount, col);
        const float top = content->offsetMax().y;
        const float bottom = std::min(top, top + W.y - static_cast<float>(n) * cellHeight - p);
        content->SetOffsetMin({content->offsetMin().x, bottom});
    }
}

// Reuses a live cell in slot i; a slot whose object was destroyed gets a new copy of the template.
void ReuseScrollRect::CreateCell(int i, int c, int r) {
    GameObject* cell = nullptr;
    if (static_cast<size_t>(i) < cellList.size()) cell = cellList[static_cast<size_t>(i)].get();
    if (!cell) {
        cell = engine::Instantiate(m_Item.get(), content->transform());
        if (static_cast<size_t>(i) < cellList.size())
            cellList[static_cast<size_t>(i)] = cell;
        else
            cellList.push_back(cell);
    }
    cell->SetActive(true);
    RectTransform* rt = RT(cell);
    if (!rt) rt = cell->AddComponent<RectTransform>();
    cell->transform()->SetParent(content->transform(), false);
    rt->SetAnchors({0, 1}, {0, 1});
    cell->transform()->SetLocalScale({1, 1, 1});
    // Column 2, row 1 with 200x200 cells and no padding gives (500, -300). UpdateCell inverts this
    // formula, so both must change together.
    rt->SetAnchoredPosition({m_Padding.x + static_cast<float>(c) * cellWidth + cellWidth / 2,
                             -static_cast<float>(r) * cellHeight - cellHeight / 2 - m_Padding.y});
    auto* item = cell->GetComponent<ReuseScrollItem>();
    if (!item) item = cell->AddComponent<ReuseScrollItem>();
    item->setIsTop(i == 0 || i == 1);
    item->SetObjIndex(i);
}

void ReuseScrollRect::CreateCells() {
    if (!initialised_) return;
    if (Horizontal()) {
        // A cell for each shown entry: with fewer entries than cells the rows
        // fill column by column, so the cell's own entry decides, not its number.
        const int allCol = LayoutCols();
        for (int r = 0; r < row; ++r)
            for (int c = 0; c <= col && c < allCol; ++c) {
                // A row of cells is col + 1 long because of the spare column, a row of entries
                // allCol long, so cell number and entry differ.
                const int i = r * (col + 1) + c;
                if (r * allCol + c < cellCount) CreateCell(i, c, r);
            }
    } else {
        for (int r = 0; r <= row; ++r)
            for (int c = 0; c < col; ++c) {
                const int i = r * col + c;
                if (i < cellCount) CreateCell(i, c, r);
            }
    }
}

// The order matters: the content and the cells need the sizes from Init, and the refresh at the
// end hides cells left from a larger count.
void ReuseScrollRect::SetCellCount(int count) {
    cellCount = std::max(count, 0);
    Init();
    SizeContent();
    CreateCells();
    RefreshAllCells();
}

// Skips Init, so the content keeps its offset and the template is not measured again. With
// keepCells the cells stay in place too, and those past the new end are hidden.
void ReuseScrollRect::ResetContent(int count, bool keepCells) {
    cellCount = std::max(count, 0);
    if (!keepCells && cellList.size() < static_cast<size_t>(cellCount)) CreateCells();
    SizeContent();
    RefreshAllCells();
}

void ReuseScrollRect::ClearCells() {
    for (auto& c : cellList)
        if (GameObject* go = c.get()) engine::Object::Destroy(go);
    cellList.clear();
    // The listeners go with the cells, so a caller that fills the list again must add its listener
    // again.
    onCellUpdateList.clear();
}

void ReuseScrollRect::RefreshAllCells() {
    for (auto& c : cellList) UpdateCell(c.get());
}

int ReuseScrollRect::AddCellListener(CellListener l) {
    const int h = ++nextListener_;
    onCellUpdateList.emplace_back(h, std::move(l));
    // Gives the new listener the cells already placed; listeners added earlier are called once
    // more as well.
    RefreshAllCells();
    return h;
}

void ReuseScrollRect::RemoveCellListener(int handle) {
    std::erase_if(onCellUpdateList, [handle](const auto& e) { return e.first == handle; });
}

void ReuseScrollRect::UpdateCell(GameObject* cell) {
    if (!cell || !initialised_) return;
    RectTransform* rt = RT(cell);
    auto* item = cell->GetComponent<ReuseScrollItem>();
    if (!rt || !item) return;
    const Vector2 p = rt->anchoredPosition;
    // Adding 0.5 before floor rounds to the nearest line, so float errors do not shift a cell by
    // one. (500, -300) with 200x200 cells gives column 2, row 1, which in 3 columns is entry 5.
    const int c = static_cast<int>(std::floor((p.x - cellWidth / 2 - m_Padding.x) / cellWidth + 0.5f));
    const int r = static_cast<int>(std::floor((-p.y - cellHeight / 2 - m_Padding.y) / cellHeight + 0.5f));
    const int cols = LayoutCols();
    const int index = r * cols + c;
    item->UpdatePos(c, r, index);
    // The range test alone is not enough: with 334 columns, row 0 at column 334 would yield index
    // 334, which belongs to the start of row 1. Hidden cells stay in the pool and are still
    // recycled.
    if (index < 0 || index >= cellCount || c >= cols) {
        cell->SetActive(false);
        return;
    }
    cell->SetActive(true);
    // A copy, since a listener may add or remove listeners while it runs; one removed meanwhile is
    // still called for this cell.
    const auto listeners = onCellUpdateList;
    for (const auto& [h, l] : listeners)
        if (l) l(item);
}

// Moves a cell that left the view by one period, the length of the pool, if its new place lies
// inside the content. Horizontal mode only changes pos and leaves the rest to the caller; vertical
// mode, with catchUp false, also applies it.
bool ReuseScrollRect::Recycle(GameObject* cell, bool catchUp, Vector2& pos) {
    RectTransform* rt = RT(cell);
    if (!rt) return false;
    if (Horizontal()) {
        const float o = content->offsetMin().x;
        const float wc = content->size().x;
        const float p = pos.x;
        // The cell's centre measured from the view's left edge. Five columns of 200 keep it
        // between -100 and 1100, exactly one period, so a moved cell does not jump straight back.
        // With the content at -250, a cell at 100 moves to 1300 and appears at 1050.
        const float v = o + p;
        const float period = static_cast<float>(col + 1) * cellWidth;
        if (v < -cellWidth / 2) {
            const float nx = p + period;
            if (nx < wc) {
                pos.x = nx;
                return true;
            }
        } else if (v > cellWidth / 2 + static_cast<float>(col) * cellWidth) {
            const float nx = p - period;
            if (nx > 0) {
                pos.x = nx;
                return true;
            }
        }
        return false;
    }
    const float o = content->offsetMax().y;
    const float hc = content->size().y;
    const float p = pos.y;
    const float v = o + p;
    const float period = static_cast<float>(row + 1) * cellHeight;
    if (auto* item = cell->GetComponent<ReuseScrollItem>()) item->setIsTop(v + 2 * cellHeight > 0);
    if (v > cellHeight / 2) {
        const float ny = p - period;
        if (ny > -hc) {
            pos.y = ny;
            if (!catchUp) {
                rt->SetAnchoredPosition(pos);
                // After a long jump the cell may still be more than a line outside the view. It
                // then keeps its former index until a later pass brings it nearer.
                if (!(o + ny > 1.5f * cellHeight)) UpdateCell(cell);
            }
            return true;
        }
    } else if (v < cellHeight / 2 - period) {
        const float ny = p + period;
        if (ny < 0) {
            pos.y = ny;
            if (!catchUp) {
                rt->SetAnchoredPosition(pos);
                if (o + ny >= cellHeight / 2 - static_cast<float>(row + 2) * cellHeight) UpdateCell(cell);
            }
            return true;
        }
    }
    return false;
}

// The repeated tests of catch-up recycling in closed form: the content's
// offset does not change between them, so the number of whole periods the
// cell moves is the least of the passes, the periods that bring it back
// into the view and the periods the content's extent allows.
void ReuseScrollRect::CatchUp(GameObject* cell, int passes, float o, float extent) {
    RectTransform* rt = RT(cell);
    if (!rt) return;
    Vector2 pos = rt->anchoredPosition;
    const int maxSteps = std::max(1, passes);
    auto steps = [maxSteps](float toView, float toEdge, float period) {
        const float n1 = std::ceil(toView / period);
        // The most whole periods that stop short of the edge, matching the strict comparisons in
        // Recycle: 2400 left with a period of 1200 allows one, as two would land on the edge.
        const float n2 = std::ceil(toEdge / period) - 1;
        const float n = std::fmin(static_cast<float>(maxSteps), std::fmin(n1, n2));
        return n > 0 ? n : 0.0f;
    };
    if (Horizontal()) {
        const float period = static_cast<float>(col + 1) * cellWidth;
        const float v = o + pos.x;
        const float right = cellWidth / 2 + static_cast<float>(col) * cellWidth;
        if (v < -cellWidth / 2)
            pos.x += period * steps(-cellWidth / 2 - v, extent - pos.x, period);
        else if (v > right)
            pos.x -= period * steps(v - right, pos.x, period);
    } else {
        const float period = static_cast<float>(row + 1) * cellHeight;
        const float v = o + pos.y;
        // With the content at 20000, five rows of 200 and a cell at -100, v is 19900 and 19800 /
        // 1200 rounds up to 17 periods. The cell goes to -20500, row 102, 500 below the view's
        // top.
        if (v > cellHeight / 2)
            pos.y -= period * steps(v - cellHeight / 2, pos.y + extent, period);
        else if (v < cellHeight / 2 - period)
            pos.y += period * steps(cellHeight / 2 - period - v, -pos.y, period);
        if (auto* item = cell->GetComponent<ReuseScrollItem>()) item->setIsTop(o + pos.y + 2 * cellHeight > 0);
    }
    rt->SetAnchoredPosition(pos);
    UpdateCell(cell);
}

void ReuseScrollRect::OnValueChange(Vector2) {
    if (!initialised_) return;
    for (auto& ref : cellList) {
        GameObject* cell = ref.get();
        RectTransform* rt = RT(cell);
        if (!rt) continue;
        Vector2 pos = rt->anchoredPosition;
        // Vertical recycling has already applied the position and decided on the refresh;
        // repeating it here would call the listeners twice.
        if (Recycle(cell, false, pos) && Horizontal()) {
            rt->SetAnchoredPosition(pos);
            UpdateCell(cell);
        }
    }
    if (Horizontal()) AutoSnapCheck();
}

// Acts only between the end of a drag, which sets canLocation, and the snap it starts, which
// clears it. Until the speed is within 5 units a frame it leaves the work to a later scroll
// change.
void ReuseScrollRect::AutoSnapCheck() {
    if (!canLocation || !m_AutoLocate || isDragging) return;
    const float vx = velocity().x;
    const float step = vx * engine::Time::unscaledDeltaTime();
    if (step < -5 || step > 5) return;
    const float n = horizontalNormalizedPosition();
    if (!(n > 0 && n < 1)) return;
    const float k = std::fabs(content->anchoredPosition.x) / cellWidth;
    // Rounds in the direction of travel: at -450 with columns of 200, k is 2.25, so a list moving
    // left settles on column 3 and one moving right on column 2.
    const int column = static_cast<int>(vx > 0 ? std::floor(k) : std::ceil(k));
    Snap(-column, m_DoLoacteTime, false);
    canLocation = false;
}

float ReuseScrollRect::Movement(Vector2 a, Vector2 b) const {
    return Horizontal() ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
}

float ReuseScrollRect::ViewSizeAlong() const {
    const auto v = viewBounds().size();
    return Horizontal() ? v.x : v.y;
}

// For the target, index counts lines along the scroll axis, not entries: row 100 of a three-column
// grid starts with entry 300. Horizontal targets are negative, because the content moves left as
// the list advances.
void ReuseScrollRect::Snap(int index, float duration, bool atOnce) {
    if (!m_Item || !content || !initialised_ || index >= cellCount) return;
    _transfer = atOnce;
    const Vector2 view = viewBounds().size();
    const Vector2 size = content->size();
    if (Horizontal()) {
        if (size.x < view.x) return;
        const float x = std::min(size.x - view.x, cellWidth * static_cast<float>(index));
        if (content->anchoredPosition.x == x) return;
        SnapTo({x, 0}, duration);
    } else {
        if (size.y < view.y) return;
        // The last rows cannot reach the view's top, so 334 rows of 200 in a view of 1000 stop at
        // 65800.
        const float y = std::min(size.y - view.y, cellHeight * static_cast<float>(index));
        if (content->anchoredPosition.y == y) return;
        SnapTo({0, y}, duration);
    }
}

void ReuseScrollRect::StopSnapping() { snapping_.running = false; }

void ReuseScrollRect::SnapTo(Vector2 target, float duration) {
    if (!gameObject()->activeInHierarchy()) return;
    StopSnapping();
    StopMovement();
    snapping_.start = content->anchoredPosition;
    snapping_.target = target;
    snapping_.duration = duration;
    snapping_.t = 0;
    if (!_transfer) {
        snapping_.running = true;
        return;
    }
    const float dt = engine::Time::deltaTime();
    const float viewSize = ViewSizeAlong();
    Vector2 pos = snapping_.start;
    // Plays the whole snap within this call: a duration of 0.5 with a frame time of 0.125 takes
    // four turns. If either is 0, one full step is made, since t might otherwise never reach 1.
    for (;;) {
        snapping_.t += (duration > 0 && dt > 0) ? dt / duration : 1.0f;
        const float t = Clamp01(snapping_.t);
        pos = snapping_.start + (target - snapping_.start) * t;
        const Vector2 prev = content->anchoredPosition;
        content->SetAnchoredPosition(pos);
        const float move = Movement(prev, pos);
        // Limits the periods a cell may move in CatchUp: a move of 2500 in a view of 1000 gives 3.
        // A period is longer than the view, so this is enough.
        const int passes = viewSize > 0 ? static_cast<int>(std::ceil(move / viewSize)) : 1;
        const float o = Horizontal() ? content->offsetMin().x : content->offsetMax().y;
        const float extent = Horizontal() ? content->size().x : content->size().y;
        for (auto& ref : cellList) CatchUp(ref.get(), passes, o, extent);
        if (snapping_.t >= 1) break;
    }
    _transfer = false;
    if (duration <= 0) RefreshAllCells();
    content->SetAnchoredPosition(pos);
}

void ReuseScrollRect::SnapStep(float dt) {
    Snapping& s = snapping_;
    s.t += s.duration > 0 ? dt / s.duration : 1.0f;
    const Vector2 pos = s.start + (s.target - s.start) * Clamp01(s.t);
    const Vector2 prev = content->anchoredPosition;
    content->SetAnchoredPosition(pos);
    const float move = Movement(prev, pos);
    const float viewSize = ViewSizeAlong();
    // OnValueChange shifts a cell by one period at most, so a step longer than the view repeats
    // it. Shorter steps are left to the onValueChanged listener.
    if (viewSize > 0 && move > viewSize) {
        const int passes = static_cast<int>(std::ceil(move / viewSize));
        for (int i = 0; i < passes; ++i) OnValueChange(normalizedPosition());
    }
    const Vector2 n = normalizedPosition();
    if (s.t >= 1 || n.y < 0 || n.x > 1) {
        s.running = false;
        if (s.duration <= 0) RefreshAllCells();
    }
}

void ReuseScrollRect::Update() {
    if (snapping_.running && content) SnapStep(engine::Time::deltaTime());
}

void ReuseScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    if (onBeginDrag) onBeginDrag();
    if (e.button == engine::PointerEventData::InputButton::Left && IsActive()) {
        isDragging = true;
        canLocation = false;
    }
}

void ReuseScrollRect::OnDrag(engine::PointerEventData& e) {
    ScrollRect::OnDrag(e);
    if (onDrag) onDrag();
}

void ReuseScrollRect::OnEndDrag(engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    if (onEndDrag) onEndDrag();
    if (e.button == engine::PointerEventData::InputButton::Left) {
        isDragging = false;
        // Arms AutoSnapCheck for the fling that may follow.
        canLocation = true;
    }
}

void ReuseScrollRect::OnPointerDown(engine::PointerEventData&) {
    if (onPointerDown) onPointerDown();
}

void ReuseScrollRect::OnPointerUp(engine::PointerEventData&) {
    if (onPointerUp) onPointerUp();
}

// Releases the callbacks with whatever they captured. The cells are only forgotten, not destroyed
// as in ClearCells.
void ReuseScrollRect::OnDestroy() {
    onCellUpdateList.clear();
    cellList.clear();
    m_Item = nullptr;
    onBeginDrag = onDrag = onEndDrag = onPointerDown = onPointerUp = nullptr;
}

void ReuseScrollRect::DescribeUI(nlohmann::json& node) const {
    node["listeners"]["onValueChanged"] = onValueChanged.count();
    node["listeners"]["cell"] = onCellUpdateList.size();
    node["reuse"] = {{"cellCount", cellCount}, {"row", row}, {"col", col}, {"cells", cellList.size()}};
}

// The key strings are what content refers to, independent of the member names; a changed key no
// longer matches existing content.
void ReuseScrollRect::RegisterKind() {
    using engine::ComponentFields;
    engine::ComponentRegistry::Register<ReuseScrollRect>("ReuseScrollRect");
    const std::string k = "ReuseScrollRect";
    ComponentFields::Add(k, "horizontal", &engine::ScrollRect::horizontal);
    ComponentFields::Add(k, "vertical", &engine::ScrollRect::vertical);
    ComponentFields::Add(k, "inertia", &engine::ScrollRect::inertia);
    ComponentFields::Add(k, "decelerationRate", &engine::ScrollRect::decelerationRate);
    ComponentFields::Add(k, "viewport", &engine::ScrollRect::viewport);
    ComponentFields::Add(k, "content", &engine::ScrollRect::content);
    ComponentFields::Add(k, "m_Padding", &ReuseScrollRect::m_Padding);
    ComponentFields::Add(k, "m_RightPadding", &ReuseScrollRect::m_RightPadding);
    ComponentFields::Add(k, "m_Spacing", &ReuseScrollRect::m_Spacing);
    ComponentFields::Add(k, "m_AutoLocate", &ReuseScrollRect::m_AutoLocate);
    ComponentFields::Add(k, "m_DoLoacteTime", &ReuseScrollRect::m_DoLoacteTime);
    // The template is held by a weak reference, so it goes through SetItem.
    using C = engine::field_detail::Codec<GameObject*>;
    engine::ComponentField item;
    item.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>& nodes,
                    const std::function<bool(std::string_view)>& sprites) { C::check(v, nodes, sprites); };
    item.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext& ctx) {
        if (auto* r = dynamic_cast<ReuseScrollRect*>(&c)) r->SetItem(C::read(v, ctx));
    };
    item.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
        const auto* f = dynamic_cast<const ReuseScrollRect*>(&from);
        auto* t = dynamic_cast<ReuseScrollRect*>(&to);
        if (f != nullptr && t != nullptr) t->SetItem(C::copy(f->item(), ctx));
    };
    ComponentFields::Register(k, "m_Item", std::move(item));
}
