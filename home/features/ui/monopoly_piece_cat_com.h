/*
 * Declares the cat piece with its clip names, jump timings and facing angles, plus the clip helper
 * and the direction types. The timings and angles are plain fields that the methods read at each
 * use.
 */
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/vector.h"

namespace home {

// A value outside these four is treated as down by GetDir.
enum class PieceDir : int32_t { DIR_Down = 0, DIR_Up = 1, DIR_RIGHT = 2, DIR_LEFT = 3 };
enum class GridDir : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

// Plays a clip on a clip-list animation: stop, then play by name.
void PlayMonopolyClip(engine::Animation* ani, const std::string& clip);

// The player's cat piece: its clips, facing and jump from square to square.
class MonopolyPieceCatCom : public engine::Component {
public:
    // Tilt about the x axis in degrees, combined with every yaw.
    float turnDegree = -30;
    engine::GameObject* piece = nullptr;
    engine::Animation* pieceAni = nullptr;
    engine::Animation* shadowAni = nullptr;
    std::string catIdle = "catIdle", catJump = "catJump", pieceAppear = "pieceAppear",
                pieceDisappear = "pieceDisappear", pieceTread = "pieceTread";
    std::string shadowIdle = "shadowIdle", shadowJump = "shadowJump", shadowAppear = "shadowAppear",
                shadowDisappear = "shadowDisappear", shadowTread = "shadowTread";
    float PieceJumpReady = 0.033333f;
    float PieceJumpTime = 0.2f;
    float PieceJumpOver = 0.033333f;
    float PieceAppearTime = 1.2f;
    float PieceDisappearTime = 0.4f;
    engine::GameObject* Effect = nullptr;
    // The last yaw applied; it may pass 360, as a turn from up to right ends at 405.
    float degree = 0;
    // Neighbouring facings lie 90 degrees apart, which the wrap test in PlayJump relies on.
    float dirDownAngles = 135, dirUpAngles = 315, dirRightAngles = 45, dirLeftAngles = 225;
    // Handles kept so that OnDestroy can stop a jump in progress.
    engine::SequencePtr sequence;
    engine::TweenPtr jumpTween;
    engine::TweenPtr eulerAnglesTween;
    PieceDir oldDir = PieceDir::DIR_Down;

    void PlayIdle();
    void PlayJump(engine::Vector3 end, PieceDir endDir);
    void PlayTread();
    void PlayAppear();
    void PlayerDisappear();
    void ChangeRotation(PieceDir dir);
    float GetDir(PieceDir dir) const;
    float GetPieceJumpTime() const { return PieceJumpReady + PieceJumpTime + PieceJumpOver; }
    void ResetEffectPosition();
    void SetPieceRotation(float yaw);

protected:
    void OnDestroy() override;
};

}  // namespace home
