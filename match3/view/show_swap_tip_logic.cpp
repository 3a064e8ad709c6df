/*
 * Runs a chain of delayed actions that shows a swap hint during the swap state. Entering waits
 * EnterDelay, picks the first tip in sorted order, waits PrepareDelay, then alternates between
 * playing and stopping the cells' animations until leaving cancels the actions. The id of a
 * pending action is kept in a field so that it can be cancelled, and 0 means none.
 */
#include "match3/view/show_swap_tip_logic.h"

#include <algorithm>

namespace Core {

void ShowSwapTipLogic::OnSwapStateEnter(bool isSwapState) {
    if (!isSwapState || host_.robotPlaying()) return;
    swapTip.reset();
    kill(delayAction);
    delayAction = host_.delay(EnterDelay, [this]() {
        delayAction = 0;
        prepareShowSwapTip();
    });
}

void ShowSwapTipLogic::OnSwapStateLeave(bool isSwapState) {
    if (!isSwapState || host_.robotPlaying()) return;
    clearActions();
}

void ShowSwapTipLogic::prepareShowSwapTip() {
    if (host_.gameEnd()) return;
    const std::vector<SwapTip>* list = host_.swapTips();
    if (list == nullptr || list->empty()) return;
    std::vector<SwapTip> sorted = *list;
    // Sorts a copy, as the host's list is const; tips that compare equal keep their list order, so
    // the earliest of them wins.
    std::stable_sort(sorted.begin(), sorted.end(), SwapTip::Before);
    swapTip = sorted.front();
    kill(startSwapAction);
    startSwapAction = host_.delay(PrepareDelay, [this]() {
        startSwapAction = 0;
        recordSwapItems();
        showSwapTip();
    });
}

void ShowSwapTipLogic::recordSwapItems() {
    if (!swapTip) return;
    if (swapTip->cellHashCode >= 0) swapTipHashCodes.push_back(swapTip->cellHashCode);
    for (int32_t hash : swapTip->cellsHashCode) {
        if (hash >= 0) swapTipHashCodes.push_back(hash);
    }
}

void ShowSwapTipLogic::showSwapTip() {
    // A false flag ends the loop here, as nothing further is scheduled. A pause or guide only
    // skips the playing: the timers below still run, so the hint can return in a later round.
    if (!isNeedShowSwapTip) return;
    if (swapTip && !swapTipHashCodes.empty() && !isPause && !host_.isInGuiding()) {
        for (size_t i = 0; i < swapTipHashCodes.size(); ++i) {
            const int32_t hash = swapTipHashCodes[i];
            if (i == 0) {
                host_.swapTipPlay(hash, swapTip->direction);
            } else {
                host_.otherSwapTipPlay(hash);
            }
            host_.lightPlay(hash);
        }
    }
    const float scale = host_.timeScale();
    kill(stopSwapAction);
    // Both waits of a round use the scale read at its start.
    stopSwapAction = host_.delay(ShowTime * scale, [this, scale]() {
        stopSwapAction = 0;
        stopSwapTip();
        kill(startSwapAction);
        startSwapAction = host_.delay(HideTime * scale, [this]() {
            startSwapAction = 0;
            showSwapTip();
        });
    });
}

void ShowSwapTipLogic::stopSwapTip() {
    for (size_t i = 0; i < swapTipHashCodes.size(); ++i) {
        const int32_t hash = swapTipHashCodes[i];
        if (i == 0) {
            host_.swapTipStop(hash);
        } else {
            host_.otherSwapTipStop(hash);
        }
        host_.lightStop(hash);
    }
}

// Zeroes the caller's field through the reference, so a second kill does nothing.
void ShowSwapTipLogic::kill(int32_t& action) {
    if (action != 0 && host_.isAlive(action)) host_.destroyAction(action);
    action = 0;
}

void ShowSwapTipLogic::clearActions() {
    kill(delayAction);
    kill(stopSwapAction);
    kill(startSwapAction);
    kill(startCatAction);
    kill(stopCatAction);
    // Must come before the clear, since it finds the cells to stop through these hashes.
    stopSwapTip();
    swapTipHashCodes.clear();
}

void ShowSwapTipLogic::showSwapTipImmediately() {
    clearActions();
    prepareShowSwapTip();
}

}  // namespace Core
