#pragma once
// The colours of one running level: the weighted draw list of random pieces,
// the plain colours the level uses and the colour behind each of the six
// fixed random letters (ColorA to ColorF). Every draw goes through the level's
// generator.

#include <array>
#include <vector>

#include "match3/core/color_type.h"

namespace Core {

class GameLogic;

class ColorManager {
public:
    explicit ColorManager(GameLogic* logic) : logic_(logic) {}

    std::vector<ColorType> randomColors;  // each colour as often as its weight, shuffled
    std::vector<ColorType> existColors;   // plain colours with a non-zero weight, ascending
    std::array<ColorType, 6> fixedRandomColors{};

    void initRandomColors();
    // The plain colours the level places as fixed pieces, in the order first met.
    std::vector<ColorType> getFixedColors() const;
    void initFixedRandColors();
    ColorType getFixedRandColor(int index) const;
    // One weighted plain colour; None when the list holds no plain colour.
    ColorType getRuntimeRandColor(GameLogic* logic);

private:
    GameLogic* logic_;
    // randomColors without the butterfly entries, kept with it: a run-time
    // draw picks from this list without building it again.
    std::vector<ColorType> plainRandomColors_;
};

}  // namespace Core
