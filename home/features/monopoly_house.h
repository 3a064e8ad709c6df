#pragma once
// The board-game room's house: the entrance to the room.

#include "home/features/base_func_build_manager.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"

namespace home {

class MonopolyHouse : public BaseFuncBuild {};

// Every tap enters the room, bound or not.
class MonopolyHouseManager final : public BaseFuncBuildManager<MonopolyHouse> {
public:
    static constexpr uint32_t kMPEnterRoom = 20001;
    void OnClick(uint64_t funcInstanceId) override {
        BaseFuncBuildManager<MonopolyHouse>::OnClick(funcInstanceId);
        Core::Event::EventManager::Instance()->DispatchEvent(
            kMPEnterRoom, Utility::UnpackFuncId(funcInstanceId, FuncUnpackMode::FuncId).funtionId);
    }
};

}  // namespace home
