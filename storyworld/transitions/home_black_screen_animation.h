#pragma once
// Covering and uncovering the screen between cut-scene shots: an iris that
// closes on a point of the screen and opens again, a fade to a colour and
// back, a translucent night tint, and a line of text on the black screen.
// The overlays themselves are Lua screens: a transition asks for one with
// ShowFullScreen, drives its material with tweens and lets it go with
// HideFullScreen.
//
// Starts and ends are fire and forget, and they run one after the other: an
// end (or another start) that comes while an earlier one still waits for its
// overlay waits for it, so at most one overlay covers the screen. Every
// request that still waits when the world is released is given up by
// EndPendingRequests: the step logs it and goes on; a material that arrives
// later is closed at once. Main thread only; steps resume on later frames
// through the main thread's context.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/vector.h"
#include "runtime/core/task.h"
#include "storyworld/transitions/black_screen_animation_data.h"
#include "storyworld/transitions/full_screen_renderer_info.h"

namespace storyworld {

using Framework::Tasks::Task;

class HomeBlackScreenAnimation : public std::enable_shared_from_this<HomeBlackScreenAnimation> {
public:
    virtual ~HomeBlackScreenAnimation() = default;

    // Covers the screen; returns the step (already done when the overlay came at once).
    static Task<void> Run(const BlackScreenAnimationData& animationData, engine::Vector3 centerPos, float duration,
                          engine::Color color, float circleBorder);
    // Uncovers it; timelineTime is accepted and not used.
    static Task<void> End(const BlackScreenAnimationData& animationData, engine::Vector3 centerPos, float duration,
                          engine::Color color, float circleBorder, double timelineTime = 0);

    // Asks the interface for an overlay; completes once it has a material, or
    // without one when the request was given up.
    static Task<FullScreenRendererInfoPtr> GetFullScreenRendererInfoAsync(int32_t screenType);
    // Closes the held overlay when the type differs from the last finished step's.
    static void ClearRendererInfo(BlackScreenType type);
    // Gives up every overlay request still waiting (world or host released).
    static void EndPendingRequests();
    // Forgets the shared state (tests and a fresh host).
    static void ResetState();

    // The overlay held between a start and its end, and the type of the last start or end.
    static const FullScreenRendererInfoPtr& RendererInfo() { return _mRendererInfo; }
    static BlackScreenType CurrentBlackScreenType() { return _mBlackScreenType; }

    // Normalised screen position of a world point through the main camera;
    // without one CenterPos stays as it is.
    void SetConterPos(engine::Vector3 worldPos);

    virtual Task<FullScreenRendererInfoPtr> RunAsync(FullScreenRendererInfoPtr info);
    virtual Task<FullScreenRendererInfoPtr> EndAsync(FullScreenRendererInfoPtr info);

    float TargetFadeDuration = 0;
    float CircleBorder = 0;
    engine::Color Color{0, 0, 0, 1};
    engine::Vector3 CenterPos{};

protected:
    // The tween's duration: TargetFadeDuration, or the variant's default when not above 0.
    float FadeSeconds(float fallback) const { return TargetFadeDuration > 0 ? TargetFadeDuration : fallback; }

private:
    static Task<void> RunStep(Task<void> previous, std::shared_ptr<HomeBlackScreenAnimation> anim, BlackScreenType type);
    static Task<void> EndStep(Task<void> previous, std::shared_ptr<HomeBlackScreenAnimation> anim, BlackScreenType type);

    static inline FullScreenRendererInfoPtr _mRendererInfo;
    static inline BlackScreenType _mBlackScreenType = BlackScreenType::Circle;
    // The last start or end, which the next one waits for.
    static inline Task<void> _lastStep;
    static inline std::vector<std::weak_ptr<FullScreenRendererInfo>> _pending;
};

class HomeCircleBlackScreenAnimation : public HomeBlackScreenAnimation {
public:
    static constexpr float FadeDuration = 0.8f;
    Task<FullScreenRendererInfoPtr> RunAsync(FullScreenRendererInfoPtr info) override;
    Task<FullScreenRendererInfoPtr> EndAsync(FullScreenRendererInfoPtr info) override;

    float _maxDistance = 0;
    float _currValue = 0;

private:
    Task<FullScreenRendererInfoPtr> InitRendererAsync(FullScreenRendererInfoPtr info);
    void CalMaxDis(engine::Material& material);
    void TweenRadius(const FullScreenRendererInfoPtr& info, float to, bool closeAtEnd);
    // Closing: from the screen width to just below 0; opening: from 0 to the width, then Close.
    void Iris(const FullScreenRendererInfoPtr& info, bool closing);
};

class HomeFullScreenBlackScreenAnimation : public HomeBlackScreenAnimation {
public:
    static constexpr float FadeDuration = 1.0f;
    Task<FullScreenRendererInfoPtr> RunAsync(FullScreenRendererInfoPtr info) override;
    Task<FullScreenRendererInfoPtr> EndAsync(FullScreenRendererInfoPtr info) override;

    float _currValue = 0;

private:
    Task<FullScreenRendererInfoPtr> InitRendererAsync();
    // Sets the alpha and the colour, then tweens the alpha on.
    void Fade(const FullScreenRendererInfoPtr& info, float from, float to, bool closeAtEnd);
};

// The night tint: at most one at a time, independent of the black screen.
class HomeFullScreenDayNightAnimation : public std::enable_shared_from_this<HomeFullScreenDayNightAnimation> {
public:
    static constexpr float FadeDuration = 1.5f;
    static constexpr engine::Color MaskColor{0.46666667f, 0.41568628f, 0.74509805f, 1.0f};
    static constexpr float MaxAlphaValue = 0.5f;

    static Task<void> Run();
    static Task<void> End();
    static const std::shared_ptr<HomeFullScreenDayNightAnimation>& AnimationInstance() { return _animationInstance; }
    static void ResetState() { _animationInstance.reset(); }

    Task<void> RunAsync();
    Task<void> EndAsync();

    float _currValue = 0;
    FullScreenRendererInfoPtr _rendererInfo;

private:
    static Task<void> EndStep(std::shared_ptr<HomeFullScreenDayNightAnimation> anim);

    static inline std::shared_ptr<HomeFullScreenDayNightAnimation> _animationInstance;
    Task<void> _running;
    bool _ending = false;
};

class HomeBlackScreenTextAnimation {
public:
    // Raises ShowFullScreenText: [type] for the fixed lines, [Text, textId,
    // color] for a text; any other type throws std::out_of_range naming "type".
    static void Run(BlackScreenTextType type, int32_t textId, engine::Color color);
};

}  // namespace storyworld
