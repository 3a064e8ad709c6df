/*
 * Turns a colour number into what a piece shows: a sprite from a list, a skeleton skin, a lamp
 * tint or shader vectors in a property block. Sprite lookups mostly go through SpriteAt, and when
 * it fails the renderer keeps its sprite. The plain piece also borrows a patch view from the
 * level's factory, holds it across calls and hands it back in reuse. A colour box needs setColor
 * before setLevel, since the first picks the list that the second reads.
 */
#include "match3/view/color_item_view_com.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/skeleton_animation.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/view_databases.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"

namespace Core {

namespace {
constexpr auto kCumulativeD4Patch = static_cast<EngineViewId>(397);
}

// Both the running logic and its factory must exist. Otherwise the search includes inactive
// children, and the null result must be checked by the caller.
IViewFactory* ViewFactoryOrStop(engine::Component* who) {
    if (GameViewLogic::Instance != nullptr && GameViewLogic::Instance->ViewFactory != nullptr)
        return GameViewLogic::Instance->ViewFactory;
    if (who != nullptr && who->gameObject() != nullptr) {
        for (auto* a : who->gameObject()->GetComponentsInChildren<engine::Animation>(true)) a->Stop();
        for (auto* p : who->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Stop(false);
    }
    return nullptr;
}

// --- plain coloured piece ---

void ColorItemViewCom::setColor(int32_t color) {
    ViewComUsage::Report("ColorItemViewCom");
    SpritePtr s;
    // The colour itself is the index, so colour 3 shows sprites[3]. Clamping lifts negatives to 0,
    // while a colour past the end fails in SpriteAt.
    if (spriteRender != nullptr && SpriteAt(sprites, ClampColor(color), "ColorItemViewCom", s)) spriteRender->sprite = s;
}

void ColorItemViewCom::showSwapTip(int32_t color) {
    SpritePtr s;
    // The swap tip draws from the same glow list as showGlow, on a renderer of its own.
    if (swapTipSpriteRender != nullptr && SpriteAt(glowSprites, ClampColor(color), "ColorItemViewCom", s))
        swapTipSpriteRender->sprite = s;
}

void ColorItemViewCom::hideSwapTip() { ShowSprite(swapTipSpriteRender, nullptr); }

void ColorItemViewCom::showGlow(int32_t color) {
    SpritePtr s;
    if (glowSpriteRender != nullptr && SpriteAt(glowSprites, ClampColor(color), "ColorItemViewCom", s))
        glowSpriteRender->sprite = s;
}

void ColorItemViewCom::hideGlow() {
    if (spriteRender != nullptr) {
        // The piece itself, not the glow, goes back to its parent's origin without rotation, so an
        // offset it had while glowing does not remain.
        spriteRender->transform()->SetLocalPosition({});
        spriteRender->transform()->SetLocalRotation({});
    }
    ShowSprite(glowSpriteRender, nullptr);
}

engine::GameObject* ColorItemViewCom::cumulativeD4Patch() {
    // A null result is not remembered as final: the next call asks the factory again.
    if (_cumulativeD4Patch == nullptr)
        if (IViewFactory* f = ViewFactoryOrStop(this)) _cumulativeD4Patch = f->getView(kCumulativeD4Patch, 0);
    return _cumulativeD4Patch;
}

void ColorItemViewCom::setCumulativeD4Patch(int32_t patchNum) {
    // Returns before the getter, so a piece without a patch takes no view from the factory.
    if (patchNum == 0) return;
    engine::GameObject* patch = cumulativeD4Patch();
    if (patch == nullptr) return;
    engine::Transform* one = patch->transform()->Find("Ani/SpriteOver01");
    engine::Transform* two = patch->transform()->Find("Ani/SpriteOver02");
    // Both overlays go off first, so a change from 1 to 3 cannot leave the two showing together.
    // Any other number, such as 2, shows neither.
    if (one != nullptr) one->gameObject()->SetActive(false);
    if (two != nullptr) two->gameObject()->SetActive(false);
    if (patchNum == 1 && one != nullptr) one->gameObject()->SetActive(true);
    if (patchNum == 3 && two != nullptr) two->gameObject()->SetActive(true);
}

void ColorItemViewCom::setCumulativeD4PatchPos(float x, float y) {
    // Reads the field rather than the getter, so positioning does not fetch a patch.
    if (_cumulativeD4Patch == nullptr) return;
    engine::Transform* t = _cumulativeD4Patch->transform();
    t->SetLocalPosition({x, y, t->localPosition().z});
}

void ColorItemViewCom::setCumulativeD4PatchActive(bool active) { SetActive(_cumulativeD4Patch, active); }

void ColorItemViewCom::playPathLoopAni() {
    if (_cumulativeD4Patch == nullptr) return;
    engine::Transform* first = _cumulativeD4Patch->transform()->GetChild(0);
    auto* ani = first != nullptr ? first->gameObject()->GetComponent<engine::Animation>() : nullptr;
    // Skipped while the clip is running, so repeated calls do not restart the loop.
    if (ani != nullptr && !ani->isPlaying() && ani->GetState("CumulativeD4_color") != nullptr)
        ani->Play("CumulativeD4_color");
}

void ColorItemViewCom::reuse() {
    if (_cumulativeD4Patch == nullptr) return;
    if (IViewFactory* f = ViewFactoryOrStop(this)) f->recycle(_cumulativeD4Patch, 0);
    // Cleared even without a factory, so the next use requests a view instead of keeping this one.
    _cumulativeD4Patch = nullptr;
}

void ColorItemViewCom::showParticleSystem(bool show) {
    for (engine::ParticleSystem* p : particleSystems)
        if (p != nullptr) SetActive(p->gameObject(), show);
}

// --- other members ---

void ChangeColorMapItemCom::setColor(int32_t color) {
    ViewComUsage::Report("ChangeColorMapItemCom");
    // An empty list would make last -1, and std::clamp is undefined when its upper bound is below
    // its lower one.
    if (sprites.empty() || spriteRender == nullptr) return;
    const int32_t last = static_cast<int32_t>(sprites.size()) - 1;
    // Colours count from 1 here: with three sprites, colour 0 gives index 0 and colour 9 gives
    // index 2.
    spriteRender->sprite = sprites[static_cast<size_t>(std::clamp(color - 1, 0, last))];
}

void ColorBoxViewCom::setColor(int32_t color) {
    ViewComUsage::Report("ColorBoxViewCom");
    switch (color) {
        case 1: current = &colorBoxPurpleSprites; break;
        case 3: current = &colorBoxGreenSprites; break;
        case 4: current = &colorBoxYellowSprites; break;
        case 5: current = &colorBoxBlueSprites; break;
        case 6: current = &colorBoxRedSprites; break;
        // An unlisted colour such as 2 keeps the list chosen before, or null if none was.
        default: break;
    }
}

void ColorBoxViewCom::setLevel(int32_t level) {
    auto* r = SpriteRendererOf(curSpriteGo);
    SpritePtr s;
    // The level indexes the chosen list from 0; a list with one sprite has nothing for level 1,
    // and the old sprite stays.
    if (r != nullptr && current != nullptr && SpriteAt(*current, level, "ColorBoxViewCom", s)) r->sprite = s;
}

SpritePtr ColorSelectedGlowViewCom::getColorSprite(int32_t color) const {
    SpritePtr s;
    // The result can be ignored because s stays null when the lookup fails. Colour 1 is index 0.
    SpriteAt(colorSprites, color - 1, "ColorSelectedGlowViewCom", s);
    return s;
}

SpritePtr ColorSelectedGlowViewCom::getColorGlowSprite(int32_t color) const {
    SpritePtr s;
    SpriteAt(colorGlowSprites, color - 1, "ColorSelectedGlowViewCom", s);
    return s;
}

void ColorBottleMakerViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("ColorBottleMakerViewCom");
    // Without a stored colour this stays 0, which has no table row and turns the lamps black.
    int32_t color = 0;
    data.TryGetValue(ViewDatabasesKey::LampColor, color);
    SetColor(color);
}

void ColorBottleMakerViewCom::SetColor(int32_t color, float) {
    struct Entry {
        int32_t color, sprite;
        float r, g, b;
    };
    static constexpr Entry kTable[] = {{1, 0, 255, 37, 237}, {3, 1, 94, 255, 0}, {4, 2, 255, 228, 0},
                                       {5, 3, 0, 221, 255},  {6, 4, 255, 10, 0}};
    // Opaque black is what lamps get for a colour without a row; the bottles then keep their
    // sprites.
    engine::Color lamp{0, 0, 0, 1};
    for (const Entry& e : kTable) {
        if (e.color != color) continue;
        // The table holds channels from 0 to 255 and the engine colour takes 0 to 1, so 37 becomes
        // about 0.145.
        lamp = {e.r / 255.0f, e.g / 255.0f, e.b / 255.0f, 1};
        SpritePtr s;
        if (SpriteAt(colorBottlesSprites, e.sprite, "ColorBottleMakerViewCom", s))
            for (engine::SpriteRenderer* r : bottleSpriteRenderers) ShowSprite(r, s);
    }
    // Outside the table loop, so the lamps are set for unknown colours too.
    for (engine::GameObject* go : lampList)
        if (auto* r = SpriteRendererOf(go)) r->color = lamp;
}

void ColorBottleSplitCom::InitCom(const ViewDatabases& databases, int32_t) {
    ViewComUsage::Report("ColorBottleSplitCom");
    auto* spine = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (spine == nullptr) return;
    spine->SetEnabled(true);
    int32_t color = 0;
    databases.TryGetValue(ViewDatabasesKey::LampColor, color);
    static constexpr const char* kSkins[] = {"01", "02", "03", "04", "05", "06"};
    // The range check guards the array: colour 4 takes kSkins[3], "04", while colour 0 keeps the
    // current skin.
    if (color >= 1 && color <= 6) spine->SetSkin(kSkins[color - 1]);
    // Comes after the skin, so the slots take their attachments from the new one.
    spine->SetToSetupPose();
    // Listeners left from an earlier use are dropped before the new animation can notify them.
    spine->AnimationState().ClearListeners();
    spine->SetAnimation(0, "ColorIdle", false);
}

// --- tint ---

namespace {
constexpr std::string_view kMainUV = "_MainUV";
constexpr std::string_view kDarkUV = "_DarkUV";
}  // namespace

void SetEffColorTint::Start() {
    appliedMain_ = MainUV;
    appliedDark_ = DarkUV;
    renderer_ = GetComponent<engine::Renderer>();
    if (renderer_ == nullptr) return;
    // Reads the current block first, so that properties set by others survive the write.
    renderer_->GetPropertyBlock(block_);
    block_.SetVector(kMainUV, MainUV);
    block_.SetVector(kDarkUV, DarkUV);
    renderer_->SetPropertyBlock(block_);
    // Added to the existing order, not assigned: 10 with an offset of 3 becomes 13. This belongs
    // in Start, as repeating it would add the offset again.
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) mesh->sortingOrder += MeshRenderOrder;
}

void SetEffColorTint::LateUpdate() {
    if (renderer_ == nullptr) return;
    // Frames without a change skip the block entirely; exact comparison is enough because the
    // applied values are plain copies.
    if (MainUV == appliedMain_ && DarkUV == appliedDark_) return;
    renderer_->GetPropertyBlock(block_);
    if (!(MainUV == appliedMain_)) block_.SetVector(kMainUV, MainUV);
    if (!(DarkUV == appliedDark_)) block_.SetVector(kDarkUV, DarkUV);
    appliedMain_ = MainUV;
    appliedDark_ = DarkUV;
    renderer_->SetPropertyBlock(block_);
}

}  // namespace Core
