#pragma once
// The home pieces that stand above the home and the UI framework, installed
// by the top world entry for every home it starts: the screens' widget kinds
// and their Lua classes (on the Lua manager's machines and on each home
// entry's), and the scenes' foundation plates and selection outline.

#include "runtime/core/wiring_report.h"

namespace home {

class HomeWidgetsEntry {
public:
    // Once per process is enough; a second call installs again.
    static void Install();
    // Takes back the scenes' maker and the home entry's classes (the kinds stay).
    static void Uninstall();
    static void Wiring(WiringReport& out);
};

}  // namespace home
