#pragma once
// Match shapes: what a line or block of one colour through a centre cell
// yields, as a priority list (first fitting entry wins).

#include <cstdint>
#include <vector>

namespace Core {

// Shape of a match or move; a higher value is a better shape.
enum class MatchType : int32_t {
    None = 0,
    Normal = 1,
    EffectFour = 2,
    EffectLine = 3,
    EffectBomb = 4,
    EffectFive = 5,
    Selected = 6,
    Cleaner = 7,
};

// The side of the centre a shape test leaves out (arm and both corners):
// the piece standing there is the one about to move into the centre.
enum class NoMatchDirection : int32_t { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

struct MatchConfigType {
    int32_t l = 0;
    int32_t r = 0;
    int32_t t = 0;
    int32_t b = 0;
    bool lt = false;
    bool rt = false;
    bool lb = false;
    bool rb = false;
    MatchType type = MatchType::None;

    // A quarter turn clockwise as seen on the board (row 0 at the top).
    MatchConfigType quarterTurn() const;
    bool sameGeometry(const MatchConfigType& o) const {
        return l == o.l && r == o.r && t == o.t && b == o.b && lt == o.lt && rt == o.rt && lb == o.lb &&
               rb == o.rb;
    }
};

// What the shape test found around a centre: arm lengths and corners.
struct MatchArms {
    int32_t l = 0;
    int32_t r = 0;
    int32_t t = 0;
    int32_t b = 0;
    bool lt = false;
    bool rt = false;
    bool lb = false;
    bool rb = false;
};

class MatchConfigs {
public:
    // The 100 shapes in priority order, built once.
    static const std::vector<MatchConfigType>& NormalMatchConfigs();
    // Index of the first entry the arms satisfy, or -1.
    static int32_t FindFirstFit(const MatchArms& arms);
    // The longest arm any entry asks for: a longer arm fits the same entries,
    // so a shape test may stop walking there.
    static constexpr int32_t MaxArm = 3;
    // Whether any entry fits: every shape holds a line of three or a 2 x 2
    // square through the centre, and the list holds each of those.
    static bool AnyFits(const MatchArms& arms);
};

}  // namespace Core
