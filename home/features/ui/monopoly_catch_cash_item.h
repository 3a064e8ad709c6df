#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/renderer.h"
#include "home/features/ui/image_drag_item.h"

namespace home {

using MonopolyCatchCashItemClickCallback = std::function<void(int32_t tag, int32_t color)>;

// A cash note of the catch-cash game: caught by a touch or the start of a drag.
class MonopolyCatchCashItem : public ImageDragItem {
public:
    using SpriteSet = std::vector<std::shared_ptr<const engine::Sprite>>;
    SpriteSet greens, purples, yellows;
    int32_t _color = 1;  // 1 green, 2 purple, 3 yellow
    int32_t tag = 0;
    MonopolyCatchCashItemClickCallback _action;
    engine::Image* image = nullptr;

    void SetColor(int32_t color);
    void SetTag(int32_t value) { tag = value; }
    void SetClickAction(MonopolyCatchCashItemClickCallback action) { _action = std::move(action); }
    void OnClicked();
    // The random source of the sprite picks (tests fix it).
    void Seed(uint32_t seed) { random_.seed(seed); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::minstd_rand random_{std::random_device{}()};
};

}  // namespace home
