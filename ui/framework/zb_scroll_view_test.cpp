/*
 * Checks cell positions, content size and outlet binding of ZBScrollView with engine objects and a
 * Lua environment. The fixture builds an 80 by 40 template cell and a list whose content starts at
 * size zero. The tests then feed generateItem with indexes counted from 1 and an expected total,
 * and read the results from the cells, the content rect or the Lua table.
 */
#include "ui/framework/zb_scroll_view.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/scroll_rect.h"
#include "engine/testing/ui_fixture.h"
#include "engine/ui_graphics.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_input_field.h"
#include "ui/framework/zb_text.h"
#include "ui/framework/zb_ui_component_base.h"

namespace {
namespace zb_scroll_view_test {

using engine::Vector2;

class ZBListTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Comes before any cell is generated, because callLua puts a widget reference into each
        // row's table.
        ui::InstallUIBindings(lua);
        templ = AddUI(canvas, "Cell", {0, 0}, {80, 40});
        // Without a ZBItem on the template, generateItem would return before it records the copy.
        templ->AddComponent<ZBItem>();
        auto* listGo = AddUI(canvas, "List", {0, 0}, {400, 400});
        // Added before the ZBScrollView, so its lookup of the ScrollRect can succeed from the
        // start.
        listGo->AddComponent<engine::ScrollRect>();
        content = AddUI(listGo, "Content", {0, 0}, {0, 0});
        list = listGo->AddComponent<ZBScrollView>();
        list->item = templ;
        list->content = content->transform();
    }
    // Each cell gets a fresh table, since callLua writes _uiView into it and a shared one would
    // keep only the last cell.
    Lua::LuaTable Row() { return lua.NewTable(); }
    Lua::Env lua;
    engine::GameObject* templ = nullptr;
    engine::GameObject* content = nullptr;
    ZBScrollView* list = nullptr;
};

TEST_F(ZBListTest, VerticalGridRowsAndContentSize) {
    list->height = 3;
    for (int i = 1; i <= 7; ++i) list->generateItem(Row(), i, 7);
    ASSERT_EQ(list->count(), 7);
    std::vector<float> rows, cols;
    for (auto& it : list->ggItems) {
        // Dividing by the cell size turns positions back into grid indexes; the minus sign undoes
        // the downward y.
        rows.push_back(-it->rect()->anchoredPosition.y / 40);
        cols.push_back(it->rect()->anchoredPosition.x / 80);
    }
    EXPECT_EQ(rows, (std::vector<float>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(cols, (std::vector<float>{0, 1, 2, 0, 1, 2, 0}));
    // Three columns of 80 make 240, and seven cells need three rows of 40, which makes 120.
    EXPECT_EQ(list->contentRect->sizeDelta, (Vector2{240, 120}));
    EXPECT_EQ(list->cellSize, (Vector2{80, 40}));

    list->removeItem(-1);
    // Index 7 is one past the last cell, the nearest value that must be refused.
    list->removeItem(7);
    EXPECT_EQ(list->count(), 7);
    list->removeItem(6);
    EXPECT_EQ(list->count(), 6);
    // Six cells fill two rows exactly, so the height drops from 120 to 80.
    EXPECT_EQ(list->contentRect->sizeDelta, (Vector2{240, 80}));
    list->clear();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(ZBListTest, ContentWaitsForTheExpectedCount) {
    for (int i = 1; i <= 4; ++i) list->generateItem(Row(), i, 5);
    EXPECT_EQ(list->contentRect->sizeDelta, (Vector2{0, 0}));
    list->generateItem(Row(), 5, 5);
    // The default of one cell per row gives a width of 80 and five rows of 40.
    EXPECT_EQ(list->contentRect->sizeDelta, (Vector2{80, 200}));
}

TEST_F(ZBListTest, ZeroPerRowSizesAsForOne) {
    list->height = 0;
    for (int i = 1; i <= 3; ++i) list->generateItem(Row(), i, 3);
    // The third cell has k = 2 in row 0, so x is 2 * 80 = 160, while the content is sized as a
    // single column of three rows.
    EXPECT_EQ(list->ggItems[2]->rect()->anchoredPosition, (Vector2{160, 0}));
    EXPECT_EQ(list->contentRect->sizeDelta, (Vector2{80, 120}));
}

TEST_F(ZBListTest, OutletsStopAtTheFirstEmptyAndSkipOtherWidgets) {
    auto* text = AddUI(templ, "Label", {0, 0}, {50, 20}, false)->AddComponent<ZBCommonComponent>();
    auto* resize = AddUI(templ, "Drag", {0, 0}, {50, 20}, false)->AddComponent<ZBDrag>();
    auto* button = AddUI(templ, "Btn", {0, 0}, {50, 20})->AddComponent<ZBButton>();
    auto* item = templ->GetComponent<ZBItem>();
    // The outlets go on the template and reach the generated cell through CloneComponent. The
    // ZBDrag entry is skipped, the null entry ends the loop, and so "late" stays nil although its
    // button exists.
    item->OutletInfos = {{"title", text}, {"resize", resize}, {"ok", button}, {"gone", nullptr}, {"late", button}};
    lua.DoString("destroyed = 0; row = { onDestroy = function() destroyed = destroyed + 1 end }");
    auto row = lua.Global().Get<Lua::LuaTable>("row");
    list->generateItem(row, 1, 1);
    const auto r = lua.DoString(
        "return row.title ~= nil, row.resize == nil, row.ok ~= nil, row.late == nil, row._uiView ~= nil");
    ASSERT_EQ(r.size(), 5u);
    for (size_t k = 0; k < r.size(); ++k) EXPECT_TRUE(r[k].AsBool()) << k;
    // The item's destruction reaches its table's onDestroy.
    engine::Object::DestroyImmediate(list->ggItems[0]->gameObject());
    EXPECT_EQ(lua.DoString("return destroyed")[0].AsInteger(), 1);
}

}  // namespace zb_scroll_view_test
}  // namespace
