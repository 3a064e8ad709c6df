#pragma once
// The view side of the move hints: waits while the player is idle in the
// swap state, picks the best move of the last list the logic sent and loops
// its hint animation until the player moves.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "match3/core/swap_tip.h"

namespace Core {

// What the hint player needs of the view-side level.
class IShowSwapTipHost {
public:
    virtual ~IShowSwapTipHost() = default;
    // A cancellable timed callback of the view's action runner (seconds of view time).
    virtual int32_t delay(float seconds, std::function<void()> callback) = 0;
    virtual bool isAlive(int32_t action) const = 0;
    virtual void destroyAction(int32_t action) = 0;
    virtual float timeScale() const = 0;
    virtual bool gameEnd() const = 0;
    // The last move list the view received, or null.
    virtual const std::vector<SwapTip>* swapTips() const = 0;
    virtual bool isInGuiding() const = 0;
    // The test robot plays (its mode and switch both on).
    virtual bool robotPlaying() const = 0;
    // The looping hint animations of an item view.
    virtual void swapTipPlay(int32_t hashCode, SwapTipDirection direction) = 0;
    virtual void swapTipStop(int32_t hashCode) = 0;
    virtual void otherSwapTipPlay(int32_t hashCode) = 0;
    virtual void otherSwapTipStop(int32_t hashCode) = 0;
    virtual void lightPlay(int32_t hashCode) = 0;
    virtual void lightStop(int32_t hashCode) = 0;
};

class ShowSwapTipLogic {
public:
    static constexpr float EnterDelay = 0.5f;
    static constexpr float PrepareDelay = 2.5f;
    static constexpr float ShowTime = 3.8f;
    static constexpr float HideTime = 5.0f;

    // Hints are shown at all.
    static inline bool isNeedShowSwapTip = true;

    explicit ShowSwapTipLogic(IShowSwapTipHost& host) : host_(host) {}

    // State names as the view events report them; only the swap state matters.
    void OnSwapStateEnter(bool isSwapState);
    void OnSwapStateLeave(bool isSwapState);
    void prepareShowSwapTip();
    void recordSwapItems();
    void showSwapTip();
    void stopSwapTip();
    void clearActions();
    void StopAction() { clearActions(); }
    void showSwapTipImmediately();
    void pauseSwapTip() { isPause = true; }
    void resumeSwapTip() { isPause = false; }
    const std::optional<SwapTip>& GetSwapTip() const { return swapTip; }

    std::vector<int32_t> swapTipHashCodes;
    bool isPause = false;

private:
    void kill(int32_t& action);

    IShowSwapTipHost& host_;
    std::optional<SwapTip> swapTip;
    int32_t delayAction = 0;
    int32_t stopSwapAction = 0;
    int32_t startSwapAction = 0;
    int32_t startCatAction = 0;
    int32_t stopCatAction = 0;
};

}  // namespace Core
