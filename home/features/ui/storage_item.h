#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/renderer.h"
#include "home/features/ui/image_drag_item.h"
#include "ui/framework/reuse_scroll_rect.h"

namespace home {

class IsoEditController;

// A cell of the edit mode's storage list. A drag is decided once at its
// start: sideways (or any drag in an upright list) scrolls the list, upright
// in a sideways list pulls the cell out, and once the finger leaves the
// interface the stored object is created in the world for placing.
class StorageItem : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    bool Active = true;
    std::function<void()> onBeginDrag, onEndDrag, onCreateObject;
    std::function<void(engine::Vector3)> onDrag;

    void SetIds(uint64_t objectId, uint64_t funcId, int32_t num);
    std::pair<uint64_t, uint64_t> Ids() const { return _ids; }
    int32_t CreateNum() const { return _createNum; }
    bool HorizontalMode() const { return _horizontalMode; }
    void HorizontalMode(bool v) { _horizontalMode = v; }
    ::ReuseScrollRect* ScrollRect() const { return _scrollRect; }
    void ScrollRect(::ReuseScrollRect* v) { _scrollRect = v; }
    home::IsoEditController* IsoEditController() const { return _isoEditController; }
    void IsoEditController(home::IsoEditController* v) { _isoEditController = v; }
    bool Dragged() const { return _dragged; }
    // The current drag pulls the cell out rather than scrolling the list.
    bool PullingOut() const { return _dragged && _horizontalMode && !_horizontal; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ScrollsList() const { return _horizontal || !_horizontalMode; }
    bool ScreenMoveAllowed() const;
    void PauseCamera(bool pause) const;
    static void KeepGesturesOverUi(bool v);

    DragDepth _depth;
    engine::RectTransform* _rectTransform = nullptr;
    home::IsoEditController* _isoEditController = nullptr;
    std::pair<uint64_t, uint64_t> _ids{0, 0};
    int32_t _createNum = 0;
    bool _stopDrag = false;
    engine::Vector2 orgPos{};
    ::ReuseScrollRect* _scrollRect = nullptr;
    bool _horizontal = false;
    bool _horizontalMode = true;
    bool _dragged = false;
};

}  // namespace home
