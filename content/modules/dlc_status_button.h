#pragma once
// Status buttons of the home screen: each area of the shown story world can
// carry a button showing whether its content module is downloading or has
// just finished. The controller holds the buttons of one screen (its
// children, named "<anything>_<area module id>"), hands the shown world's
// buttons to the content module manager, shows states on request and every
// 100 frames switches the "downloading" look from the manager's per-area
// progress. The start-up component announces when buttons can be set up.
// Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {
class Text;
}

namespace AssetBundleMgr {

class AbDlcManager;

enum class AreaStatus : int32_t { None = 0, Downloading = 1, Downloaded = 2 };

class DLCStatusButtonItem : public engine::Component {
public:
    engine::GameObject* DownLoading = nullptr;
    engine::GameObject* DownLoaded = nullptr;
    engine::Text* Percent = nullptr;
    bool unlock = false;
    bool areaLoading = false;
    AreaStatus status = AreaStatus::None;
    bool maskNew = false;

    bool isDowning() const { return _isDowning; }
    void setIsDowning(bool on) { _isDowning = on; }
    bool mask() const { return !areaLoading && unlock; }
    engine::GameObject* canvas_1() {
        Init();
        return _canvas_1;
    }
    engine::GameObject* canvas_2() {
        Init();
        return _canvas_2;
    }
    engine::GameObject* maskObject() {
        Init();
        return _maskObject;
    }
    void Init();

private:
    bool _isDowning = false;
    engine::GameObject* _canvas_1 = nullptr;
    engine::GameObject* _canvas_2 = nullptr;
    engine::GameObject* _maskObject = nullptr;
};

struct DLCStatusButtonData {
    int32_t AreaID = 0;
    DLCStatusButtonItem* item = nullptr;
};

class DLCStatusButtonController : public engine::Component {
public:
    static constexpr int kPollFrames = 100;
    static constexpr const char* kSortingLayer = "TopEffectLayer";

    // The manager the buttons report to (the registry's when none is set).
    void SetManager(AbDlcManager* manager) { _abDlcManager = manager; }
    void Init();
    // Rebuilds the list from the children when their number changed; a child
    // without a number after its first "_" is refused (std::invalid_argument).
    void UpdateItems();
    void ResetAreaStatus();
    void SetAreaStatus(int32_t areaId, AreaStatus status);
    void TryCheckAreaUnLock();
    std::vector<DLCStatusButtonData> ItemList;
    bool hasItemList = false;

    static void ClearCompleteListForTests() { _completeList.clear(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetAreaStatus(DLCStatusButtonItem* item, AreaStatus status);
    static void SetMask(DLCStatusButtonItem* item, bool on);
    DLCStatusButtonItem* GetButtonItem(int32_t areaId) const;
    void OnAreaLoadingPercent();
    AbDlcManager* Manager();

    std::map<int32_t, DLCStatusButtonItem*> ItemDic;
    AbDlcManager* _abDlcManager = nullptr;
    int32_t _time = 0;
    uint32_t switchObserver_ = 0;
    static inline std::set<int32_t> _completeList;
};

// Announces, once the configuration is read, that status buttons can be set
// up (event SetupDLCStatusButton with its object), then waits for view 125
// and lets the manager report the area states.
class DLCStatusButtonManager : public engine::Component {
public:
    static constexpr int32_t kWaitedView = 125;
    void SetManager(AbDlcManager* manager) { _abDlcManager = manager; }

protected:
    void Start() override;
    void Update() override;

private:
    AbDlcManager* Manager();
    AbDlcManager* _abDlcManager = nullptr;
    enum class Step { Idle, WaitConfig, WaitView, Done } step_ = Step::Idle;
};

// The three as content kinds ("DLCStatusButtonItem" with its fields
// DownLoading, DownLoaded, Percent, unlock and areaLoading;
// "DLCStatusButtonController"; "DLCStatusButtonManager"); again changes nothing.
void RegisterDlcStatusButtonKinds();

}  // namespace AssetBundleMgr
