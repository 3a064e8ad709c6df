/*
 * Shows one belt cell by switching prepared pieces on and off, choosing a corner sprite and
 * borrowing effects from the view factory. ChooseCorner turns a mask of sides plus a flip and a
 * turn into a sprite and a renderer flip, which setCornerSprite applies. Effects are fetched on
 * first use, cached in fields and handed back by reuse. initAround switches pieces on without
 * hiding others, so setInactive has to clear the cell before it is set up anew.
 */
#include "match3/view/conveyor_view_com.h"

#include "match3/core/dir_utility.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"

namespace Core {

namespace {

using namespace AroundBits;
using C = ConveyorCorner;

// True when all the given bits are set; further bits in the mask do not matter.
bool Has(int32_t mask, int32_t bits) { return (mask & bits) == bits; }

// Moves a corner one quarter clockwise for 1 and counterclockwise for -1: leftTop becomes rightTop
// or leftBottom. Other turns and noCorner pass through unchanged.
C Quarter(C c, int32_t needRotate) {
    if (needRotate == 1) {
        switch (c) {
            case C::leftTop: return C::rightTop;
            case C::rightTop: return C::rightBottom;
            case C::rightBottom: return C::leftBottom;
            case C::leftBottom: return C::leftTop;
            default: return c;
        }
    }
    if (needRotate == -1) {
        switch (c) {
            case C::rightTop: return C::leftTop;
            case C::rightBottom: return C::rightTop;
            case C::leftBottom: return C::rightBottom;
            case C::leftTop: return C::leftBottom;
            default: return c;
        }
    }
    return c;
}

// Swaps left and right and keeps top and bottom.
C Mirror(C c) {
    switch (c) {
        case C::leftTop: return C::rightTop;
        case C::rightTop: return C::leftTop;
        case C::leftBottom: return C::rightBottom;
        case C::rightBottom: return C::leftBottom;
        default: return c;
    }
}

}  // namespace

ConveyorCornerChoice ConveyorViewCom::ChooseCorner(int32_t mask, int32_t needFlip, int32_t needRotate) {
    C c = C::noCorner;
    // The order decides for three sides: T|B|L holds both B|L and T|L and gives leftBottom, as B|L
    // is tested first. One side or two opposite sides match no pair and stay noCorner.
    if (Has(mask, B | R))
        c = C::rightBottom;
    else if (Has(mask, T | R))
        c = C::rightTop;
    else if (Has(mask, B | L))
        c = C::leftBottom;
    else if (Has(mask, T | L))
        c = C::leftTop;
    // Turn before mirror, since the order changes the result: T|L with flip 1 and turn 1 goes
    // leftTop, rightTop, leftTop, while mirroring first would end at rightBottom.
    c = Quarter(c, needRotate);
    bool flip = false;
    if (needFlip == 1) {
        c = Mirror(c);
        // Three-sided sprites replace the corner only when there is no turn here; with flip 1 and
        // turn 1, T|B|L keeps its mirrored corner, rightTop.
        if (needRotate == 0) {
            if (Has(mask, T | B | L))
                c = C::rightTopBottom;
            else if (Has(mask, T | B | R))
                c = C::leftTopBottom, flip = true;
        }
    } else if (needFlip == 0) {
        if (needRotate == 0) {
            if (Has(mask, T | B | L))
                c = C::leftTopBottom, flip = true;
            else if (Has(mask, T | B | R))
                c = C::rightTopBottom;
        } else if (needRotate == 1) {
            // The mask describes the sides before the turn. A clockwise quarter takes top, left
            // and right to right, top and bottom, hence rightTopBottom.
            if (Has(mask, T | L | R))
                c = C::rightTopBottom;
            else if (Has(mask, B | L | R))
                c = C::leftTopBottom, flip = true;
        } else if (needRotate == -1) {
            if (Has(mask, T | L | R))
                c = C::leftTopBottom, flip = true;
            else if (Has(mask, B | L | R))
                c = C::rightTopBottom;
        }
    }
    // Compares the whole mask, so one extra bit prevents the four-sided sprite. Only the sprite is
    // replaced: with flip 0 and turn 0 the T|B|L branch has already set flip, and the result is
    // fourDir with flipX true.
    if (mask == 30) c = C::fourDir;
    return {c, flip};
}

IViewFactory* ConveyorViewCom::_viewFactory() const {
    return GameViewLogic::Instance != nullptr ? GameViewLogic::Instance->ViewFactory : nullptr;
}

// Works on the caller's field by reference, so the first object obtained is kept there. Without a
// factory the field stays null and the next call asks again.
engine::GameObject* ConveyorViewCom::lazyEffect(engine::GameObject*& field, int32_t viewId) {
    if (field == nullptr)
        if (IViewFactory* f = ViewFactoryOrStop(this)) field = f->getView(static_cast<EngineViewId>(viewId), 0);
    return field;
}

engine::GameObject* ConveyorViewCom::effectConveyorStart() { return lazyEffect(_effectConveyorStart, 421); }
// Uses the same view id as the start effect but a field of its own, so both ends can hold separate
// objects.
engine::GameObject* ConveyorViewCom::effectConveyorEnd() { return lazyEffect(_effectConveyorEnd, 421); }
engine::GameObject* ConveyorViewCom::effectLeftTORight() { return lazyEffect(_effectLeftTORight, 422); }
engine::GameObject* ConveyorViewCom::effectCorner() { return lazyEffect(_effectCorner, 423); }

void ConveyorViewCom::initAround(int32_t dir) {
    ViewComUsage::Report("ConveyorViewCom");
    if (dir == 0) {
        SetActive(gameCorner, true);
        return;
    }
    // The value is matched as a whole, not bit by bit; one without a case, such as 7, shows
    // nothing.
    switch (dir) {
        case 10: SetActive(gameTopLeftHalfCorner, true); break;
        case 12: SetActive(gameBottomLeftHalfCorner, true); break;
        case 18: SetActive(gameTopRightHalfCorner, true); break;
        case 20: SetActive(gameBottomRightHalfCorner, true); break;
        case 32: SetActive(gameLeftTopHalfCorner, true); break;
        case 64: SetActive(gameRightTopHalfCorner, true); break;
        case 128: SetActive(gameLeftBottomHalfCorner, true); break;
        case 256: SetActive(gameRightBottomHalfCorner, true); break;
        default: break;
    }
}

void ConveyorViewCom::setInactive() {
    if (currSceneObject != nullptr) {
        // The rotation has to be undone before the pointer is dropped, or the object would still
        // be turned at its next use.
        currSceneObject->transform()->SetLocalEulerAngles({0, 0, 0});
        currSceneObject = nullptr;
    }
    // Forgotten here, so initAround(0) has no corner to show until gameCorner is assigned again.
    gameCorner = nullptr;
    for (engine::GameObject* go :
         {gameLeftTop, gameLeftToRight, gameRightTop, gameRightBottom, gameLeftBottom, gameLeftTopCorner,
          gameLeftBottomCorner, gameRightTopCorner, gameRightBottomCorner, gameLeftTopHalfCorner,
          gameLeftBottomHalfCorner, gameRightTopHalfCorner, gameRightBottomHalfCorner, gameTopLeftHalfCorner,
          gameTopRightHalfCorner, gameBottomLeftHalfCorner, gameBottomRightHalfCorner, gameRightBottomEdgeCorner1,
          gameRightBottomEdgeCorner2, gameLeftTopEdgeCorner1, gameLeftTopEdgeCorner2, gameRightTopEdgeCorner1,
          gameRightTopEdgeCorner2, gameLeftBottomEdgeCorner1, gameLeftBottomEdgeCorner2})
        SetActive(go, false);
    StopPlayAnimation(false);
}

void ConveyorViewCom::StopPlayAnimation(bool force) {
    // Relies on the flag, not on the animations themselves; force also stops one that was started
    // without PlayAnimations.
    if (!isPlaying && !force) return;
    isPlaying = false;
    if (animEffectLeftTORight != nullptr) animEffectLeftTORight->Stop();
    if (animEffectCorner != nullptr) animEffectCorner->Stop();
}

void ConveyorViewCom::PlayAnimations() {
    if (isPlaying) return;
    isPlaying = true;
    if (animEffectLeftTORight != nullptr) animEffectLeftTORight->Play("effect_conveyor_RtoL");
    if (animEffectCorner != nullptr) animEffectCorner->Play("effect_Conveyor_Corner");
}

void ConveyorViewCom::PlayAnimation(engine::GameObject* go) {
    if (go == nullptr) return;
    if (auto* a = go->GetComponentInChildren<engine::Animation>(true)) a->Play();
}

void ConveyorViewCom::setEffectXY(float x, float y) {
    // Reads the fields rather than the getters, so placing effects does not create them. One
    // fetched later does not receive this position; z is kept.
    for (engine::GameObject* go : {_effectConveyorStart, _effectConveyorEnd, _effectLeftTORight, _effectCorner}) {
        if (go == nullptr) continue;
        go->transform()->SetLocalPosition({x, y, go->transform()->localPosition().z});
    }
}

void ConveyorViewCom::setEffectActive(bool value) {
    for (engine::GameObject* go : {_effectConveyorStart, _effectConveyorEnd, _effectLeftTORight, _effectCorner})
        SetActive(go, value);
}

void ConveyorViewCom::setCornerSprite(engine::SpriteRenderer* r, int32_t mask, int32_t needFlip, int32_t needRotate) {
    if (r == nullptr) return;
    const ConveyorCornerChoice c = ChooseCorner(mask, needFlip, needRotate);
    // Indexed by the value of ConveyorCorner, so the order here must match the enum.
    const SpritePtr* sprites[] = {&noCornerSprite,          &leftTopCornerSprite,      &rightTopCornerSprite,
                                  &leftBottomCornerSprite,  &rightBottomCornerSprite,  &leftTopBottomCornerSprite,
                                  &rightTopBottomCornerSprite, &fourDirCornerSprite};
    r->sprite = *sprites[static_cast<int32_t>(c.sprite)];
    // Written on each call, which clears a flip left by an earlier sprite.
    r->flipX = c.flipX;
}

void ConveyorViewCom::reuse() {
    IViewFactory* f = ViewFactoryOrStop(this);
    if (f == nullptr) return;  // kept until a factory can take them back
    for (engine::GameObject** field : {&_effectConveyorStart, &_effectConveyorEnd, &_effectLeftTORight, &_effectCorner}) {
        // The field is emptied after the hand-over, so a second reuse cannot return the same
        // object and the next getter asks the factory again.
        f->recycle(*field, 0);
        *field = nullptr;
    }
}

}  // namespace Core
