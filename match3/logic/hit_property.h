#pragma once
// What caused a hit: passed by value through every hit of the board.

#include <cstdint>

#include "match3/logic/color_type.h"

namespace Core {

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
    // Senders fill -1; the cell writes the hit guid before its items see it.
    int32_t guid = -1;

    constexpr HitProperty() = default;
    constexpr HitProperty(HitSource source, ColorType color, HitSource lastSource, int32_t hitGuid)
        : hitSource(source), colorType(color), lastHitSource(lastSource), guid(hitGuid) {}

    constexpr bool HasNormalColor() const {
        return colorType >= ColorType::Color1 && colorType <= ColorType::Color6;
    }
};

}  // namespace Core
