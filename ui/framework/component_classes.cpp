/*
 * Installs a fallback that pushes ZBUIComponentBase components to Lua through WidgetClasses and
 * returns false, pushing nothing, for other components.
 */
#include "ui/framework/component_classes.h"

#include "ui/framework/zb_ui_component_base.h"
#include "ui/framework/zb_view.h"

namespace ui {

void InstallWidgetComponentClasses() {
    ComponentClasses::SetFallback([](lua_State* L, engine::Component* c) {
        auto* w = dynamic_cast<ZBUIComponentBase*>(c);
        if (!w) return false;
        WidgetClasses::Push(L, w);
        return true;
    });
}

}  // namespace ui
