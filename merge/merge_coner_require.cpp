#include "merge/merge_coner_require.h"

#include <utility>

namespace merge {

// The tween outlives the badge otherwise and would write into it.
MergeConerRequire::~MergeConerRequire() { Stop(); }

void MergeConerRequire::Stop() {
    if (engine::TweenPtr t = std::exchange(tween, nullptr)) t->Kill();
}

void MergeConerRequire::ShowProgress(float value) {
    Stop();
    slider = value;
}

void MergeConerRequire::ShowProgressAni(int32_t, float targetValue, float time, std::function<void()> done) {
    Stop();
    tween = engine::Tweening::To<float>([this](float v) { slider = v; }, slider, targetValue, time);
    tween->SetEase(engine::Ease::Linear);
    if (done) tween->OnComplete(std::move(done));
}

}  // namespace merge
