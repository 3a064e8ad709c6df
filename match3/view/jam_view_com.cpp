/*
 * Shows and hides prepared scene objects so that neighbouring cells read as one surface. For the
 * field and the jams, initView stores one neighbour mask, and selectCorners looks up each of its
 * four corners, gathers the wanted pieces in a set and applies that set over the full piece list.
 * Jam chooses which mask counts and adds two connect corners; rich jam adds shadows, a random
 * sprite and a fade-in, and its initAround has to follow initView. The glass cover stands apart:
 * it looks up its whole mask in a table and adds variants by level.
 */
#include "match3/view/jam_view_com.h"

#include "match3/core/dir_utility.h"
#include "match3/core/view_databases.h"
#include "match3/view/game_view_logic.h"

namespace Core {

namespace {
using namespace AroundBits;
}

// The connect corners of jam are not in this list, so JamViewCom hides them itself. A new piece
// has to be added both here and in the apply list of selectCorners.
void FieldViewCom::SetInactive() {
    for (engine::GameObject* go :
         {gameLeftNormal, gameLeftTopHalf, gameRightTopHalf, gameTopRightHalf, gameBottomLeftHalf,
          gameOutSideLeftTopCorner, gameOutSideRightTopCorner, gameOutSideLeftBottomCorner, gameOutSideRightBottomCorner,
          gameInsideLeftTopCorner, gameInsideRightTopCorner, gameInsideLeftBottomCorner, gameInsideRightBottomCorner})
        SetActive(go, false);
}

// Each corner is chosen from its two side bits and the diagonal between them, apart from the other
// corners. A combination without a case adds nothing: for T | LT the left top stays empty, while
// the right top sees only T and adds gameRightTopHalf.
void FieldViewCom::selectCorners(engine::GameObject* connectLeftTop, engine::GameObject* connectRightTop) {
    const int32_t a = static_cast<int32_t>(_aroundDirs);
    ShownSet shown;
    switch (a & (T | L | LT)) {
        case 0: shown.add(gameInsideLeftTopCorner); break;
        case T: shown.add(gameLeftTopHalf); break;
        case L: shown.add(gameTopRightHalf); break;
        case T | L: shown.add(gameOutSideLeftTopCorner); break;
        case LT:
            shown.add(gameInsideLeftTopCorner);
            shown.add(connectLeftTop);
            break;
        // For mask 510 this is the only piece shown, because the other three corners have no case
        // for both sides plus their diagonal.
        case T | L | LT: shown.add(gameLeftNormal); break;
        default: break;
    }
    // The lower corners treat a lone diagonal like no neighbour and have no connect piece. L alone
    // adds nothing here; the left top switch adds gameTopRightHalf for it.
    switch (a & (B | L | LB)) {
        case 0:
        case LB: shown.add(gameInsideLeftBottomCorner); break;
        case B | L: shown.add(gameOutSideLeftBottomCorner); break;
        default: break;
    }
    switch (a & (T | R | RT)) {
        case 0: shown.add(gameInsideRightTopCorner); break;
        case T: shown.add(gameRightTopHalf); break;
        case T | R: shown.add(gameOutSideRightTopCorner); break;
        case RT:
            shown.add(gameInsideRightTopCorner);
            shown.add(connectRightTop);
            break;
        default: break;
    }
    switch (a & (B | R | RB)) {
        case 0:
        case RB: shown.add(gameInsideRightBottomCorner); break;
        case R: shown.add(gameBottomLeftHalf); break;
        case B | R: shown.add(gameOutSideRightBottomCorner); break;
        default: break;
    }
    // The list must hold each piece that can be added above. It also hides what an earlier mask
    // left showing, so a new mask needs no SetInactive first.
    shown.apply({gameLeftNormal, gameLeftTopHalf, gameRightTopHalf, gameTopRightHalf, gameBottomLeftHalf,
                 gameOutSideLeftTopCorner, gameOutSideRightTopCorner, gameOutSideLeftBottomCorner,
                 gameOutSideRightBottomCorner, gameInsideLeftTopCorner, gameInsideRightTopCorner,
                 gameInsideLeftBottomCorner, gameInsideRightBottomCorner, connectLeftTop, connectRightTop});
}

void FieldViewCom::initView(AroundDir aroundUsedCells, AroundDir) {
    ViewComUsage::Report("FieldViewCom");
    _aroundDirs = aroundUsedCells;
    selectCorners(nullptr, nullptr);
}

void JamViewCom::SetInactive() {
    FieldViewCom::SetInactive();
    SetActive(gameConnectLeftTopCorner, false);
    SetActive(gameConnectRightTopCorner, false);
}

void JamViewCom::initView(AroundDir aroundUsedCells, AroundDir boardSideDir) {
    ViewComUsage::Report("JamViewCom");
    // GetAround is virtual, so this body serves both jams: the plain one gets boardSideDir back,
    // the rich one aroundUsedCells.
    _aroundDirs = GetAround(aroundUsedCells, boardSideDir);
    selectCorners(gameConnectLeftTopCorner, gameConnectRightTopCorner);
}

void RichJamViewCom::SetInactive() {
    JamViewCom::SetInactive();
    SetActive(rightShadow, false);
    SetActive(leftShadow, false);
}

void RichJamViewCom::initView(AroundDir aroundUsedCells, AroundDir boardSideDir) {
    // The base call also reports JamViewCom, so a rich jam is reported under both names.
    JamViewCom::initView(aroundUsedCells, boardSideDir);
    SetActive(rightShadow, false);
    SetActive(leftShadow, false);
}

// Call it after initView, which hides the shadows. _aroundDir is separate from the _aroundDirs
// that picked the corners, so the pieces stay as they are.
void RichJamViewCom::initAround(AroundDir aroundDir, AroundDir shadowDir) {
    _aroundDir = aroundDir;
    InitShadow(shadowDir);
    InitSesame();
    if (animation != nullptr) animation->SetEnabled(false);
}

void RichJamViewCom::InitShadow(AroundDir shadowDir) {
    const int32_t s = static_cast<int32_t>(shadowDir);
    const bool left = (s & L) != 0, right = (s & R) != 0;
    if (leftShadow != nullptr && leftShadow->activeSelf() != left) leftShadow->SetActive(left);
    if (rightShadow != nullptr && rightShadow->activeSelf() != right) rightShadow->SetActive(right);
}

void RichJamViewCom::InitSesame() {
    if (_initSesame) return;
    // Set before the checks below, so a call that finds no sprites, renderer or logic instance
    // also uses up the single choice. Neither initView nor SetInactive clears it.
    _initSesame = true;
    if (sesameSprites.empty() || randSesameSprite == nullptr || GameViewLogic::Instance == nullptr) return;
    const int32_t r = GameViewLogic::Instance->viewRand(1, 100);
    // A roll up to 50 clears the sprite. Above that the remainder keeps the index in range: with
    // three sprites, 52 % 3 takes entry 1. The empty check above rules out a division by zero.
    randSesameSprite->sprite = r <= 50 ? nullptr : sesameSprites[static_cast<size_t>(r) % sesameSprites.size()];
}

void RichJamViewCom::PlayFadeInAnimation(AroundDir aroundDir) {
    _aroundDir = aroundDir;
    if (animation == nullptr) return;
    // initAround leaves the component disabled, so it is enabled again before the clip is played.
    animation->SetEnabled(true);
    const int32_t m = static_cast<int32_t>(aroundDir);
    // All bits of a shape must be set, and extra bits do no harm: 510 holds both shapes and is
    // fast, while 484 lacks bit 2 of the first and bits 8 and 16 of the second.
    const bool fast = (m & DownUpHShape) == DownUpHShape || (m & LeftRightHShape) == LeftRightHShape;
    animation->Play(fast ? "RichJam_FadeInFast" : "RichJam_FadeIn");
}

// Row i belongs to kMasks[i] in initView, so the two orders must change together.
std::array<std::array<engine::GameObject*, 3>, 8> GlassCoverViewCom::borders() const {
    return {{{gameLeftTop, gameLeftTopG, gameLeftTopH},
             {gameTop, gameTopG, gameTopH},
             {gameRightTop, gameRightTopG, gameRightTopH},
             {gameLeft, gameLeftG, gameLeftH},
             {gameRight, gameRightG, gameRightH},
             {gameLeftBottom, gameLeftBottomG, gameLeftBottomH},
             {gameBottom, gameBottomG, gameBottomH},
             {gameRightBottom, gameRightBottomG, gameRightBottomH}}};
}

void GlassCoverViewCom::setInactive() {
    SetActive(gameNormal, false);
    for (const auto& piece : borders())
        for (engine::GameObject* go : piece) SetActive(go, false);
}

void GlassCoverViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("GlassCoverViewCom");
    int32_t around = 0, level = 0;
    data.TryGetValue(ViewDatabasesKey::AroundUsedCells, around);
    data.TryGetValue(ViewDatabasesKey::Level, level);
    ShownSet shown;
    const auto piece = borders();
    if (around == 510) {
        shown.add(gameNormal);
    } else {
        static constexpr int32_t kMasks[8] = {276, 412, 140, 342, 174, 82, 122, 42};
        for (size_t i = 0; i < 8; ++i) {
            // The mask must equal a row exactly. The eight values differ, so at most one border is
            // shown, and an unlisted mask leaves everything hidden.
            if (kMasks[i] != around) continue;
            shown.add(piece[i][0]);
            // Level 4 shows the plain, G and H pieces, levels from 5 up plain and G, level 2 plain
            // and H, and levels 1 and 3 the plain piece alone.
            if (level > 3) shown.add(piece[i][1]);
            if (level == 4 || level == 2) shown.add(piece[i][2]);
        }
    }
    // Everything not shown ends hidden, each object set once.
    SetActive(gameNormal, shown.has(gameNormal));
    for (const auto& p : piece) shown.apply(p);
}

}  // namespace Core
