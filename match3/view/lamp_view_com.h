#pragma once
// Items whose look follows a piece colour tint sprites, particles or
// materials from fixed colour tables: lamps, rainbow tubes, light boxes,
// palettes and the super colour-bomb lightning.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/particle_system.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// The lamp table: five colour fields that a template may change; colour 2
// and every other value are black.
struct LampColors {
    engine::Color color1{255 / 255.0f, 37 / 255.0f, 237 / 255.0f};
    engine::Color color3{94 / 255.0f, 1.0f, 0};
    engine::Color color4{1.0f, 175 / 255.0f, 0};
    engine::Color color5{0, 221 / 255.0f, 1.0f};
    engine::Color color6{1.0f, 10 / 255.0f, 0};
    engine::Color lampColor(int32_t color) const;
};

// Fades a sprite renderer to a colour; at once for no fade time.
void FadeTo(engine::SpriteRenderer* r, engine::Color color, float seconds);

class LampViewCom : public InitViewCom, public LampColors {
public:
    void initView(const ViewDatabases& data) override;
    void SetColor(int32_t color, float fadeTime);

    float fadeTime = 0;
    engine::GameObject* lamp = nullptr;
    bool isInited = false;
};

class LampDestoryEffectCom : public InitViewCom, public LampColors {
public:
    void initView(const ViewDatabases& data) override;
};

class RainbowTubeViewCom : public InitViewCom, public LampColors {
public:
    void initView(const ViewDatabases& data) override;
    void SetColor(int32_t color, bool isEnd);

    engine::GameObject* track1 = nullptr;
    engine::SpriteRenderer* sprite1 = nullptr;
    engine::GameObject* track2 = nullptr;
    engine::SpriteRenderer* sprite2 = nullptr;
};

class RainbowTubeSplashCom : public InitViewCom, public LampColors {
public:
    void initView(const ViewDatabases& data) override;

    engine::ParticleSystem* splashPS = nullptr;
};

class RainbowTubeBubbleCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void ShowBubble(bool isLastOne);

    engine::ParticleSystem* bubblesPS = nullptr;
};

class RainbowTubeScaleCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void SetScale(bool isLastOne);

    engine::GameObject* scaleControlPoint = nullptr;
    float lastOneHitScaleX = 1, lastOneHitScaleY = 1, lastOneHitScaleZ = 1;
};

class LightBoxViewCom : public engine::Component {
public:
    void SetColor(int32_t color, float fadeTime);

    engine::GameObject* LightBoxGo = nullptr;
    engine::Material* _material = nullptr;
};

class LightBoxColorManagerCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void SetColor(int32_t color, float fadeTime);

    std::vector<LightBoxViewCom*> LightBoxList;
    float fadeTime = 0;
    engine::Material* _material = nullptr;
    std::vector<engine::GameObject*> lampList;
    bool isInited = false;
};

struct ColorTypeNode {
    engine::GameObject* node = nullptr;
    std::string ColorProperty;
};

class PaletteSpatterViewCom : public ChangeColorTypeCom {
public:
    void SetColorType(ColorType color) override;

    std::vector<ColorTypeNode> nodes;
};

class PaletteSplashCom : public ChangeColorTypeCom {
public:
    void SetColorType(ColorType color) override;

    std::vector<ColorTypeNode> nodes;
};

class SuperFiveLightningShapeViewCom : public ChangeColorTypeCom {
public:
    void SetColorType(ColorType color) override;
};

// The palette table; false for a colour outside 1..6.
bool PaletteColor(int32_t color, engine::Color& out);

}  // namespace Core
