/*
 * Shows a set of wanted colours on the layout whose mark count fits, and ticks marks off as hits
 * arrive. The manager picks a layout in InitSlotsCount and hands it the colours; the layout fills
 * its empty slots with copies of its first mark. Calls made before Start are stored and replayed
 * there. InitSlotsCount does not repaint, so after a change of layout SetColors has to follow.
 */
#include "match3/view/colors_view_manager_com.h"

#include "engine/instantiate.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/view/view_com_util.h"

namespace Core {

ColorsViewElementCom* ColorsViewSlotCom::InitSlotsByIndex(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
    ColorsViewElementCom*& mark = slots[static_cast<size_t>(index)];
    if (mark == nullptr) {
        // Slot 0 is the source of the copies. When it is null nothing can be made, and the slot
        // stays null, so a later call tries again.
        ColorsViewElementCom* pattern = slots.front();
        if (pattern == nullptr) {
            Match3LogBridge::LogError("ColorsViewSlotCom 缺少第一个颜色标记");
            return nullptr;
        }
        engine::GameObject* copy = engine::Instantiate(pattern->gameObject(), pattern->transform()->parent());
        copy->transform()->SetLocalPosition({});
        mark = copy->GetComponent<ColorsViewElementCom>();
        if (mark == nullptr) return nullptr;
    }
    mark->SetIndexAndTotal(index, static_cast<int32_t>(slots.size()));
    return mark;
}

void ColorsViewSlotCom::SetColors(const std::vector<ColorType>& colors) {
    ViewComUsage::Report("ColorsViewSlotCom");
    if (slots.empty()) return;
    for (size_t i = 0; i < slots.size(); ++i) {
        ColorsViewElementCom* mark = InitSlotsByIndex(static_cast<int32_t>(i));
        if (mark == nullptr) continue;
        // Two colours on three marks paint marks 0 and 1 and disable mark 2; colours beyond the
        // last mark are dropped.
        if (i < colors.size()) {
            mark->SetEnabled(true);
            mark->SetColor(colors[i]);
            mark->IsTrigger = false;
            mark->Color = colors[i];
            mark->IsEnabled = true;
        } else {
            mark->SetEnabled(false);
            mark->IsEnabled = false;
        }
    }
}

void ColorsViewManagerCom::Start() {
    minSlot = nullptr;
    // Strictly smaller, so the first of several equally small layouts is kept.
    for (ColorsViewSlotCom* s : colorsManager)
        if (s != nullptr && (minSlot == nullptr || s->slots.size() < minSlot->slots.size())) minSlot = s;
    if (minSlot == nullptr) Match3LogBridge::LogError("ColorsViewManagerCom 没有配置颜色布局");
    _isAwake = true;
    // Count before colours: SetColors paints current, which is null until InitSlotsCount has
    // chosen it.
    if (_isSet) InitSlotsCount(_count);
    if (_isSetColors) SetColors(_colors);
}

void ColorsViewManagerCom::InitSlotsCount(int32_t count) {
    ViewComUsage::Report("ColorsViewManagerCom");
    _count = count;
    _isSet = true;
    if (!_isAwake) return;
    // The fallback when no layout has exactly count marks; of several that match, the last one
    // wins.
    current = minSlot;
    for (ColorsViewSlotCom* s : colorsManager) {
        if (s == nullptr) continue;
        if (static_cast<int32_t>(s->slots.size()) == count)
            current = s;
        else
            SetActive(s->gameObject(), false);
    }
    // Must follow the loop, which has just hidden the fallback because its size differs from
    // count.
    if (current != nullptr) SetActive(current->gameObject(), true);
}

void ColorsViewManagerCom::SetColors(const std::vector<ColorType>& colors) {
    if (&colors != &_colors) _colors = colors;
    _isSetColors = true;
    if (_isAwake && current != nullptr) current->SetColors(_colors);
}

ColorsViewElementCom* ColorsViewManagerCom::TriggerColor(ColorType color) {
    if (current == nullptr) return nullptr;
    for (size_t i = 0; i < current->slots.size(); ++i) {
        ColorsViewElementCom* mark = current->InitSlotsByIndex(static_cast<int32_t>(i));
        if (mark == nullptr || mark->IsTrigger || !mark->IsEnabled || mark->Color != color) continue;
        // Marks the slot as used, so the next hit of the same colour moves on to the next mark.
        mark->IsTrigger = true;
        mark->SetTrigger(true);
        return mark;
    }
    return nullptr;
}

}  // namespace Core
