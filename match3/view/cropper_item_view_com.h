/*
 * Declares a colour holder and a liquid display that find each other as components of the same
 * object, and the curtain parts that are set up from the level data. The liquid's public fields
 * double as its state, shared between the colour change, the progress calls and the per-frame
 * climb.
 */
#pragma once
// The cropper fills with liquid of its colour as it collects pieces; the
// curtain sizes itself and its rope from the level's width and height.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "match3/view/target_info_com.h"

namespace Core {

class CropperItemViewCom;

// Keeps the colour and asks the liquid beside it to redraw. The empty overrides mean that swap
// tips and glow have no effect here.
class CropperItemColorCom : public ChangeColorCom {
public:
    void setColor(int32_t color) override;
    void showSwapTip(int32_t) override {}
    void hideSwapTip() override {}
    void showGlow(int32_t) override {}
    void hideGlow() override {}
    ColorType colorType() const { return m_colorType; }

    ColorType m_colorType = ColorType::None;
};

class CropperItemViewCom : public ProgressTextCom {
public:
    static constexpr float StartLiftValue = 0.1f;
    static constexpr float EndLiftValue = 0.85f;
    static constexpr float kStep = 0.01f;  // seconds between rises, and the rise

    void SetProgressCom(int32_t current, int32_t total) override;
    void RefreshColor();
    void InitColor();
    void SetCurCropperColor(int32_t hasCollectNum);
    void setLiftFull();
    bool rising() const { return changeEnumerator; }

    std::map<ColorType, std::array<engine::Color, 3>> m_color;  // light, back, front
    // Indexed by colour number minus 1.
    std::array<SpritePtr, 6> _sprites{};
    int32_t curCollectNum = 0, TargetNum = 0;
    engine::GameObject* water = nullptr;
    engine::GameObject* cropperBody = nullptr;
    engine::Material* _material = nullptr;
    float _liftValue = StartLiftValue;
    // True while Update may raise the level; it stays true at a partly filled goal.
    bool changeEnumerator = false;

protected:
    void Update() override;
    // The climb ends with the object's activity; SetCurCropperColor is what arms it again.
    void OnDisable() override { changeEnumerator = false; }

private:
    float targetLift() const;
    // Elapsed time not yet turned into rises.
    float wait_ = 0;
};

class CurtainViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void initWidth(int32_t middleNum);
    SpritePtr GetTargetSprite() const;
    engine::Vector3 GetTargetGoPosition() const;

    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::GameObject *ropeGo = nullptr, *lineGo = nullptr;
    engine::Vector2 offset{}, sizeStep{};
    // Null until initView finds the rope's target; GetTargetSprite depends on it.
    TargetInfoCom* com = nullptr;
};

struct CurtainViewRopeSpineComData {
    int32_t height = 0;
    std::string name;
};

class CurtainViewRopeCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    std::vector<CurtainViewRopeSpineComData> setDatas;
    engine::Animation* ani = nullptr;
};

}  // namespace Core
