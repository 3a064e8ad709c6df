/*
 * Gives a draggable note a random sprite of its colour and reports its tag and colour when
 * touched. Awake takes over the begin-drag and tap-down callbacks, so a touch that becomes a drag
 * reports twice.
 */
#include "home/features/ui/monopoly_catch_cash_item.h"

#include <string>

#include "engine/game_object.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void MonopolyCatchCashItem::Awake() {
    // Must come first: it finds the rectTransform that SetColor resizes below.
    ImageDragItem::Awake();
    image = gameObject()->GetComponent<engine::Image>();
    onBeginDrag = [this] { OnClicked(); };
    onTapDown = [this] { OnClicked(); };
    SetColor(_color);
}

void MonopolyCatchCashItem::OnDestroy() {
    ImageDragItem::OnDestroy();
    _action = nullptr;
    image = nullptr;
}

void MonopolyCatchCashItem::SetColor(int32_t color) {
    _color = color;
    // Before Awake only the colour is stored; Awake then applies it.
    if (image == nullptr) return;
    const SpriteSet* set = color == 3 ? &yellows : color == 2 ? &purples : color == 1 ? &greens : nullptr;
    if (set != nullptr) {
        // The last sprite of a set is never picked; a set of one gives that one.
        if (set->empty()) {
            ZBDebug::LogError("MonopolyCatchCashItem.SetColor: sprite set " + std::to_string(color) + " is empty");
        } else {
            // Both bounds of the distribution are inclusive: three sprites give n = 2 and an index
            // of 0 or 1.
            const size_t n = set->size() > 1 ? set->size() - 1 : 1;
            const size_t index = std::uniform_int_distribution<size_t>(0, n - 1)(random_);
            image->sprite = (*set)[index];
        }
    }
    if (image->sprite && rectTransform != nullptr)
        rectTransform->sizeDelta = {image->sprite->rect.width, image->sprite->rect.height};
}

void MonopolyCatchCashItem::OnClicked() {
    if (_action) _action(tag, _color);
}

}  // namespace home
