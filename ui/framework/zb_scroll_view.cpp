/*
 * Creates list cells from a template, ties each one to a Lua table and sizes the scrolled content
 * around them. ZBScrollView::generateItem instantiates the template, places the copy, binds its
 * table and outlets, and records it in ggItems; once the expected number is reached,
 * UpdateContentRect computes the content size. Data flows to Lua through the table, which receives
 * the widgets, and comes back through its onDestroy function, which ZBItem calls when it is
 * destroyed.
 */
#include "ui/framework/zb_scroll_view.h"

#include <cmath>
#include <typeinfo>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/scroll_rect.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/debug.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_input_field.h"
#include "ui/framework/zb_text.h"

namespace {

// Empties the slot before the lookup, so binding a table without the named function drops the one
// kept from an earlier table.
template <class T>
void KeepFunction(const Lua::LuaTable& table, const char* name, T& slot) {
    slot = T();
    if (auto f = table.TryGet<Lua::LuaFunction>(name)) slot = *f;
}

// The widget classes an item binds, by exact class.
bool BindsExactly(const ZBUIComponentBase& w) {
    // On a reference to a polymorphic object typeid gives the dynamic type, so a subclass of a
    // listed widget does not match.
    const std::type_info& t = typeid(w);
    return t == typeid(ZBText) || t == typeid(ZBButton) || t == typeid(ZBImage) || t == typeid(ZBInputField) ||
           t == typeid(ZBSlider) || t == typeid(ZBDropDown) || t == typeid(ZBScrollbar) || t == typeid(ZBToggle) ||
           t == typeid(ZBCommonComponent) || t == typeid(ZBScrollView);
}

}  // namespace

engine::RectTransform* ZBItem::rect() { return GetComponent<engine::RectTransform>(); }

void ZBItem::destroy() {
    if (gameObject()) engine::Object::Destroy(gameObject());
}

// Must run before setOutlet, which writes into the table stored here and returns at once while
// that table is invalid.
void ZBItem::callLua(const Lua::LuaTable& table) {
    luaTable = table;
    KeepFunction(table, "onDestroy", lua_onDestroy);
    table.Set("_uiView", WidgetRef{this});
}

void ZBItem::setOutlet() {
    if (OutletInfos.empty() || !luaTable.IsValid()) return;
    for (const OutletInfo& o : OutletInfos) {
        ZBUIComponentBase* obj = o.Object.get();
        if (!obj) return;
        // The group is tested apart because BindsExactly does not list it. A group of another kind
        // than ZBButton is skipped, and the loop goes on.
        if (typeid(*obj) == typeid(ZBUIComponentGroup)) {
            auto* group = static_cast<ZBUIComponentGroup*>(obj);
            if (group->zbUIType != ZBUIType::ZBButton) continue;
            auto list = std::make_shared<ZBButtonList>();
            // Adds one entry per child in child order, a null one for a child without a button, so
            // list positions match child positions.
            for (engine::Transform* c : group->transform()->children())
                list->items.push_back(c->gameObject()->GetComponent<ZBButton>());
            luaTable.Set(o.Name, list);
        } else if (BindsExactly(*obj)) {
            luaTable.Set(o.Name, WidgetRef{obj});
        }
    }
}

void ZBItem::OnDestroyHook() {
    // Set before the Lua call, so code reached from onDestroy already sees the item as destroyed.
    _isDestroyed = true;
    if (lua_onDestroy.IsValid()) lua_onDestroy.Call();
}

// The Lua table and its function are left out: a copy starts unbound and needs its own callLua.
std::unique_ptr<engine::Component> ZBItem::CloneComponent() const {
    auto c = std::make_unique<ZBItem>();
    CopyBaseTo(*c);
    c->OutletInfos = OutletInfos;
    return c;
}

void ZBPanel::callLua(const Lua::LuaTable& table) {
    luaTable = table;
    KeepFunction(table, "onDestroy", lua_onDestroy);
    table.Set("_uiView", WidgetRef{this});
}

std::unique_ptr<engine::Component> ZBPanel::CloneComponent() const {
    auto c = std::make_unique<ZBPanel>();
    CopyBaseTo(*c);
    c->OutletInfos = OutletInfos;
    return c;
}

engine::ScrollRect* ZBScrollView::scrollView() {
    // The lookup is repeated on each call until a ScrollRect is found, then the pointer is reused.
    if (!_scrollView) _scrollView = GetComponent<engine::ScrollRect>();
    return _scrollView;
}

void ZBScrollView::Awake() {
    if (engine::ScrollRect* s = scrollView()) {
        const bool h = scrollDirection == ScrollDirection::Horizontal;
        s->horizontal = h;
        s->vertical = !h;
    }
    if (content) contentRect = content->gameObject()->GetComponent<engine::RectTransform>();
}

// The index i counts from 1, and total is the number of cells at which the content gets its size.
void ZBScrollView::generateItem(const Lua::LuaTable& table, int i, int total) {
    if (!content || !item) return;
    // Looked up again so that a content assigned or replaced after Awake is the one used.
    contentRect = content->gameObject()->GetComponent<engine::RectTransform>();
    engine::GameObject* copy = engine::Instantiate(item, content);
    ZBItem* it = copy ? copy->GetComponent<ZBItem>() : nullptr;
    if (!it) return;
    engine::RectTransform* rt = it->rect();
    const engine::Vector2 size = rt ? rt->size() : engine::Vector2{};
    if (rt) {
        if (scrollDirection == ScrollDirection::Vertical) {
            // In a vertical list height is the number of cells per row. With height 3, i = 5 gives
            // k = 4, row 1 and column 1, so an 80 by 40 cell lands at (80, -40); y is negative
            // because rows go downwards. A height of 0 puts all cells in row 0.
            const int k = i - 1;
            const int row = height == 0 ? 0 : k / height;
            const int column = k - row * height;
            rt->SetAnchoredPosition({static_cast<float>(column) * size.x, -static_cast<float>(row) * size.y});
        } else {
            rt->SetAnchoredPosition({0, 0});
        }
    }
    // The latest cell's size stands for all cells when the content is sized.
    cellSize = size;
    it->callLua(table);
    it->setOutlet();
    ggItems.emplace_back(it);
    // The test is for equality, so until the count meets total exactly the content keeps its size.
    if (count() == total) UpdateContentRect();
}

void ZBScrollView::UpdateContentRect() {
    if (ggItems.empty() || !contentRect) return;
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    int span = vertical ? height : width;
    if (span == 0) {
        // The rows are laid out as given; the content is sized as for one per row.
        if (!_loggedZeroSpan) Debug::LogWarning(vertical ? "ZBScrollView height 0: content sized as for 1" : "ZBScrollView width 0: content sized as for 1");
        _loggedZeroSpan = true;
        span = 1;
    }
    // Dividing as floats lets ceil count a partly filled row: 7 cells at 3 per row give 2.33,
    // hence 3 rows, where integer division would give 2.
    const float n = static_cast<float>(ggItems.size());
    const float across = std::ceil(n / static_cast<float>(span));
    if (vertical)
        contentRect->sizeDelta = {static_cast<float>(span) * cellSize.x, across * cellSize.y};
    else
        contentRect->sizeDelta = {across * cellSize.x, static_cast<float>(span) * cellSize.y};
}

void ZBScrollView::clear() {
    for (size_t k = ggItems.size(); k-- > 0;)
        if (ZBItem* it = ggItems[k].get()) engine::Object::Destroy(it->gameObject());
    ggItems.clear();
}

// This index counts from 0, unlike the one generateItem takes. An index out of range changes
// nothing.
void ZBScrollView::removeItem(int index) {
    if (index < 0 || index >= count()) return;
    if (ZBItem* it = ggItems[static_cast<size_t>(index)].get()) engine::Object::Destroy(it->gameObject());
    ggItems.erase(ggItems.begin() + index);
    UpdateContentRect();
}

void ZBScrollView::onValueChanged(std::function<void(engine::Vector2)> handler) {
    if (engine::ScrollRect* s = scrollView()) s->onValueChanged.AddListener(std::move(handler));
}

// The cells, cell size and content rect are not copied, so a clone starts as an empty list and
// finds its rect again from content.
std::unique_ptr<engine::Component> ZBScrollView::CloneComponent() const {
    auto c = std::make_unique<ZBScrollView>();
    CopyBaseTo(*c);
    c->itemLua = itemLua;
    c->item = item;
    c->scrollDirection = scrollDirection;
    c->height = height;
    c->width = width;
    c->heightPad = heightPad;
    c->widthPad = widthPad;
    c->content = content;
    return c;
}
