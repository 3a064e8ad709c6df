#pragma once
// Produce rules: small verdicts on whether a producer must, may or must not
// drop a given produce id now, and the container rule that wraps new pieces.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match3/core/produce_context.h"

namespace Core {

class GameLogic;

// What the rules read of the running level.
class IProduceRuleLevel {
public:
    virtual ~IProduceRuleLevel() = default;
    // Moves used so far in the level (0 before the first move).
    virtual int32_t useStepNum() const = 0;
    // The level-wide context that holds every rule count.
    virtual ProduceContext& produceContext() = 0;
    // The context of generator group groupId (1-based), or null.
    virtual ProduceContext* groupProduceContext(int32_t groupId) = 0;
    // Board items of the match rectangle that stand for the produce id
    // (a held child item is tested in place of its holder).
    virtual int32_t countProduceItemOnBoard(int32_t produceId) = 0;
};

enum class RuleResult : int32_t { Next = 1, Fail = 2, Success = 3, ChanceProduce = 4 };

// The enumerator name of a produce id ("Coin1"), or its decimal number when unnamed.
std::string ProduceItemDataIdName(int32_t produceId);

class Rule {
public:
    Rule(int32_t groupId, int32_t ruleIndex, int32_t id) : groupId(groupId), ruleIndex(ruleIndex), id(id) {}
    virtual ~Rule() = default;
    virtual void addOneHasProduceNums(IProduceRuleLevel&) {}
    virtual RuleResult execute(IProduceRuleLevel&) { return RuleResult::Next; }

    int32_t groupId;
    int32_t ruleIndex;
    int32_t id;
};

// Total limit per produce id and group.
class TRule : public Rule {
public:
    TRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t T);
    void addOneHasProduceNums(IProduceRuleLevel& level) override;
    RuleResult execute(IProduceRuleLevel& level) override;

    int32_t T;
    std::string dataKey;
};

// Move window; a zero bound switches it off.
class ModeRule : public Rule {
public:
    ModeRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t start, int32_t end)
        : Rule(groupId, ruleIndex, id), start(start), end(end) {}
    RuleResult execute(IProduceRuleLevel& level) override;

    int32_t start;
    int32_t end;
};

// Band of how many are on the board.
class PQRule : public Rule {
public:
    PQRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t P, int32_t Q)
        : Rule(groupId, ruleIndex, id), P(P), Q(Q) {}
    RuleResult execute(IProduceRuleLevel& level) override;
    static RuleResult Verdict(int32_t P, int32_t Q, int32_t onBoard);
    // Items of the level's match rectangle that stand for the produce id: a
    // held child is tested first, then its holder.
    static int32_t CountOnBoard(GameLogic* level, int32_t produceId);

    int32_t P;
    int32_t Q;
};

// Quota per block of M used moves.
class MNRule : public Rule {
public:
    MNRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N);
    void addOneHasProduceNums(IProduceRuleLevel& level) override;
    RuleResult execute(IProduceRuleLevel& level) override;
    std::string currentKey(IProduceRuleLevel& level) const;

    int32_t M;
    int32_t N;
    std::string dataKeyPrefix;
};

// Quota per block of M pieces produced by the group.
class NumberMNRule : public Rule {
public:
    NumberMNRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N);
    void addOneHasProduceNums(IProduceRuleLevel& level) override;
    RuleResult execute(IProduceRuleLevel& level) override;
    std::string currentKey(IProduceRuleLevel& level) const;

    int32_t M;
    int32_t N;
    std::string dataKeyPrefix;
};

// A chain of simple rules asked in order.
class CompositeRule : public Rule {
public:
    using Rule::Rule;
    void addOneHasProduceNums(IProduceRuleLevel& level) override;

    std::vector<std::unique_ptr<Rule>> rules;
};

// First answer other than Next; Success when all answer Next.
class ChanceRule : public CompositeRule {
public:
    ChanceRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t chance, int32_t P, int32_t Q, int32_t T,
               int32_t start, int32_t end, int32_t maxPerRound, int32_t reduceRate);
    RuleResult execute(IProduceRuleLevel& level) override;

    int32_t chance;
    int32_t maxPerRound;
    int32_t reduceRate;
};

// First answer other than Next and ChanceProduce; Fail when none.
class NumberRule : public CompositeRule {
public:
    NumberRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N, int32_t P, int32_t Q, int32_t T,
               int32_t start, int32_t end);
    RuleResult execute(IProduceRuleLevel& level) override;
};

// As NumberRule, with the quota counted per block of used moves.
class StepRule : public CompositeRule {
public:
    StepRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N, int32_t P, int32_t Q, int32_t T,
             int32_t start, int32_t end);
    RuleResult execute(IProduceRuleLevel& level) override;
};

// Wraps a newly produced piece into a container item with a chance.
class ContainerRule {
public:
    // The twelve probability slots stand for these produce ids, in order.
    static constexpr int32_t ProbabilityIds[12] = {2, 3, 4, 5, 6, 7, 9, 10, 8, 11, 12, 23};
    // Produce id of the container item for a container id, 0 when unknown.
    static int32_t ContainerProduceId(int32_t containerId);

    ContainerRule(int32_t groupId, int32_t containerId, int32_t maxTotal, const std::vector<int32_t>& probabilitys);

    // The percentage for a wrapped produce id, or -1 when it has none.
    int32_t probabilityOf(int32_t produceId) const;
    bool reachedMaxTotal(IProduceRuleLevel& level) const;
    // Wrap now? r is a draw in 0..100, both ends included; the piece stays bare
    // only when p < r, so 100 % always wraps and 0 % still wraps on a draw of 0.
    static bool ShouldWrap(int32_t percentage, int32_t r) { return !(percentage < r); }

    int32_t containerId;
    int32_t produceId;
    int32_t maxTotal;
    std::unordered_map<int32_t, int32_t> probabilitys;
    std::string dataKey;
};

}  // namespace Core
