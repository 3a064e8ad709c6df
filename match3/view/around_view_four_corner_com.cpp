/*
 * Chooses the pieces a cell shows from a bit set of its neighbours: top 2, bottom 4, left 8, right
 * 16, then the diagonals left-top 32, right-top 64, left-bottom 128 and right-bottom 256. Corner
 * pieces use the set masked to the three bits that touch the corner. The four-corner component
 * looks that value up in maps built on the first draw; the wall and the book case use switches
 * that fill a ShownSet; pipes, lights and ropes test one bit per side. Each initView works out the
 * whole choice again from its arguments.
 */
#include "match3/view/around_view_four_corner_com.h"

#include <string>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

int32_t Bits(AroundDir d) { return static_cast<int32_t>(d); }

// One neighbour pattern as seen from each of the four corners; leftTop is the column that is
// searched.
struct MirrorKeys {
    int32_t leftTop, rightTop, rightBottom, leftBottom;
};
// The top-left key translated into the other three corners.
constexpr MirrorKeys kMirror[] = {
    {0, 0, 0, 0},       {2, 2, 4, 4},         {8, 16, 16, 8},       {32, 64, 256, 128},
    {10, 18, 20, 12},   {34, 66, 260, 132},   {40, 80, 272, 136},   {42, 82, 276, 140},
};

// Reflects a top-left key into the other corners: 10, top 2 + left 8, becomes 18 (top + right), 20
// (bottom + right) and 12 (bottom + left).
MirrorKeys MirrorOf(int32_t key) {
    for (const MirrorKeys& m : kMirror)
        if (m.leftTop == key) return m;
    // A key that is no top-left pattern maps to 0 in the other corners. There it collides with a
    // real key 0 or with a second such key, and InitDir2Sprite then rejects the list.
    return {key, 0, 0, 0};
}

// Keeps the first sprite stored for a key and returns false for a repeat, which lets the caller
// treat duplicates as an error.
bool Add(AroundViewFourCornerCom::CornerMap& map, int32_t key, SpritePtr sprite) {
    for (auto& [k, s] : map)
        if (k == key) return false;
    map.emplace_back(key, std::move(sprite));
    return true;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever. Every occurrence changes: "a_1_1" with "_2" gives "a_2_2". The
    // searched text must not be empty.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

AroundViewFourCornerCom::AroundViewFourCornerCom() {
    // These are the eight subsets of top 2, left 8 and left-top 32. Their sprites start null and
    // have to be set before the first draw.
    for (int32_t key : {0, 2, 8, 32, 10, 40, 34, 42}) LeftTopCornerDatas.push_back({static_cast<AroundDir>(key), nullptr});
}

// Finds the art for another corner by name. A null sprite stays null, and a missing counterpart
// falls back to the top-left art, so the corner is not left blank.
SpritePtr AroundViewFourCornerCom::mirrored(const SpritePtr& leftTopSprite, const char* suffix) const {
    if (!leftTopSprite) return leftTopSprite;
    const std::string name = ReplaceAll(leftTopSprite->name(), "_1", suffix);
    for (const SpritePtr& s : sprites)
        if (s && s->name() == name) return s;
    return leftTopSprite;
}

// Expects empty maps: run again after a success, it would meet its own keys and take them for
// duplicates.
bool AroundViewFourCornerCom::InitDir2Sprite() {
    for (const LeftTopCornerData& d : LeftTopCornerDatas) {
        const MirrorKeys m = MirrorOf(Bits(d.dir));
        // The chain stops at the first repeated key, which can leave the maps filled unevenly;
        // that is why a failure clears all four.
        const bool ok = Add(leftTopDic, Bits(d.dir), d.sprite) && Add(rightTopDic, m.rightTop, mirrored(d.sprite, "_2")) &&
                        Add(rightBottomDic, m.rightBottom, mirrored(d.sprite, "_3")) &&
                        Add(leftBottomDic, m.leftBottom, mirrored(d.sprite, "_4"));
        if (!ok) {
            Match3LogBridge::LogError("AroundViewFourCornerCom 角落配置重复: " + std::to_string(Bits(d.dir)));
            leftTopDic.clear();
            rightTopDic.clear();
            rightBottomDic.clear();
            leftBottomDic.clear();
            return false;
        }
    }
    // Set on success only, so after a failure the next initView tries the list again and logs
    // again.
    initTag = true;
    return true;
}

void AroundViewFourCornerCom::drawCorner(engine::SpriteRenderer* r, const CornerMap& map, int32_t mask, AroundDir used,
                                         AroundDir side) {
    if (r == nullptr) return;
    // Cleared before the lookup, so a value without an entry shows nothing instead of the previous
    // sprite.
    r->sprite = nullptr;
    // The mask drops bits that do not touch this corner: top alone (2) stays 2 under mask 42 but
    // becomes 0 under 276.
    const int32_t value = (isUseFirstParam ? Bits(used) : Bits(side)) & mask;
    for (const auto& [k, s] : map)
        if (k == value) {
            r->sprite = s;
            return;
        }
}

void AroundViewFourCornerCom::initView(AroundDir aroundUsedCells, AroundDir boardSideDir) {
    ViewComUsage::Report("AroundViewFourCornerCom");
    // Building on the first draw leaves time to fill the corner list and sprites after
    // construction. On failure the renderers keep what they show.
    if (!initTag && !InitDir2Sprite()) return;
    initLeftTopView(aroundUsedCells, boardSideDir);
    initRightTopView(aroundUsedCells, boardSideDir);
    initRightBottomView(aroundUsedCells, boardSideDir);
    initLeftBottomView(aroundUsedCells, boardSideDir);
}

void AroundViewFourCornerCom::initLeftTopView(AroundDir used, AroundDir side) {
    drawCorner(leftTop, leftTopDic, kLeftTopMask, used, side);
}
void AroundViewFourCornerCom::initLeftBottomView(AroundDir used, AroundDir side) {
    drawCorner(leftBottom, leftBottomDic, kLeftBottomMask, used, side);
}
void AroundViewFourCornerCom::initRightTopView(AroundDir used, AroundDir side) {
    drawCorner(rightTop, rightTopDic, kRightTopMask, used, side);
}
void AroundViewFourCornerCom::initRightBottomView(AroundDir used, AroundDir side) {
    drawCorner(rightBottom, rightBottomDic, kRightBottomMask, used, side);
}

// --- bomb wall ---

void BombWallViewCom::SetInactive() {
    for (engine::GameObject* go :
         {gameLeftNormal, gameLeftTopHalf, gameRightTopHalf, gameTopRightHalf, gameBottomLeftHalf,
          gameOutSideLeftTopCorner, gameOutSideRightTopCorner, gameOutSideLeftBottomCorner, gameOutSideRightBottomCorner,
          gameInsideLeftTopCorner, gameInsideRightTopCorner, gameInsideLeftBottomCorner, gameInsideRightBottomCorner,
          gameHole1, gameHole2, gameHole3, gameHole4})
        SetActive(go, false);
}

// Picks wall pieces corner by corner. A cell with only a top neighbour (2) gets gameLeftTopHalf,
// gameRightTopHalf and the two inside bottom corners. With all eight neighbours only
// gameLeftNormal is shown, as 140, 82 and 276 have no case.
void BombWallViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("BombWallViewCom");
    aroundDirs = aroundUsedCells;
    const int32_t a = Bits(aroundUsedCells);
    ShownSet shown;
    switch (a & kLeftTopMask) {
        case 0:
        // A diagonal neighbour alone counts as none, here and in the other three corners.
        case 32: shown.add(gameInsideLeftTopCorner); break;
        case 2: shown.add(gameLeftTopHalf); break;
        case 8: shown.add(gameTopRightHalf); break;
        case 10: shown.add(gameOutSideLeftTopCorner); break;
        case 42: shown.add(gameLeftNormal); break;
        // Mixed values such as 34 (top + diagonal) add no piece for this corner.
        default: break;
    }
    switch (a & kLeftBottomMask) {
        case 0:
        case 128: shown.add(gameInsideLeftBottomCorner); break;
        case 12: shown.add(gameOutSideLeftBottomCorner); break;
        default: break;
    }
    switch (a & kRightTopMask) {
        case 0:
        case 64: shown.add(gameInsideRightTopCorner); break;
        case 2: shown.add(gameRightTopHalf); break;
        case 18: shown.add(gameOutSideRightTopCorner); break;
        default: break;
    }
    switch (a & kRightBottomMask) {
        case 0:
        case 256: shown.add(gameInsideRightBottomCorner); break;
        case 16: shown.add(gameBottomLeftHalf); break;
        case 20: shown.add(gameOutSideRightBottomCorner); break;
        default: break;
    }
    // Everything else, the holes included, ends hidden.
    shown.apply({gameLeftNormal, gameLeftTopHalf, gameRightTopHalf, gameTopRightHalf, gameBottomLeftHalf,
                 gameOutSideLeftTopCorner, gameOutSideRightTopCorner, gameOutSideLeftBottomCorner,
                 gameOutSideRightBottomCorner, gameInsideLeftTopCorner, gameInsideRightTopCorner,
                 gameInsideLeftBottomCorner, gameInsideRightBottomCorner, gameHole1, gameHole2, gameHole3, gameHole4});
}

void BombWallViewCom::resetLevelView() {
    for (engine::GameObject* go : {gameHole1, gameHole2, gameHole3, gameHole4}) SetActive(go, false);
}

// Shows at most one hole, counting down from gameHole4 at level 1 to gameHole1 at level 4; other
// levels show none. Since initView hides the holes, the level has to be set again after it.
void BombWallViewCom::setLevel(int32_t level) {
    resetLevelView();
    switch (level) {
        case 1: SetActive(gameHole4, true); break;
        case 2: SetActive(gameHole3, true); break;
        case 3: SetActive(gameHole2, true); break;
        case 4: SetActive(gameHole1, true); break;
        default: break;
    }
}

// --- power links ---

void PowerLinkViewCom::SetInactive() {
    for (engine::GameObject* go : {topPipe, bottomPipe, leftPipe, rightPipe}) SetActive(go, false);
}

void PowerLinkViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("PowerLinkViewCom");
    aroundDirs = aroundUsedCells;
    const int32_t a = Bits(aroundUsedCells);
    SetActive(topPipe, HasBits(a, AroundDir::Top));
    SetActive(bottomPipe, HasBits(a, AroundDir::Bottom));
    SetActive(leftPipe, HasBits(a, AroundDir::Left));
    SetActive(rightPipe, HasBits(a, AroundDir::Right));
}

void PowerLinkLightingCom::SetInactive() {
    for (engine::ParticleSystem* ps : {topLighting, bottomLighting, leftLighting, rightLighting}) {
        // Unset sides are skipped because the system is dereferenced below.
        if (ps == nullptr) continue;
        ps->Stop();
        SetActive(ps->gameObject(), false);
    }
}

void PowerLinkLightingCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("PowerLinkLightingCom");
    // Everything is stopped first, so a side that lost its neighbour goes dark and a side that
    // kept it starts afresh.
    SetInactive();
    aroundDirs = aroundUsedCells;
    const int32_t a = Bits(aroundUsedCells);
    const std::pair<AroundDir, engine::ParticleSystem*> sides[] = {
        {AroundDir::Top, topLighting}, {AroundDir::Bottom, bottomLighting},
        {AroundDir::Left, leftLighting}, {AroundDir::Right, rightLighting}};
    for (const auto& [bit, ps] : sides) {
        if (ps == nullptr || !HasBits(a, bit)) continue;
        // SetInactive has just switched the object off, so it is activated again before Play.
        SetActive(ps->gameObject(), true);
        ps->Play();
    }
}

// --- balloon rope and book case ---

void BallonRopeViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("BallonRopeViewCom");
    initAround(aroundUsedCells);
}

// Draws without the usage report and can be called directly.
void BallonRopeViewCom::initAround(AroundDir aroundDir) {
    const int32_t a = Bits(aroundDir);
    SetActive(gameTopLine, HasBits(a, AroundDir::Top));
    SetActive(gameBottomLine, HasBits(a, AroundDir::Bottom));
    SetActive(gameLeftLine, HasBits(a, AroundDir::Left));
    SetActive(gameRightLine, HasBits(a, AroundDir::Right));
}

void BookCaseViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("BookCaseViewCom");
    ShownSet shown;
    // Diagonals are masked out. A lone neighbour makes this cell the opposite end: one above (2)
    // shows the bottom piece, one to the right (16) the left piece.
    switch (Bits(aroundUsedCells) & Bits(AroundDir::FourDir)) {
        case 0: shown.add(GameSingle); break;
        case 2: shown.add(GameVerticalBottom); break;
        case 4: shown.add(GameVerticalTop); break;
        case 6: shown.add(GameVerticalMiddle); break;
        case 8: shown.add(GameTransverseRight); break;
        case 16: shown.add(GameTransverseLeft); break;
        case 24: shown.add(GameTransverseMiddle); break;
        // Bends such as 10 and a full cross, 30, show no piece.
        default: break;
    }
    shown.apply({GameSingle, GameTransverseLeft, GameTransverseMiddle, GameTransverseRight, GameVerticalTop,
                 GameVerticalMiddle, GameVerticalBottom});
}

}  // namespace Core
