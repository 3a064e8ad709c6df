/*
 * Turns the mask of a cell's filled neighbours into the set of child objects that are switched on.
 * For the tiled floors, a table built at compile time maps the mask to one column per quadrant,
 * QuadrantPieces::chosen turns the columns into objects, and ApplyChosen walks all() and sets each
 * piece on or off through the switch function its caller passes in. Water and picnic blanket read
 * the full table, soil and tip line the reduced one. The roof uses none of this and works from two
 * hand-written steps, one per upper corner. Each init call stores its mask in aroundDirs and may
 * be repeated when the neighbours change.
 */
#include "match3/view/water_item_view_com.h"

#include "match3/core/dir_utility.h"

namespace Core {

namespace {

using namespace AroundBits;

// One quadrant: its first side, second side and diagonal, and the piece for
// no bit (or the diagonal alone), the first side alone, the second side
// alone, both sides, and both sides with the diagonal.
struct Quadrant {
    // In kQuadrants first is the vertical neighbour (T or B) and second the horizontal one (L or
    // R). The order decides which piece a lone side gets, because column 1 means first alone and
    // column 2 second alone. Pieces are pointers to members, so one constant table serves every
    // component.
    int32_t first, second, diagonal;
    engine::GameObject* const QuadrantPieces::*pieces[5];
};

// A null pointer to member marks a column without a piece. It differs from a field that is named
// here but unset on the component; chosen() gives null for both.
constexpr engine::GameObject* const QuadrantPieces::*kNone = nullptr;

// The row order is relied on elsewhere: Reduced() tests the index, and chosen() returns its
// objects in this order. With all eight neighbours present each quadrant lands in column 4, where
// just the left-top row has a piece, so a surrounded cell shows the single gameLeftNormal.
constexpr Quadrant kQuadrants[4] = {
    {T, L, LT,
     {&QuadrantPieces::gameInsideLeftTopCorner, &QuadrantPieces::gameLeftTopHalf, &QuadrantPieces::gameTopRightHalf,
      &QuadrantPieces::gameOutSideLeftTopCorner, &QuadrantPieces::gameLeftNormal}},
    {B, L, LB,
     {&QuadrantPieces::gameInsideLeftBottomCorner, &QuadrantPieces::gameLeftBottomHalf, kNone,
      &QuadrantPieces::gameOutSideLeftBottomCorner, kNone}},
    {T, R, RT,
     {&QuadrantPieces::gameInsideRightTopCorner, &QuadrantPieces::gameRightTopHalf, &QuadrantPieces::gameTopLeftHalf,
      &QuadrantPieces::gameOutSideRightTopCorner, kNone}},
    {B, R, RB,
     {&QuadrantPieces::gameInsideRightBottomCorner, &QuadrantPieces::gameRightBottomHalf,
      &QuadrantPieces::gameBottomLeftHalf, &QuadrantPieces::gameOutSideRightBottomCorner, kNone}},
};

// Cells the reduced table leaves empty: (quadrant, column).
constexpr bool Reduced(int quadrant, int column) {
    // These are gameLeftBottomHalf (B alone), gameTopLeftHalf (R alone) and gameRightBottomHalf (B
    // alone). Reordering kQuadrants or a row's sides would drop other pieces instead.
    return (quadrant == 1 && column == 1) || (quadrant == 2 && column == 2) || (quadrant == 3 && column == 1);
}

void Plain(engine::GameObject* go, bool on) { SetActive(go, on); }

// A shown piece ignores sprite masks, while a hidden one is set back to being visible inside a
// mask. With zeroOrderWhenOff a hidden piece also loses its sorting order; a shown piece keeps the
// order it has.
void SwitchMasked(engine::GameObject* go, bool on, bool zeroOrderWhenOff) {
    SetActive(go, on);
    if (auto* r = SpriteRendererOf(go)) {
        r->maskInteraction = on ? engine::SpriteMaskInteraction::None : engine::SpriteMaskInteraction::VisibleInsideMask;
        if (!on && zeroOrderWhenOff) r->sortingOrder = 0;
    }
}

}  // namespace

// ApplyChosen touches just the objects listed here, so a piece left out would keep its earlier
// active state when the mask changes.
std::array<engine::GameObject*, 17> QuadrantPieces::all() const {
    return {gameLeftNormal,           gameLeftBottomHalf,         gameLeftTopHalf,
            gameRightBottomHalf,      gameRightTopHalf,           gameTopLeftHalf,
            gameTopRightHalf,         gameBottomLeftHalf,         gameBottomRightHalf,
            gameOutSideLeftTopCorner, gameOutSideRightTopCorner,  gameOutSideLeftBottomCorner,
            gameOutSideRightBottomCorner, gameInsideLeftTopCorner, gameInsideRightTopCorner,
            gameInsideLeftBottomCorner,   gameInsideRightBottomCorner};
}

namespace {

// The column each quadrant shows for a mask of the eight side and corner bits
// (-1: none), for the full and the reduced table.
struct ColumnTable {
    // Indexed by table (0 full, 1 reduced), then mask bits, then quadrant. The type must be signed
    // to hold -1.
    int8_t columns[2][256][4];
};

constexpr ColumnTable MakeColumnTable() {
    ColumnTable t{};
    for (int reduced = 0; reduced < 2; ++reduced)
        for (int bits = 0; bits < 256; ++bits) {
            // The lowest mask bit belongs to no quadrant, so the index is the mask without it:
            // index 5 stands for mask 10. chosen() shifts the other way, and the two shifts must
            // stay in step.
            const int32_t mask = bits << 1;
            for (int q = 0; q < 4; ++q) {
                const Quadrant& quad = kQuadrants[q];
                const bool first = (mask & quad.first) != 0, second = (mask & quad.second) != 0,
                           diagonal = (mask & quad.diagonal) != 0;
                int column = -1;
                // The diagonal is not looked at here: LT alone gives the left-top quadrant the
                // same inside corner as an empty mask.
                if (!first && !second)
                    column = 0;
                else if (first && !second && !diagonal)
                    column = 1;
                else if (!first && second && !diagonal)
                    column = 2;
                else if (first && second)
                    column = diagonal ? 4 : 3;
                // A side with the diagonal but without the other side shows nothing.
                if (column >= 0 && reduced != 0 && Reduced(q, column)) column = -1;
                t.columns[reduced][bits][q] = static_cast<int8_t>(column);
            }
        }
    return t;
}

// Tiles switch their pieces on every data change: the columns are read, not worked out.
constexpr ColumnTable kColumnTable = MakeColumnTable();

}  // namespace

// Example for T | L with the full table: left-top has both sides (column 3,
// gameOutSideLeftTopCorner), left-bottom has L alone (column 2, no piece), right-top has T alone
// (column 1, gameRightTopHalf), right-bottom has neither (column 0, gameInsideRightBottomCorner).
std::array<engine::GameObject*, 4> QuadrantPieces::chosen(int32_t mask, bool reduced) const {
    // Only the eight bits of the quadrants decide.
    const int8_t* columns = kColumnTable.columns[reduced ? 1 : 0][(mask >> 1) & 0xff];
    std::array<engine::GameObject*, 4> out{};
    for (int q = 0; q < 4; ++q) {
        const int column = columns[q];
        if (column < 0) continue;
        auto member = kQuadrants[q].pieces[column];
        // Reading through a null pointer to member is undefined, so kNone has to be caught before
        // the access.
        if (member != nullptr) out[static_cast<size_t>(q)] = this->*member;
    }
    return out;
}

// --- water and picnic blanket ---

void WaterItemViewCom::switchPiece(engine::GameObject* go, bool on) { SwitchMasked(go, on, false); }

void WaterItemViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("WaterItemViewCom");
    initAround(aroundUsedCells);
}

// Every piece is set once to its final state.
template <class F>
static void ApplyChosen(const QuadrantPieces& p, int32_t mask, bool reduced, F&& switchPiece) {
    const auto chosen = p.chosen(mask, reduced);
    for (engine::GameObject* go : p.all()) {
        if (go == nullptr) continue;
        bool on = false;
        // Objects are compared, not fields, so one object held by two fields gets the same state
        // on both visits. Null entries in chosen cannot match, as go is not null here.
        for (engine::GameObject* c : chosen) on = on || c == go;
        switchPiece(go, on);
    }
}

void WaterItemViewCom::initAround(AroundDir aroundDir) {
    aroundDirs = aroundDir;
    // Goes through the virtual switchPiece, so a subclass can change how a piece is switched
    // without touching the choice of pieces.
    ApplyChosen(*this, static_cast<int32_t>(aroundDir), false, [this](engine::GameObject* go, bool on) { switchPiece(go, on); });
}

void PicnicBlanketMapViewCom::initAround(AroundDir aroundDir, int32_t r, int32_t c) {
    ViewComUsage::Report("PicnicBlanketMapViewCom");
    row = r, col = c;
    aroundDirs = aroundDir;
    // Hidden pieces get sorting order 0 at each call, so an order given to a piece while it is
    // hidden does not outlast the next call.
    ApplyChosen(*this, static_cast<int32_t>(aroundDir), false, [](engine::GameObject* go, bool on) { SwitchMasked(go, on, true); });
}

// --- soil and tip line ---

void SoilViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("SoilViewCom");
    aroundDirs = aroundUsedCells;
    ApplyChosen(*this, static_cast<int32_t>(aroundUsedCells), true, Plain);
}

void TipLineViewCom::initAround(AroundDir aroundDir) {
    ViewComUsage::Report("TipLineViewCom");
    aroundDirs = aroundDir;
    const int32_t m = static_cast<int32_t>(aroundDir);
    // An edge effect shows where the line has no neighbour on that side. The four edges depend on
    // one bit each and are independent of the quadrant pieces set below.
    Plain(gameTopEffect, (m & T) == 0);
    Plain(gameLeftEffect, (m & L) == 0);
    Plain(gameRightEffect, (m & R) == 0);
    Plain(gameBottomEffect, (m & B) == 0);
    // The tip line has no full piece: gameLeftNormal stays unset on its templates.
    ApplyChosen(*this, m, true, Plain);
}

void TipLineViewCom::PlayAni() {
    if (currentAnimation == nullptr) return;
    SetActive(currentAnimation->gameObject(), true);
    currentAnimation->Play("effect_GuideBombShow");
}

void TipLineViewCom::PlayHideAni() {
    if (currentAnimation == nullptr) return;
    // The object is switched on for the hiding clip too, and nothing here switches it off
    // afterwards.
    SetActive(currentAnimation->gameObject(), true);
    currentAnimation->Play("effect_GuideBombHide");
}

// --- roof ---

void RoofViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("RoofViewCom");
    initAround(aroundUsedCells);
}

// Both steps read T; the left one adds L and LT, the right one R and RT. The bottom bits have no
// effect.
void RoofViewCom::initAround(AroundDir aroundDir) {
    aroundDirs = aroundDir;
    const int32_t m = static_cast<int32_t>(aroundDir);
    const bool t = (m & T) != 0, l = (m & L) != 0, r = (m & R) != 0, lt = (m & LT) != 0, rt = (m & RT) != 0;
    // Left-top step.
    if (!t && !l) {
        ShowSprite(roof1_1, roofTopLeftSprite2);
        SetActive(topLeftSide, false), SetActive(topLeftCorner, true), SetActive(leftSide1, false), SetActive(leftSide2, true);
    } else if (t && !l) {
        SetActive(topLeftSide, false), SetActive(topLeftCorner, false), SetActive(leftSide1, true), SetActive(leftSide2, true);
    } else if (!t && l) {
        // With LT set as well, roof1_1 keeps the sprite it already had, so the result then depends
        // on earlier calls. The two branches with T leave the sprite alone in the same way.
        if (!lt) ShowSprite(roof1_1, roofTopLeftSprite1);
        SetActive(topLeftSide, true), SetActive(topLeftCorner, false), SetActive(leftSide1, false), SetActive(leftSide2, false);
    } else {
        SetActive(topLeftSide, false), SetActive(topLeftCorner, false), SetActive(leftSide1, false), SetActive(leftSide2, false);
    }
    // Right-top step, last; roof1 shows without Top, roof2 with it.
    SetActive(roof1, !t);
    SetActive(roof2, t);
    if (!t && !r) {
        ShowSprite(roof1_2, roofRightLeftSprite2);
        SetActive(topRightSide, false), SetActive(topRightCorner, true), SetActive(rightSide1, false), SetActive(rightSide2, true);
    } else if (t && !r) {
        SetActive(topRightSide, false), SetActive(topRightCorner, false), SetActive(rightSide1, true), SetActive(rightSide2, true);
    } else if (!t && r) {
        if (!rt) ShowSprite(roof1_2, roofRightLeftSprite1);
        SetActive(topRightSide, true), SetActive(topRightCorner, false), SetActive(rightSide1, false), SetActive(rightSide2, false);
    } else {
        SetActive(topRightSide, false), SetActive(topRightCorner, false), SetActive(rightSide1, false), SetActive(rightSide2, false);
    }
}

}  // namespace Core
