/*
 * Plays matching clips on the cat piece and its shadow, and moves and turns the piece in a jump.
 * PlayJump runs a sequence: a short wait, then a callback that starts a move tween and, if the
 * facing changes, a turn tween beside it. The facing in oldDir is where the next turn starts, so
 * ChangeRotation and PlayJump both keep it current.
 */
#include "home/features/ui/monopoly_piece_cat_com.h"

#include <cmath>

#include "engine/transform.h"
#include "home/edit/iso_object.h"

namespace home {

void PlayMonopolyClip(engine::Animation* ani, const std::string& clip) {
    if (ani == nullptr) return;
    ani->Stop();
    ani->Play(clip);
}

void MonopolyPieceCatCom::PlayIdle() {
    PlayMonopolyClip(pieceAni, catIdle);
    PlayMonopolyClip(shadowAni, shadowIdle);
}
void MonopolyPieceCatCom::PlayTread() {
    PlayMonopolyClip(pieceAni, pieceTread);
    PlayMonopolyClip(shadowAni, shadowTread);
}
void MonopolyPieceCatCom::PlayAppear() {
    PlayMonopolyClip(pieceAni, pieceAppear);
    PlayMonopolyClip(shadowAni, shadowAppear);
}
void MonopolyPieceCatCom::PlayerDisappear() {
    PlayMonopolyClip(pieceAni, pieceDisappear);
    PlayMonopolyClip(shadowAni, shadowDisappear);
}

float MonopolyPieceCatCom::GetDir(PieceDir dir) const {
    switch (dir) {
        case PieceDir::DIR_Up: return dirUpAngles;
        case PieceDir::DIR_RIGHT: return dirRightAngles;
        case PieceDir::DIR_LEFT: return dirLeftAngles;
        default: return dirDownAngles;
    }
}

void MonopolyPieceCatCom::SetPieceRotation(float yaw) {
    // Recorded even without a piece, so the yaw can still be read.
    degree = yaw;
    if (piece == nullptr) return;
    // Tilt first, so the turn is about the tilted piece's own vertical.
    piece->transform()->SetRotation(engine::Quaternion::Euler(turnDegree, 0, 0) * engine::Quaternion::Euler(0, yaw, 0));
}

void MonopolyPieceCatCom::ChangeRotation(PieceDir dir) {
    oldDir = dir;
    SetPieceRotation(GetDir(dir));
}

void MonopolyPieceCatCom::ResetEffectPosition() {
    if (Effect != nullptr) Effect->transform()->SetLocalPosition({0, 0, 0});
}

void MonopolyPieceCatCom::PlayJump(engine::Vector3 end, PieceDir endDir) {
    PlayMonopolyClip(pieceAni, catJump);
    PlayMonopolyClip(shadowAni, shadowJump);
    sequence = engine::Tweening::NewSequence();
    sequence->AppendInterval(PieceJumpReady);
    // The start point is read here, after the wait, not when PlayJump is called.
    sequence->AppendCallback([this, end, endDir] {
        // The piece moves in iso space when it stands on the iso world.
        IsoObject* iso = gameObject()->GetComponent<IsoObject>();
        engine::Transform* self = transform();
        const engine::Vector3 start = iso != nullptr ? iso->position() : self->position();
        jumpTween = engine::Tweening::To<engine::Vector3>(
            [iso, self](engine::Vector3 p) {
                if (iso != nullptr) iso->SetPosition(p);
                else self->SetPosition(p);
            },
            start, end, PieceJumpTime);
        if (endDir == oldDir) return;
        float from = GetDir(oldDir), to = GetDir(endDir);
        // Never the long way round: a turn of more than 90 degrees wraps once.
        if (std::fabs(from - to) > 90) {
            if (from > to) to += 360;
            else from += 360;
        }
        oldDir = endDir;
        eulerAnglesTween = engine::Tweening::To<float>([this](float yaw) { SetPieceRotation(yaw); }, from, to,
                                                       PieceJumpTime);
    });
    // Covers the move and the landing, so the sequence lasts as long as GetPieceJumpTime says.
    sequence->AppendInterval(PieceJumpTime + PieceJumpOver);
}

// The tweens hold this object's pointers and must not outlive it. The sequence goes first, as its
// callback is what creates the other two.
void MonopolyPieceCatCom::OnDestroy() {
    if (sequence) sequence->Kill();
    if (jumpTween) jumpTween->Kill();
    if (eulerAnglesTween) eulerAnglesTween->Kill();
}

}  // namespace home
