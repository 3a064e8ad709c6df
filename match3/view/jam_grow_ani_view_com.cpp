/*
 * Dresses the jam growth views according to which neighbouring cells are in use, given as a mask
 * of sides and diagonals. The first component picks a table row from the sides, takes its clip
 * name and turn, then runs the row's operations on named pieces, with the diagonals deciding the
 * corners. The rich variant reaches its sprites, turn and clip through a chain of conditions, and
 * the last view switches ready-made pieces. The components store clip names for a caller to use
 * and play nothing here. Objects are reused, so each set-up has to overwrite or reset what the
 * last one left.
 */
#include "match3/view/jam_grow_ani_view_com.h"

#include <string>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/dir_utility.h"

namespace Core {

namespace {

using namespace AroundBits;
// Numbers the piece lists; list() maps an id to its member. The id also decides which sprite list
// a Sprite operation searches.
enum ListId : int32_t { SM, H1, H2, CC, NO, NM, CO, CN };

// One step of a row. name is the piece to look up in the list and sprite the art to give it; both
// are null for the two whole-list kinds. bits are the cells the conditional kinds test.
struct Op {
    enum Kind { Sprite, HideList, ShowList, Always, IfHas, IfNot, IfBoth, SpriteIfNot } kind;
    int32_t list;
    const char* name;
    const char* sprite;
    int32_t bits;
};
// Short makers that keep the rows below readable. Conditional ones take the cell bit first, then
// the list and the piece name.
constexpr Op S(int32_t l, const char* n, const char* s) { return {Op::Sprite, l, n, s, 0}; }
constexpr Op HL(int32_t l) { return {Op::HideList, l, nullptr, nullptr, 0}; }
constexpr Op SL(int32_t l) { return {Op::ShowList, l, nullptr, nullptr, 0}; }
constexpr Op A(int32_t l, const char* n) { return {Op::Always, l, n, nullptr, 0}; }
constexpr Op H(int32_t bit, int32_t l, const char* n) { return {Op::IfHas, l, n, nullptr, bit}; }
constexpr Op N(int32_t bit, int32_t l, const char* n) { return {Op::IfNot, l, n, nullptr, bit}; }
constexpr Op B2(int32_t bits, int32_t l, const char* n) { return {Op::IfBoth, l, n, nullptr, bits}; }
constexpr Op SN(int32_t bit, int32_t l, const char* n, const char* s) { return {Op::SpriteIfNot, l, n, s, bit}; }

// What one set of sides needs: the clip, its turn in degrees about z, and the operations, which
// run in the order written.
struct GrowRow {
    const char* clip;
    float turn;
    std::vector<Op> ops;
};

// Corner switches shared by the one-side rows: Corner, Coner_normal and normalmask pieces under a bit.
#define TRIO(bit, c, cn, nm) H(bit, CO, c), H(bit, CN, cn), H(bit, NM, nm)

// The rows are built once, on the first call, and live until the program ends, so the returned
// reference may be kept. The four one-side rows share the clip "Up", turned by 0, 90, 180 and -90
// for bottom, right, top and left.
const GrowRow& RowFor(int32_t key) {
    // The hides must come before the conditional pieces, or they would switch them off again. They
    // are needed because the row names only some corners. With LB set, Corner01, Coner_normal01
    // and normalmask03 come on; with LT set, only Corner06.
    static const GrowRow kBottom{"Up", 0, {S(SM, "small01", "jam__3"), S(SM, "small02", "jam__1"), S(H1, "half01", "jam__4"),
                                           S(H1, "half02", "jam__8"), HL(CO), HL(CN), HL(NM), H(LT, CO, "Corner06"),
                                           H(RT, CO, "Corner05"), TRIO(LB, "Corner01", "Coner_normal01", "normalmask03"),
                                           TRIO(RB, "Corner02", "Coner_normal02", "normalmask04")}};
    // The bottom row after a quarter turn. Jam sprite numbers drop by two, wrapping round 8:
    // small01 goes from 3 to 1 and small02 from 1 to 7. Cells turn along: what LB switched there,
    // RB switches here. Keep the turned rows in step when changing one.
    static const GrowRow kRight{"Up", 90, {S(SM, "small01", "jam__1"), S(SM, "small02", "jam__7"), S(H1, "half01", "jam__2"),
                                           S(H1, "half02", "jam__6"), HL(CO), HL(CN), HL(NM), H(LT, CO, "Corner05"),
                                           TRIO(RT, "Corner02", "Coner_normal02", "normalmask04"), H(LB, CO, "Corner06"),
                                           TRIO(RB, "Corner01", "Coner_normal01", "normalmask03")}};
    static const GrowRow kTop{"Up", 180, {S(SM, "small01", "jam__7"), S(SM, "small02", "jam__5"), S(H1, "half01", "jam__8"),
                                          S(H1, "half02", "jam__4"), HL(CO), HL(CN), HL(NM),
                                          TRIO(LT, "Corner02", "Coner_normal02", "normalmask04"),
                                          TRIO(RT, "Corner01", "Coner_normal01", "normalmask03"), H(LB, CO, "Corner05"),
                                          H(RB, CO, "Corner06")}};
    static const GrowRow kLeft{"Up", -90, {S(SM, "small01", "jam__5"), S(SM, "small02", "jam__3"), S(H1, "half01", "jam__6"),
                                           S(H1, "half02", "jam__2"), HL(CO), HL(CN), HL(NM),
                                           TRIO(LT, "Corner01", "Coner_normal01", "normalmask03"), H(RT, CO, "Corner06"),
                                           TRIO(LB, "Corner02", "Coner_normal02", "normalmask04"), H(RB, CO, "Corner05")}};
    // Sides on both ends, so both half lists are dressed. Every diagonal has its own mask, corner
    // and normal piece, hidden first and then shown by its bit.
    static const GrowRow kLeftRight{
        "Middle", 0, {S(SM, "small01", "jam__3"), S(SM, "small02", "jam__1"), S(SM, "small03", "jam__5"), S(SM, "small04", "jam__7"),
                      S(H1, "half01", "jam__6"), S(H1, "half02", "jam__2"), S(H2, "half01", "jam__6"), S(H2, "half02", "jam__2"),
                      HL(NO), HL(CC), HL(NM), HL(CO), HL(CN), H(LT, NM, "normalmask03"), H(LT, CO, "Corner04"),
                      H(LT, CN, "Coner_normal01"), H(RT, NM, "normalmask02"), H(RT, CO, "Corner01"), H(RT, CN, "Coner_normal03"),
                      H(LB, NM, "normalmask04"), H(LB, CO, "Corner03"), H(LB, CN, "Coner_normal02"), H(RB, NM, "normalmask01"),
                      H(RB, CO, "Corner02"), H(RB, CN, "Coner_normal04")}};
    // The left and right row after a quarter turn: the pieces LT switches there, LB switches here,
    // and half01 goes from jam__6 to jam__4.
    static const GrowRow kTopBottom{
        "Middle", 90, {S(SM, "small01", "jam__1"), S(SM, "small02", "jam__7"), S(SM, "small03", "jam__3"), S(SM, "small04", "jam__5"),
                       S(H1, "half01", "jam__4"), S(H1, "half02", "jam__8"), S(H2, "half01", "jam__4"), S(H2, "half02", "jam__8"),
                       HL(NO), HL(CC), HL(NM), HL(CO), HL(CN), H(LT, NM, "normalmask02"), H(LT, CO, "Corner01"),
                       H(LT, CN, "Coner_normal03"), H(RT, NM, "normalmask01"), H(RT, CO, "Corner02"), H(RT, CN, "Coner_normal04"),
                       H(LB, NM, "normalmask03"), H(LB, CO, "Corner04"), H(LB, CN, "Coner_normal01"), H(RB, NM, "normalmask04"),
                       H(RB, CO, "Corner03"), H(RB, CN, "Coner_normal02")}};
    // In the four two-side corner rows the diagonal between the two sides, LB here, chooses the
    // middle: in use, it shows normal01 and normal02; free, it shows center_corner02. The far
    // corner piece here needs both RT and LB.
    static const GrowRow kBottomLeft{
        "UpRight", 0, {S(SM, "small01", "jam__3"), S(SM, "small02", "jam__3"), S(H1, "half01", "jam__4"), S(H1, "half02", "jam__2"),
                       S(CC, "center_corner01", "center_corner_RightUp"), S(CC, "center_corner02", "center_corner_LeftDown"),
                       TRIO(LT, "Corner01", "Coner_normal01", "normalmask03"), B2(RT | LB, CO, "Corner05"),
                       N(LB, CC, "center_corner02"), H(LB, NO, "normal01"), H(LB, NO, "normal02"),
                       TRIO(RB, "Corner02", "Coner_normal02", "normalmask04")}};
    static const GrowRow kTopRight{
        "UpRight", 180, {S(SM, "small01", "jam__7"), S(SM, "small02", "jam__7"), S(H1, "half01", "jam__8"), S(H1, "half02", "jam__6"),
                         S(CC, "center_corner01", "center_corner_LeftDown"), S(CC, "center_corner02", "center_corner_LeftDown"),
                         TRIO(LT, "Corner02", "Coner_normal02", "normalmask04"), N(RT, CC, "center_corner02"),
                         H(RT, NO, "normal01"), H(RT, NO, "normal02"), H(LB, CO, "Corner05"),
                         TRIO(RB, "Corner01", "Coner_normal01", "normalmask03")}};
    // Shares the clip "UpLeft" with the bottom and right row, which is this shape turned by 180
    // degrees. LT is the diagonal between its two sides.
    static const GrowRow kTopLeft{
        "UpLeft", -90, {S(SM, "small01", "jam__5"), S(SM, "small02", "jam__5"), S(H1, "half01", "jam__6"), S(H1, "half02", "jam__4"),
                        S(CC, "center_corner01", "center_corner_RightDown"), S(CC, "center_corner02", "center_corner_LeftUp"),
                        N(LT, CC, "center_corner02"), H(LT, NO, "normal01"), H(LT, NO, "normal02"),
                        TRIO(RT, "Corner01", "Coner_normal01", "normalmask03"),
                        TRIO(LB, "Corner02", "Coner_normal02", "normalmask04"), H(RB, CO, "Corner05")}};
    static const GrowRow kBottomRight{
        "UpLeft", 90, {S(SM, "small01", "jam__1"), S(SM, "small02", "jam__1"), S(H1, "half01", "jam__2"), S(H1, "half02", "jam__8"),
                       S(CC, "center_corner01", "center_corner_LeftUp"), S(CC, "center_corner02", "center_corner_RightDown"),
                       H(LT, CO, "Corner05"), TRIO(RT, "Corner02", "Coner_normal02", "normalmask04"),
                       TRIO(LB, "Corner01", "Coner_normal01", "normalmask03"), N(RB, CC, "center_corner02"),
                       H(RB, NO, "normal01"), H(RB, NO, "normal02")}};
// In the three-side rows the two pieces of the first half list and one of the second all use the
// same sprite.
#define CONCAVE_HALVES(s) S(H1, "half01", s), S(H1, "half02", s), S(H2, "half01", s)
// Pieces a three-side row shows whatever the diagonals are. They must be switched on explicitly
// because another row may have hidden them.
#define ALWAYS_FIVE A(CC, "center_corner01"), A(CC, "center_corner02"), A(NM, "normalmask01"), A(NM, "normalmask02"), A(NM, "normalmask03")
    // No whole-list hides here: each mask, corner and centre piece the row names is switched on
    // its own. LT and RT bring in outer pieces, while LB and RB, lying between present sides, take
    // away a centre corner.
    static const GrowRow kUpOpen{
        "concave_updown", 0, {S(SM, "small01", "jam__3"), S(SM, "small02", "jam__1"), CONCAVE_HALVES("jam__2"),
                              S(CC, "center_corner01", "center_corner_RightUp"), S(CC, "center_corner02", "center_corner_LeftUp"),
                              S(CC, "center_corner03", "center_corner_RightDown"), S(CC, "center_corner04", "center_corner_LeftDown"),
                              ALWAYS_FIVE, H(LT, NM, "normalmask05"), H(LT, CO, "Corner01"), H(LT, CN, "Coner_normal02"),
                              H(RT, NM, "normalmask04"), H(RT, CO, "Corner02"), H(RT, CN, "Coner_normal01"),
                              N(LB, CC, "center_corner04"), N(RB, CC, "center_corner03")}};
    static const GrowRow kDownOpen{
        "concave_updown", 180, {S(SM, "small01", "jam__7"), S(SM, "small02", "jam__5"), CONCAVE_HALVES("jam__6"),
                                S(CC, "center_corner01", "center_corner_LeftDown"), S(CC, "center_corner02", "center_corner_RightDown"),
                                S(CC, "center_corner03", "center_corner_LeftUp"), S(CC, "center_corner04", "center_corner_RightUp"),
                                ALWAYS_FIVE, N(LT, CC, "center_corner03"), N(RT, CC, "center_corner04"),
                                H(LB, NM, "normalmask04"), H(LB, CO, "Corner02"), H(LB, CN, "Coner_normal01"),
                                H(RB, NM, "normalmask05"), H(RB, CO, "Corner01"), H(RB, CN, "Coner_normal02")}};
    static const GrowRow kRightOpen{
        "concave_leftright", -90, {S(SM, "small01", "jam__5"), S(SM, "small02", "jam__3"), CONCAVE_HALVES("jam__4"),
                                   S(CC, "center_corner01", "center_corner_RightDown"), S(CC, "center_corner02", "center_corner_RightUp"),
                                   S(CC, "center_corner03", "center_corner_LeftDown"), S(CC, "center_corner04", "center_corner_LeftUp"),
                                   ALWAYS_FIVE, N(LT, CC, "center_corner04"), H(RT, NM, "normalmask05"), H(RT, CO, "Corner01"),
                                   H(RT, CN, "Coner_normal02"), N(LB, CC, "center_corner03"), H(RB, NM, "normalmask04"),
                                   H(RB, CO, "Corner02"), H(RB, CN, "Coner_normal01")}};
    static const GrowRow kLeftOpen{
        "concave_leftright", 90, {S(SM, "small01", "jam__1"), S(SM, "small02", "jam__7"), CONCAVE_HALVES("jam__8"),
                                  S(CC, "center_corner01", "center_corner_LeftUp"), S(CC, "center_corner02", "center_corner_LeftDown"),
                                  S(CC, "center_corner03", "center_corner_RightUp"), S(CC, "center_corner04", "center_corner_RightDown"),
                                  ALWAYS_FIVE, H(LT, NM, "normalmask04"), H(LT, CO, "Corner02"), H(LT, CN, "Coner_normal01"),
                                  N(RT, CC, "center_corner03"), H(LB, NM, "normalmask05"), H(LB, CO, "Corner01"),
                                  H(LB, CN, "Coner_normal02"), N(RB, CC, "center_corner04")}};
    // With all four sides present no turn is needed. The first four centre corners always show.
    // For each diagonal one of two pieces shows: with LT set, normal02; with LT clear,
    // center_corner06 with its sprite. The small, half, mask and corner lists are not touched.
    static const GrowRow kCenter{
        "Center", 0, {HL(CC), SL(NO), S(CC, "center_corner01", "center_corner_RightUp"), A(CC, "center_corner01"),
                      S(CC, "center_corner02", "center_corner_LeftDown"), A(CC, "center_corner02"),
                      S(CC, "center_corner03", "center_corner_RightDown"), A(CC, "center_corner03"),
                      S(CC, "center_corner04", "center_corner_LeftUp"), A(CC, "center_corner04"),
                      SN(LT, CC, "center_corner06", "center_corner_LeftUp"), H(LT, NO, "normal02"),
                      SN(RT, CC, "center_corner08", "center_corner_RightUp"), H(RT, NO, "normal01"),
                      SN(LB, CC, "center_corner05", "center_corner_LeftDown"), H(LB, NO, "normal04"),
                      SN(RB, CC, "center_corner07", "center_corner_RightDown"), H(RB, NO, "normal03")}};
#undef TRIO
#undef CONCAVE_HALVES
#undef ALWAYS_FIVE
    switch (key) {
        // The key initAround pairs with FourDir.
        case 30: return kCenter;
        case B | L | R: return kUpOpen;
        case T | L | R: return kDownOpen;
        case T | B | R: return kLeftOpen;
        case T | B | L: return kRightOpen;
        case L | R: return kLeftRight;
        case T | B: return kTopBottom;
        case T | L: return kTopLeft;
        case T | R: return kTopRight;
        case B | L: return kBottomLeft;
        case B | R: return kBottomRight;
        case T: return kTop;
        case L: return kLeft;
        case B: return kBottom;
        // Serves the single right side, the one key of initAround that has no case of its own.
        default: return kRight;
    }
}

}  // namespace

// Returns the member itself, not a copy. An unknown id gives null, and initAround then skips the
// operation.
std::vector<engine::GameObject*>* JamGrowAniViewCom::list(int32_t id) {
    switch (id) {
        case SM: return &smallObjectList;
        case H1: return &half1ObjectList;
        case H2: return &half2ObjectList;
        case CC: return &centerCornerList;
        case NO: return &normalObjectList;
        case NM: return &normalMaskObjectList;
        case CO: return &cornerObjectList;
        case CN: return &cornerNormalObjectList;
        default: return nullptr;
    }
}

void JamGrowAniViewCom::setGOListActive(const std::vector<engine::GameObject*>& l, bool active) {
    for (engine::GameObject* go : l) SetActive(go, active);
}

// The first match wins, so names have to be unique within a list. Null entries are passed over.
engine::GameObject* JamGrowAniViewCom::getObjectByName(const std::vector<engine::GameObject*>& l, std::string_view name) {
    for (engine::GameObject* go : l)
        if (go != nullptr && go->name() == name) return go;
    return nullptr;
}

SpritePtr JamGrowAniViewCom::getSpriteByName(const SpriteList& l, std::string_view name) {
    for (const SpritePtr& s : l)
        if (s && s->name() == name) return s;
    return nullptr;
}

// The turn is applied even when the object has no sprite renderer.
void JamGrowAniViewCom::setObjectSprite(engine::GameObject* go, const SpritePtr& sprite, float r) {
    if (go == nullptr) return;
    if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) sr->sprite = sprite;
    go->transform()->SetLocalEulerAngles({0, 0, r});
}

// Clears the stored result only; pieces keep their state until the next initAround dresses them.
void JamGrowAniViewCom::reuse() {
    aniName.clear();
    aroundDir = AroundDir::None;
    rotation = 0;
}

void JamGrowAniViewCom::initAround(engine::GameObject* aniGo, AroundDir mask) {
    ViewComUsage::Report("JamGrowAniViewCom");
    aroundDir = mask;
    rotation = 0;
    const int32_t m = static_cast<int32_t>(mask);
    // True when every bit of the flag is in the mask. Extra bits do not matter, so Top with Left
    // also matches plain Top.
    auto present = [m](AroundDir flag) { return (m & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag); };
    // The first case wholly present; with the default masks each set of sides picks one row.
    const AroundDir cases[] = {AroundDir::FourDir, halfCenterToUpFlag, halfCenterToBottomFlag, halfCenterToLeftFlag,
                               halfCenterToRightFlag, leftRightFlag, topBottomFlag, leftTopFlag, rightTopFlag,
                               leftBottomFlag, rightBottomFlag, AroundDir::Top, AroundDir::Left, AroundDir::Bottom,
                               AroundDir::Right};
    // Runs parallel to cases: entry i is the row for case i, so both must be edited together.
    // Larger sets stand before the smaller ones they contain; with bottom, left and right present,
    // the plain left and right case would match too but comes later.
    const int32_t rowKeys[] = {30, B | L | R, T | L | R, T | B | R, T | B | L, L | R, T | B, T | L, T | R, B | L, B | R, T, L, B, R};
    int32_t key = -1;
    for (size_t i = 0; i < std::size(cases) && key < 0; ++i)
        if (static_cast<int32_t>(cases[i]) != 0 && present(cases[i])) key = rowKeys[i];
    // By now only aroundDir and rotation have been written; aniName and the pieces stay as they
    // were.
    if (key < 0) return;  // no side present
    const GrowRow& row = RowFor(key);
    aniName = row.clip;
    rotation = row.turn;
    // Turns the whole animation; pieces are turned back one by one below.
    if (aniGo != nullptr) aniGo->transform()->SetLocalEulerAngles({0, 0, rotation});
    // Used as "return fail(...)", which ends the set-up at the first missing name. Operations
    // already run stay applied, and aniName and rotation are already set.
    auto fail = [](const char* what) {
        Match3LogBridge::LogError(std::string("JamGrowAniViewCom 缺少: ") + what);
    };
    for (const Op& op : row.ops) {
        std::vector<engine::GameObject*>* l = list(op.list);
        if (l == nullptr) continue;
        if (op.kind == Op::HideList || op.kind == Op::ShowList) {
            setGOListActive(*l, op.kind == Op::ShowList);
            continue;
        }
        engine::GameObject* go = getObjectByName(*l, op.name);
        // The lookup comes before the condition, so a piece has to exist even when its cell bit
        // would leave it hidden.
        if (go == nullptr) return fail(op.name);
        // With two bits both must be set, which is why IfHas and IfBoth can share a branch.
        const bool has = (m & op.bits) == op.bits;
        switch (op.kind) {
            case Op::Sprite:
            case Op::SpriteIfNot: {
                // The cell is in use, so the piece is hidden and its sprite is not looked up.
                if (op.kind == Op::SpriteIfNot && has) {
                    go->SetActive(false);
                    break;
                }
                // Only small and centre pieces have sprite lists of their own; the remaining ids
                // fall to the half sprites.
                const SpriteList& sprites = op.list == SM ? smallSprites : (op.list == CC ? centerCornerSprites : halfSprites);
                SpritePtr s = getSpriteByName(sprites, op.sprite);
                if (!s) return fail(op.sprite);
                // The opposite turn cancels that of aniGo for pieces beneath it: at 90 the piece
                // gets -90 and its art stays upright. That is why the rows name a different sprite
                // for each direction instead of relying on the turn.
                setObjectSprite(go, s, -rotation);
                // A plain Sprite operation changes art and angle and does not switch the object
                // on; this kind does.
                if (op.kind == Op::SpriteIfNot) go->SetActive(true);
                break;
            }
            case Op::Always: go->SetActive(true); break;
            case Op::IfHas:
            case Op::IfBoth: go->SetActive(has); break;
            case Op::IfNot: go->SetActive(!has); break;
            default: break;
        }
    }
}

// --- rich jam ---

void RichJamGrowAniViewCom::ResetRotation() {
    _rotation = 0;
    if (richJamAni != nullptr) richJamAni->SetLocalEulerAngles({0, 0, 0});
}

// Reads _aroundDir, so InitAround has to store the mask first. Only the bits of the four sides
// count here, not the diagonals.
void RichJamGrowAniViewCom::Init4Direction() {
    const int32_t m = static_cast<int32_t>(_aroundDir);
    for (auto [r, bit] : {std::pair{left, L}, std::pair{right, R}, std::pair{top, T}, std::pair{bottom, B}})
        if (r != nullptr) r->gameObject()->SetActive((m & bit) != 0);
}

void RichJamGrowAniViewCom::SetRotation(int32_t degrees) {
    // Skips the write when nothing changes, which relies on _rotation matching the transform.
    if (degrees == _rotation) return;
    _rotation = degrees;
    if (richJamAni != nullptr) richJamAni->SetLocalEulerAngles({0, 0, static_cast<float>(degrees)});
}

// Takes one side at a time; a combined or empty side selects no renderer and does nothing. The
// enum's value is the index in coverSprite, so that has to hold an entry for it.
void RichJamGrowAniViewCom::SetConnerSprite(AroundDir side, SpriteConner which) {
    engine::SpriteRenderer* r = side == AroundDir::Top      ? top
                                : side == AroundDir::Bottom ? bottom
                                : side == AroundDir::Left   ? left
                                : side == AroundDir::Right  ? right
                                                            : nullptr;
    if (r != nullptr) r->sprite = coverSprite[static_cast<size_t>(which)];
}

void RichJamGrowAniViewCom::Reuse() {
    _aroundDir = AroundDir::None;
    _rotation = 0;
    animatorName_.clear();
}

// Tests the side sets from four down to two, because a larger set also contains the smaller ones.
// With two or three sides the mask alone fixes sprites and clip; dstDir matters only for all four
// sides and in the last branch.
void RichJamGrowAniViewCom::InitAround(AroundDir aroundDir, AroundDir dstDir) {
    ViewComUsage::Report("RichJamGrowAniViewCom");
    ResetRotation();
    _aroundDir = aroundDir;
    _dstDir = dstDir;
    Init4Direction();
    const int32_t m = static_cast<int32_t>(aroundDir);
    auto present = [m](AroundDir flag) { return (m & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag); };
    using SC = SpriteConner;
    using D = AroundDir;
    // Applies one branch's outcome in full: sprites for the present sides, the turn and the clip
    // name.
    auto set = [this](std::initializer_list<std::pair<D, SC>> sprites, int32_t turn, const char* clip) {
        for (auto [side, which] : sprites) SetConnerSprite(side, which);
        SetRotation(turn);
        animatorName_ = clip;
    };
    if (present(D::FourDir)) {
        for (auto [side, which] : {std::pair{D::Bottom, SC::UpConner}, std::pair{D::Top, SC::DownConner},
                                   std::pair{D::Right, SC::LeftConner}, std::pair{D::Left, SC::RightConner}})
            SetConnerSprite(side, which);
        // The only turn that is not 0. Growing to the top or the bottom shares one clip, so top is
        // the same clip turned by 180. A dstDir that is not a single side leaves the clip name
        // unchanged.
        if (dstDir == D::Top) SetRotation(180);
        if (dstDir == D::Bottom || dstDir == D::Left || dstDir == D::Right) SetRotation(0);
        if (dstDir == D::Top || dstDir == D::Bottom) animatorName_ = "RichJam_CenterUpDown";
        if (dstDir == D::Left || dstDir == D::Right) animatorName_ = "RichJam_CenterLeftRight";
    } else if (present(halfCenterToUpFlag)) {
        set({{D::Bottom, SC::UpConner}, {D::Right, SC::RightConner}, {D::Left, SC::Right}}, 0, "RichJam_Up");
    } else if (present(halfCenterToBottomFlag)) {
        set({{D::Top, SC::DownConner}, {D::Right, SC::Left}, {D::Left, SC::Right}}, 0, "RichJam_Down");
    } else if (present(halfCenterToLeftFlag)) {
        set({{D::Top, SC::Down}, {D::Right, SC::LeftConner}, {D::Bottom, SC::Up}}, 0, "RichJam_Left");
    } else if (present(halfCenterToRightFlag)) {
        set({{D::Top, SC::Down}, {D::Left, SC::RightConner}, {D::Bottom, SC::Up}}, 0, "RichJam_Right");
    } else if (present(leftRightFlag)) {
        set({{D::Right, SC::Left}, {D::Left, SC::Right}}, 0, "RichJam_CenterLeftRight");
    } else if (present(topBottomFlag)) {
        set({{D::Top, SC::Down}, {D::Bottom, SC::Up}}, 0, "RichJam_CenterUpDown");
    } else if (present(leftTopFlag)) {
        set({{D::Top, SC::Down}, {D::Left, SC::Right}}, 0, "RichJam_RightDown");
    } else if (present(rightTopFlag)) {
        set({{D::Top, SC::Down}, {D::Right, SC::Left}}, 0, "RichJam_LeftDown");
    } else if (present(leftBottomFlag)) {
        set({{D::Bottom, SC::Up}, {D::Left, SC::Right}}, 0, "RichJam_RightUp");
    } else if (present(rightBottomFlag)) {
        set({{D::Bottom, SC::Up}, {D::Right, SC::Left}}, 0, "RichJam_LeftUp");
    } else {
        // One side or none: all four sprites are set, since Init4Direction has already hidden the
        // absent sides. The clip follows dstDir, so a jam at the bottom growing to the top gets
        // "RichJam_Up".
        for (auto [side, which] : {std::pair{D::Bottom, SC::Up}, std::pair{D::Top, SC::Down}, std::pair{D::Right, SC::Right},
                                   std::pair{D::Left, SC::Left}})
            SetConnerSprite(side, which);
        const char* clip = dstDir == D::Top      ? "RichJam_Up"
                           : dstDir == D::Bottom ? "RichJam_Down"
                           : dstDir == D::Left   ? "RichJam_Left"
                           : dstDir == D::Right  ? "RichJam_Right"
                                                 : nullptr;
        // Without a single-side dstDir the clip name keeps its earlier value.
        if (clip != nullptr) {
            SetRotation(0);
            animatorName_ = clip;
        }
    }
}

// --- corner and edge switches ---

void JamGrowCornerViewCom::setCornerListActive(const std::vector<engine::GameObject*>& l, bool active) {
    for (engine::GameObject* go : l) SetActive(go, active);
}

void JamGrowCornerViewCom::setCornerActive(int32_t index, bool active) {
    // The order fixes what index means: 0 left top, 1 right top, 2 left bottom, 3 right bottom.
    // Other indices are ignored.
    const std::vector<engine::GameObject*>* lists[] = {&leftTopCornerList, &rightTopCornerList, &leftBottomCornerList,
                                                       &rightBottomCornerList};
    if (index < 0 || index > 3) return;
    setCornerListActive(*lists[index], active);
}

void JamGrowCornerViewCom::setPair(const std::vector<engine::GameObject*>& pair, std::string_view a, std::string_view b,
                                   engine::Quaternion r) {
    // Handles at most two objects, the first taking sprite a and the second b; a shorter list is
    // fine. A name that is not found gives a null sprite and so empties the renderer, without a
    // log.
    for (size_t i = 0; i < 2 && i < pair.size(); ++i) {
        if (pair[i] == nullptr) continue;
        if (auto* sr = pair[i]->GetComponent<engine::SpriteRenderer>())
            sr->sprite = JamGrowAniViewCom::getSpriteByName(sprites, i == 0 ? a : b);
        pair[i]->transform()->SetLocalRotation(r);
    }
}

void JamGrowCornerViewCom::setHalfObjectsSprite(std::string_view a, std::string_view b, engine::Quaternion r) {
    setPair(halfObjects, a, b, r);
}

void JamGrowCornerViewCom::setSmallObjectsSprite(std::string_view a, std::string_view b, engine::Quaternion r) {
    setPair(smallObjects, a, b, r);
}

// The functions below only switch pieces on, so this has to run first and must name every piece
// they can show. A new piece belongs in this list too.
void JamGrowViewCom::setInactive() {
    for (engine::GameObject* go :
         {gameToLeft, gameToRight, gameToTop, gameToBottom, gameLeftClipTopAndBottom, gameRightClipTopAndBottom,
          gameTopClipLeftAndRight, gameBottomClipLeftAndRight, gameRightBottom, gameRightTop, gameLeftBottom, gameLeftTop,
          gameBottomRightBottom, gameBottomLeftBottom, gameTopLeftTop, gameTopRightTop, gameLeftLeftBottom,
          gameLeftLeftTop, gameRightRightTop, gameRightRightBottom})
        SetActive(go, false);
}

// A piece shows when exactly two of the three cells around the corner are in use. T and LT without
// L show gameTopLeftTop; one cell, none or all three show nothing. The other corner functions
// follow the same rule with their own cells.
void JamGrowViewCom::initLeftTopView() {
    switch (static_cast<int32_t>(aroundDirs) & (T | L | LT)) {
        case L | LT: SetActive(gameLeftLeftTop, true); break;
        case T | LT: SetActive(gameTopLeftTop, true); break;
        case T | L: SetActive(gameLeftTop, true); break;
        default: break;
    }
}
void JamGrowViewCom::initLeftBottomView() {
    switch (static_cast<int32_t>(aroundDirs) & (B | L | LB)) {
        case B | L: SetActive(gameLeftBottom, true); break;
        case B | LB: SetActive(gameBottomLeftBottom, true); break;
        case L | LB: SetActive(gameLeftLeftBottom, true); break;
        default: break;
    }
}
void JamGrowViewCom::initRightTopView() {
    switch (static_cast<int32_t>(aroundDirs) & (T | R | RT)) {
        case R | RT: SetActive(gameRightRightTop, true); break;
        case T | RT: SetActive(gameTopRightTop, true); break;
        case T | R: SetActive(gameRightTop, true); break;
        default: break;
    }
}
void JamGrowViewCom::initRightBottomView() {
    switch (static_cast<int32_t>(aroundDirs) & (B | R | RB)) {
        case R | RB: SetActive(gameRightRightBottom, true); break;
        case B | RB: SetActive(gameBottomRightBottom, true); break;
        case B | R: SetActive(gameRightBottom, true); break;
        default: break;
    }
}
// All four corners, as needed when the growth goes towards a side.
void JamGrowViewCom::initView() {
    initLeftTopView();
    initLeftBottomView();
    initRightTopView();
    initRightBottomView();
}
// Shows one of two pieces for the same side, never both; the cells at right angles to the growth
// decide which. The other sides work alike.
void JamGrowViewCom::initTopView() { SetActive(has(L | R) ? gameTopClipLeftAndRight : gameToTop, true); }
void JamGrowViewCom::initBottomView() { SetActive(has(L | R) ? gameBottomClipLeftAndRight : gameToBottom, true); }
void JamGrowViewCom::initLeftView() { SetActive(has(T | B) ? gameLeftClipTopAndBottom : gameToLeft, true); }
void JamGrowViewCom::initRightView() { SetActive(has(T | B) ? gameRightClipTopAndBottom : gameToRight, true); }

void JamGrowViewCom::initAround(AroundDir aroundDir, AroundDir aniDir) {
    ViewComUsage::Report("JamGrowViewCom");
    setInactive();
    // The corner and side functions read this member, so it is stored before any of them runs.
    aroundDirs = aroundDir;
    switch (aniDir) {
        // A side direction sets all four corners and then the piece for that side.
        case AroundDir::Top: initView(), initTopView(); break;
        case AroundDir::Bottom: initView(), initBottomView(); break;
        case AroundDir::Left: initView(), initLeftView(); break;
        case AroundDir::Right: initView(), initRightView(); break;
        // A diagonal direction sets three corners and leaves out the opposite one: for Left_Top
        // that is right bottom. No side piece is shown.
        case AroundDir::Left_Top: initLeftTopView(), initLeftBottomView(), initRightTopView(); break;
        case AroundDir::Right_Top: initLeftTopView(), initRightTopView(), initRightBottomView(); break;
        case AroundDir::Left_Bottom: initLeftTopView(), initLeftBottomView(), initRightBottomView(); break;
        case AroundDir::Right_Bottom: initLeftBottomView(), initRightTopView(), initRightBottomView(); break;
        // For another direction every piece stays hidden.
        default: break;
    }
}

}  // namespace Core
