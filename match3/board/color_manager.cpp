/*
 * Builds a level's colour lists from its start weights and hands out random colours from them.
 * initRandomColors must run before initFixedRandColors, which reads the existColors it fills. Both
 * shuffle through the GameLogic, so changing the calls or their order changes what its generator
 * gives afterwards.
 */
#include "match3/board/color_manager.h"

#include <algorithm>

#include "match3/level/level_data.h"
#include "match3/board/game_logic.h"

namespace Core {

void ColorManager::initRandomColors() {
    randomColors.clear();
    existColors.clear();
    const auto& weights = logic_->levelData->startColorWeights;
    for (int32_t c = 1; c <= 7; ++c) {
        // Missing slots read as 0.
        int32_t w = static_cast<std::size_t>(c - 1) < weights.size() ? weights[c - 1] : 0;
        if (w == 0) continue;
        if (c != 7) existColors.push_back(static_cast<ColorType>(c));
        for (int32_t i = 0; i < w; ++i) randomColors.push_back(static_cast<ColorType>(c));
    }
    logic_->shuffle(randomColors, "ColorManager");
    // Filtered after the shuffle, so the plain colours keep their shuffled order, which later
    // draws index.
    plainRandomColors_.clear();
    for (ColorType c : randomColors)
        if (c != ColorType::ColorButterFly) plainRandomColors_.push_back(c);
}

std::vector<ColorType> ColorManager::getFixedColors() const {
    std::vector<ColorType> out;
    const ::LevelData& data = *logic_->levelData;
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c) {
            // Ids 2 to 7 stand for colours 1 to 6; id 4 gives colour 3.
            int32_t id = data.getItemDataId(r, c);
            if (id < 2 || id > 7) continue;
            auto color = static_cast<ColorType>(id - 1);
            if (std::find(out.begin(), out.end(), color) == out.end()) out.push_back(color);
        }
    return out;
}

void ColorManager::initFixedRandColors() {
    const std::vector<ColorType> fixed = getFixedColors();
    std::vector<ColorType> slots(6, ColorType::None);
    int32_t n = 0;
    for (int32_t k = 0; k < 6; ++k) {
        auto color = static_cast<ColorType>(k + 1);
        bool exists = std::find(existColors.begin(), existColors.end(), color) != existColors.end();
        bool isFixed = std::find(fixed.begin(), fixed.end(), color) != fixed.end();
        if (exists && !isFixed) {
            slots[k] = color;
            ++n;
        }
    }
    // All six slots are shuffled, empty ones included, whatever n is.
    logic_->shuffle(slots, "ColorManager2");
    if (n >= 1) {
        // Moves the n colours into the first n slots by filling gaps from the back: with n = 3,
        // {-, 3, -, 1, -, 5} becomes {5, 3, 1, -, -, -}. A gap at k < n means that a colour lies
        // beyond k, so the search ends on one.
        int32_t cursor = 5;
        for (int32_t k = 0; k < n; ++k) {
            if (slots[k] != ColorType::None) continue;
            while (cursor > k && slots[cursor] == ColorType::None) --cursor;
            slots[k] = slots[cursor];
            slots[cursor] = ColorType::None;
            --cursor;
        }
    }
    std::copy(slots.begin(), slots.end(), fixedRandomColors.begin());
}

ColorType ColorManager::getFixedRandColor(int index) const {
    return index >= 0 && index < 6 ? fixedRandomColors[index] : ColorType::None;
}

ColorType ColorManager::getRuntimeRandColor(GameLogic* logic) {
    // Nothing to draw from: no colour, and no draw.
    if (plainRandomColors_.empty()) return ColorType::None;
    int32_t i = logic->rand(0, static_cast<int32_t>(plainRandomColors_.size()) - 1, "ToolState6");
    return plainRandomColors_[i];
}

}  // namespace Core
