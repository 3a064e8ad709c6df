#include "ui/framework/component_classes.h"

#include <unordered_map>
#include <utility>

#include "ui/framework/zb_ui_component_base.h"
#include "ui/framework/zb_view.h"

namespace ui {

namespace {
std::unordered_map<std::type_index, ComponentClasses::Pusher>& Pushers() {
    static std::unordered_map<std::type_index, ComponentClasses::Pusher> p;
    return p;
}
}  // namespace

void ComponentClasses::Add(std::type_index type, Pusher push) { Pushers()[type] = std::move(push); }

void ComponentClasses::Push(lua_State* L, engine::Component* c) {
    if (c == nullptr) {
        lua_pushnil(L);
        return;
    }
    if (auto it = Pushers().find(typeid(*c)); it != Pushers().end()) {
        it->second(L, c);
        return;
    }
    if (auto* w = dynamic_cast<ZBUIComponentBase*>(c)) {
        WidgetClasses::Push(L, w);
        return;
    }
    Lua::Stack<engine::Component*>::Push(L, c);
}

}  // namespace ui
