#pragma once
// Coloured pieces and blockers show their colour by a sprite, a skin or a tint.

#include <cstdint>
#include <vector>

#include "engine/particle_system.h"
#include "engine/vector.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class IViewFactory;

// The running level's view factory. Without one the component stops the
// animations and particle systems below its object and gets null.
IViewFactory* ViewFactoryOrStop(engine::Component* who);

class ColorItemViewCom : public ChangeColorCom {
public:
    void setColor(int32_t color) override;
    void showSwapTip(int32_t color) override;
    void hideSwapTip() override;
    void showGlow(int32_t color) override;
    void hideGlow() override;

    // The attached patch view, taken from the view factory on first use.
    engine::GameObject* cumulativeD4Patch();
    void setCumulativeD4Patch(engine::GameObject* patch) { _cumulativeD4Patch = patch; }
    void setCumulativeD4Patch(int32_t patchNum);
    void setCumulativeD4PatchPos(float x, float y);
    void setCumulativeD4PatchActive(bool active);
    void playPathLoopAni();
    void reuse();
    void showParticleSystem(bool show);

    SpriteList sprites, glowSprites;
    engine::SpriteRenderer* spriteRender = nullptr;
    engine::SpriteRenderer* glowSpriteRender = nullptr;
    engine::SpriteRenderer* swapTipSpriteRender = nullptr;
    std::vector<engine::ParticleSystem*> particleSystems;
    engine::GameObject* _cumulativeD4Patch = nullptr;
};

class ChangeColorMapItemCom : public ChangeColorCom {
public:
    void setColor(int32_t color) override;
    void showSwapTip(int32_t) override {}
    void hideSwapTip() override {}
    void showGlow(int32_t) override {}
    void hideGlow() override {}

    SpriteList sprites;
    engine::SpriteRenderer* spriteRender = nullptr;
};

class ColorBoxViewCom : public ChangeColorCom {
public:
    void setColor(int32_t color) override;
    void showSwapTip(int32_t) override {}
    void hideSwapTip() override {}
    void showGlow(int32_t) override {}
    void hideGlow() override {}
    void setLevel(int32_t level);

    SpriteList colorBoxRedSprites, colorBoxYellowSprites, colorBoxBlueSprites, colorBoxGreenSprites,
        colorBoxPurpleSprites;
    engine::GameObject* curSpriteGo = nullptr;
    const SpriteList* current = nullptr;
};

class ColorSelectedGlowViewCom : public engine::Component {
public:
    // Null for a colour outside the lists.
    SpritePtr getColorSprite(int32_t color) const;
    SpritePtr getColorGlowSprite(int32_t color) const;

    SpriteList colorSprites, colorGlowSprites;
};

class ColorBottleMakerViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void SetColor(int32_t color, float fadeTime = 0);

    SpriteList colorBottlesSprites;
    float fadeTime = 0;
    std::vector<engine::GameObject*> lampList;
    std::vector<engine::SpriteRenderer*> bottleSpriteRenderers;
};

class ColorBottleSplitCom : public SplitInitViewCom {
public:
    void InitCom(const ViewDatabases& databases, int32_t splitIndex) override;
};

// Feeds "_MainUV" and "_DarkUV" of its renderer from values animations drive.
class SetEffColorTint : public engine::Component {
public:
    engine::Vector4 MainUV{}, DarkUV{};
    int32_t MeshRenderOrder = 0;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Renderer* renderer_ = nullptr;
    engine::Vector4 appliedMain_{}, appliedDark_{};
    engine::Material block_{"PropertyBlock"};
};

}  // namespace Core
