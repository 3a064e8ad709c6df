/*
 * Keeps the state of one belt cell between uses: the prepared pieces, the sprites to choose from,
 * the borrowed effects and a flag for the running animations. A cell is set up through initAround,
 * setCornerSprite and the effect getters, and cleared through setInactive and reuse. These two are
 * separate steps: setInactive leaves the effects in place, and reuse leaves the pieces as they
 * are.
 */
#pragma once
// A conveyor belt cell: the belt piece for its place on the belt, the corner
// sprite from the sides without a neighbouring cell, two looping belt
// animations and four belt effects taken lazily from the view factory.

#include <cstdint>

#include "engine/animation.h"
#include "match3/view/view_com_util.h"

namespace Core {

class IViewFactory;

// The corner sprite for the sides without a neighbour; flipX as the renderer is left.
enum class ConveyorCorner : int32_t {
    // The values index the sprite array in setCornerSprite; a new entry needs a sprite at the same
    // position there.
    noCorner,
    leftTop,
    rightTop,
    leftBottom,
    rightBottom,
    leftTopBottom,
    rightTopBottom,
    fourDir,
};
struct ConveyorCornerChoice {
    ConveyorCorner sprite;
    bool flipX;
    // Lets a test compare sprite and flip in one step.
    bool operator==(const ConveyorCornerChoice&) const = default;
};

class ConveyorViewCom : public engine::Component {
public:
    // Static and free of component state: the same three arguments give the same choice.
    static ConveyorCornerChoice ChooseCorner(int32_t noUsedCellDir, int32_t needFlip, int32_t needRotate);

    IViewFactory* _viewFactory() const;
    engine::GameObject* effectConveyorStart();
    engine::GameObject* effectConveyorEnd();
    engine::GameObject* effectLeftTORight();
    engine::GameObject* effectCorner();
    void initAround(int32_t dir);
    void setInactive();
    void StopPlayAnimation(bool force);
    void PlayAnimations();
    void PlayAnimation(engine::GameObject* go);
    void SetConveyorStartAndEnd(bool start, bool end) { isStart = start, isEnd = end; }
    void setEffectXY(float x, float y);
    void setEffectActive(bool value);
    void setCornerSprite(engine::SpriteRenderer* spriteRenderer, int32_t noUsedCellDir, int32_t needFlip,
                         int32_t needRotate);
    void reuse();

    // The piece whose rotation setInactive resets before letting go of it.
    engine::GameObject* currSceneObject = nullptr;
    engine::GameObject* gameCorner = nullptr;
    // Null until the matching getter is called, and again after reuse has given the object back to
    // the factory.
    engine::GameObject *_effectConveyorStart = nullptr, *_effectConveyorEnd = nullptr, *_effectLeftTORight = nullptr,
                       *_effectCorner = nullptr;
    engine::SpriteRenderer* gameLeftToRightSpriteRender = nullptr;
    SpritePtr leftTopCornerSprite, rightTopCornerSprite, leftBottomCornerSprite, rightBottomCornerSprite,
        leftTopBottomCornerSprite, rightTopBottomCornerSprite, fourDirCornerSprite, noCornerSprite;
    engine::GameObject *gameLeftTop = nullptr, *gameLeftToRight = nullptr, *gameRightTop = nullptr,
                       *gameRightBottom = nullptr, *gameLeftBottom = nullptr;
    engine::GameObject *gameLeftTopCorner = nullptr, *gameLeftBottomCorner = nullptr, *gameRightTopCorner = nullptr,
                       *gameRightBottomCorner = nullptr;
    engine::GameObject *gameLeftTopHalfCorner = nullptr, *gameLeftBottomHalfCorner = nullptr,
                       *gameRightTopHalfCorner = nullptr, *gameRightBottomHalfCorner = nullptr,
                       *gameTopLeftHalfCorner = nullptr, *gameTopRightHalfCorner = nullptr,
                       *gameBottomLeftHalfCorner = nullptr, *gameBottomRightHalfCorner = nullptr;
    engine::GameObject *gameRightBottomEdgeCorner1 = nullptr, *gameRightBottomEdgeCorner2 = nullptr,
                       *gameLeftTopEdgeCorner1 = nullptr, *gameLeftTopEdgeCorner2 = nullptr,
                       *gameRightTopEdgeCorner1 = nullptr, *gameRightTopEdgeCorner2 = nullptr,
                       *gameLeftBottomEdgeCorner1 = nullptr, *gameLeftBottomEdgeCorner2 = nullptr;
    // Records what PlayAnimations and StopPlayAnimation last did, so it can differ from the real
    // state when an animation is driven directly.
    bool isPlaying = false;
    engine::Animation* animEffectLeftTORight = nullptr;
    engine::Animation* animEffectCorner = nullptr;
    bool isStart = false, isEnd = false;

protected:
    // Forced, because the flag may be false while an animation is running.
    void OnEnable() override { StopPlayAnimation(true); }

private:
    engine::GameObject* lazyEffect(engine::GameObject*& field, int32_t viewId);
};

}  // namespace Core
