#pragma once
// Compares two renders of the board pixel by pixel with the comparison
// shader ("CSMain": the largest channel difference in red) and judges the
// result by how many pixels differ how much. The comparison runs across
// frames (a pause after the dispatch and after the read-back); the callback
// runs exactly once per Check with the verdict (true: the same).

#include <chrono>
#include <functional>
#include <memory>

#include "engine/component.h"
#include "engine/compute_shader.h"
#include "engine/render_texture.h"

namespace Core::QA {

class CheckTexture final : public engine::Component {
public:
    using Callback = std::function<void(bool same)>;
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{200};

    std::shared_ptr<engine::ComputeShader> computeShader;
    engine::RenderTexture* mainTexture = nullptr;
    engine::RenderTexture* checkTexture = nullptr;
    std::unique_ptr<engine::RenderTexture> outTexture;
    std::unique_ptr<engine::Texture2D> texture2D;
    Callback _callback;
    // The clock of the pauses (tests move it).
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    void Check(engine::RenderTexture* main, engine::RenderTexture* check, Callback callback);
    // The verdict of a difference image: red of each pixel against the thresholds.
    static bool Judge(const engine::Texture& out, float* largest = nullptr, int* above002 = nullptr);
    bool running() const { return step_ != 0; }

protected:
    void Update() override { Step(); }

public:
    // One step of the running comparison (the component's frame update).
    void Step();

private:
    void Finish(bool same);
    int step_ = 0;
    Clock::time_point resumeAt_{};
};

}  // namespace Core::QA
