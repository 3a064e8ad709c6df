#pragma once
// Plays a timeline of tweens built from key-frame data on one view: each
// tween starts on the first step whose elapsed time reaches its start time
// and is dropped once it ends. The action lasts until the last frame's end;
// the key-frame data goes back to its pool with it. The frames are played
// here, without a tween object each: every frame does what its tween class
// does (view_tweens.h), with the same float operations in the same order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "match3/config/one_key_frame_data.h"
#include "match3/view/base_view_action.h"

namespace Core {

class KeyFrameAction final : public ViewAction {
public:
    using Constructor = std::shared_ptr<ViewAction> (*)(float seconds, BaseState* state, View* view, float value);
    // The tween of each key-frame type (None has none).
    static Constructor ActionConstructor(KeyFrameType type);
    static MainThreadCommonPool<KeyFrameAction>& ObjectPool();
    static std::shared_ptr<KeyFrameAction> GetAction(BaseState* state, View* view, std::shared_ptr<KeyFrameArray> frames);
    static std::shared_ptr<KeyFrameAction> GetAction(BaseState* state, View* view,
                                                     std::shared_ptr<OneKeyFrameDataList> list);

    std::shared_ptr<KeyFrameArray> keyFrames;
    std::shared_ptr<OneKeyFrameDataList> keyFrameDataList;
    // One running frame: its start on this action's clock, its own clock and
    // what its tween class would hold (a scale keeps both axes, as its two parts did).
    // Frames scaling x and y next to each other in the list, with the same
    // start and length and no ease, play as one scale: their clocks agree at
    // every step, and a scale steps its parts one after the other. A move,
    // fade or turn listed just before a scale on the same clock leads it:
    // it steps first, on the scale's clock.
    struct TimedTween {
        float start = 0;
        float durationTime = 0;
        float elapsedTime = 0;
        float lastProgress = 0;
        float value = 0;  // the change of a relative frame, the target of an absolute one
        float startValue = 0, deltaValue = 0;
        float startValueY = 0, deltaValueY = 0;
        float valueY = 0;  // a scale's y target
        KeyFrameType leadType = KeyFrameType::None;
        float leadValue = 0, leadStartValue = 0, leadDeltaValue = 0;
        KeyFrameType type = KeyFrameType::None;
        uint32_t stepCase = 0;  // what its step runs: its type, or a scale and its lead's type
        uint32_t order = 0;  // its place in the key-frame list
        bool isStart = false;
        bool isEnd = false;
        bool yFirst = false;  // a scale of two frames, the y one first
        // Held in eases_ at easeSlot: plain values, so frames move as bytes.
        CubeBezier* ease = nullptr;
        uint32_t easeSlot = 0;
        // The eased progress of its last step (a relative eased frame's after its first).
        float lastEased = 0;
    };
    // The frames: those that ended and went first, then the ones not ended
    // yet (an ended action keeps its last ones until it stops or loops): the
    // started ones, then those still waiting, each part in list order.
    std::vector<TimedTween> actions;

    void init(BaseState* state, View* view, std::shared_ptr<KeyFrameArray> frames);
    void init(BaseState* state, View* view, std::shared_ptr<OneKeyFrameDataList> list);
    // Lengthens a running action by whole frames of 1/60 s.
    void addDuration(int32_t frames);
    // Its own hooks, called directly: the runner steps one of these per animated view.
    void step() final;
    void stepLogic(float p, float lp) final;
    void stop() override;
    void onLoop() override;
    void reuse() override;
    const char* TypeName() const override { return "KeyFrameAction"; }

private:
    const KeyFrameArray* frames() const;
    void initActions();
    void dropActions();
    void releaseFrames();
    void startInOrder(bool inOrder);
    [[gnu::noinline]] void startFrames();
    [[gnu::noinline]] void startWaiting();
    void stepFrames(float dt);
    [[gnu::noinline]] void stepStarted(float dt);
    void stepLive(float dt);
    [[gnu::noinline]] void dropEnded();
    [[gnu::noinline]] void loop();

    void releaseFrameEase(TimedTween& t);

    // The eases of the frames, in the order they were taken; a slot is
    // emptied as its frame hands its ease back.
    std::vector<std::shared_ptr<CubeBezier>> eases_;
    // Where the live part of actions lies: set again whenever the list or these change.
    void markLive() {
        live_ = actions.data() + gone_;
        liveEnd_ = actions.data() + started_;
    }

    std::size_t gone_ = 0;     // actions[0, gone_) ended and handed back their eases
    std::size_t started_ = 0;  // actions[gone_, started_) are stepped
    TimedTween* live_ = nullptr;     // actions.data() + gone_
    TimedTween* liveEnd_ = nullptr;  // actions.data() + started_
    float nextStart_ = 0;      // no waiting frame starts before this time
    float lastStart_ = 0;      // the latest start of a stepped frame
    bool inStartOrder_ = false;  // the frames start in list order (none ended at init)
};

}  // namespace Core
