#pragma once
// The core's end of the difficulty scripts: questions go out through the
// host's callbacks; answers come back here and travel to the logic as a
// view-to-logic message with the record as share data.

#include <cstdint>
#include <memory>

#include "match3/bridge/bridge_slot.h"
#include "match3/states/dda_data.h"

namespace Core {

class DDABridge {
public:
    static DDABridge& Instance();

    BridgeSlot<bool()> isCanCheckDdaCall;
    BridgeSlot<void(int32_t)> checkDDACall;

    void CheckDDA(int32_t kind);
    bool IsCanCheckDDA();
    // Main thread. Dropped while the recovery robot replays the level (it
    // re-posts the recorded answers itself) or without a running level.
    void OnDDATrigger(int32_t kind, std::shared_ptr<DDAData> record);
};

}  // namespace Core
