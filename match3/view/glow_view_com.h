/*
 * Declares components that keep two things apart: the images a piece could show and the renderers
 * that show them. Subclasses of GlowViewCom replace the images in initView, and the base's show
 * and hide methods move them on and off the renderers. The object and renderer pointers are raw,
 * start as null and are not deleted here.
 */
#pragma once
// Glow and swap hint of the pieces that can show them, the colour bomb's
// extras, and the sprites of the swap effect of two specials.

#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/particle_system.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class GameItem;

// Base for pieces with a glow and a swap hint. Enabling the component hides both, so anything
// shown before the piece is switched on is lost and must be shown again.
class GlowViewCom : public InitViewCom {
public:
    // Does nothing here; subclasses choose their images first and then call it.
    void initView(const ViewDatabases&) override {}
    virtual void GlowSetAnimationName(std::string_view name);
    virtual void GlowStopAnimationName();
    // Hiding removes the sprite and leaves the node active.
    void hideSwapTip() { ShowSprite(swapTipSpriteRender, nullptr); }
    void hideGlow() { ShowSprite(glowSpriteRender, nullptr); }
    void showGlow();
    void showSwapTip();
    void showParticleSystem(bool value);

    engine::GameObject* glowSprite = nullptr;
    engine::SpriteRenderer* glowSpriteRender = nullptr;
    engine::GameObject* swapTipSprite = nullptr;
    engine::SpriteRenderer* swapTipSpriteRender = nullptr;
    // Art waiting for the next show call; changing it does not touch what a renderer already
    // displays.
    SpritePtr glowSpriteImg, swapTipSpriteImg;
    std::vector<engine::ParticleSystem*> particleSystems;
    engine::Animation* ani = nullptr;

protected:
    // A reused piece starts without hint or glow.
    void OnEnable() override {
        hideSwapTip();
        hideGlow();
    }
};

// Glow and hint art by the piece's colour.
class ColorGlowViewCom : public GlowViewCom {
public:
    void initView(const ViewDatabases& data) override;

    SpritePtr swapTipSpriteImgColor1, swapTipSpriteImgColor2, swapTipSpriteImgColor3, swapTipSpriteImgColor4,
        swapTipSpriteImgColor5, swapTipSpriteImgColor6;
    SpritePtr glowSpriteImgColor1, glowSpriteImgColor2, glowSpriteImgColor3, glowSpriteImgColor4, glowSpriteImgColor5,
        glowSpriteImgColor6;
};

// The hint art of a line special by its direction.
class LineGlowViewCom : public GlowViewCom {
public:
    void initView(const ViewDatabases& data) override;

    SpritePtr swapTipSpriteImg1, swapTipSpriteImg2;
};

// Uses the inherited glow renderer and image, and adds two circles that setActive switches along
// with them.
class FiveItemViewCom : public GlowViewCom {
public:
    void setActive(bool isActive);
    void setSuperPinwheelEffectActive(bool value) { SetActive(superPinwheelEffect, value); }

    engine::GameObject* circleSprite = nullptr;
    engine::SpriteRenderer *circleSpriteRender1 = nullptr, *circleSpriteRender2 = nullptr;
    SpritePtr circleSpriteImg1, circleSpriteImg2;
    engine::GameObject* superPinwheelEffect = nullptr;
};

// Tracks the end of an animation in two steps: TriggertoEndAnim asks the animator to finish, and
// FiveAnimEndCallback records that it has. Setting the trigger does not change isEnd. The flag
// stays true until setIsEnd(false), so reset it before waiting for another end.
class FiveAnimController : public engine::Component {
public:
    void TriggertoEndAnim() {
        if (anim != nullptr) anim->SetTrigger("toEndAnim");
    }
    void FiveAnimEndCallback() { _isEnd = true; }
    bool isEnd() const { return _isEnd; }
    void setIsEnd(bool value) { _isEnd = value; }

    engine::Animator* anim = nullptr;
    bool _isEnd = false;
};

// Lookup only: it returns one of its own sprites for an item and changes no renderer. An
// unassigned field comes back as null, just like an unsupported item.
class EffectSwapViewCom : public engine::Component {
public:
    SpritePtr getBombSprite(const GameItem* item) const;
    SpritePtr getGlowSprite(const GameItem* item) const;

    SpritePtr bombBombSprite, bombColSprite, bombRowSprite, bombFourSprite, glowBombSprite, glowColSprite,
        glowColRowSprite, glowFourSprite;
};

}  // namespace Core
