#pragma once
// What caused a hit: its source, colour, previous source and hit id.

#include <cstdint>

#include "match3/core/color_type.h"

namespace Core::HitSystem {

enum class HitSource : int32_t {
    None = 0,
    DoubleClick = 1,
    Swap = 2,
    Line = 3,
    Bomb = 4,
    Four = 5,
    Five = 6,
    FiveFive = 7,
    Match = 8,
    EffectHit = 9,
    Hammer = 10,
    PostSuccess = 11,
    GenEffect = 12,
    Butterfly = 13,
    Cat = 14,
    Rake = 15,
    Cleaner = 16,
    Water = 17,
    ButtonDestory = 18,
    MoveOut = 19,
    ItemDestroy = 20,
    EffectOnlySwap = 21,
    SwapLine = 22,
    SwapBomb = 23,
    SwapFour = 24,
    SwapFive = 25,
    Force = 10000,
};

struct HitProperty {
    HitSource hitSource = HitSource::None;
    ColorType colorType = ColorType::None;
    HitSource lastHitSource = HitSource::None;
    int32_t guid = 0;

    constexpr HitProperty() = default;
    constexpr HitProperty(HitSource source, ColorType color, HitSource last, int32_t id)
        : hitSource(source), colorType(color), lastHitSource(last), guid(id) {}

    // Color1 to Color6; None and the butterfly are not normal colours.
    constexpr bool HasNormalColor() const {
        return colorType >= ColorType::Color1 && colorType <= ColorType::Color6;
    }
};

}  // namespace Core::HitSystem

namespace Core {
using HitSystem::HitProperty;
using HitSystem::HitSource;
}  // namespace Core
