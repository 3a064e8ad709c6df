/*
 * Gathers counters while a move runs and, when addToList sees a new move number, stores them as
 * one entry per list. The getters join those entries with ';', and values within an entry are
 * separated by ','. Call addToList(0) before the first move, since that sets the time from which
 * it is measured.
 */
#include "match3/core/step_eliminate.h"

#include <algorithm>
#include <chrono>

namespace Core {

namespace {
int32_t specialIndex(int32_t itemType) {
    // Maps four item types to slots 0 to 3 of the four-entry counters, so 40004 gives 2; the add
    // methods ignore any other type.
    return itemType >= 40002 && itemType <= 40005 ? itemType - 40002 : -1;
}
}  // namespace

StepEliminate::StepEliminate(int32_t targetCount, Clock clock)
    : targets(static_cast<size_t>(std::max(targetCount, 0)), 0),
      remainTargets(static_cast<size_t>(std::max(targetCount, 0)), 0),
      clock_(std::move(clock)) {}

int64_t StepEliminate::now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void StepEliminate::addTarget(int32_t targetIndex) {
    if (targetIndex >= 0 && targetIndex < static_cast<int32_t>(targets.size())) ++targets[targetIndex];
}

void StepEliminate::addStepMakePowerUp(int32_t itemType) {
    int32_t k = specialIndex(itemType);
    if (k >= 0) ++stepMakePowerUps[k];
}

void StepEliminate::addStepBomb(int32_t itemType) {
    int32_t k = specialIndex(itemType);
    if (k >= 0) ++stepBombs[k];
}

void StepEliminate::addToList(int32_t m) {
    if (m == 0) {
        stepTime = now();
        return;
    }
    // Repeated calls with the same number add nothing, so counts keep gathering until the number
    // changes.
    if (m == currentStep) return;
    currentStep = m;
    // Past the limit nothing is stored or cleared, but currentStep still follows the move number.
    if (m > MaxRecordedSteps) return;

    elementList.push_back(element);
    element = 0;
    targetsList.push_back(joinInts(targets));
    std::fill(targets.begin(), targets.end(), 0);
    // Not cleared like the others: it is a snapshot of what remains, replaced by setRemainTarget.
    remainTargetsList.push_back(joinInts(remainTargets));
    stepMakePowerUpsList.push_back(joinInts(stepMakePowerUps));
    std::fill(stepMakePowerUps.begin(), stepMakePowerUps.end(), 0);
    stepBombsList.push_back(joinInts(stepBombs));
    std::fill(stepBombs.begin(), stepBombs.end(), 0);
    int64_t t = now();
    stepTimeList.push_back(std::to_string(t - stepTime));
    stepTime = t;
}

std::string StepEliminate::getStepEliminateElement() const {
    std::string out;
    for (size_t i = 0; i < elementList.size(); ++i) {
        if (i) out += ';';
        out += std::to_string(elementList[i]);
    }
    return out;
}

std::string StepEliminate::join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ';';
        out += parts[i];
    }
    return out;
}

std::string StepEliminate::joinInts(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace Core
