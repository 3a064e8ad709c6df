#pragma once
// Blockers that want several colours show one mark per wanted colour; the
// template holds one prepared layout per number of marks. A hit by a wanted
// colour ticks off the first free mark of that colour.

#include <cstdint>
#include <vector>

#include "match3/view/init_view_com.h"

namespace Core {

class ColorsViewSlotCom : public engine::Component {
public:
    // May hold nulls but the first: copies of the first mark fill them on use.
    std::vector<ColorsViewElementCom*> slots;

    // Makes sure the mark exists and tells it its place; null when it cannot be made.
    ColorsViewElementCom* InitSlotsByIndex(int32_t index);
    void SetColors(const std::vector<ColorType>& colors);
};

class ColorsViewManagerCom : public engine::Component {
public:
    void InitSlotsCount(int32_t count);
    void SetColors(const std::vector<ColorType>& colors);
    // The mark ticked, null when no free mark has the colour.
    ColorsViewElementCom* TriggerColor(ColorType color);

    std::vector<ColorsViewSlotCom*> colorsManager;
    ColorsViewSlotCom* current = nullptr;
    bool _isAwake = false, _isSet = false, _isSetColors = false;
    int32_t _count = 0;
    std::vector<ColorType> _colors;
    ColorsViewSlotCom* minSlot = nullptr;

protected:
    void Start() override;
};

}  // namespace Core
