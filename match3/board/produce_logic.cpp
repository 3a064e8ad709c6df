/*
 * Decides which item a cell produces and creates it. getItemDecision asks the rules, number rules
 * before chance rules, and returns an empty decision when none applies; getGameItemDecision draws
 * from the drop weights and then shifts weight away from the id it produced. Both create the item
 * through produceGameItemByItemId, which may wrap it in a container. getSuccessItemDecision uses
 * neither rules nor weights and draws from a pool per cell that all instances share.
 */
#include "match3/board/produce_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Core {

// Keyed by row and column and static, so the pools outlive a single ProduceLogic and need
// ResetSuccessStatePools to start afresh.
std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>& ProduceLogic::SuccessStateProducePoolIds() {
    static std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> pools;
    return pools;
}

void ProduceLogic::ResetSuccessStatePools() { SuccessStateProducePoolIds().clear(); }

ProduceLogic::ProduceLogic(IProduceLevel& level, int32_t groupId) : groupId(groupId), level(level) {}

void ProduceLogic::addDropRuleWeights(int32_t moveStart, int32_t moveEnd, DropWeights weights) {
    startAndEndWeights.emplace_back(std::make_pair(moveStart, moveEnd), std::move(weights));
}

void ProduceLogic::addNumberRule(int32_t ruleIndex, int32_t id, int32_t perDrop, int32_t generatePieces,
                                 int32_t maxOnBoard, int32_t minOnBoard, int32_t maxTotal, int32_t moveStart,
                                 int32_t moveEnd) {
    numberRules.push_back(std::make_unique<NumberRule>(groupId, ruleIndex, id, perDrop, generatePieces, maxOnBoard,
                                                       minOnBoard, maxTotal, moveStart, moveEnd));
}

int32_t ProduceLogic::ChanceOf(const DropWeights& weights, int32_t id) {
    int64_t sum = 0;
    // An id missing from the list counts with weight 100: against a sum of 200 it gets 100 * 100 /
    // 200 = 50 percent. If the id is listed twice, the last entry counts.
    int64_t weight = 100;
    for (const auto& w : weights) {
        sum += w.num;
        if (w.id == id) weight = w.num;
    }
    if (sum == 0) return 0;
    return static_cast<int32_t>(weight * 100 / sum);
}

void ProduceLogic::addChanceRule(const DropWeights& dropRuleWeights, int32_t id, int32_t maxOnBoard,
                                 int32_t minOnBoard, int32_t maxTotal, int32_t moveStart, int32_t moveEnd,
                                 int32_t maxDropPerRound, int32_t reduceRate) {
    chanceRules.push_back(std::make_unique<ChanceRule>(groupId, 0, id, ChanceOf(dropRuleWeights, id), maxOnBoard,
                                                       minOnBoard, maxTotal, moveStart, moveEnd, maxDropPerRound,
                                                       reduceRate));
}

void ProduceLogic::setContainerRule(int32_t containerId, int32_t maxTotal, const std::vector<int32_t>& probabilitys) {
    containerRule = std::make_unique<ContainerRule>(groupId, containerId, maxTotal, probabilitys);
}

// Set this before the first draw: getCurrWeights copies the weights and copies them again only
// when the chosen move window changes.
void ProduceLogic::setMainDropWeights(DropWeights weights) {
    mainDropWeights = std::move(weights);
    // Float times a double constant, stored as float.
    itemReduceRate = static_cast<float>(static_cast<double>(level.configReduceRate()) * 0.01);
}

bool ProduceLogic::ruleSkipped(const Rule& rule, const std::vector<int32_t>& allowedIds) {
    // An empty list of allowed ids means no restriction.
    if (!allowedIds.empty() && std::find(allowedIds.begin(), allowedIds.end(), rule.id) == allowedIds.end()) {
        return true;
    }
    return !level.isCanProduce(rule.id);
}

ProduceLogic::Decision ProduceLogic::getItemDecision(int32_t row, int32_t col,
                                                     const std::vector<int32_t>& allowedIds) {
    // The first number rule that succeeds wins, so the order of adding them is their priority. The
    // production is counted before the item is created.
    for (auto& rule : numberRules) {
        if (ruleSkipped(*rule, allowedIds)) continue;
        if (rule->execute(level) == RuleResult::Success) {
            rule->addOneHasProduceNums(level);
            return {rule->id, produceGameItemByItemId(rule->id, row, col)};
        }
    }

    // The count per round starts again whenever the number of used steps changes.
    const int32_t step = level.useStepNum();
    if (step != lastStepNum) {
        lastStepNum = step;
        thisRoundProduceNum = 0;
    }

    bool drawn = false;
    int32_t r = 0;
    ChanceRule* chosen = nullptr;
    RuleResult verdict = RuleResult::Fail;
    for (auto& rule : chanceRules) {
        if (ruleSkipped(*rule, allowedIds)) continue;
        // One number is drawn for the whole pass, and only once a rule is actually considered, so
        // a pass in which all rules are skipped uses up no random number.
        if (!drawn) {
            r = level.rand(1, 100, "ProduceLogic2");
            drawn = true;
        }
        verdict = rule->execute(level);
        // The first rule that does not fail ends the search. If the checks below then turn it
        // down, later rules are not tried.
        if (verdict != RuleResult::Fail) {
            chosen = rule.get();
            break;
        }
    }
    if (chosen == nullptr) return {};
    if (thisRoundProduceNum > chosen->maxPerRound) return {};
    if (verdict == RuleResult::ChanceProduce) {
        // With r from 1 to 100, a chance of 30 passes for 1 to 30, and a chance of 0 passes for
        // none.
        if (r > chosen->chance) return {};
    } else if (verdict != RuleResult::Success) {
        return {};
    }

    chosen->addOneHasProduceNums(level);
    ++thisRoundProduceNum;
    ItemRef item = produceGameItemByItemId(chosen->id, row, col);
    if (item != nullptr && level.isTargetItem(item)) {
        const int32_t complete = level.completeTargetsCountingType(item);
        // Integer division truncates at every pass: chance 45 with reduceRate 50 and two completed
        // targets goes to 22 and then 11. The lowered chance is stored in the rule, so later
        // productions start from it.
        for (int32_t i = 0; i < complete; ++i) chosen->chance = chosen->chance * chosen->reduceRate / 100;
    }
    return {chosen->id, item};
}

ItemRef ProduceLogic::getItem(int32_t row, int32_t col, const std::vector<int32_t>& allowedIds) {
    return getItemDecision(row, col, allowedIds).item;
}

DropWeights& ProduceLogic::getCurrWeights(int32_t moveCount, int32_t row, int32_t col) {
    std::optional<std::pair<int32_t, int32_t>> chosen;
    const DropWeights* weights = &mainDropWeights;
    // There is no early exit, so the last matching window wins; a window of 0 to 0 matches at any
    // move count. The main weights apply when nothing matches.
    for (const auto& [window, w] : startAndEndWeights) {
        const bool always = window.first == 0 && window.second == 0;
        if (always || (window.first <= moveCount && moveCount <= window.second)) {
            chosen = window;
            weights = &w;
        }
    }

    bool changed = false;
    // The flag is needed for the first call, when no window matches and chosen equals the still
    // empty lastWeightsIndex.
    if (!weightsLoaded || chosen != lastWeightsIndex) {
        weightsLoaded = true;
        lastWeightsIndex = chosen;
        curDropWeights.resize(weights->size());
        for (size_t i = 0; i < weights->size(); ++i) {
            const int32_t num = (*weights)[i].num;
            // Level weights are small; keep absurd ones from overflowing.
            const int64_t scaled = static_cast<int64_t>(num) * 100;
            curDropWeights[i] = {(*weights)[i].id,
                                 static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(),
                                                                          std::numeric_limits<int32_t>::max()))};
        }
        curDropWeightsInitialValue = curDropWeights;
        changed = true;
    }
    if (moveCount != curStepNum) {
        curStepNum = moveCount;
        // With the reset configured, every new step starts from the initial weights; without it,
        // the shifts made by earlier productions carry over.
        if (level.configResetWeight()) {
            curDropWeights = curDropWeightsInitialValue;
            changed = true;
        }
    }
    // The adjustment is asked for only after a reload or reset, so it is not applied again on top
    // of its own result within a step.
    if (changed) {
        if (auto dda = level.ddaChangeWeights(curDropWeightsInitialValue, curDropWeights, row, col)) {
            curDropWeights = std::move(*dda);
        }
    }
    return curDropWeights;
}

ProduceLogic::Decision ProduceLogic::getGameItemDecision(int32_t row, int32_t col) {
    // Must come first, since it fills the initial weights that the next call reads. The result is
    // a reference, so zeroing an entry below lasts in curDropWeights, whereas a removal set serves
    // this one draw.
    DropWeights& working = getCurrWeights(level.useStepNum(), row, col);
    std::optional<DropWeights> removal = level.ddaRemoveWeightsByStep(curDropWeightsInitialValue, row, col);
    DropWeights& used = removal ? *removal : working;

    // Ids a chance rule governs never come from the draw.
    for (auto& w : used) {
        for (const auto& rule : chanceRules) {
            if (rule->id == w.id) {
                w.num = 0;
                break;
            }
        }
    }
    int64_t sum = 0;
    for (const auto& w : used) sum += w.num;
    if (used.empty() || sum <= 0) return {};

    int64_t r = level.rand(1, static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())),
                           "ProduceLogic4");
    // Walks the entries, subtracting until r drops below 1. With weights 300, 0 and 100, r = 300
    // falls to 0 at the first entry, while r = 350 leaves 50, skips the zero and ends at the
    // third. If no remaining entry can be produced, the result is empty.
    for (const auto& w : used) {
        if (w.num == 0) continue;
        r -= w.num;
        if (r >= 1) continue;
        if (!level.isCanProduce(w.id)) continue;  // the next non-zero entry takes the choice
        const int32_t id = w.id;
        if (!level.isTriggerDdaWeightChange()) calcNewWeights(id);
        return {id, produceGameItemByItemId(id, row, col)};
    }
    return {};
}

ItemRef ProduceLogic::getGameItem(int32_t row, int32_t col) { return getGameItemDecision(row, col).item; }

void ProduceLogic::calcNewWeights(int32_t producedId) {
    CalcNewWeights(curDropWeights, curDropWeightsInitialValue, producedId, itemReduceRate);
}

// Moves weight from the produced id x to the others in proportion to their initial weights,
// keeping the sum. With two entries at 5000 and a rate of 0.2, x falls to 5000 - 5000 * 0.2 = 4000
// and the other rises to 6000.
void ProduceLogic::CalcNewWeights(DropWeights& working, const DropWeights& initial, int32_t x, float itemReduceRate) {
    int32_t S = 0;
    int32_t a = 0;
    int32_t b = 0;
    for (size_t i = 0; i < working.size(); ++i) {
        if (working[i].num == 0) continue;
        S += working[i].num;
        if (working[i].id == x) {
            a = working[i].num;
            b = i < initial.size() ? initial[i].num : 0;
        }
    }
    if (S == 0) return;

    const float fS = static_cast<float>(S);
    // Capping the rate at a / S keeps x from going negative: the subtraction then leaves about a *
    // b / S.
    const float q = static_cast<float>(a) < itemReduceRate * fS ? static_cast<float>(a) / fS : itemReduceRate;

    int32_t T = 0;
    for (size_t i = 0; i < working.size(); ++i) {
        int32_t& w = working[i].num;
        // An entry at zero is out of the draw and must not regain weight here.
        if (w == 0) continue;
        if (working[i].id == x) {
            const float v = static_cast<float>(a) - static_cast<float>(S - b) * q;
            w = static_cast<int32_t>(std::trunc(v));
        } else {
            const int32_t init = i < initial.size() ? initial[i].num : 0;
            const float v = static_cast<float>(w) + q * static_cast<float>(init);
            w = static_cast<int32_t>(std::trunc(v));
        }
        T += w;
    }
    if (T == S) return;
    // Truncation can change the sum; the first non-zero entry that stays at 1 or more takes the
    // whole difference.
    const int32_t diff = S - T;
    for (auto& e : working) {
        if (e.num == 0) continue;
        if (e.num + diff >= 1) {
            e.num += diff;
            return;
        }
    }
}

ProduceLogic::Decision ProduceLogic::getSuccessItemDecision(int32_t row, int32_t col) {
    auto& pool = SuccessStateProducePoolIds()[{row, col}];
    // Ids are drawn without replacement, so a cell goes through the full list before one of its
    // entries can come again.
    if (pool.empty()) pool.assign(std::begin(SuccessStatePruduceIds), std::end(SuccessStatePruduceIds));
    const int32_t index = level.rand(0, static_cast<int32_t>(pool.size()) - 1, "ProduceLogic3");
    const int32_t id = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
    return {id, level.newProduceItem(id, row, col)};
}

ItemRef ProduceLogic::GetSuccessItem(int32_t row, int32_t col) { return getSuccessItemDecision(row, col).item; }

ItemRef ProduceLogic::produceGameItemByItemId(int32_t id, int32_t row, int32_t col) {
    ItemRef item = level.newProduceItem(id, row, col);
    // A failed creation returns before the container step, so it does not count towards the
    // container's total.
    if (item == nullptr) return nullptr;
    if (containerRule) item = getContainerItem(item, id);
    return item;
}

ItemRef ProduceLogic::getContainerItem(ItemRef piece, int32_t producedId) {
    const ContainerRule& rule = *containerRule;
    if (rule.reachedMaxTotal(level)) return piece;
    const int32_t p = rule.probabilityOf(producedId);
    // A negative probability means the produced id is not wrapped; no random number is drawn for
    // it.
    if (p < 0) return piece;
    const int32_t r = level.rand(0, 100, "ProduceLogic1");
    if (!ContainerRule::ShouldWrap(p, r)) return piece;
    level.produceContext().addOneHasProduceNums(rule.dataKey);
    ItemRef container = level.wrapInContainer(piece, rule.produceId);
    // If no container could be made, the bare piece is returned, so the cell still gets its item.
    return container != nullptr ? container : piece;
}

}  // namespace Core
