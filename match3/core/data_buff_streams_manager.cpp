#include "match3/core/data_buff_streams_manager.h"

namespace Core {

DataBuffStreamsManager& DataBuffStreamsManager::Instance() {
    static auto* m = new DataBuffStreamsManager();
    return *m;
}

void DataBuffStreamsManager::Init() {
    isGameStartOneTime = true;
    stableItems_.clear();
    ++initCount;
}

}  // namespace Core
