#pragma once
// The outlet records a screen template carries (named widgets), the screen's
// view with its sounds and animation, the widget group, and the binding rule
// that puts a view's outlets into a Lua table.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/zb_ui_component_base.h"

namespace engine {
class Animator;
}

class ZBButton;

enum class ZBUIType : int32_t {
    ZBButton = 1,
    ZBView = 2,
    ZBText = 3,
    ZBDropDown = 4,
    ZBImage = 5,
    ZBInputField = 6,
    ZBSlider = 8,
    ZBToggle = 9,
    ZBScrollbar = 10,
    ZBScrollView = 11,
    ZBItem = 13,
};

// A widget whose direct children carry widgets of one kind.
class ZBUIComponentGroup : public ZBUIComponentBase {
public:
    ZBUIType zbUIType = ZBUIType::ZBButton;
    std::string UIKind() const override { return "ZBUIComponentGroup"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;
};

struct OutletInfo {
    std::string Name;
    engine::ObjectRef<ZBUIComponentBase> Object;
    // The authoring hook: an empty name takes the object's.
    void ValueChange();
};

class ZBUIViewBase : public ZBUIComponentBase {
public:
    std::vector<OutletInfo> OutletInfos;
    std::string UIKind() const override { return "ZBUIViewBase"; }
    void DescribeUI(nlohmann::json& node) const override;
};

class ZBView : public ZBUIViewBase {
public:
    int32_t openViewAudioID = 0;
    int32_t closeViewAudioID = 0;

    engine::Animator* animator();
    void PlayOpenSound();
    void PlayCloseSound();
    // Plays the state, then calls action once layer 0 has played through
    // (polled every 0.5 s of scaled time).
    void playAnim(const std::string& anim, std::function<void()> action);
    // A Lua statement per outlet assigning its object by path below the
    // view, put on the clipboard.
    void CopyAllNodePath();

    std::string UIKind() const override { return "ZBView"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;

private:
    engine::ObjectRef<engine::Animator> animator_;
};

// The buttons of a button group, in child order (null for a child without
// one); offered to Lua as a native list.
class ZBButtonList {
public:
    std::vector<engine::ObjectRef<ZBButton>> items;
    int Count() const { return static_cast<int>(items.size()); }
    // 0-based; null outside the list or for an empty entry.
    ZBButton* Get(int index) const;
};

namespace ui {
// Puts the view's outlets into the table (UIView.Init's rule): a widget
// under its name (nil for an empty outlet), a button group as a
// ZBButtonList, other groups skipped; a later name overwrites an earlier one.
void BindOutlets(const ZBUIViewBase& view, const Lua::LuaTable& table);

// Pushes a widget to Lua as the most derived bound widget class.
struct WidgetClasses {
    using Pusher = std::function<bool(lua_State*, ZBUIComponentBase*)>;
    template <class T>
    static void Register() {
        Add([](lua_State* L, ZBUIComponentBase* w) {
            T* t = dynamic_cast<T*>(w);
            if (!t) return false;
            Lua::Stack<T*>::Push(L, t);
            return true;
        });
    }
    static void Add(Pusher p);
    static void Push(lua_State* L, ZBUIComponentBase* w);
};
}  // namespace ui

// A widget as a Lua value (its most derived bound class; nil when gone).
struct WidgetRef {
    ZBUIComponentBase* widget = nullptr;
};

namespace Lua {
template <>
struct Stack<WidgetRef> {
    static void Push(lua_State* L, const WidgetRef& w) { ui::WidgetClasses::Push(L, w.widget); }
    static bool Is(lua_State* L, int idx) { return Stack<ZBUIComponentBase*>::Is(L, idx); }
    static WidgetRef Get(lua_State* L, int idx) { return {Stack<ZBUIComponentBase*>::Get(L, idx)}; }
};
}  // namespace Lua
