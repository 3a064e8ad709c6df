/*
 * Plays the fund bubble as a list of runs, each a small state machine advanced once per
 * LateUpdate. ShowBubbleOpenAni adds a run; Step counts the number up, holds it, hides the bubble
 * and, if asked, shows the tip later. Runs share one bubble and its texts, so overlapping runs
 * write over each other.
 */
#include "home/features/ui/monopoly_fund_com.h"

#include <cmath>
#include <string>

#include "engine/time.h"

namespace home {

void MonopolyFundCom::Start() { ShowBubble(false); }

void MonopolyFundCom::ShowBubble(bool on) {
    if (engine::GameObject* b = Bubble()) b->SetActive(on);
}

void MonopolyFundCom::ShowText(engine::Text* t, bool on) {
    if (t != nullptr) t->gameObject()->SetActive(on);
}

void MonopolyFundCom::SetNumText(int64_t number) {
    if (numText != nullptr) numText->text = std::to_string(number);
}

void MonopolyFundCom::ShowOpenAni(bool show) {
    if (openEffect != nullptr) openEffect->SetActive(show);
}

void MonopolyFundCom::ShowBubbleOpenAni(int64_t start, int64_t end, bool isNeedShowUnlockTip) {
    ShowBubble(true);
    ShowText(numText, true);
    ShowText(descText, false);
    Run r;
    r.value = static_cast<double>(start);
    // From 10 to 70 the step is 1 per frame; a lower end gives a negative step and counts down.
    r.step = static_cast<double>(end - start) / kCountFrames;
    r.end = end;
    r.tip = isNeedShowUnlockTip;
    runs_.push_back(r);
}

// One frame of a run; false once it is over.
bool MonopolyFundCom::Step(Run& r) {
    const float dt = engine::Time::deltaTime();
    switch (r.phase) {
        case 0:
            r.value += r.step;
            // The small addition keeps a sum that rounding left just under a whole number from
            // showing one too low.
            SetNumText(static_cast<int64_t>(std::floor(r.value + 1e-9)));
            if (++r.frames < kCountFrames) return true;
            // Ends on the exact target, whatever rounding the sum gathered.
            SetNumText(r.end);
            r.phase = 1;
            r.wait = kHoldTime;
            return true;
        case 1:
            if ((r.wait -= dt) > 0) return true;
            ShowBubble(false);
            if (!r.tip) return false;
            r.phase = 2;
            r.wait = kTipDelay;
            return true;
        case 2:
            if ((r.wait -= dt) > 0) return true;
            ShowBubble(true);
            ShowText(numText, false);
            ShowText(descText, true);
            r.phase = 3;
            r.wait = kHoldTime;
            return true;
        default:
            if ((r.wait -= dt) > 0) return true;
            ShowBubble(false);
            return false;
    }
}

void MonopolyFundCom::LateUpdate() {
    for (size_t i = 0; i < runs_.size();) {
        // After an erase the next run sits at i, so i stays.
        if (Step(runs_[i])) ++i;
        else runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace home
