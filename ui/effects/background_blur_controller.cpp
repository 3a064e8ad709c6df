/*
 * Drives UI materials by writing shader properties from component state. The blur fade is a small
 * state machine: Show or Hide picks a direction, Update moves the alpha and writes it to the
 * material, and on reaching an end it goes idle and reports through the callback. The in/out
 * transition has no per-frame work; it writes a start time for the shader, shifted back when the
 * direction turns half-way.
 */
#include "ui/effects/background_blur_controller.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "engine/time.h"

void BackgroundBlurController::WriteAlpha() {
    if (_material) _material->SetFloat("_Alpha", _alpha);
}

// Without begin the fade continues from the current alpha, so a half-finished Hide reverses
// without a jump. With setToEnd the alpha is 1 at once, but the state stays SHOW, so the callback
// still comes from the next Update.
void BackgroundBlurController::Show(bool begin, bool setToEnd) {
    _fadeState = FADE_STATE::SHOW;
    _fadePassedTime = 0;
    if (begin) _alpha = 0;
    if (setToEnd) _alpha = 1;
    WriteAlpha();
}

// Unlike Show, this leaves the material untouched; a changed alpha reaches it on the next Update.
void BackgroundBlurController::Hide(bool begin, bool setToEnd) {
    _fadeState = FADE_STATE::HIDE;
    if (begin) _alpha = 1;
    if (setToEnd) _alpha = 0;
    _fadePassedTime = 0;
}

void BackgroundBlurController::SetExternalTexture(const std::vector<std::shared_ptr<engine::Texture>>& sprites) {
    if (!_material) return;
    // Counts the extra textures from index 1 on: one sprite gives 0, two give 1, three or more
    // give 2.
    int count = 0;
    if (sprites.size() >= 2) {
        _material->SetTexture(_Tex1ID, sprites[1]);
        count = 1;
    }
    if (sprites.size() >= 3) {
        _material->SetTexture(_Tex2ID, sprites[2]);
        count = 2;
    }
    _material->SetInt(_CountID, count);
}

void BackgroundBlurController::setSwitch(int value) {
    if (_material) _material->SetInt("_Switch", value);
}

float BackgroundBlurController::getAlpha() const { return _material ? _material->GetFloat("_Alpha") : 0; }

void BackgroundBlurController::Update() {
    if (_fadeState == FADE_STATE::IDLE) return;
    const float dt = engine::Time::deltaTime();
    _fadePassedTime += dt;
    // At speed 0.5 a 0.1 s frame moves alpha by 0.05, so a full fade takes about 2 s. The clamp
    // yields exactly 0 or 1 at the ends, which the equality tests below depend on.
    _alpha = std::clamp(_alpha + (_fadeState == FADE_STATE::SHOW ? _fadeSpeed : -_fadeSpeed) * dt, 0.0f, 1.0f);
    WriteAlpha();
    if (_alpha == 1) {
        // Going idle before the callback lets the callback start a new fade without it being
        // overwritten.
        _fadeState = FADE_STATE::IDLE;
        if (completeCallback) completeCallback(true);
    } else if (_alpha == 0) {
        _fadeState = FADE_STATE::IDLE;
        if (completeCallback) completeCallback(false);
    }
}

float shaderController::getPassedTime() const {
    const double d = static_cast<double>(engine::Time::timeSinceLevelLoad()) - static_cast<double>(lastTime);
    // Zero means there is no running transition to turn back: either no time has passed or more
    // than a quarter of pi has.
    return d > 0 && d <= 0.7853981633974483 ? static_cast<float>(d) : 0.0f;
}

void shaderController::SetTimeIn() {
    const float now = engine::Time::timeSinceLevelLoad();
    const float p = getPassedTime();
    if (material) {
        // An interrupted "out" is mirrored: 0.3 s into it, the start moves back by 0.785 - 0.3 =
        // 0.485 s.
        material->SetFloat("_MiTime", now - (p == 0 ? 0.0f : Q - p));
        material->SetInt("_Border", 1);
    }
    lastTime = now;
    if (material) material->SetInt("_Switch", 1);
}

void shaderController::SetTimeOut() {
    const float now = engine::Time::timeSinceLevelLoad();
    const float p = getPassedTime();
    if (material) {
        // "Out" occupies the span from Q to H on the shader's clock, so a fresh one starts Q in
        // the past. Turning back 0.3 s into "in" starts 1.571 - 0.3 = 1.271 s in the past.
        material->SetFloat("_MiTime", now - (p == 0 ? Q : H - p));
        material->SetInt("_Border", 0);
    }
    lastTime = now;
    if (material) material->SetInt("_Switch", 1);
}

void shaderController::setLastTime() { lastTime = engine::Time::timeSinceLevelLoad(); }

void shaderController::setSwitch(int value) {
    if (material) material->SetInt("_Switch", value);
}

float shaderController::getAlpha() const { return material ? material->GetFloat("_Alpha") : 0; }

void MemoryMaterialData::Apply() {
    // The material is looked up until one is found and then kept, so a later material swap on the
    // image is not followed.
    if (!mt) {
        if (auto* img = GetComponent<engine::Image>())
            mt = img->material;
        else if (auto* raw = GetComponent<engine::RawImage>())
            mt = raw->material;
    }
    if (!mt) return;
    mt->SetFloat("_TotalTime", Time);
    mt->SetFloat("_Speed", Speed);
    mt->SetFloat("_Thickness", Thickness);
    mt->SetFloat("_Alpha", Alpha);
    mt->SetTextureScale("_MainTex", TextureScale);
    mt->SetTextureOffset("_MainTex", TextureOffset);
    mt->SetVector("_UVOffset", UVOffset);
}
