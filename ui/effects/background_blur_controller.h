#pragma once
// Materials driven from code: a blurred background that fades in and out
// behind a window (BackgroundBlurController), a timed "in"/"out" transition
// that can turn back half-way (shaderController), memory-style picture
// parameters copied every frame (MemoryMaterialData), and an invisible
// graphic that only blocks touches (NoOverdrawImage).

#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"

class BackgroundBlurController : public engine::Component {
public:
    enum class FADE_STATE { IDLE = 0, SHOW = 1, HIDE = 2 };

    const int _Tex1ID = engine::Shader::PropertyToID("_MainTex1");
    const int _Tex2ID = engine::Shader::PropertyToID("_MainTex2");
    const int _CountID = engine::Shader::PropertyToID("_Count");
    FADE_STATE _fadeState = FADE_STATE::IDLE;
    std::shared_ptr<engine::Material> _material;
    float _fadeSpeed = 0.5f;
    float _alpha = 0;
    float _fadePassedTime = 0;
    std::function<void(bool)> completeCallback;

    void Show(bool begin, bool setToEnd);
    void Hide(bool begin, bool setToEnd);
    void SetFadeSpeed(float speed) { _fadeSpeed = speed; }
    // Sprite textures; sprite 0 is not used here.
    void SetExternalTexture(const std::vector<std::shared_ptr<engine::Texture>>& sprites);
    void setSwitch(int value);
    float getAlpha() const;
    float getPassedTime() const { return _fadePassedTime; }

protected:
    void Update() override;

private:
    void WriteAlpha();
};

class shaderController : public engine::Component {
public:
    static constexpr float Q = 0.7853982f;
    static constexpr float H = 1.5707964f;
    std::shared_ptr<engine::Material> material;
    float lastTime = 0;

    void SetTimeIn();
    void SetTimeOut();
    void setLastTime();
    float getLasTime() const { return lastTime; }
    float getPassedTime() const;
    void setSwitch(int value);
    float getAlpha() const;
};

class MemoryMaterialData : public engine::Component {
public:
    float Speed = 0.5f;
    float Thickness = 0.05f;
    float Time = 0;
    float Alpha = 1;
    std::shared_ptr<engine::Material> mt;
    engine::Vector2 TextureScale{1, 1};
    engine::Vector2 TextureOffset{0, 0};
    engine::Vector4 UVOffset{0, 0, 0, 0};

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

// Takes part in hit tests but never produces geometry.
class NoOverdrawImage : public engine::Graphic {
public:
    void Rebuild() {}
    int vertexCount() const { return 0; }
};
