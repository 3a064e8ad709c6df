#pragma once
// The build's log switch. Until the start-up code decides (from the
// application configuration's debug flag, or the asset system's development
// mode, through SetIsLogOpenSource) it is on, as in a development build.
// A write fixes it for the rest of the run.

#include <functional>

class Config {
public:
    static bool IsLogOpen();
    static void IsLogOpen(bool open);
    // The rule that decides the switch while nothing was written.
    static void SetIsLogOpenSource(std::function<bool()> source);
    // Back to the undecided state (tests).
    static void ResetIsLogOpen();
};
