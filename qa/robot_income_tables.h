#pragma once
// The income tables of the test scene's levels ("HitSystem/Income" and
// "HitSystem/UnIncome"): what a hit on each kind is worth to the level's
// goals, which the smart player's move evaluator and the flying specials aim
// by. The game's own rows come with its content; these give every kind the
// sample levels hold a value in the same scale (a match of three goal pieces
// scores above the evaluator's threshold of 10000).

#include <cstdint>
#include <vector>

namespace Core::QA {

class RobotIncomeTables {
public:
    // Incomes [goal and exposed, goal and covered, no goal and exposed].
    static constexpr int64_t PieceGoal = 4000, PieceCoveredGoal = 2000, PieceNoGoal = 10;
    static constexpr int64_t SpecialGoal = 4000, SpecialCoveredGoal = 2000, SpecialNoGoal = 300;
    static constexpr int64_t KindGoal = 6000, KindCoveredGoal = 3000, KindNoGoal = 400;
    // Un-income values: a wet cell of a water goal, each later goal's step
    // down (Target<rank>), a special's worth once the goals are met.
    static constexpr int32_t WaterTarget = 6000, TargetStep = 200, BombLevelEnd = 2000;

    // Serialised tables, one row per named kind (the board's fixtures excepted).
    static std::vector<uint8_t> Income();
    static std::vector<uint8_t> UnIncome();
    // A ring map ("MatchGameCore/<name>RingMap") whose waves fill the square of the
    // given radius round the centre, one wave per step outwards, the square's four
    // corners left out: the areas a bomb (2), two bombs (3), a Four (1) and two Fours
    // (2) strike, as the move evaluator counts them.
    static std::vector<uint8_t> SquareRings(int32_t radius);
};

}  // namespace Core::QA
