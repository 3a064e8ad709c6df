/*
 * Turns small integer colour codes into colours and applies them to the sprites, particle systems
 * and materials of lamps, light boxes, rainbow tubes and palette effects. The initView methods
 * read their inputs from the key-value data into variables and hand them on, in most cases to a
 * setter that can also be called alone. Lamps and tubes take their colours from lampColor, while
 * the palette effects use PaletteColor, which can reject a code. Sprite colour changes that may be
 * gradual go through FadeTo, where the duration decides between a tween and an immediate write.
 */
#include "match3/view/lamp_view_com.h"

#include "engine/random.h"
#include "engine/tween.h"
#include "engine/tween_shortcuts.h"
#include "match3/core/view_databases.h"

namespace Core {

namespace {

// The colour channels are given as 0 to 255 but alpha is already 0 to 1, so Rgb(255, 37, 237)
// yields about (1, 0.145, 0.929, 1).
engine::Color Rgb(float r, float g, float b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Light box colour and add-colour alpha.
void LightBoxColor(int32_t color, engine::Color& c, float& addAlpha) {
    // Set first so that the coloured cases only need to choose c. The default case, which also
    // catches code 2, sets it back to 0 along with black.
    addAlpha = 0.5f;
    switch (color) {
        case 1: c = Rgb(255, 37, 237); return;
        case 3: c = Rgb(147, 255, 0); return;
        case 4: c = Rgb(255, 213, 0); return;
        case 5: c = Rgb(0, 221, 255); return;
        case 6: c = Rgb(255, 10, 0); return;
        default: c = Rgb(0, 0, 0), addAlpha = 0; return;
    }
}

void SetNodeColors(const std::vector<ColorTypeNode>& nodes, engine::Color c) {
    // Each node names its own shader property, so one colour can reach differently named
    // properties. Nodes without a sprite renderer are skipped.
    for (const ColorTypeNode& n : nodes)
        if (auto* r = SpriteRendererOf(n.node)) r->material()->SetColor(n.ColorProperty, c);
}

}  // namespace

// Code 2 has no case here, so it gives opaque black, as do 0 and any code above 6.
engine::Color LampColors::lampColor(int32_t color) const {
    switch (color) {
        case 1: return color1;
        case 3: return color3;
        case 4: return color4;
        case 5: return color5;
        case 6: return color6;
        default: return {0, 0, 0, 1};
    }
}

// On false, out keeps whatever it held, so callers must test the result before using the colour.
bool PaletteColor(int32_t color, engine::Color& out) {
    switch (color) {
        case 1: out = Rgb(219, 1, 255); return true;
        case 2: out = Rgb(253, 160, 1); return true;
        case 3: out = Rgb(55, 233, 25); return true;
        case 4: out = Rgb(253, 237, 21); return true;
        case 5: out = Rgb(78, 229, 255); return true;
        case 6: out = Rgb(240, 49, 53); return true;
        default: return false;
    }
}

void FadeTo(engine::SpriteRenderer* r, engine::Color color, float seconds) {
    if (r == nullptr) return;
    // A zero or negative duration writes the colour at once and starts no tween.
    if (seconds <= 0) {
        r->color = color;
        return;
    }
    engine::DOColor(r, color, seconds);
}

void LampViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LampViewCom");
    int32_t color = 0;
    data.TryGetValue(ViewDatabasesKey::LampColor, color);
    // Must be read before SetColor, which uses the flag to choose the duration.
    data.TryGetValue(ViewDatabasesKey::IsInit, isInited);
    SetColor(color, fadeTime);
}

void LampViewCom::SetColor(int32_t color, float fade) {
    // A set isInited overrides the fade passed in, also on later calls, since the flag is not
    // cleared here.
    FadeTo(SpriteRendererOf(lamp), lampColor(color), isInited ? 0 : fade);
}

void LampDestoryEffectCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LampDestoryEffectCom");
    int32_t color = 0;
    data.TryGetValue(ViewDatabasesKey::LampColor, color);
    if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->main.startColor = lampColor(color);
}

void RainbowTubeViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RainbowTubeViewCom");
    int32_t color = 0;
    bool isEnd = false;
    data.TryGetValue(ViewDatabasesKey::RainbowTubeColor, color);
    data.TryGetValue(ViewDatabasesKey::isEnd, isEnd);
    SetColor(color, isEnd);
}

void RainbowTubeViewCom::SetColor(int32_t color, bool isEnd) {
    // Exactly one track is shown, but both sprites are coloured below, so the hidden one matches
    // too.
    SetActive(track2, isEnd);
    SetActive(track1, !isEnd);
    const engine::Color c = lampColor(color);
    if (sprite1 != nullptr) sprite1->color = c;
    if (sprite2 != nullptr) sprite2->color = c;
}

void RainbowTubeSplashCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RainbowTubeSplashCom");
    int32_t color = 0;
    data.TryGetValue(ViewDatabasesKey::RainbowTubeColor, color);
    if (splashPS != nullptr) splashPS->main.startColor = lampColor(color);
}

void RainbowTubeBubbleCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RainbowTubeBubbleCom");
    bool last = false;
    data.TryGetValue(ViewDatabasesKey::IsLastOne, last);
    ShowBubble(last);
}

void RainbowTubeBubbleCom::ShowBubble(bool isLastOne) {
    if (isLastOne || bubblesPS == nullptr) return;
    if (engine::Transform* parent = bubblesPS->transform()->parent()) parent->gameObject()->SetActive(true);
    // Stopping first makes a system that is still playing start again.
    bubblesPS->Stop();
    bubblesPS->Play();
}

void RainbowTubeScaleCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RainbowTubeScaleCom");
    bool last = false;
    data.TryGetValue(ViewDatabasesKey::IsLastOne, last);
    SetScale(last);
}

void RainbowTubeScaleCom::SetScale(bool isLastOne) {
    if (scaleControlPoint == nullptr) return;
    // Both outcomes write the scale, so a call with false undoes an earlier stretch.
    scaleControlPoint->transform()->SetLocalScale(isLastOne ? engine::Vector3{lastOneHitScaleX, lastOneHitScaleY, lastOneHitScaleZ}
                                                            : engine::Vector3{1, 1, 1});
}

void LightBoxColorManagerCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LightBoxColorManagerCom");
    int32_t color = 0;
    data.TryGetValue(ViewDatabasesKey::Color, color);
    data.TryGetValue(ViewDatabasesKey::IsInit, isInited);
    SetColor(color, fadeTime);
}

void LightBoxColorManagerCom::SetColor(int32_t color, float fade) {
    // The colours come from a default-constructed LampColors, looked up once for the whole list.
    const engine::Color c = LampColors{}.lampColor(color);
    for (engine::GameObject* go : lampList) FadeTo(SpriteRendererOf(go), c, isInited ? 0 : fade);
}

void LightBoxViewCom::SetColor(int32_t color, float fade) {
    auto* r = SpriteRendererOf(LightBoxGo);
    if (r == nullptr) return;
    _material = r->material();
    engine::Color c;
    float addAlpha = 0;
    LightBoxColor(color, c, addAlpha);
    FadeTo(r, c, fade);
    // The start value is what the material holds now, so the blend continues from there without a
    // jump.
    const engine::Vector4 from = _material->GetVector("_AddBaseColor");
    const engine::Vector4 to{c.r, c.g, c.b, addAlpha};
    if (fade <= 0) {
        _material->SetVector("_AddBaseColor", to);
        return;
    }
    engine::ObjectRef<engine::SpriteRenderer> ref(r);
    engine::Material* m = _material;
    engine::Tweening::To<float>(
        [ref, m, from, to](float p) {
            // This runs after SetColor has returned, so it writes nothing once the renderer is
            // gone.
            if (!ref) return;
            // Linear blend per component: alpha going from 0 to 0.5 is 0.25 at p = 0.5.
            m->SetVector("_AddBaseColor", {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p,
                                            from.z + (to.z - from.z) * p, from.w + (to.w - from.w) * p});
        },
        0.0f, 1.0f, fade);
}

void PaletteSpatterViewCom::SetColorType(ColorType color) {
    ViewComUsage::Report("PaletteSpatterViewCom");
    engine::Color c;
    if (PaletteColor(static_cast<int32_t>(color), c)) SetNodeColors(nodes, c);
}

void PaletteSplashCom::SetColorType(ColorType color) {
    ViewComUsage::Report("PaletteSplashCom");
    engine::Color c;
    // An unknown code leaves both the node colours and the rotation as they were.
    if (!PaletteColor(static_cast<int32_t>(color), c)) return;
    SetNodeColors(nodes, c);
    transform()->SetLocalEulerAngles({0, 0, static_cast<float>(engine::Random::Range(0, 360))});
}

void SuperFiveLightningShapeViewCom::SetColorType(ColorType color) {
    ViewComUsage::Report("SuperFiveLightningShapeViewCom");
    engine::Color c;
    if (!PaletteColor(static_cast<int32_t>(color), c)) return;
    // PaletteColor returns alpha 1, so it is replaced here, with about 0.78, before the tint is
    // sent.
    c.a = 200 / 255.0f;
    for (const char* path : {"Ani/line", "Ani/lineAdd"}) {
        engine::Transform* t = transform()->Find(path);
        // A missing child or mesh renderer skips only that path; the other is still tinted.
        auto* mesh = t != nullptr ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        if (mesh != nullptr) mesh->material()->SetColor("_TintColor", c);
    }
}

}  // namespace Core
