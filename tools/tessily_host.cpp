// Headless host: starts the runtime and runs frames with their log.
#include "runtime/logging/zb_debug.h"

int main() {
    ZBDebug::Log("tessily host started");
    ZBDebug::Log("tessily host finished");
    return 0;
}
