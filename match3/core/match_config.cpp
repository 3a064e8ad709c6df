#include "match3/core/match_config.h"

#include <cstddef>

namespace Core {

MatchConfigType MatchConfigType::quarterTurn() const {
    MatchConfigType n;
    n.t = l;
    n.r = t;
    n.b = r;
    n.l = b;
    n.rt = lt;
    n.rb = rt;
    n.lb = rb;
    n.lt = lb;
    n.type = type;
    return n;
}

namespace {

MatchConfigType Shape(int32_t l, int32_t r, int32_t t, int32_t b, bool lb, bool rb, MatchType type) {
    MatchConfigType c;
    c.l = l;
    c.r = r;
    c.t = t;
    c.b = b;
    c.lb = lb;
    c.rb = rb;
    c.type = type;
    return c;
}

void AddWithTurns(std::vector<MatchConfigType>& list, MatchConfigType shape) {
    for (int turn = 0; turn < 4; ++turn) {
        bool seen = false;
        for (const auto& e : list) {
            if (e.sameGeometry(shape)) {
                seen = true;
                break;
            }
        }
        if (!seen) list.push_back(shape);
        shape = shape.quarterTurn();
    }
}

std::vector<MatchConfigType> Build() {
    using M = MatchType;
    // Base shapes in priority order; the only corners any base flags are the lower ones.
    const MatchConfigType bases[] = {
        Shape(2, 2, 2, 2, false, false, M::EffectFive),  // 1  plus of nine
        Shape(1, 2, 2, 2, false, false, M::EffectFive),  // 2
        Shape(1, 1, 2, 2, false, false, M::EffectFive),  // 3
        Shape(2, 2, 0, 2, false, false, M::EffectFive),  // 4  bar of five, stem of two
        Shape(2, 2, 0, 0, false, false, M::EffectFive),  // 5  line of five
        Shape(1, 3, 0, 0, false, false, M::EffectFive),  // 6
        Shape(0, 3, 1, 2, false, false, M::EffectBomb),  // 7
        Shape(3, 0, 1, 2, false, false, M::EffectBomb),  // 8
        Shape(3, 0, 1, 1, false, false, M::EffectBomb),  // 9
        Shape(0, 3, 0, 3, false, false, M::EffectBomb),  // 10
        Shape(1, 2, 1, 2, false, false, M::EffectBomb),  // 11
        Shape(1, 2, 1, 1, false, false, M::EffectBomb),  // 12
        Shape(1, 1, 1, 1, false, false, M::EffectBomb),  // 13 plus of five
        Shape(1, 2, 0, 2, false, false, M::EffectBomb),  // 14
        Shape(2, 1, 0, 2, false, false, M::EffectBomb),  // 15
        Shape(0, 2, 0, 2, false, false, M::EffectBomb),  // 16 L
        Shape(1, 1, 0, 2, false, false, M::EffectBomb),  // 17 T
        Shape(1, 2, 0, 0, false, false, M::EffectLine),  // 18 line of four
        Shape(1, 1, 0, 1, true, true, M::EffectFour),    // 19 2x3 block
        Shape(2, 0, 0, 1, true, true, M::EffectFour),    // 20
        Shape(0, 2, 0, 1, true, true, M::EffectFour),    // 21
        Shape(0, 2, 0, 1, false, true, M::EffectFour),   // 22
        Shape(1, 1, 0, 1, true, false, M::EffectFour),   // 23
        Shape(1, 1, 0, 1, false, true, M::EffectFour),   // 24
        Shape(2, 0, 0, 1, true, false, M::EffectFour),   // 25
        Shape(0, 1, 0, 1, false, true, M::EffectFour),   // 26 square
        Shape(0, 2, 0, 0, false, false, M::Normal),      // 27
        Shape(1, 1, 0, 0, false, false, M::Normal),      // 28
    };
    std::vector<MatchConfigType> list;
    list.reserve(100);
    for (const auto& b : bases) AddWithTurns(list, b);
    return list;
}

}  // namespace

const std::vector<MatchConfigType>& MatchConfigs::NormalMatchConfigs() {
    static const std::vector<MatchConfigType> configs = Build();
    return configs;
}

bool MatchConfigs::AnyFits(const MatchArms& a) {
    const bool line = a.l + a.r >= 2 || a.t + a.b >= 2;
    const bool square = (a.r >= 1 && a.b >= 1 && a.rb) || (a.r >= 1 && a.t >= 1 && a.rt) ||
                        (a.l >= 1 && a.b >= 1 && a.lb) || (a.l >= 1 && a.t >= 1 && a.lt);
    return line || square;
}

int32_t MatchConfigs::FindFirstFit(const MatchArms& a) {
    if (!AnyFits(a)) return -1;
    const auto& list = NormalMatchConfigs();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        if (c.l > a.l || c.r > a.r || c.t > a.t || c.b > a.b) continue;
        if ((c.lt && !a.lt) || (c.rt && !a.rt) || (c.lb && !a.lb) || (c.rb && !a.rb)) continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace Core
