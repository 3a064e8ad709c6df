#pragma once
// The running level as the producers' rule engine sees it.

#include "match3/board/produce_logic.h"

namespace Core {

class GameLogic;

class GameLogicProduceLevel : public IProduceLevel {
public:
    explicit GameLogicProduceLevel(GameLogic* level) : level_(level) {}

    int32_t useStepNum() const override;
    ProduceContext& produceContext() override;
    ProduceContext* groupProduceContext(int32_t groupId) override;
    int32_t countProduceItemOnBoard(int32_t produceId) override;
    int32_t rand(int32_t min, int32_t max, const char* tag) override;
    bool isCanProduce(int32_t produceId) override;
    ItemRef newProduceItem(int32_t produceId, int32_t row, int32_t col) override;
    ItemRef wrapInContainer(const ItemRef& piece, int32_t containerProduceId) override;
    bool isTargetItem(const ItemRef& item) override;
    int32_t completeTargetsCountingType(const ItemRef& item) override;
    std::optional<DropWeights> ddaChangeWeights(const DropWeights& initial, const DropWeights& working, int32_t row,
                                                int32_t col) override;
    std::optional<DropWeights> ddaRemoveWeightsByStep(const DropWeights& initial, int32_t row, int32_t col) override;
    bool isTriggerDdaWeightChange() override;
    float configReduceRate() override;
    bool configResetWeight() override;

    // Board items of the match rectangle that stand for the produce id: a
    // held child is tested first, then its holder.
    static int32_t CountOnBoard(GameLogic* level, int32_t produceId);

private:
    GameLogic* level_;
};

}  // namespace Core
