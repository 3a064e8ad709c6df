#pragma once
// The story world's furniture id arithmetic. A fid is
// 10^13 + world x 10^11 + area x 10^9 + type x 10^8 + node x 10^5 + style x 100 + state;
// a value below 10^13 is no fid. Shared by every reader and the story world.

#include <cstdint>

namespace tables::fid {

inline constexpr int64_t kFidBase = 10000000000000LL;  // 10^13

constexpr bool IsFid(int64_t v) { return v >= kFidBase; }
constexpr int32_t WorldOf(int64_t fid) { return static_cast<int32_t>(fid / 100000000000LL % 100); }
constexpr int32_t AreaOf(int64_t fid) { return static_cast<int32_t>(fid / 1000000000LL % 100); }
constexpr int32_t TypeOf(int64_t fid) { return static_cast<int32_t>(fid / 100000000LL % 10); }
constexpr int32_t NodeOf(int64_t fid) { return static_cast<int32_t>(fid / 100000LL % 1000); }
// Style x 100 + state, the FValueId of a fid's parts.
constexpr int32_t ValueOf(int64_t fid) { return static_cast<int32_t>(fid % 100000LL); }
constexpr int32_t StyleOfValue(int32_t value) { return value / 100; }
constexpr int32_t StyleOf(int64_t fid) { return StyleOfValue(ValueOf(fid)); }
constexpr int32_t StateOf(int64_t fid) { return static_cast<int32_t>(fid % 100); }
// The node fid (style and state 0) of any fid of the node.
constexpr int64_t NodeFid(int64_t fid) { return fid / 100000LL * 100000LL; }
// A style fid with its state digits cleared.
constexpr int64_t WithoutState(int64_t fid) { return fid / 100 * 100; }
// World x 100 + area: the key that groups an area's rules.
constexpr int32_t AreaGroupOf(int64_t fid) { return WorldOf(fid) * 100 + AreaOf(fid); }
constexpr int64_t Compose(int64_t world, int64_t area, int64_t type, int64_t node, int64_t style, int64_t state) {
    return kFidBase + world * 100000000000LL + area * 1000000000LL + type * 100000000LL + node * 100000LL +
           style * 100 + state;
}

static_assert(AreaOf(Compose(1, 2, 1, 42, 3, 0)) == 2 && NodeOf(Compose(1, 2, 1, 42, 3, 0)) == 42);
static_assert(StyleOf(Compose(1, 2, 1, 42, 3, 7)) == 3 && StateOf(Compose(1, 2, 1, 42, 3, 7)) == 7);

}  // namespace tables::fid
