#pragma once
// List screens built from small sub-views: ZBItem (an outlet-carrying view
// bound to its own Lua table), ZBPanel (a lighter one) and ZBScrollView,
// which creates one ZBItem per entry from a template and lays them out in a
// grid.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/vector.h"
#include "services/lua/binding/lua_env.h"
#include "ui/framework/zb_view.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class ZBItem : public ZBUIViewBase {
public:
    Lua::LuaTable luaTable;
    std::function<void()> lua_setValue;  // kept for Lua
    Lua::LuaFunction lua_onDestroy;

    engine::RectTransform* rect();
    void destroy();
    void callLua(const Lua::LuaTable& table);
    // Binds the outlets into the table: stops at the first empty one and
    // binds only the listed widget classes (exactly, not subclasses).
    void setOutlet();

    std::string UIKind() const override { return "ZBItem"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void OnDestroyHook() override;
};

class ZBPanel : public ZBUIViewBase {
public:
    Lua::LuaTable luaTable;
    Lua::LuaFunction lua_onShow;  // kept for Lua
    Lua::LuaFunction lua_onDestroy;
    void callLua(const Lua::LuaTable& table);
    std::string UIKind() const override { return "ZBPanel"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;
};

enum class ScrollDirection : int32_t { Vertical = 0, Horizontal = 1 };

class ZBScrollView : public ZBUIComponentBase {
public:
    std::string itemLua;
    engine::GameObject* item = nullptr;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    int height = 1;
    int width = 1;
    int heightPad = 1;
    int widthPad = 1;
    engine::RectTransform* contentRect = nullptr;
    engine::Vector2 cellSize{};
    engine::Transform* content = nullptr;
    std::vector<engine::ObjectRef<ZBItem>> ggItems;

    engine::ScrollRect* scrollView();
    void clear();
    void generateItem(const Lua::LuaTable& table, int i, int count);
    void UpdateContentRect();
    void removeItem(int index);
    int count() const { return static_cast<int>(ggItems.size()); }
    void onValueChanged(std::function<void(engine::Vector2)> handler);

    std::string UIKind() const override { return "ZBScrollView"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Awake() override;

private:
    engine::ScrollRect* _scrollView = nullptr;
    bool _loggedZeroSpan = false;
};
