/*
 * Switches glow and hint art on the pieces' renderers and picks that art from the piece's data or
 * kind. The initView overrides only choose the images; showGlow and showSwapTip later copy them to
 * the renderers. A view therefore has to be initialised before it is shown, and new art does not
 * appear until the next show call.
 */
#include "match3/view/glow_view_com.h"

#include "match3/core/view_databases.h"
#include "match3/items/special_items.h"

namespace Core {

void GlowViewCom::GlowSetAnimationName(std::string_view name) {
    if (ani != nullptr) ani->Play(name);
}

void GlowViewCom::GlowStopAnimationName() {
    if (ani != nullptr) ani->Stop();
}

void GlowViewCom::showGlow() {
    if (glowSpriteRender == nullptr) return;
    glowSpriteRender->gameObject()->SetActive(true);
    glowSpriteRender->sprite = glowSpriteImg;
}

void GlowViewCom::showSwapTip() {
    ViewComUsage::Report("GlowViewCom");
    if (swapTipSpriteRender == nullptr) return;
    swapTipSpriteRender->gameObject()->SetActive(true);
    // Every call starts the hint fully transparent, even if it was visible before, so it is seen
    // only once something raises the alpha.
    swapTipSpriteRender->color = engine::Color(1, 1, 1, 0);
    swapTipSpriteRender->sprite = swapTipSpriteImg;
}

void GlowViewCom::showParticleSystem(bool value) {
    for (engine::ParticleSystem* p : particleSystems)
        if (p != nullptr) SetActive(p->gameObject(), value);
}

void ColorGlowViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("ColorGlowViewCom");
    int32_t color = 0;
    // Colours 1 to 6 map to indexes 0 to 5. A missing colour or one outside that range, such as 7,
    // leaves the current images as they were.
    if (data.TryGetValue(ViewDatabasesKey::Color, color) && color >= 1 && color <= 6) {
        const SpritePtr* tips[] = {&swapTipSpriteImgColor1, &swapTipSpriteImgColor2, &swapTipSpriteImgColor3,
                                   &swapTipSpriteImgColor4, &swapTipSpriteImgColor5, &swapTipSpriteImgColor6};
        const SpritePtr* glows[] = {&glowSpriteImgColor1, &glowSpriteImgColor2, &glowSpriteImgColor3,
                                    &glowSpriteImgColor4, &glowSpriteImgColor5, &glowSpriteImgColor6};
        swapTipSpriteImg = *tips[color - 1];
        glowSpriteImg = *glows[color - 1];
    }
    GlowViewCom::initView(data);
}

void LineGlowViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LineGlowViewCom");
    Dir dir = Dir::None;
    // A missing direction counts as not Right, so swapTipSpriteImg1 is the fallback.
    const bool right = data.TryGetValue(ViewDatabasesKey::Dir, dir) && dir == Dir::Right;
    swapTipSpriteImg = right ? swapTipSpriteImg2 : swapTipSpriteImg1;
    GlowViewCom::initView(data);
}

void FiveItemViewCom::setActive(bool isActive) {
    // Passing a null sprite clears the renderer, so glow and both circles switch together.
    ShowSprite(glowSpriteRender, isActive ? glowSpriteImg : nullptr);
    ShowSprite(circleSpriteRender1, isActive ? circleSpriteImg1 : nullptr);
    ShowSprite(circleSpriteRender2, isActive ? circleSpriteImg2 : nullptr);
}

// A null item fails every cast and ends at nullptr, as does a special of another kind such as
// FiveItem, so callers must handle an empty result.
SpritePtr EffectSwapViewCom::getBombSprite(const GameItem* item) const {
    if (dynamic_cast<const BombItem*>(item) != nullptr) return bombBombSprite;
    if (const auto* line = dynamic_cast<const LineItem*>(item))
        return line->lineType() == LineType::Row ? bombRowSprite : bombColSprite;
    if (dynamic_cast<const FourItem*>(item) != nullptr) return bombFourSprite;
    return nullptr;
}

SpritePtr EffectSwapViewCom::getGlowSprite(const GameItem* item) const {
    if (dynamic_cast<const BombItem*>(item) != nullptr) return glowBombSprite;
    if (const auto* line = dynamic_cast<const LineItem*>(item))
        return line->lineType() == LineType::Row ? glowColSprite : glowColRowSprite;
    if (dynamic_cast<const FourItem*>(item) != nullptr) return glowFourSprite;
    return nullptr;
}

}  // namespace Core
