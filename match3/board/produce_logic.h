#pragma once
// The rule engine of one producer: counted and chanced items first, then a
// weighted colour draw whose weights move away from the colour just made,
// and the end-of-level bonus pieces.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "match3/level/level_data.h"
#include "match3/board/produce_rule.h"

namespace Core {

class GameItem;
// Produced items are shared: the board's registries own them once placed.
using ItemRef = std::shared_ptr<GameItem>;

// A produce id with its weight.
struct DropWeight {
    int32_t id = 0;
    int32_t num = 0;
    friend bool operator==(const DropWeight& a, const DropWeight& b) { return a.id == b.id && a.num == b.num; }
};
using DropWeights = std::vector<DropWeight>;

// What a producer's rule engine needs of the running level besides the rule counts.
class IProduceLevel : public IProduceRuleLevel {
public:
    virtual int32_t rand(int32_t min, int32_t max, const char* tag) = 0;
    // The board scans' verdict on whether the id may still drop (goals, dogs).
    virtual bool isCanProduce(int32_t produceId) = 0;
    // A new item for the produce id from the factory (source UpDownProduce), or null.
    virtual ItemRef newProduceItem(int32_t produceId, int32_t row, int32_t col) = 0;
    // Makes the container of containerProduceId at the piece's cell and puts the
    // piece under it; null (nothing changed) when no stack item could be made.
    virtual ItemRef wrapInContainer(const ItemRef& piece, int32_t containerProduceId) = 0;
    // The item (or its held item) counts toward a current target.
    virtual bool isTargetItem(const ItemRef& item) = 0;
    // How many current targets are complete and count the item's type.
    virtual int32_t completeTargetsCountingType(const ItemRef& item) = 0;
    // Difficulty adjustments of the drop weights.
    virtual std::optional<DropWeights> ddaChangeWeights(const DropWeights& initial, const DropWeights& working,
                                                        int32_t row, int32_t col) = 0;
    virtual std::optional<DropWeights> ddaRemoveWeightsByStep(const DropWeights& initial, int32_t row,
                                                              int32_t col) = 0;
    virtual bool isTriggerDdaWeightChange() = 0;
    // Engine tuning: ReduceRate (percent) and ResetWeight.
    virtual float configReduceRate() = 0;
    virtual bool configResetWeight() = 0;
};

class ProduceLogic {
public:
    // Bonus-time colours: Color3 to Color6.
    static constexpr int32_t SuccessStatePruduceIds[4] = {4, 5, 6, 7};
    // Forgets every position's bonus-time pool; a new level starts from full pools.
    static void ResetSuccessStatePools();

    ProduceLogic(IProduceLevel& level, int32_t groupId);
    // The rules of generator group groupId (1-based) of the record; the
    // producer's own main weights, or the level's when it has none.
    static std::unique_ptr<ProduceLogic> Create(IProduceLevel& level, const LevelData& record, int32_t groupId,
                                                const ArenaVector<LevelData::IdNumItem>* mainDropWeights = nullptr);

    // Building, in drop-rule order.
    void addDropRuleWeights(int32_t moveStart, int32_t moveEnd, DropWeights weights);
    void addNumberRule(int32_t ruleIndex, int32_t id, int32_t perDrop, int32_t generatePieces, int32_t maxOnBoard,
                       int32_t minOnBoard, int32_t maxTotal, int32_t moveStart, int32_t moveEnd);
    // Chance = weight of id in weights (100 when absent) x 100 / their sum.
    void addChanceRule(const DropWeights& dropRuleWeights, int32_t id, int32_t maxOnBoard, int32_t minOnBoard,
                       int32_t maxTotal, int32_t moveStart, int32_t moveEnd, int32_t maxDropPerRound,
                       int32_t reduceRate);
    void setContainerRule(int32_t containerId, int32_t maxTotal, const std::vector<int32_t>& probabilitys);
    // Ends building: the main weights and the reduce rate.
    void setMainDropWeights(DropWeights weights);

    static int32_t ChanceOf(const DropWeights& weights, int32_t id);

    // Number rules, then chance rules; null when none fires.
    ItemRef getItem(int32_t row, int32_t col, const std::vector<int32_t>& allowedIds);
    // The weighted draw.
    ItemRef getGameItem(int32_t row, int32_t col);
    // Bonus-time pieces: each position cycles through the four colours.
    ItemRef GetSuccessItem(int32_t row, int32_t col);

    // The produce id getItem / getGameItem / GetSuccessItem decide on, 0 for none,
    // with the item made for it (null when the id has no item).
    struct Decision {
        int32_t id = 0;
        ItemRef item;
    };
    Decision getItemDecision(int32_t row, int32_t col, const std::vector<int32_t>& allowedIds);
    Decision getGameItemDecision(int32_t row, int32_t col);
    Decision getSuccessItemDecision(int32_t row, int32_t col);

    DropWeights& getCurrWeights(int32_t moveCount, int32_t row, int32_t col);
    void calcNewWeights(int32_t producedId);
    // The anti-streak step on any working weights with their initial values.
    static void CalcNewWeights(DropWeights& working, const DropWeights& initial, int32_t producedId,
                               float itemReduceRate);

    ItemRef produceGameItemByItemId(int32_t id, int32_t row, int32_t col);
    bool isEffectId(int32_t) const { return false; }
    bool needToCalcNewWeight(int32_t) const { return true; }

    // Rules and working state, visible to the producer and to tests.
    int32_t groupId;
    std::vector<std::unique_ptr<NumberRule>> numberRules;
    std::vector<std::unique_ptr<ChanceRule>> chanceRules;
    std::unique_ptr<ContainerRule> containerRule;
    std::vector<std::pair<std::pair<int32_t, int32_t>, DropWeights>> startAndEndWeights;
    DropWeights mainDropWeights;
    DropWeights curDropWeights;
    DropWeights curDropWeightsInitialValue;
    float itemReduceRate = 0.0f;
    int32_t lastStepNum = 0;
    int32_t thisRoundProduceNum = 0;
    std::optional<std::pair<int32_t, int32_t>> lastWeightsIndex;
    int32_t curStepNum = 0;

private:
    bool ruleSkipped(const Rule& rule, const std::vector<int32_t>& allowedIds);
    ItemRef getContainerItem(ItemRef piece, int32_t producedId);

    IProduceLevel& level;
    bool weightsLoaded = false;
    static std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>& SuccessStateProducePoolIds();
};

}  // namespace Core
