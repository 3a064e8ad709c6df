/*
 * Applies the difficulty answers to the running level and measures how far its goals have come.
 * SetLogic hooks state entry: each entry stores a fresh measure, and one into the fall state may
 * also run the weight and drop checks. InitDDAProgress builds the trackers that DDACollectProgress
 * feeds. A progress query reads them directly on the logic thread and takes a locked copy
 * elsewhere. ResetDDA must run before the next SetLogic, which forgets the old token without
 * removing its handler.
 */
#include "match3/states/dda_manager.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "match3/board/dda_produce_context.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/states/dda_bridge.h"
#include "match3/states/dda_data.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

int32_t Percent(int32_t rate) { return std::clamp(rate, 0, 100); }

// A float as the scripts' logs show it: its shortest round-trip text ("0.5").
std::string FloatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(text, end);
}

}  // namespace

DDAManager& DDAManager::Instance() {
    static DDAManager instance;
    return instance;
}

void DDAManager::SetLogic(GameLogic* level) {
    // A level before this one has been reset by its own tear-down.
    stateEnterToken_ = 0;
    _logic = level;
    if (level == nullptr) return;
    stateEnterToken_ = level->gameEvents.onStateEnter.add([this, level](BaseState* state) {
        // Comes before the filter below, which lets only the fall state, with at least one step
        // used, go on to the checks.
        TakeStateMeasure();
        if (state == nullptr || state != level->fallMatchState || !level->gameMode) return;
        if (level->gameMode->getUseStep() > 0) DDAProduceCheck();
    });
}

void DDAManager::CheckDDA(int32_t kind) { DDABridge::Instance().CheckDDA(kind); }

void DDAManager::SetDDAOpenLog(bool open) {
    ddaOpenLog = open;
    DDAProduceContext::openLog.store(open, std::memory_order_relaxed);
}

void DDAManager::DDAProduceCheck() {
    const int32_t used = _logic != nullptr && _logic->gameMode ? _logic->gameMode->getUseStep() : 0;
    DDAProduceContext::DDACheckChangeWeight(used);
    if (DDAProduceContext::ddaSequenceDrop) DDAProduceContext::DDAStartDrop();
}

void DDAManager::OnDDATrigger(int32_t kind, const DDAData& record) {
    // Only kinds 2 to 7 are handled. A record whose type does not fit its kind leaves its case
    // before a setting changes or the answer is logged.
    if (!ddaOpen.load() || kind < 2 || kind > 7 || _logic == nullptr) return;
    using C = DDAProduceContext;
    std::vector<int32_t> values;
    switch (kind) {
        case 2: {
            const auto* d = dynamic_cast<const AddStepData*>(&record);
            if (d == nullptr) return;
            if (ddaOpenLog)
                Match3LogBridge::Log("DDATrigger = 原来步数 =" +
                                     std::to_string(_logic->levelData != nullptr ? _logic->levelData->steps : 0) +
                                     "  增加 = " + std::to_string(d->addStep));
            if (_logic->gameMode) _logic->gameMode->stepMode.addStep(d->addStep);
            values = {d->addStep};
            break;
        }
        case 3:
        case 4: {
            const auto* d = dynamic_cast<const RemoveWeightData*>(&record);
            if (d == nullptr) return;
            if (kind == 3) {
                C::ddaRemoveWeight2 = d->open;
                // Closing changes only the flag and keeps the old count.
                if (d->open) C::removeNum2 = d->num;
                values = {d->open ? 1 : 0, d->num};
            } else {
                C::ddaRemoveWeight1 = d->open;
                if (d->open) {
                    C::removeWeight1StepInterval = d->step;
                    C::removeNum1 = d->num;
                }
                // Kind 4 logs the step interval before the count; kind 3 has no interval.
                values = {d->open ? 1 : 0, d->step, d->num};
            }
            break;
        }
        case 5: {
            const auto* d = dynamic_cast<const SequenceDropData*>(&record);
            if (d == nullptr) return;
            C::ddaSequenceDrop = d->open;
            // A closed answer logs a single 0; an open one adds the interval and four weights.
            values = {d->open ? 1 : 0};
            if (d->open) {
                C::dropStepInterval = d->step;
                // A short list counts the missing families as weight 0.
                C::ddaDropsWeights.assign(4, 0);
                // Negative weights become 0 and entries past the fourth are ignored: {3, -1} gives
                // 3, 0, 0, 0.
                for (std::size_t i = 0; i < 4 && i < d->weights.size(); ++i)
                    C::ddaDropsWeights[i] = std::max(0, d->weights[i]);
                // Called once the new interval and weights are both in place.
                C::DDACalDropProduceCell();
                values.push_back(d->step);
                values.insert(values.end(), C::ddaDropsWeights.begin(), C::ddaDropsWeights.end());
            }
            break;
        }
        case 6: {
            const auto* d = dynamic_cast<const PreEffectsData*>(&record);
            if (d == nullptr) return;
            _logic->preEffects = d->data;
            values = d->data;
            break;
        }
        case 7: {
            const auto* d = dynamic_cast<const ChangeWeightData*>(&record);
            if (d == nullptr) return;
            C::ddaChangeWeight = d->open;
            // Rates are held within 0 to 100, so 130 is stored, and logged below, as 100.
            C::reduceRate3 = Percent(d->reducerate3);
            C::reduceRate4 = Percent(d->reducerate4);
            C::reduceTimes = d->reduceTimes;
            values = {d->open ? 1 : 0, C::reduceRate3, C::reduceRate4, C::reduceTimes};
            break;
        }
        default: return;
    }
    // Reached only when the record fitted its kind. The view's swap count goes in beside the
    // values.
    _logic->operLog.onDDATrigger(kind, record.enterSwapNum, std::move(values));
}

void DDAManager::InitDDAProgress() {
    _ddaTargetProgresses.clear();
    if (_logic == nullptr || !_logic->gameMode) return;
    for (const Target& t : _logic->gameMode->getCurrTargets()) {
        std::unique_ptr<IDDATargetProgress> tracker = MakeDDATargetProgress(t.id);
        tracker->InitAllProgress(t);
        _ddaTargetProgresses.set(t.id, std::move(tracker));
    }
    // Makes the new goals visible to other threads without waiting for the next state entry.
    TakeStateMeasure();
}

void DDAManager::DDACollectProgress(int32_t targetId, int32_t count) {
    // A count for a target without a tracker is ignored.
    if (auto* tracker = _ddaTargetProgresses.find(targetId)) (*tracker)->CollectNum(count);
}

void DDAManager::MeasureProgress(Measure& m) {
    m.goals.clear();
    m.lost.clear();
    // Without a level, a mode or targets the mean stays 1.0 and no goals are listed.
    m.mean = 1.0f;
    if (_logic == nullptr || !_logic->gameMode) return;
    const std::vector<Target>& targets = _logic->gameMode->getCurrTargets();
    if (targets.empty()) return;
    float sum = 0.0f;
    for (const Target& t : targets) {
        float p = 0.0f;
        if (auto* tracker = _ddaTargetProgresses.find(t.id)) {
            p = (*tracker)->GetProgress(t);
        } else {
            // A target without a tracker still counts toward the mean, through the default
            // measure; its id is kept for Report to log.
            p = DefaultTargetProgress(t);
            m.lost.push_back(t.id);
        }
        m.goals.emplace_back(t.id, p);
        sum += p;
    }
    // Goals weigh the same whatever their size: 0.5 and 1.0 give 0.75.
    m.mean = sum / static_cast<float>(targets.size());
}

// Every state entry of the logic takes one: the two measures trade places,
// so once their lists have grown a measure allocates nothing.
void DDAManager::TakeStateMeasure() {
    // The measuring is done on the spare, outside the lock, so a reader waits for no more than a
    // swap.
    MeasureProgress(nextMeasure_);
    std::lock_guard<std::mutex> lock(stateMeasureLock_);
    std::swap(stateMeasure_, nextMeasure_);
}

float DDAManager::Report(const Measure& m) {
    std::size_t lost = 0;
    for (const auto& [id, p] : m.goals) {
        // The lost ids are a subset of the goals in the same order, so one cursor is enough to
        // match them.
        if (lost < m.lost.size() && m.lost[lost] == id) {
            Match3LogBridge::LogError("DDAError = dda lost targetProgress target id = " + std::to_string(id));
            ++lost;
        }
        if (ddaOpenLog) Match3LogBridge::Log("DDATrigger = 目标进度 " + std::to_string(id) + " = " + FloatText(p));
    }
    return m.mean;
}

float DDAManager::GetDDATargetsProgress() {
    // Other threads must not read the trackers while the logic may be changing them, so they get
    // the last stored measure. Logging waits until the lock is released.
    if (_logic != nullptr && !_logic->IsLogicThread()) {
        Measure m;
        {
            std::lock_guard<std::mutex> lock(stateMeasureLock_);
            m = stateMeasure_;
        }
        return Report(m);
    }
    // On the logic thread, or with no level set, the values are measured afresh.
    Measure m;
    MeasureProgress(m);
    return Report(m);
}

void DDAManager::ResetDDA() {
    // The handler is removed while _logic still names the level whose event holds it.
    if (_logic != nullptr && stateEnterToken_ != 0) _logic->gameEvents.onStateEnter.remove(stateEnterToken_);
    stateEnterToken_ = 0;
    _logic = nullptr;
    _ddaTargetProgresses.clear();
    {
        // Other threads read the stored measure, so clearing it takes the lock too. The spare
        // needs no reset, as MeasureProgress clears it before filling.
        std::lock_guard<std::mutex> lock(stateMeasureLock_);
        stateMeasure_ = Measure();
    }
    DDAProduceContext::Reset();
}

}  // namespace Core
