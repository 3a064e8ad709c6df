/*
 * Sets a requirement bar at once or runs it there with a tween, and both ways stop the earlier
 * tween first so that just one writes the slider.
 */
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
    if (slider) slider->value = value;
}

void MergeConerRequire::ShowProgressAni(int32_t count, float targetValue, float time, std::function<void()> done) {
    if (separate) separate->SetActive(count > 1);
    Stop();
    // Starts from the bar's present value, so a run stopped at 0.4 goes on from 0.4.
    tween = engine::Tweening::To<float>([this](float v) {
        if (slider) slider->value = v;
    }, GetNowProgress(), targetValue, time);
    tween->SetEase(engine::Ease::Linear);
    if (done) tween->OnComplete(std::move(done));
}

}  // namespace merge
