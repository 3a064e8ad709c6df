/*
 * Decides, for one produce id in one generator group, whether a piece must, may or must not come
 * now. Small limit rules give one verdict apiece, and the chance, number and step rules chain them
 * so that the first deciding verdict wins. The counts live under string keys in the level's
 * ProduceContext, not in the rules: execute only reads them, and addOneHasProduceNums must be
 * called for a produced piece or the limits never fill. The container rule stands apart from the
 * chains, with its own percentages and total limit.
 */
#include "match3/board/produce_rule.h"

#include <array>

namespace Core {

namespace {

struct NamedId {
    int32_t id;
    const char* name;
};

// Produce ids that have an enumerator name; the others print as numbers.
constexpr NamedId kProduceNames[] = {
    {1, "RandColor"},       {2, "Color1"},         {3, "Color2"},         {4, "Color3"},
    {5, "Color4"},          {6, "Color5"},         {7, "Color6"},         {8, "Row"},
    {9, "Column"},          {10, "Four"},          {11, "Bomb"},          {12, "Five"},
    {13, "Line"},           {14, "Coin1"},         {15, "Coin2"},         {16, "Toy"},
    {17, "ColorA"},         {18, "ColorB"},        {19, "ColorC"},        {20, "ColorD"},
    {21, "ColorE"},         {22, "ColorF"},        {23, "Butterfly"},     {24, "Coin3"},
    {25, "IceBullet1"},     {26, "IceBullet2"},    {27, "IceBullet3"},    {28, "IceBullet4"},
    {29, "IceBullet5"},     {30, "IceBullet6"},    {31, "Nut1"},          {32, "Nut2"},
    {33, "Nut3"},           {34, "Hen"},           {35, "Egg"},           {36, "Pot1"},
    {37, "Pot2"},           {38, "Pot3"},          {39, "ColorCan1"},     {40, "ColorCan2"},
    {41, "ColorCan3"},      {42, "ColorCan4"},     {43, "ColorCan5"},     {44, "ColorCan6"},
    {45, "Balloon1"},       {46, "Balloon2"},      {47, "Balloon3"},      {48, "Balloon4"},
    {49, "Balloon5"},       {50, "Balloon6"},      {51, "BonusCoin"},     {52, "BetterPot"},
    {53, "MushroomOpen"},   {54, "MushroomClose"}, {55, "JamBox1"},       {56, "JamBox2"},
    {57, "JamBox3"},        {58, "ColorBottle0"},  {59, "ColorBottle1"},  {60, "ColorBottle2"},
    {61, "ColorBottle3"},   {62, "ColorBottle4"},  {63, "ColorBottle5"},  {64, "ColorBottle6"},
    {65, "Snail1"},         {66, "Snail2"},        {67, "Snail3"},        {68, "IceBall1"},
    {69, "IceBall2"},       {70, "MysteryBag1"},   {71, "MysteryBag2"},   {72, "MysteryBag3"},
    {73, "PicnicBlanket1"}, {74, "PicnicBlanket2"}, {75, "PicnicBlanket3"}, {76, "DogTreats"},
    {77, "Shell1"},         {78, "Shell2"},        {79, "Shell3"},        {85, "Owl"},
    {86, "PaintTube1"},     {87, "PaintTube2"},    {88, "PaintTube3"},    {89, "PaintTube4"},
    {90, "PaintTube5"},     {91, "PaintTube6"},    {92, "Poult"},         {93, "Fireworks1"},
    {94, "Fireworks2"},     {95, "PumpkinBomb1"},  {96, "PumpkinBomb2"},  {97, "PumpkinBomb3"},
    {98, "PumpkinBomb4"},   {99, "WeatherBottle2"}, {100, "ButterflyJar"}, {101, "Pinecone"},
    {103, "CandyMaker1"},   {104, "CandyMaker2"},  {105, "CandyMaker3"},  {106, "ToyMaker1"},
    {107, "ToyMaker2"},     {108, "ToyMaker3"},
};

// Asks the rules in order and stops at the first that decides, so the later ones are not run. An
// empty list gives the fallback too.
RuleResult FirstNotNext(std::vector<std::unique_ptr<Rule>>& rules, IProduceRuleLevel& level, bool skipChance,
                        RuleResult fallback) {
    for (auto& rule : rules) {
        RuleResult r = rule->execute(level);
        if (r == RuleResult::Next) continue;
        // A band's ChanceProduce is passed over like Next here, which leaves the decision to the
        // quota rule behind it.
        if (skipChance && r == RuleResult::ChanceProduce) continue;
        return r;
    }
    return fallback;
}

// Id 14, rule 0 and group 1 give "Coin1_0_1". The rule index keeps two quotas for the same id and
// group apart.
std::string QuotaPrefix(int32_t id, int32_t ruleIndex, int32_t groupId) {
    return ProduceItemDataIdName(id) + "_" + std::to_string(ruleIndex) + "_" + std::to_string(groupId);
}

// Integer division rounds the count down to the start of its block: with M = 5, counts 0 to 4 end
// in "_0" and 5 to 9 in "_5". A new block is a new key, so no count has to be reset. M must not be
// 0; both quota rules raise it to at least 1.
std::string BlockKey(const std::string& prefix, int32_t count, int32_t M) {
    return prefix + "_" + std::to_string(count / M * M);
}

}  // namespace

// An id without an entry, such as 80, becomes "80". The text is part of the count keys, so
// renaming an entry makes its rules look under new keys.
std::string ProduceItemDataIdName(int32_t produceId) {
    for (const auto& n : kProduceNames) {
        if (n.id == produceId) return n.name;
    }
    return std::to_string(produceId);
}

// ---- TRule ----

TRule::TRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t T)
    : Rule(groupId, ruleIndex, id), T(T), dataKey(ProduceItemDataIdName(id) + "_" + std::to_string(groupId)) {}

// The key holds id and group but no rule index ("Coin1_1" for id 14 in group 1), so all rules for
// one id in a group share this total.
void TRule::addOneHasProduceNums(IProduceRuleLevel& level) { level.produceContext().addOneHasProduceNums(dataKey); }

RuleResult TRule::execute(IProduceRuleLevel& level) {
    // T below 1 means no limit. T = 3 lets counts 0 to 2 through and fails from 3; passing is Next
    // rather than Success, so the rules behind it are still asked.
    if (T < 1 || level.produceContext().getHasProduceNums(dataKey) < T) return RuleResult::Next;
    return RuleResult::Fail;
}

// ---- ModeRule ----

RuleResult ModeRule::execute(IProduceRuleLevel& level) {
    if (start == 0 || end == 0) return RuleResult::Next;
    const int32_t used = level.useStepNum();
    // Both bounds belong to the window: 3 to 5 fails at 2 and at 6 used moves.
    if (used < start || used > end) return RuleResult::Fail;
    return RuleResult::Next;
}

// ---- PQRule ----

RuleResult PQRule::Verdict(int32_t P, int32_t Q, int32_t n) {
    // The upper limit is tested first and wins where the bounds cross: P = 2, Q = 4 and n = 2
    // fails although 2 is below Q.
    if (P >= 1 && n >= P) return RuleResult::Fail;
    if (Q >= 1 && n < Q) return RuleResult::Success;
    // With P = 5 and Q = 1, a count of 0 has already given Success and 5 Fail, so 1 to 4 end here.
    // With P = 0 no count is below P, and a filled Q falls through to Next.
    if (Q <= n && n < P) return RuleResult::ChanceProduce;
    return RuleResult::Next;
}

RuleResult PQRule::execute(IProduceRuleLevel& level) {
    // No band at all: nothing to count.
    if (P < 1 && Q < 1) return RuleResult::Next;
    return Verdict(P, Q, level.countProduceItemOnBoard(id));
}

// ---- MNRule ----

MNRule::MNRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N)
    : Rule(groupId, ruleIndex, id), M(M < 1 ? 1 : M), N(N), dataKeyPrefix(QuotaPrefix(id, ruleIndex, groupId)) {}

// Built anew on each call, so a piece is booked in the block of the moves used at that moment.
std::string MNRule::currentKey(IProduceRuleLevel& level) const {
    return BlockKey(dataKeyPrefix, level.useStepNum(), M);
}

void MNRule::addOneHasProduceNums(IProduceRuleLevel& level) {
    level.produceContext().addOneHasProduceNums(currentKey(level));
}

// Never answers Next, so no rule placed after it in a chain would be asked. N = 0 fails even at a
// count of 0.
RuleResult MNRule::execute(IProduceRuleLevel& level) {
    return level.produceContext().getHasProduceNums(currentKey(level)) < N ? RuleResult::Success : RuleResult::Fail;
}

// ---- NumberMNRule ----

NumberMNRule::NumberMNRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N)
    : Rule(groupId, ruleIndex, id), M(M < 1 ? 1 : M), N(N), dataKeyPrefix(QuotaPrefix(id, ruleIndex, groupId)) {}

std::string NumberMNRule::currentKey(IProduceRuleLevel& level) const {
    // The total comes from the group's context, while the quota count itself is kept in the
    // level's. With M = 10, booking at a total of 9 fills block 0 and at 10 fills block 10, so
    // raising the total before or after the booking changes which block a piece belongs to.
    const ProduceContext* group = level.groupProduceContext(groupId);
    // Without a group context the total is taken as 0, which keeps the rule in its first block.
    return BlockKey(dataKeyPrefix, group ? group->totalProduceNum : 0, M);
}

void NumberMNRule::addOneHasProduceNums(IProduceRuleLevel& level) {
    level.produceContext().addOneHasProduceNums(currentKey(level));
}

RuleResult NumberMNRule::execute(IProduceRuleLevel& level) {
    return level.produceContext().getHasProduceNums(currentKey(level)) < N ? RuleResult::Success : RuleResult::Fail;
}

// ---- Composites ----

void CompositeRule::addOneHasProduceNums(IProduceRuleLevel& level) {
    // Goes to the whole chain, not just to the rule that decided, so total and quota grow
    // together. ModeRule and PQRule inherit the empty method and count nothing.
    for (auto& rule : rules) rule->addOneHasProduceNums(level);
}

ChanceRule::ChanceRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t chance, int32_t P, int32_t Q, int32_t T,
                       int32_t start, int32_t end, int32_t maxPerRound, int32_t reduceRate)
    : CompositeRule(groupId, ruleIndex, id), chance(chance), maxPerRound(maxPerRound), reduceRate(reduceRate) {
    // The order matters: a board below Q answers Success, so the total limit and the move window
    // must come before the band to be able to stop the piece.
    rules.push_back(std::make_unique<TRule>(groupId, ruleIndex, id, T));
    rules.push_back(std::make_unique<ModeRule>(groupId, ruleIndex, id, start, end));
    rules.push_back(std::make_unique<PQRule>(groupId, ruleIndex, id, P, Q));
}

RuleResult ChanceRule::execute(IProduceRuleLevel& level) {
    // When no rule objects the answer is Success; chance, maxPerRound and reduceRate play no part
    // in this verdict.
    return FirstNotNext(rules, level, false, RuleResult::Success);
}

NumberRule::NumberRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N, int32_t P, int32_t Q,
                       int32_t T, int32_t start, int32_t end)
    : CompositeRule(groupId, ruleIndex, id) {
    rules.push_back(std::make_unique<TRule>(groupId, ruleIndex, id, T));
    rules.push_back(std::make_unique<ModeRule>(groupId, ruleIndex, id, start, end));
    rules.push_back(std::make_unique<PQRule>(groupId, ruleIndex, id, P, Q));
    // The quota comes last because it always decides. A board below Q therefore gets its piece
    // even when N is used up, and a board at P gets none even when quota is left.
    rules.push_back(std::make_unique<NumberMNRule>(groupId, ruleIndex, id, M, N));
}

RuleResult NumberRule::execute(IProduceRuleLevel& level) {
    return FirstNotNext(rules, level, true, RuleResult::Fail);
}

StepRule::StepRule(int32_t groupId, int32_t ruleIndex, int32_t id, int32_t M, int32_t N, int32_t P, int32_t Q,
                   int32_t T, int32_t start, int32_t end)
    : CompositeRule(groupId, ruleIndex, id) {
    rules.push_back(std::make_unique<TRule>(groupId, ruleIndex, id, T));
    rules.push_back(std::make_unique<ModeRule>(groupId, ruleIndex, id, start, end));
    rules.push_back(std::make_unique<PQRule>(groupId, ruleIndex, id, P, Q));
    // Here the block moves on with used moves, so pieces booked at the same move count share one
    // block however many there are.
    rules.push_back(std::make_unique<MNRule>(groupId, ruleIndex, id, M, N));
}

RuleResult StepRule::execute(IProduceRuleLevel& level) { return FirstNotNext(rules, level, true, RuleResult::Fail); }

// ---- ContainerRule ----

int32_t ContainerRule::ContainerProduceId(int32_t containerId) {
    // Ids 23 and 24 share produce id 72, so two such rules in the same group also share one count
    // key.
    switch (containerId) {
        case 8: return 68;   // IceBall1
        case 9: return 69;   // IceBall2
        case 17: return 36;  // Pot1
        case 18: return 37;  // Pot2
        case 19: return 38;  // Pot3
        case 20: return 52;  // BetterPot
        case 22: return 70;  // MysteryBag1
        case 23: return 72;  // MysteryBag3, as 24
        case 24: return 72;  // MysteryBag3
        default: return 0;
    }
}

ContainerRule::ContainerRule(int32_t groupId, int32_t containerId, int32_t maxTotal,
                             const std::vector<int32_t>& probabilityList)
    : containerId(containerId), produceId(ContainerProduceId(containerId)), maxTotal(maxTotal) {
    // The shorter length wins: extra list values are ignored, and ids beyond a short list get no
    // entry.
    const size_t n = std::min<size_t>(probabilityList.size(), std::size(ProbabilityIds));
    // The slots are not in id order: index 6 is id 9 and index 8 is id 8.
    for (size_t i = 0; i < n; ++i) probabilitys[ProbabilityIds[i]] = probabilityList[i];
    // Uses the number, not the name: container 17 in group 2 counts under "36_2", apart from
    // TRule's "Pot1_2".
    if (groupId > 0) dataKey = std::to_string(produceId) + "_" + std::to_string(groupId);
}

// The -1 differs from a stored 0: ShouldWrap refuses -1 on every draw from 0 to 100, but accepts 0
// on a draw of 0.
int32_t ContainerRule::probabilityOf(int32_t id) const {
    auto it = probabilitys.find(id);
    return it == probabilitys.end() ? -1 : it->second;
}

// Unlike T in TRule, a maxTotal of 0 does not mean unlimited: it is reached at a count of 0.
bool ContainerRule::reachedMaxTotal(IProduceRuleLevel& level) const {
    return level.produceContext().getHasProduceNums(dataKey) >= maxTotal;
}

}  // namespace Core
