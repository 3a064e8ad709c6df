#pragma once
// A board item: its components by type, its view and the gesture handlers
// that turn touches into command components for the next board update.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/vector.h"
#include "merge/base_com.h"
#include "tables/activity_merge_event_table_generated.h"

namespace merge {

class MergeManager;
class MergeItem;

// What the board asks of a piece or reward box view.
class IMergeItemView {
public:
    virtual ~IMergeItemView() = default;
    virtual engine::Vector3 GetPosition() const = 0;
    virtual void SetPosition(engine::Vector3 pos) = 0;
    // true: under the drag layer; false: back under the piece layer.
    virtual void SetOverLayer(bool over) = 0;
    // One named presentation step ("InitView", "ShowCompose", ...), with the
    // item it shows and an optional argument (a cover id, a partner).
    virtual void Play(std::string_view step, const MergeItem& item, int32_t arg) = 0;
    virtual void ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) = 0;
    // A reward or order piece flying along a curved path, linear, over the
    // time. landed runs once: true on arrival, false when killed before.
    virtual void ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool arrived)> landed) = 0;
    // Stops the moves; a flight still running lands (not arrived).
    virtual void KillTweens() = 0;
};

// Makes and takes back views; pooled by template name on its side.
class IMergeViewFactory {
public:
    virtual ~IMergeViewFactory() = default;
    virtual IMergeItemView* TakeView(MergeItem& item, bool box) = 0;
    virtual void ReturnView(IMergeItemView* view, MergeItem& item, bool box, float delayTime) = 0;
    // A piece view showing only a kind's icon, for flights; from the piece pool.
    virtual IMergeItemView* TakeIconView(const ActivityMergeEvent::MergeItemData* row) = 0;
    virtual void ReturnIconView(IMergeItemView* view) = 0;
};

class MergeItem {
public:
    MergeManager* manager = nullptr;
    int32_t id = 0;
    int32_t itemId = 0;
    bool inited = false;
    const ActivityMergeEvent::MergeItemData* data = nullptr;
    IMergeItemView* transform = nullptr;

    // --- components ---
    template <class T>
    T* AddCom() {
        return static_cast<T*>(AddCom(T::kType));
    }
    BaseCom* AddCom(ComType type);
    template <class T>
    T* GetOrCreateCom() {
        return AddCom<T>();
    }
    template <class T>
    T* GetCom() const {
        return static_cast<T*>(coms_[static_cast<size_t>(T::kType)].get());
    }
    BaseCom* GetCom(ComType type) const { return coms_[static_cast<size_t>(type)].get(); }
    BaseCom* GetCom(std::string_view typeName) const;
    template <class T>
    bool HasCom() const {
        return (mask_ & Bit(T::kType)) != 0;
    }
    bool HasCom(ComType type) const { return (mask_ & Bit(type)) != 0; }
    bool HasCom(std::string_view typeName) const { return GetCom(typeName) != nullptr; }
    template <class T>
    void RemoveCom() {
        RemoveCom(T::kType);
    }
    void RemoveCom(ComType type);
    void RemoveAllCom();
    ComMask mask() const { return mask_; }

    bool IsBox() const { return itemId == MergeConst::mergeBoxId; }
    // The cover's kind, or none.
    const CoverCom* Cover() const { return GetCom<CoverCom>(); }

    // --- saved record ---
    Lua::LuaTable Serialize(const Lua::LuaTable& table) const;
    void DeSerialize(const IMergeItem& record);

    // --- views ---
    void InitItemView();
    void DestroyView(float delayTime);
    void Forward(std::string_view step, int32_t arg = 0);
    void RefreshView() { Forward("InitView"); }
    void RefreshProduceConer() { Forward("InitProduceView"); }
    void RefreshProduceCD() { Forward("ShowCDProgress"); }
    void ShowProduceCDOver() { Forward("ShowCDComplete"); }
    void ShowRequireProgress() { Forward("ShowRequireProgress"); }
    void ShowCoverBreakEffect(int32_t coverId);
    void ShowReleaseEffect() { Forward("ShowReleaseEffect"); }
    void ShowTipsEffect() { Forward("ShowTipsEffect"); }
    void ShowAcceleratorEffect() { Forward("ShowAcceleratorEffect"); }
    void ShowDisappear() { Forward("ShowDisappear"); }
    void ShowCompose() { Forward("ShowCompose"); }
    void ShowRevokeSale() { Forward("ShowRevokeSale"); }
    void ShowClick() { Forward("ShowClick"); }
    void ShowMergeHint(const MergeItem& item2) { Forward("ShowMergeHint", item2.id); }
    void HideMergeHint() { Forward("HideMergeHint"); }
    void ShowHoldOnEffect(MergeItem& target);
    void HideHoldOnEffect() { Forward("HideHoldOnMergeEffect"); }
    void HideMoveAni();
    engine::Vector3 GetPosition() const { return transform ? transform->GetPosition() : engine::Vector3{}; }
    void ShowMoveAni(engine::Vector3 targetPos, float time, bool bazier, std::function<void()> callback = {});
    void ShowMoveAni(engine::Vector3 fromPos, engine::Vector3 targetPos, float time, bool bazier,
                     std::function<void()> callback = {});

    // --- gestures ---
    bool isCanDrag() const;
    void OnBeginDrag();
    void OnDrag(engine::Vector3 pos);
    void OnEndDrag();
    void OnCancelDrag();
    void OnTap();
    void SelectItem();

private:
    std::array<std::unique_ptr<BaseCom>, kComTypeCount> coms_{};
    ComMask mask_ = 0;
};

}  // namespace merge
