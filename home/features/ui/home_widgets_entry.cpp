/*
 * Hooks the home's widgets and scene drawing into process-wide settings, which Uninstall clears
 * again. Install belongs before a home is entered, so that its scripts and scenes find the
 * bindings and the maker in place. Wiring asks the maker's own setting, but takes its other two
 * lines from gInstalled.
 */
#include "home/features/ui/home_widgets_entry.h"

#include "home/entry/home_entry.h"
#include "home/features/ui/home_scene_draw_parts.h"
#include "home/features/ui/widget_bindings.h"
#include "home/features/ui/widget_kinds.h"
#include "ui/framework/ui_kinds.h"

namespace home {

namespace {
bool gInstalled = false;
}

void HomeWidgetsEntry::Install() {
    // The screens' templates are built of the UI's own kinds as well.
    ui::RegisterUIKinds();
    RegisterHomeWidgetKinds();
    HomeEntry::SetScreenBindings(InstallHomeWidgetBindings);
    SetSceneDrawPartsMaker(HomeSceneDrawParts::Make);
    gInstalled = true;
}

void HomeWidgetsEntry::Uninstall() {
    HomeEntry::SetScreenBindings(nullptr);
    SetSceneDrawPartsMaker(nullptr);
    gInstalled = false;
}

void HomeWidgetsEntry::Wiring(WiringReport& out) {
    out.Add("RegisterHomeWidgetKinds", gInstalled);
    out.Add("HomeEntry.ScreenBindings", gInstalled);
    out.Add("SceneDrawPartsMaker", HasSceneDrawPartsMaker());
}

}  // namespace home
