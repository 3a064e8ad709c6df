/*
 * Turns cell positions and travel directions into Dir codes. The combine methods map each side to
 * a small index through SideIndex and read the result from a 5 by 5 table, so the tables' order
 * and SideIndex must change together.
 */
#include "match3/core/dir_utility.h"


namespace Core {
namespace {

int SideIndex(Dir d) {
    switch (d) {
        case Dir::None: return 0;
        case Dir::Top: return 1;
        case Dir::Bottom: return 2;
        case Dir::Left: return 3;
        case Dir::Right: return 4;
        // Turn codes such as Top_Left have no row or column; the callers answer None for them.
        default: return -1;
    }
}

constexpr Dir N = Dir::None;
// Rows: first (None, Top, Bottom, Left, Right); columns: second, same order.
constexpr Dir kCombine[5][5] = {
    {N, N, N, N, N},
    {N, Dir::Top, N, Dir::Top_Left, Dir::Top_Right},
    {N, N, Dir::Bottom, Dir::Bottom_Left, Dir::Bottom_Right},
    {N, Dir::Left_Top, Dir::Left_Bottom, Dir::Left, N},
    {N, Dir::Right_Top, Dir::Right_Bottom, N, Dir::Right},
};
// Differs from kCombine only in the None row and column; opposite directions still give None.
constexpr Dir kCombineEnds[5][5] = {
    {N, Dir::Top, Dir::Bottom, Dir::Left, Dir::Right},
    {Dir::Top, Dir::Top, N, Dir::Top_Left, Dir::Top_Right},
    {Dir::Bottom, N, Dir::Bottom, Dir::Bottom_Left, Dir::Bottom_Right},
    {Dir::Left, Dir::Left_Top, Dir::Left_Bottom, Dir::Left, N},
    {Dir::Right, Dir::Right_Top, Dir::Right_Bottom, N, Dir::Right},
};

}  // namespace

Dir DirUtility::GetToTargetAroundDir(RowCol source, RowCol target) {
    // Rows decide before columns: from row 5, column 3 to row 2, column 7 gives Top.
    if (source.row == target.row) return target.col < source.col ? Dir::Left : Dir::Right;
    return target.row < source.row ? Dir::Top : Dir::Bottom;
}

Dir DirUtility::GetCombineDir(Dir first, Dir second) {
    int a = SideIndex(first), b = SideIndex(second);
    if (a < 0 || b < 0) return Dir::None;
    // The order matters: Top then Left reads [1][3], Top_Left, while Left then Top reads [3][1],
    // Left_Top.
    return kCombine[a][b];
}

Dir DirUtility::GetCombineDirWithFirstAndLast(Dir first, Dir second) {
    int a = SideIndex(first), b = SideIndex(second);
    if (a < 0 || b < 0) return Dir::None;
    return kCombineEnds[a][b];
}

}  // namespace Core
