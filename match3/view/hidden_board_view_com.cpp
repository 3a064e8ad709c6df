/*
 * Turns the open and off-board masks of a hidden cell's eight neighbours into twelve sprite names
 * and puts the matching sprites on the cell's renderers. Sides are looked up in one table written
 * for the left side and reused by turning the neighbours; corners are matched against a short list
 * of rules each. BorderNames does all the choosing without touching any state, and the setters
 * apply its result. The sprite table must be filled by init before initView, or every name finds
 * no art and the renderers are cleared.
 */
#include "match3/view/hidden_board_view_com.h"

#include <array>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/dir_utility.h"
#include "match3/view/sprite_view_com.h"

namespace Core {

namespace {

using namespace AroundBits;
// The values serve as base-3 digits in Side, so their order fixes the layout of the tables.
enum SideState { Hidden = 0, Open = 1, Off = 2 };

SideState StateOf(int32_t open, int32_t off, int32_t bit) {
    // Open is tested first, so a bit set in both masks counts as open.
    if ((open & bit) != 0) return Open;
    return (off & bit) != 0 ? Off : Hidden;
}

struct SideNames {
    std::string_view main, second;
};

// The left side when the Left neighbour is open: rows by (Left_Top, Left_Bottom),
// columns by (Top, Bottom), each state hidden, open, off-board.
constexpr SideNames kNone{"", ""};
// Columns are Top * 3 + Bottom. Column 6, for example, is Top off-board with Bottom hidden, and
// here it needs two layers: "0_9" and "2_-i" on top of the main name's renderer pair.
constexpr SideNames kRowHR[9] = {{"2_-i", ""}, kNone, {"-0_9", ""}, {"2_-i", ""}, kNone,
                                 {"-0_9", ""}, {"0_9", "2_-i"}, {"0_9", ""}, {"7", ""}};
constexpr SideNames kRowRH[9] = {{"2_i", ""}, {"2_i", ""}, {"-0_9", "2_i"}, kNone, kNone,
                                 {"-0_9", ""}, {"0_9", ""}, {"0_9", ""}, {"7", ""}};
constexpr SideNames kRowRO[9] = {{"1", ""}, {"2_i", ""}, {"-0_9", "2_i"}, {"2_-i", ""}, kNone,
                                 {"-0_9", ""}, {"0_9", "2_-i"}, {"0_9", ""}, {"7", ""}};
// Differs from kRowRO only in the last column: with Top and Bottom both off-board it gives "1"
// instead of "7".
constexpr SideNames kRowRR[9] = {{"1", ""}, {"2_i", ""}, {"-0_9", "2_i"}, {"2_-i", ""}, kNone,
                                 {"-0_9", ""}, {"0_9", "2_-i"}, {"0_9", ""}, {"1", ""}};
// With both diagonals hidden, a name appears only where Top or Bottom is off-board.
constexpr SideNames kRowHH[9] = {kNone, kNone, {"-0_9", ""}, kNone, kNone, {"-0_9", ""}, {"0_9", ""}, {"0_9", ""}, {"7", ""}};
// Indexed by Left_Top * 3 + Left_Bottom. Nine states share five rows, so editing one row can
// change several states: kRowRO serves indexes 5, 7 and 8.
constexpr const SideNames* kSideRows[9] = {kRowHH, kRowHR, kRowHR, kRowRH, kRowRR, kRowRO, kRowRH, kRowRO, kRowRO};

// own plays Left; the others play Top, Bottom, Left_Top, Left_Bottom.
SideNames Side(int32_t open, int32_t off, int32_t own, int32_t top, int32_t bottom, int32_t leftTop, int32_t leftBottom) {
    if (StateOf(open, off, own) != Open) return kNone;
    // With Left, Left_Top, Left_Bottom and Top open and Bottom hidden, row is 1 * 3 + 1 = 4 and
    // col is 1 * 3 + 0 = 3, which gives "2_-i" from kRowRR.
    const int row = StateOf(open, off, leftTop) * 3 + StateOf(open, off, leftBottom);
    const int col = StateOf(open, off, top) * 3 + StateOf(open, off, bottom);
    return kSideRows[row][col];
}

// One line of a corner's choice.
struct CornerLine {
    // Exact needs the looked-at open set to equal one of the sets, HoldsBoth needs its bits to be
    // among the open ones, and Diagonal needs the diagonal open with both adjoining sides not
    // open.
    enum Kind { Exact, HoldsBoth, Diagonal } kind;
    std::array<int32_t, 4> sets;  // Exact: the open sets (0 ends the list); HoldsBoth: sets[0]
    std::string_view name;
    int32_t offAll = 0;   // all of these must be off-board
    int32_t offNone = 0;  // none of these may be off-board
    // Diagonal: the diagonal bit, the two sides, and the names by their off-board states.
    int32_t diagonal = 0, firstSide = 0, secondSide = 0;
    std::array<std::string_view, 4> byOff{};  // neither, first only, second only, both
};

// A corner's rules and how many of the seven slots are in use; count must be raised along with any
// added line. The looked mask limits only the open test, as the off-board conditions may name
// other neighbours.
struct Corner {
    int32_t looked;  // the five neighbours whose openness counts
    std::array<CornerLine, 7> lines;
    int count;
};

constexpr CornerLine Ex(std::array<int32_t, 4> sets, std::string_view name, int32_t offAll, int32_t offNone = 0) {
    return {CornerLine::Exact, sets, name, offAll, offNone, 0, 0, 0, {}};
}
// Two open sides always give "5", whatever is off-board.
constexpr CornerLine Both(int32_t bits) { return {CornerLine::HoldsBoth, {bits, 0, 0, 0}, "5", 0, 0, 0, 0, 0, {}}; }
constexpr CornerLine Diag(int32_t diagonal, int32_t first, int32_t second, std::array<std::string_view, 4> names) {
    return {CornerLine::Diagonal, {}, "", 0, 0, diagonal, first, second, names};
}

// With T, RT and LB open and LT off-board, the first line matches and gives "-6_L". If L is
// off-board as well, offNone rejects it and the corner stays empty.
constexpr Corner kLeftTop{T | L | LT | RT | LB,
                          {Ex({T, T | RT, T | RT | LB, 0}, "-6_L", LT, L), Ex({L, L | LB, L | RT | LB, 0}, "6_-H", LT, T),
                           Both(T | L), Diag(LT, T, L, {"4", "-6_-L", "-6_-H", "8"}),
                           Ex({T | LT | RT, T | LT | RT | LB, 0, 0}, "-9_L", L | R),
                           Ex({L | LT | LB, L | LT | RT | LB, 0, 0}, "9_-H", T | B)},
                          6};
constexpr Corner kRightTop{T | R | LT | RT | RB,
                           {Ex({T, T | LT, T | RB, T | LT | RB}, "6_-H", RT, R), Ex({R, R | LT, R | RB, R | LT | RB}, "-6_L", RT, T),
                            Both(T | R), Diag(RT, T, R, {"4", "-6_-H", "-6_-L", "8"}),
                            Ex({T | LT | RT, T | LT | RT | RB, 0, 0}, "9_-H", L | R),
                            Ex({R | LT | RT, R | RT | RB, R | LT | RT | RB, 0}, "-9_L", T | B)},
                           6};
constexpr Corner kRightBottom{B | R | RT | LB | RB,
                              {Ex({B, B | RT, B | LB, B | RT | LB}, "-6_L", RB, R), Ex({R, R | RT, R | LB, R | RT | LB}, "6_-H", RB, B),
                               Both(B | R), Diag(RB, B, R, {"4", "-6_-L", "-6_-H", "8"}),
                               Ex({R | RT | RB, R | RT | LB | RB, 0, 0}, "9_-H", T | B),
                               Ex({B | LB | RB, B | RT | LB | RB, 0, 0}, "-9_L", L | R)},
                              6};
// Has one line more than the other corners: L, LT and RB open with T and B off-board give "-6_L",
// although LB itself is not open.
constexpr Corner kLeftBottom{B | L | LT | LB | RB,
                             {Ex({B, B | LT, B | RB, B | LT | RB}, "6_-H", LB, L), Ex({L, L | LT, L | RB, 0}, "-6_L", LB, B),
                              Both(B | L), Diag(LB, B, L, {"4", "-6_-H", "-6_-L", "8"}),
                              Ex({L | LT | LB, L | LT | LB | RB, 0, 0}, "-9_L", T | B), Ex({L | LT | RB, 0, 0, 0}, "-6_L", T | B),
                              Ex({B | LB | RB, B | LT | LB | RB, 0, 0}, "9_-H", L | R)},
                             7};

std::string_view CornerName(const Corner& c, int32_t open, int32_t off) {
    const int32_t set = open & c.looked;
    // No open set in these tables fits two lines, so their order does not matter now; it would
    // once an added line overlaps another, as the first match decides.
    for (int i = 0; i < c.count; ++i) {
        const CornerLine& line = c.lines[static_cast<size_t>(i)];
        switch (line.kind) {
            case CornerLine::Exact: {
                bool hit = false;
                for (int32_t s : line.sets) hit = hit || (s != 0 && s == set);
                // This break leaves only the switch, so the loop goes on to the next line.
                if (!hit) break;
                // A matching set whose off-board conditions fail ends the search with no name;
                // later lines are not tried.
                return ((off & line.offAll) == line.offAll && (off & line.offNone) == 0) ? line.name : "";
            }
            case CornerLine::HoldsBoth:
                if ((set & line.sets[0]) == line.sets[0]) return line.name;
                break;
            case CornerLine::Diagonal:
                if ((set & line.diagonal) == 0 || (set & (line.firstSide | line.secondSide)) != 0) break;
                // The first side adds 1 and the second adds 2. For the left top corner, T
                // off-board alone picks index 1, "-6_-L", and T with L picks index 3, "8".
                return line.byOff[static_cast<size_t>(((off & line.firstSide) ? 1 : 0) + ((off & line.secondSide) ? 2 : 0))];
        }
    }
    return "";
}

}  // namespace

// The returned views point at string literals, so they stay valid after the call.
HiddenBoardBorderNames HiddenBoardViewCom::BorderNames(int32_t open, int32_t off) {
    HiddenBoardBorderNames n;
    n.leftTop = CornerName(kLeftTop, open, off);
    n.rightTop = CornerName(kRightTop, open, off);
    n.rightBottom = CornerName(kRightBottom, open, off);
    n.leftBottom = CornerName(kLeftBottom, open, off);
    SideNames s = Side(open, off, L, T, B, LT, LB);
    n.left = s.main, n.left1 = s.second;
    // Turned to the top side, R and L play Top and Bottom, and RT and LT play the two diagonals.
    s = Side(open, off, T, R, L, RT, LT);
    // The shared table gives nothing here (row 0, column 3), so the top side needs its own answer;
    // the left side keeps the empty one.
    if (StateOf(open, off, T) == Open && StateOf(open, off, R) == Open && StateOf(open, off, L) == Hidden &&
        StateOf(open, off, LT) == Hidden && StateOf(open, off, RT) == Hidden)
        s.main = "2_-i";
    n.top = s.main, n.top1 = s.second;
    s = Side(open, off, R, B, T, RB, RT);
    n.right = s.main, n.right1 = s.second;
    s = Side(open, off, B, L, R, LB, RB);
    // The bottom side's exception is at row 2, column 1, where the table is also empty. It is not
    // a mirror of the top one: RB must be off-board here, not hidden.
    if (StateOf(open, off, B) == Open && StateOf(open, off, R) == Open && StateOf(open, off, L) == Hidden &&
        StateOf(open, off, LB) == Hidden && StateOf(open, off, RB) == Off)
        s.main = "2_i";
    n.bottom = s.main, n.bottom1 = s.second;
    return n;
}

HiddenBoardViewCom::HiddenBoardViewCom() : anis{"1", "2_i", "2_-i", "4", "5", "7", "8", "0_9", "-0_9"} {}

void HiddenBoardViewCom::init() {
    // Fills the table once; sprites added to the list later are ignored. After a failed attempt
    // the table is still empty, so a later call tries again.
    if (!allSprites.empty()) return;
    auto* list = GetComponent<SpriteViewCom>();
    if (list == nullptr) {
        Match3LogBridge::LogError("HiddenBoardViewCom 缺少SpriteViewCom组件");
        return;
    }
    for (const SpritePtr& s : list->sprites)
        if (s) allSprites.emplace(s->name(), s);
}

void HiddenBoardViewCom::apply(engine::SpriteRenderer* r, std::string& field, std::string_view name) {
    // The name is stored before the renderer is checked, so it records the choice even when there
    // is no renderer or no art for it.
    field.assign(name);
    if (r == nullptr) return;
    auto it = name.empty() ? allSprites.end() : allSprites.find(name);
    // A name without art clears the renderer, so no sprite from an earlier state is left behind.
    r->sprite = it != allSprites.end() ? it->second : nullptr;
}

void HiddenBoardViewCom::initView(AroundDir aroundUsedCells, AroundDir boardSideDir) {
    ViewComUsage::Report("HiddenBoardViewCom");
    setSideAround(aroundUsedCells, boardSideDir);
}

// The order of these calls is free: each setter works out its names from the masks alone and
// writes only its own renderers and name fields.
void HiddenBoardViewCom::setSideAround(AroundDir open, AroundDir off) {
    SetLeftTop(open, off);
    SetRightTop(open, off);
    SetRightBottom(open, off);
    SetLeftBottom(open, off);
    SetLeft(open, off);
    SetTop(open, off);
    SetRight(open, off);
    SetBottom(open, off);
}

#define HB_NAMES(open, off) BorderNames(static_cast<int32_t>(open), static_cast<int32_t>(off))

// Can be called alone to refresh this corner, though BorderNames still computes all twelve names
// each time.
void HiddenBoardViewCom::SetLeftTop(AroundDir open, AroundDir off) {
    apply(leftTopCorner, leftTopSpineName, HB_NAMES(open, off).leftTop);
}
void HiddenBoardViewCom::SetRightTop(AroundDir open, AroundDir off) {
    apply(rightTopCorner, rightTopSpineName, HB_NAMES(open, off).rightTop);
}
void HiddenBoardViewCom::SetRightBottom(AroundDir open, AroundDir off) {
    apply(rightBottomCorner, rightBottomSpineName, HB_NAMES(open, off).rightBottom);
}
void HiddenBoardViewCom::SetLeftBottom(AroundDir open, AroundDir off) {
    apply(leftBottomCorner, leftBottomSpineName, HB_NAMES(open, off).leftBottom);
}
// Both layers are always applied together, so a second layer that is no longer needed is cleared.
void HiddenBoardViewCom::SetLeft(AroundDir open, AroundDir off) {
    const HiddenBoardBorderNames n = HB_NAMES(open, off);
    apply(left, leftSpineName, n.left);
    apply(left1, leftSpineName1, n.left1);
}
void HiddenBoardViewCom::SetTop(AroundDir open, AroundDir off) {
    const HiddenBoardBorderNames n = HB_NAMES(open, off);
    apply(top, topSpineName, n.top);
    apply(top1, topSpineName1, n.top1);
}
void HiddenBoardViewCom::SetRight(AroundDir open, AroundDir off) {
    const HiddenBoardBorderNames n = HB_NAMES(open, off);
    apply(right, rightSpineName, n.right);
    apply(right1, rightSpineName1, n.right1);
}
void HiddenBoardViewCom::SetBottom(AroundDir open, AroundDir off) {
    const HiddenBoardBorderNames n = HB_NAMES(open, off);
    apply(bottom, bottomSpineName, n.bottom);
    apply(bottom1, bottomSpineName1, n.bottom1);
}

#undef HB_NAMES

void HiddenBoardInitCom::init() {
    ViewComUsage::Report("HiddenBoardInitCom");
    // Does nothing if the object has no HiddenBoardViewCom.
    if (auto* board = GetComponent<HiddenBoardViewCom>()) board->init();
}

}  // namespace Core
