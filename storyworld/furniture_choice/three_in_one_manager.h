#pragma once
// The style choice of a furniture slot, one at a time: the choosable styles
// of the furniture's group (and the groups tied to it) go to the view with
// event 1023, the highlighted style is previewed and blinks, and the choice
// ends with confirm (1025), cancel (1026 / 1027) or reset (1024). The view
// lists keep only styles with an icon, so a view index is mapped to its
// select entry before anything is previewed or applied. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/singleton_instance_base.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/furniture_choice/three_in_one_data.h"

namespace storyworld {

enum class ThreeInOneFinishReason : int32_t { Error = -1, Confirm = 0, Cancel = 1 };
enum class ThreeInOneSource : int32_t { Task = 0, Bonus = 1, Normal = 2 };
enum class ThreeInOneEnterType : int32_t { Default = 0, ChangeIcons = 1, Preview = 2 };
struct ThreeInOneCancelOption {
    static constexpr int32_t Manual = 0;
    static constexpr int32_t TokenNotEnough = 1;
};

// The payload of ThreeInOneEnter; the lists are the manager's own, index-aligned.
struct ThreeInOneEnterData {
    ThreeInOneEnterType enterType = ThreeInOneEnterType::Default;
    int32_t selectIndex = 0;
    const std::vector<std::string>* icons = nullptr;
    const std::vector<int32_t>* givingTypes = nullptr;
    const std::vector<int64_t>* fIds = nullptr;
    const std::vector<Int2>* unlockTipIds = nullptr;
    bool longTouch = false;
    int32_t previewType = 0;
    int32_t unlockTipId = 0;
    bool previewInGift = false;
    int32_t previewGiftNum = 0;
    int32_t curSelectIndex = 0;
    const std::vector<int32_t>* giftIdList = nullptr;
    int32_t previewGiftFurnitureId = -1;
};

// An opening as the openers describe it.
struct ThreeInOneViewRequest {
    int64_t fid = 0;
    int32_t selectedIndex = -1;
    bool longTouch = false;
    ThreeInOneSource source = ThreeInOneSource::Normal;
    std::function<void(ThreeInOneFinishReason)> onFinish;
    int32_t previewType = 0;
    int32_t previewGiftId = -1;
    bool previewInGift = false;
    int32_t previewGiftCount = 1;
    int32_t curSelectIndex = -1;
    bool open4ReceiveShow = false;
};

class ThreeInOneManager final : public Global::SingletonInstanceBase {
public:
    enum class LoadIconState : int32_t { DontNeed = 0, Success = 1, Failed = 2 };
    struct PreConfirmData {
        int64_t fnId = 0;
        int32_t index = 0;
    };

    // Whether no cut-scene plays; unset, the installed cut-scene player answers.
    static inline std::function<bool()> IsTimelineFinished;

    // The registered service (created on first use).
    static ThreeInOneManager& Instance();
    // Drops the registered service (tests, world unload).
    static void Reset4Tests();

    void Init() override { _isInitialized = true; }
    void OnDestroy() override {
        _isInitialized = false;
        ClearData();
    }
    bool IsInitialized() const override { return _isInitialized; }

    void Open4ThreeInOneView(int64_t fid, int32_t selected, bool longTouch, ThreeInOneSource source,
                             std::function<void(ThreeInOneFinishReason)> onFinish, int32_t previewType, int32_t previewGiftFurnitureId,
                             bool previewInGift, int32_t previewGiftNum, int32_t curSelectIndex, bool open4ReceiveShow);
    void Open4ThreeInOneView(ThreeInOneViewRequest request);
    void ChangeIcon4ThreeInOneView(int64_t fid);
    void OnChange(int32_t index);
    bool CheckPreView(int32_t index);
    void OnThreeInOneOk(int32_t index, bool inPreviewMode, int64_t fnId);
    void OnConfirm();
    void OnCancel(int32_t index, int32_t option);
    void Reset();
    // The host's end of the view: confirm the shown style or cancel.
    void Close(ThreeInOneFinishReason reason);

    std::optional<std::string> GetFurnitureIcon(int32_t giftId);
    int32_t GetSelectIndex(int64_t fid) const;
    void FurnitureTwinkle(int32_t index);
    LoadIconState LoadAllIconAsset(int64_t groupId, bool taskOnly, int32_t previewGiftFurnitureId);
    void ExeThreeInOneOpenFinish();
    void ClearData();
    void ClearAllData() { ClearData(); }

    // Back to 0/0 when current >= max.
    void SetFurnitureProgress(int32_t current, int32_t max);
    bool isFirstFurniture() const { return timelineIndex == 0; }
    bool isLastFurniture() const { return timelineIndex == timelineCount; }
    bool isLastFurnitureByCancel() const { return timelineIndex >= timelineCount - 1; }

    void SetToken(int32_t token) { _token = token; }
    ThreeInOneSource GetSource() const { return _source; }
    bool isLoadingState() const { return _isLoadingState; }
    void isLoadingState(bool value) { _isLoadingState = value; }
    bool IsViewOpened() const { return _isOpened; }
    // The opening while the choice is open (as its opener asked), else none.
    const std::optional<ThreeInOneViewRequest>& openView() const { return _openView; }
    int32_t progressCurrent() const { return timelineIndex; }
    int32_t progressCount() const { return timelineCount; }

    const std::vector<int64_t>& fIds() const { return _fIds; }
    const std::vector<std::string>& icons() const { return _icons; }
    int64_t FnId() const { return _fnId; }
    const std::vector<PreConfirmData>& preConfirmList() const { return _preConfirmList; }

    ThreeInOneFinishReason curSelectStateReason = ThreeInOneFinishReason::Cancel;
    int32_t timelineIndex = 0;
    int32_t timelineCount = 0;

private:
    ThreeInOneData* Data() const { return ThreeInOneData::Current; }
    // The select entry a view index stands for; -1 outside the view.
    int32_t SelectOfView(int32_t viewIndex) const;
    // raise: announce the confirmation; a choice confirmed in preview was announced then.
    void Confirm(int32_t selectIndex, bool inPreviewMode, int64_t fnId, bool raise = true);
    static bool TimelinePlaying();
    void RaiseEnter(const ThreeInOneEnterData& data) const;

    bool _isInitialized = false;
    int32_t _token = 0;
    std::vector<std::string> _icons;
    std::vector<int32_t> _givingTypes;
    std::vector<Int2> _unlockTipIds;
    std::vector<int64_t> _fIds;
    // Per view index, its entry in _fnSelectList.
    std::vector<int32_t> _viewToSelect;
    int64_t _fnId = -1;
    ThreeInOneData::GroupRows _fnGroupInfos;
    std::optional<std::vector<Int3>> _fnSelectList;
    ThreeInOneData::GroupRows _fnGroupInfos4Icons;
    std::optional<std::vector<Int3>> _fnSelectList4Icons;
    std::function<void(ThreeInOneFinishReason)> _onThreeInOneOpenFinish;
    int32_t _oriIndex = -1;
    bool _isLoadingState = false;
    bool _isOpened = false;
    std::vector<int32_t> _giftIdList;
    ThreeInOneSource _source = ThreeInOneSource::Normal;
    std::vector<PreConfirmData> _preConfirmList;
    std::optional<ThreeInOneViewRequest> _openView;
};

}  // namespace storyworld
