#pragma once
// One board cell's view: a checkerboard tile, swapped for the highlight tile
// while the cell is highlighted.

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"

namespace merge {

class MergeGridView : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> sprite1, sprite2, sprite3;
    engine::Image* mapImage = nullptr;

    void Init(int32_t row, int32_t col) {
        _row = row;
        _col = col;
        ShowNormal();
    }
    void ShowNormal() {
        if (mapImage) mapImage->sprite = (_row + _col) % 2 == 0 ? sprite1 : sprite2;
    }
    void ShowHighLight() {
        if (mapImage) mapImage->sprite = sprite3;
    }
    void FadeHighLight() { ShowNormal(); }
    int32_t row() const { return _row; }
    int32_t col() const { return _col; }

private:
    int32_t _row = 0, _col = 0;
};

}  // namespace merge
