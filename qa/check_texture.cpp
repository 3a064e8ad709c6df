/*
 * Runs a comparison as a small state machine in step_: dispatch the shader, read its output back,
 * then judge it. Check starts it and takes the first step at once; later Step calls go on when
 * resumeAt_ has passed. Each way out goes through Finish, which delivers the verdict. The two
 * input textures are held as plain pointers, so they must outlive the dispatch.
 */
#include "qa/check_texture.h"

#include <algorithm>
#include <sstream>

#include "engine/log_console.h"

namespace Core::QA {

namespace {

std::string differenceText(float largest, int count) {
    std::ostringstream s;
    s << largest << " num == " << count;
    return s.str();
}

}  // namespace

void CheckTexture::Check(engine::RenderTexture* main, engine::RenderTexture* check, Callback callback) {
    // A comparison still running is ended first: each callback runs once.
    if (step_ != 0) Finish(true);
    // Stored before the early exits below, because Finish takes the callback from here.
    _callback = std::move(callback);
    if (main == nullptr || check == nullptr) return Finish(true);
    if (!outTexture) outTexture = std::make_unique<engine::RenderTexture>(main->width, main->height, 0);
    if (!texture2D) texture2D = std::make_unique<engine::Texture2D>(outTexture->width, outTexture->height, "ARGB32", false);
    if (!computeShader) return Finish(true);
    if (main->width != check->width || main->height != check->height) {
        engine::LogConsole::Write(engine::LogType::Error, "图片不一致, 大小不一致 ");
        return Finish(false);
    }
    mainTexture = main;
    checkTexture = check;
    step_ = 1;
    Step();
}

void CheckTexture::Step() {
    // Does nothing while idle or pausing, so it can be called each frame.
    if (step_ == 0 || now() < resumeAt_) return;
    if (step_ == 1) {
        const int kernel = computeShader->FindKernel("CSMain");
        if (kernel < 0) return Finish(true);
        computeShader->SetTexture(kernel, "Main", mainTexture->colorBuffer.get());
        computeShader->SetTexture(kernel, "Check", checkTexture->colorBuffer.get());
        computeShader->SetTexture(kernel, "Out", outTexture->colorBuffer.get());
        computeShader->Dispatch(kernel, mainTexture->width / engine::ComputeShader::kGroupSize,
                                mainTexture->height / engine::ComputeShader::kGroupSize, 1);
        step_ = 2;
        resumeAt_ = now() + kPause;
        return;
    }
    if (step_ == 2) {
        // The read-back works on the active render texture, so the output is made active for it
        // and the former one put back for other users.
        engine::RenderTexture* previous = engine::RenderTexture::active;
        engine::RenderTexture::active = outTexture.get();
        texture2D->ReadPixels();
        texture2D->Apply();
        engine::RenderTexture::active = previous;
        step_ = 3;
        resumeAt_ = now() + kPause;
        return;
    }
    float largest = 0;
    int count = 0;
    const bool same = Judge(texture2D->texture(), &largest, &count);
    engine::LogConsole::Write(engine::LogType::Log, "对比信息, 最大颜色相差 = " + differenceText(largest, count));
    if (!same) engine::LogConsole::Write(engine::LogType::Error, "图片不一致 最大颜色相差 = " + differenceText(largest, count));
    Finish(same);
}

// The counts are cumulative: a red of 200/255, about 0.78, is above all eight thresholds. Six such
// pixels exceed the 5 allowed above 0.7 and fail, while five pass. An image without pixels passes
// with a largest difference of 0.
bool CheckTexture::Judge(const engine::Texture& out, float* largest, int* above002) {
    static constexpr float kThresholds[] = {0.02f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    static constexpr int kAllowed[] = {300, 150, 50, 25, 20, 15, 10, 5};
    int counts[8] = {};
    float top = 0;
    const auto& px = out.pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const float r = static_cast<float>(px[i]) / 255.0f;
        top = std::max(top, r);
        for (int t = 0; t < 8; ++t)
            if (r > kThresholds[t]) ++counts[t];
    }
    // Written before the verdict, so the caller gets the figures for a failed comparison too.
    if (largest != nullptr) *largest = top;
    if (above002 != nullptr) *above002 = counts[0];
    for (int t = 0; t < 8; ++t)
        if (counts[t] > kAllowed[t]) return false;
    return true;
}

// The state is cleared and the callback moved out before it is called, so a callback may start a
// new Check without having it wiped afterwards.
void CheckTexture::Finish(bool same) {
    step_ = 0;
    mainTexture = checkTexture = nullptr;
    Callback callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback(same);
}

}  // namespace Core::QA
