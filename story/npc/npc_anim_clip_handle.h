#pragma once
// One loaded animation clip of a character: the request handle holding the
// clip's asset, the state of the group row that loaded it (1 keeps it loaded
// while it fills no slot) and the slot it fills (-1 for none).

#include <cstdint>

#include "content/requests/asset_request_handle.h"

namespace story {

class NpcAnimClipHandle {
public:
    virtual ~NpcAnimClipHandle() { Dispose(); }
    void Init(AssetBundleMgr::AssetRequestHandle* handle, int32_t state) {
        _handle = handle;
        _state = state;
    }
    void RefreshSlotIndex(int32_t slotIndex) { _slotIndex = slotIndex; }
    virtual void OnReset4EnterObjectPool() { Dispose(); }
    // Leaves its slot and gives the clip's request reference back.
    virtual void Dispose() {
        _slotIndex = -1;
        AssetBundleMgr::AssetRequestHandle::Release(_handle);
    }
    bool IsValid() const { return _slotIndex >= 0 || _state == 1; }
    AssetBundleMgr::AssetRequestHandle* Handle() const { return _handle; }
    int32_t State() const { return _state; }
    int32_t SlotIndex() const { return _slotIndex; }

private:
    AssetBundleMgr::AssetRequestHandle* _handle = nullptr;
    int32_t _state = 0;
    int32_t _slotIndex = -1;
};

}  // namespace story
