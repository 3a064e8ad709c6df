#pragma once
// One function building bound to a streamed instance object while that
// object exists: it shows the feature's state, takes per-frame updates and
// taps. Pooled per kind by BaseFuncBuildManager and reused across bindings,
// so each binding's state is set in Init and dropped in Reset. Kinds that
// need unlocking also run the unlock side (progress events, the gate's
// actions and ConfirmUnlock). Main thread only.

#include <cstddef>
#include <cstdint>

#include "home/features/func_build_types.h"

namespace home {

class IFuncBuildDataManager;
class InstanceObject;

class BaseFuncBuild {
public:
    virtual ~BaseFuncBuild() = default;

    int32_t FunctionId() const { return functionId; }
    home::InstanceObject* InstanceObject() const { return instanceObject; }
    int32_t Type() const { return type; }
    int32_t FuncType() const { return funcType; }
    // The function instance id it is bound under (type, function type, function id).
    uint64_t FuncInstanceId() const;

    virtual void Init(home::InstanceObject& object);
    virtual void OnAssetLoaded() {}
    virtual bool NeedUpdate() const { return false; }
    virtual void Update();
    virtual void Reset();
    virtual void Destroy() {}
    virtual void OnClick();
    virtual bool CheckRecyclable() { return true; }
    virtual bool NeedUnlock() const { return false; }
    virtual void ShowUnlockAccelerateBtn();
    virtual void OpenUnlockView();
    // UnlockConfirm only: bracketed as action 704, the state becomes Unlock, then the sound.
    virtual void ConfirmUnlock();

    // The unlock state of the bound id (Lock without a data manager or binding).
    FuncBuildState UnlockState() const;
    void UpdateUnlockProgress();

protected:
    void RegisterUnlockEvents();
    void UnregisterUnlockEvents();
    void ShowUnlockProgress();
    void HideUnlockProgress();

    home::InstanceObject* instanceObject = nullptr;
    int32_t functionId = 0;
    int32_t type = 0;
    int32_t funcType = 0;
    IFuncBuildDataManager* _funcBuildDataManager = nullptr;
    uint32_t _unlockProgressObserverId = 0;

private:
    size_t _assetLoadedSlot = static_cast<size_t>(-1);
};

}  // namespace home
