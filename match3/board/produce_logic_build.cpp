/*
 * Turns one generator group of a level record into a working ProduceLogic. Drop rules are taken in
 * list order, and each adds its number, chance and container rules and then its weights for a
 * window of moves. The main weights come last because they end the building.
 */
#include "match3/level/level_data.h"
#include "match3/board/produce_logic.h"

#include <span>

namespace Core {

namespace {

DropWeights ToWeights(std::span<const LevelData::IdNumItem> items) {
    DropWeights out;
    out.reserve(items.size());
    for (const auto& w : items) out.push_back(DropWeight{w.id, w.num});
    return out;
}

}  // namespace

std::unique_ptr<ProduceLogic> ProduceLogic::Create(IProduceLevel& level, const LevelData& record, int32_t groupId,
                                                   const ArenaVector<LevelData::IdNumItem>* mainDropWeights) {
    auto logic = std::make_unique<ProduceLogic>(level, groupId);
    // The record's reader refuses groups outside the list; a stray id builds no rules.
    if (groupId >= 1 && groupId <= static_cast<int32_t>(record.generatorGroups.size())) {
        const LevelData::GroupRule& group = record.generatorGroups[static_cast<size_t>(groupId - 1)];
        for (const LevelData::DropRule& drop : group.dropRules) {
            DropWeights weights = ToWeights(drop.weights);
            for (size_t k = 0; k < drop.numberRules.size(); ++k) {
                const auto& n = drop.numberRules[k];
                // k restarts at 0 in each drop rule, so the same id at the same place in two
                // windows gets the same rule index, and with it one shared quota.
                logic->addNumberRule(static_cast<int32_t>(k), n.id, n.perDrop, n.generatePieces, n.maxOnBoard,
                                     n.minOnBoard, n.maxTotal, drop.moveStart, drop.moveEnd);
            }
            for (const auto& s : drop.spawnLimits) {
                logic->addChanceRule(weights, s.id, s.maxOnBoard, s.minOnBoard, s.maxTotal, drop.moveStart,
                                     drop.moveEnd, s.maxDropPerRound, s.reduceRate);
            }
            // Just the front container counts: with 17 and 8 in the list, 17 is used.
            if (drop.containerRules && !drop.containerRules->containers.empty()) {
                logic->setContainerRule(drop.containerRules->containers.front().id, drop.containerRules->maxTotal,
                                        std::vector<int32_t>(drop.containerRules->probabilitys.begin(),
                                                             drop.containerRules->probabilitys.end()));
            }
            // The chance rules above read these weights, so they may be moved away only now.
            logic->addDropRuleWeights(drop.moveStart, drop.moveEnd, std::move(weights));
        }
    }
    // Also reached for a stray group id, which leaves a logic that draws from main weights alone.
    logic->setMainDropWeights(ToWeights(mainDropWeights != nullptr ? *mainDropWeights : record.mainDropWeights));
    return logic;
}

}  // namespace Core
