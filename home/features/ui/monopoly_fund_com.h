/*
 * Declares the fund bubble component, whose pending count-ups live in a private list. Counting
 * goes by frames, while the hold and the tip delay go by seconds.
 */
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui_graphics.h"

namespace home {

// The board's fund bubble: a number counted up over 60 frames, held, then
// an optional tip.
class MonopolyFundCom : public engine::Component {
public:
    static constexpr int kCountFrames = 60;
    static constexpr float kHoldTime = 3.0f, kTipDelay = 0.5f;

    engine::GameObject* openEffect = nullptr;
    // Also the way to the bubble object itself: without it nothing is shown or hidden, though runs
    // still advance.
    engine::Animation* bubbleAni = nullptr;
    engine::Text* numText = nullptr;
    engine::Text* descText = nullptr;

    void SetNumText(int64_t number);
    void ShowOpenAni(bool show);
    void ShowBubbleOpenAni(int64_t start, int64_t end, bool isNeedShowUnlockTip);
    size_t RunningCount() const { return runs_.size(); }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override { runs_.clear(); }

private:
    struct Run {
        int phase = 0;  // 0 counting, 1 holding, 2 before the tip, 3 showing the tip
        int frames = 0;
        // Kept as double so fractional steps add up: 0 to 30 moves by 0.5 per frame.
        double value = 0, step = 0;
        int64_t end = 0;
        // Seconds left in the current phase; unused while counting.
        float wait = 0;
        bool tip = false;
    };
    engine::GameObject* Bubble() const { return bubbleAni != nullptr ? bubbleAni->gameObject() : nullptr; }
    void ShowBubble(bool on);
    static void ShowText(engine::Text* t, bool on);
    bool Step(Run& r);

    std::vector<Run> runs_;
};

}  // namespace home
