/*
 * Runs registered items in ascending index order during a stable phase, then reports the end
 * through one callback. OnStableStateEnter starts the first index; each Update polls the started
 * items and moves on by at most one index once they all report ESESExeEnd. Update closes the phase
 * only when the last index is done (IsEnterEnd) and CallbackOldStableEnd has been called
 * (oldStableEnd), in either order. The state sits in one shared instance, so Init or OnDestry has
 * to run between levels.
 */
#include "match3/core/data_buff_streams_manager.h"

namespace Core {

// Allocated once and never deleted, so it stays usable while other static objects are destroyed at
// exit.
DataBuffStreamsManager& DataBuffStreamsManager::Instance() {
    static auto* m = new DataBuffStreamsManager();
    return *m;
}

void DataBuffStreamsManager::Init() {
    isGameStartOneTime = true;
    stableItems_.clear();
    IstableItemList.clear();
    IStableIiemIndex.clear();
    m_StableExeList.clear();
    stableExeState = StableExeState::ESESNull;
    Index = 0;
    IsEnterEnd = false;
    oldStableEnd = false;
    ++initCount;
}

void DataBuffStreamsManager::OnDestry() {
    // Init raises initCount, so the next line takes that back; it also leaves onAllEnd set, so the
    // callback is dropped separately.
    Init();
    --initCount;
    onAllEnd = nullptr;
}

void DataBuffStreamsManager::AddIStableBuff(IStableItem* item) {
    if (item == nullptr || std::find(stableItems_.begin(), stableItems_.end(), item) != stableItems_.end()) return;
    stableItems_.push_back(item);
    const int32_t index = item->GetIndex();
    auto it = IstableItemList.find(index);
    if (it == IstableItemList.end()) {
        IstableItemList[index].push_back(item);
        // Removal leaves an emptied index listed with its map entry, so adding to it again takes
        // the other branch and the index is not listed twice.
        IStableIiemIndex.push_back(index);
        std::stable_sort(IStableIiemIndex.begin(), IStableIiemIndex.end());
    } else {
        it->second.push_back(item);
    }
}

void DataBuffStreamsManager::RemoveIStableItem(IStableItem* item) {
    stableItems_.erase(std::remove(stableItems_.begin(), stableItems_.end(), item), stableItems_.end());
    for (auto& [index, list] : IstableItemList) list.erase(std::remove(list.begin(), list.end(), item), list.end());
    // An item removed while running no longer holds up its index.
    m_StableExeList.erase(std::remove(m_StableExeList.begin(), m_StableExeList.end(), item), m_StableExeList.end());
}

void DataBuffStreamsManager::OnStableStateEnter() {
    oldStableEnd = false;
    if (!IStableIiemIndex.empty()) {
        stableExeState = StableExeState::ESESExe;
        Index = 0;
        QueueRunIStableBuff(IStableIiemIndex.front());
    } else {
        // With nothing to run, the phase waits only for oldStableEnd.
        IsEnterEnd = true;
    }
}

void DataBuffStreamsManager::QueueRunIStableBuff(int32_t index) {
    if (IStableIiemIndex.empty()) return;
    m_StableExeList.clear();
    auto it = IstableItemList.find(index);
    if (it == IstableItemList.end()) return;
    // A copy: an item's effect may register or remove items.
    const std::vector<IStableItem*> items = it->second;
    for (IStableItem* item : items) {
        // Only an item back in ESESNull may start. Skipped items do not enter m_StableExeList, so
        // Update does not wait for them.
        if (item->CurExecuteState() != StableExeState::ESESNull) continue;
        if (item->isOneTime() && !isGameStartOneTime) continue;
        if (!item->CanExeStableEffect()) continue;
        item->StableEffect();
        m_StableExeList.push_back(item);
    }
}

void DataBuffStreamsManager::Update() {
    ++updateCount;
    if (stableExeState == StableExeState::ESESExe) {
        // Stays true for an empty list, so an index whose items were all skipped or removed still
        // passes.
        bool finished = true;
        for (IStableItem* item : m_StableExeList) {
            if (item->CurExecuteState() != StableExeState::ESESExeEnd) {
                finished = false;
                break;
            }
        }
        if (finished && !IsEnterEnd) {
            if (Index + 1 < static_cast<int32_t>(IStableIiemIndex.size())) {
                ++Index;
                QueueRunIStableBuff(IStableIiemIndex[static_cast<std::size_t>(Index)]);
            } else {
                IsEnterEnd = true;
            }
        }
    }
    if (IsEnterEnd && oldStableEnd) AllQueueRunIStableEnd();
}

void DataBuffStreamsManager::AllQueueRunIStableEnd() {
    // Lowered first so that the next Update does not close the phase again. The refresh and the
    // state change precede the callback, which therefore sees a finished queue.
    IsEnterEnd = false;
    RefreshStable(false);
    stableExeState = StableExeState::ESESExeEnd;
    if (onAllEnd) onAllEnd();
}

void DataBuffStreamsManager::ResetStableState() {
    stableExeState = StableExeState::ESESNull;
    isGameStartOneTime = true;
}

void DataBuffStreamsManager::RefreshStable(bool oneTime) {
    // The items may join or leave the queue meanwhile: walk a copy, kept for
    // the next move unless this call is nested in another.
    std::vector<IStableItem*> nested;
    // An outer call may still be walking refreshCopy_, so a nested one fills its own vector.
    std::vector<IStableItem*>& items = refreshing_ ? nested : refreshCopy_;
    items.assign(stableItems_.begin(), stableItems_.end());
    // Only the outermost call lowers the flag, on an exception too; a nested call lowering it
    // would let the next one overwrite the copy in use.
    struct Mark {
        bool& flag;
        bool outer;
        ~Mark() {
            if (outer) flag = false;
        }
    } mark{refreshing_, !refreshing_};
    refreshing_ = true;
    for (IStableItem* item : items)
        if (item->isOneTime() == oneTime) item->RefreshStatus();
}

bool DataBuffStreamsManager::CanExeStableEffect() {
    // Refuses for the whole queue while the flag is down, whereas QueueRunIStableBuff then holds
    // back only the one-time items.
    if (!isGameStartOneTime) return false;
    for (IStableItem* item : stableItems_)
        if (item->CanExeStableEffect()) return true;
    return false;
}

}  // namespace Core
