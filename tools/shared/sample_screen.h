#pragma once
// A sample screen of the built-in resources (Sample/UI/<name>) opened after
// the boot: its first recycling list gets a row of entries, scripted touches
// on the engine's frames fling it twice, and after each fling has come to
// rest one JSON line says what the list shows. Its kinds are the interface
// kit's, which the boot registers.

#include <ostream>
#include <string>

namespace host {

class SampleScreen {
public:
    // False with `error` when the screen cannot be built or holds no list.
    static bool Run(const std::string& name, std::ostream& out, std::string& error);
};

}  // namespace host
