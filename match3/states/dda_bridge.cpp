/*
 * Passes the scripts' questions to host callbacks and forwards their answers to the running level.
 */
#include "match3/states/dda_bridge.h"

#include "match3/board/game_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"

namespace Core {

DDABridge& DDABridge::Instance() {
    static DDABridge instance;
    return instance;
}

void DDABridge::CheckDDA(int32_t kind) { checkDDACall.Call(kind); }

bool DDABridge::IsCanCheckDDA() { return isCanCheckDdaCall.CallOr(false); }

void DDABridge::OnDDATrigger(int32_t kind, std::shared_ptr<DDAData> record) {
    if (record == nullptr || GameLogicBridge::IsRobotRecoveryMode()) return;
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr || !level->ViewCenter) return;
    // The record is stored first, because the message carries only the kind and the id the store
    // gives out.
    const uint32_t id = level->ViewCenter->AddShareMessage(std::move(record));
    level->ViewCenter->AddMessage({DDADataStruct{kind, id}});
}

}  // namespace Core
