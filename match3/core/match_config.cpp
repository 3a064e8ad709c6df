#include "match3/core/match_config.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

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

namespace {

static_assert(offsetof(MatchArms, rt) == offsetof(MatchArms, lt) + 1 &&
                  offsetof(MatchArms, lb) == offsetof(MatchArms, lt) + 2 &&
                  offsetof(MatchArms, rb) == offsetof(MatchArms, lt) + 3 && sizeof(bool) == 1,
              "the corners are read as four adjacent bytes");

constexpr int32_t kArmValues = MatchConfigs::MaxArm + 1;
constexpr std::size_t kFitEntries = static_cast<std::size_t>(kArmValues * kArmValues * kArmValues * kArmValues) * 16;

std::size_t FitIndex(const MatchArms& a) {
    // std::clamp of the arm to [0, MaxArm]; arms are short, so one test
    // settles the common case.
    auto arm = [](int32_t n) -> std::size_t {
        if (static_cast<uint32_t>(n) <= static_cast<uint32_t>(MatchConfigs::MaxArm)) [[likely]]
            return static_cast<std::size_t>(n);
        return n < 0 ? 0 : static_cast<std::size_t>(MatchConfigs::MaxArm);
    };
    std::size_t i = arm(a.l);
    i = i * kArmValues + arm(a.r);
    i = i * kArmValues + arm(a.t);
    i = i * kArmValues + arm(a.b);
    // The four corner bools (each byte 0 or 1) read at once; the multiply
    // moves byte k to bit 24 + k with no two bits meeting, so bits 24..27
    // hold lt + 2 rt + 4 lb + 8 rb.
    uint32_t corners;
    std::memcpy(&corners, reinterpret_cast<const unsigned char*>(&a) + offsetof(MatchArms, lt), sizeof corners);
    return i * 16 + ((static_cast<uint64_t>(corners) * 0x01020408u) >> 24 & 0xFu);
}

// The first fitting entry for every arm set, arms cut at MaxArm, each found
// on its first ask: a game meets a few dozen arm sets, and scanning all 4096
// up front cost more than a level's worth of look-ups. An entry holds the
// index plus two (0: not asked yet); every thread finds the same answer, so a
// relaxed store is enough. Zero-filled at load time, so a known answer costs
// no guard test.
constinit std::array<std::atomic<int8_t>, kFitEntries> g_firstFit{};

// An arm set as bits: an arm of n as the n low bits of its own group of
// three, then the four corners. An entry fits exactly when it needs no bit
// the arms lack: every arm at least as long, every corner it asks for there.
uint32_t FitBits(int32_t l, int32_t r, int32_t t, int32_t b, bool lt, bool rt, bool lb, bool rb) {
    auto arm = [](int32_t n, int shift) { return ((1u << n) - 1u) << shift; };
    return arm(l, 0) | arm(r, 3) | arm(t, 6) | arm(b, 9) | (lt ? 1u << 12 : 0u) | (rt ? 1u << 13 : 0u) |
           (lb ? 1u << 14 : 0u) | (rb ? 1u << 15 : 0u);
}

// The entries' needs in list order, each list entry checked once.
std::vector<uint32_t> EntryNeeds() {
    const std::vector<MatchConfigType>& list = MatchConfigs::NormalMatchConfigs();
    if (list.size() > 125) throw std::logic_error("match shape indices no longer fit in a byte");
    std::vector<uint32_t> needs;
    needs.reserve(list.size());
    for (const auto& c : list) {
        if (std::max({c.l, c.r, c.t, c.b}) > MatchConfigs::MaxArm)
            throw std::logic_error("a match shape asks for an arm longer than MaxArm");
        if (std::min({c.l, c.r, c.t, c.b}) < 0) throw std::logic_error("a match shape asks for a negative arm");
        needs.push_back(FitBits(c.l, c.r, c.t, c.b, c.lt, c.rt, c.lb, c.rb));
    }
    return needs;
}

// Kept out of line so the known-answer path stays a short leaf.
[[gnu::noinline]] int32_t FirstFitOnFirstAsk(std::atomic<int8_t>& slot, const MatchArms& a) {
    static const std::vector<uint32_t> needs = EntryNeeds();
    // Arms past MaxArm fit the same entries as MaxArm itself.
    const uint32_t have =
        FitBits(std::clamp(a.l, 0, MatchConfigs::MaxArm), std::clamp(a.r, 0, MatchConfigs::MaxArm),
                std::clamp(a.t, 0, MatchConfigs::MaxArm), std::clamp(a.b, 0, MatchConfigs::MaxArm), a.lt, a.rt,
                a.lb, a.rb);
    int32_t index = -1;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if ((needs[i] & ~have) == 0) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    slot.store(static_cast<int8_t>(index + 2), std::memory_order_relaxed);
    return index;
}

}  // namespace

int32_t MatchConfigs::FindFirstFit(const MatchArms& a) {
    std::atomic<int8_t>& slot = g_firstFit[FitIndex(a)];
    const int8_t known = slot.load(std::memory_order_relaxed);
    if (known != 0) return known - 2;
    return FirstFitOnFirstAsk(slot, a);
}

}  // namespace Core
