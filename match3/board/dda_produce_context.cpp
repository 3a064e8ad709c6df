/*
 * Steers what the producers drop, either by altering colour weights or by queueing ready-made
 * shapes of one colour. DDACheckChangeWeight sets the flags and the removal count for a step, and
 * GetRemoveWeightsByStep and GetChangeWeights then act on them. Separately, DDACalDropProduceCell
 * finds rows of neighbouring producers that share a droppable id, and DDAStartDrop picks a shape,
 * a row and an id from those tables and appends the drops to the producers. The tables must
 * therefore be built before DDAStartDrop can queue anything. All of this state is static and
 * carries over between levels until Reset is called.
 */
#include "match3/board/dda_produce_context.h"

#include <algorithm>
#include <limits>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/level_mode.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/cropper_item.h"
#include "match3/items/map_items.h"
#include "match3/items/up_down_produce_map_item.h"

namespace Core {

namespace {

// Drop ids for colours run from 2 to 7, while colour values on items and targets run from 1 to 6
// (IsColourType). The two ranges overlap, so mixing the checks would fail silently.
bool IsColourId(int32_t id) { return id >= 2 && id <= 7; }
// An entry whose weight has fallen to 0 or below no longer counts as a colour.
bool IsColourEntry(const DropWeight& w) { return IsColourId(w.id) && w.num >= 1; }
bool IsColourType(int32_t c) { return c >= 1 && c <= 6; }

// Relaxed order is enough because the flag guards no other data.
bool Logging() { return DDAProduceContext::openLog.load(std::memory_order_relaxed); }

void Log(const std::string& text) {
    if (Logging()) Match3LogBridge::Log(text);
}

std::string At(int32_t row, int32_t col) {
    return " 生成口 row: " + std::to_string(row) + " col: " + std::to_string(col);
}

std::string WeightsText(const DropWeights& weights) {
    std::string out;
    for (const DropWeight& w : weights)
        out += "id : " + std::to_string(w.id) + "weight : " + std::to_string(w.num) + " | ";
    return out;
}

// Without a level or mode this is false, so missing state alone does not hold back the weight
// changes.
bool TargetsAllMet() {
    GameLogic* level = GameLogic::Instance;
    return level != nullptr && level->levelMode != nullptr && level->levelMode->isSuccess();
}

int32_t UsedSteps() {
    GameLogic* level = GameLogic::Instance;
    return level != nullptr && level->levelMode != nullptr ? level->levelMode->usedSteps() : 0;
}

}  // namespace

// Interval 0 means never and -1 means at any count; otherwise multiples match. Interval 3 matches
// counts 0, 3 and 6, so count 0 matches every interval except 0.
bool DDAProduceContext::OnInterval(int32_t count, int32_t interval) {
    if (interval == 0) return false;
    if (interval == -1) return true;
    return count % interval == 0;
}

int32_t DDAProduceContext::ColourEntries(const DropWeights& weights) {
    return static_cast<int32_t>(std::count_if(weights.begin(), weights.end(), IsColourEntry));
}

// Sorts by falling weight, and callers search from the back to meet light entries first. On equal
// weights, the id that stands later in RemoveWeightOrderIds goes to the front; ids not listed
// there rank -1 and go last.
DropWeights DDAProduceContext::SortedCopy(const DropWeights& weights) {
    auto order = [](int32_t id) {
        const auto it = std::find(RemoveWeightOrderIds.begin(), RemoveWeightOrderIds.end(), id);
        return it == RemoveWeightOrderIds.end() ? -1 : static_cast<int32_t>(it - RemoveWeightOrderIds.begin());
    };
    DropWeights copy = weights;
    std::stable_sort(copy.begin(), copy.end(), [&](const DropWeight& a, const DropWeight& b) {
        if (a.num != b.num) return a.num > b.num;
        return order(a.id) > order(b.id);
    });
    return copy;
}

// Sets up to removeNum weights to 0 and returns the list in sorted order, not in the order passed
// in. An empty result means that nothing applies and the caller should keep its own weights.
std::optional<DropWeights> DDAProduceContext::GetRemoveWeightsByStep(const DropWeights& weights, int32_t row,
                                                                     int32_t col) {
    if (!ddaRemoveWeight || !ddaWeightCanTrigger || TargetsAllMet()) return std::nullopt;
    const int32_t n = ColourEntries(weights);
    // At least two colours must remain: 4 colours with removeNum 2 pass, 3 colours with removeNum
    // 2 are refused.
    if (n - removeNum < 2) {
        Log("DDATrigger 触发减棋子" + At(row, col) + " 只有" + std::to_string(n) + "色,不减色");
        return std::nullopt;
    }
    DropWeights copy = SortedCopy(weights);
    int32_t removed = 0;
    // The decrement happens inside the test, so four entries are visited as 3, 2, 1. Index 0, the
    // heaviest entry, is never removed, and an empty list ends the loop at once.
    for (std::size_t i = copy.size(); i-- > 1 && removed < removeNum;) {
        if (copy[i].num >= 1 && IsColourId(weights[i].id)) {
            copy[i].num = 0;
            Log("DDATrigger 触发减棋子" + At(row, col) + " 减去的棋子为: " + std::to_string(copy[i].id));
            ++removed;
        }
    }
    return copy;
}

// Repeats the shifting pass, feeding each result into the next, until reduceTimes passes are done
// or one is refused. A refused pass is dropped, so the last accepted weights are returned.
DropWeights DDAProduceContext::GetChangeWeights(const DropWeights& weights, const DropWeights& curWeights,
                                                int32_t row, int32_t col) {
    if (!ddaChangeWeight || !ddaWeightCanTrigger || TargetsAllMet()) return curWeights;
    int32_t k = reduceTimes;
    if (k > 0 || k == -1) Log("DDATrigger 触发减权重" + At(row, col) + "  减权重次数为: " + std::to_string(k));
    DropWeights current = curWeights;
    // With reduceTimes -1 the counter moves away from 0, so just a refused pass or MaxReducePasses
    // ends the loop.
    for (int32_t passes = 0; k != 0 && passes < MaxReducePasses; ++passes) {
        std::optional<DropWeights> next = GetChangeWeightsInternal(weights, current, row, col);
        if (!next) break;
        current = std::move(*next);
        --k;
    }
    return current;
}

// Does one pass: the chosen colour loses 10 for each other colour and the others gain 10, which
// keeps the total when both lists hold the same colours. Four colours at 40 become 50, 50, 50 and
// 10, still 160 in total. The choice is made from weights, not curWeights, so repeated passes with
// the same weights press on the same colour.
std::optional<DropWeights> DDAProduceContext::GetChangeWeightsInternal(const DropWeights& weights,
                                                                       const DropWeights& curWeights, int32_t row,
                                                                       int32_t col) {
    const int32_t n = ColourEntries(weights);
    if (n - removeNum < 2) {
        Log("DDATrigger 触发减权重" + At(row, col) + " 只有" + std::to_string(n) + "色,不减权重");
        return std::nullopt;
    }
    const DropWeights sorted = SortedCopy(weights);
    int32_t c = 0;
    int64_t a = 0;
    for (std::size_t i = sorted.size(); i-- > 1;) {
        if (sorted[i].num >= 1 && IsColourId(weights[i].id)) {
            c = weights[i].id;
            a = sorted[i].num;
            Log("DDATrigger 触发减权重" + At(row, col) + " 选择减权重的棋子为: " + std::to_string(c));
            break;
        }
    }
    Log("DDATrigger 触发减权重" + At(row, col) + " 相关计算日志 计算前: " + WeightsText(curWeights));
    DropWeights result;
    result.reserve(curWeights.size());
    int64_t s = 0;
    for (const DropWeight& w : curWeights) {
        DropWeight out = w;
        if (IsColourEntry(w)) {
            // Worked out in 64 bits and clamped afterwards, so extreme weights cannot overflow.
            const int64_t changed = w.id == c ? int64_t{w.num} - 10 * int64_t{n - 1} : int64_t{w.num} + 10;
            out.num = static_cast<int32_t>(std::clamp<int64_t>(changed, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max()));
            if (w.id == c) a = out.num;
            s += out.num;
        }
        result.push_back(out);
    }
    Log("DDATrigger 触发减权重" + At(row, col) + " 相关计算日志 计算后: " + WeightsText(result));
    // The chosen colour's share in whole percent, rounded toward zero: 10 of 160 gives 6. A zero
    // sum is caught first to avoid dividing by zero.
    const int64_t p = s == 0 ? 0 : a * 100 / s;
    Log("DDATrigger 触发减权重" + At(row, col) + " 当前计算百分比: " + std::to_string(p) + "%");
    const int32_t f = n == 4 ? reduceRate4 : reduceRate3;
    // The share must stay strictly above the limit. With a limit of 5, the 6 percent above is
    // accepted; the next pass would take the colour to -20, or -12 percent, and is refused.
    if (p > f) return result;
    Log("DDATrigger 触发减权重" + At(row, col) + " 到达" + std::to_string(n) + "色的最大百分比 : " + std::to_string(f) +
        " %, 使用计算前结果");
    return std::nullopt;
}

// True does not promise different weights: GetChangeWeights makes its own check for met targets
// and may return the current weights as they are.
bool DDAProduceContext::isTriggerDdaWeightChange() {
    return ddaWeightCanTrigger && (ddaChangeWeight || (ddaRemoveWeight && !TargetsAllMet()));
}

// Should run before the weights of a step are requested, since it sets the flags and removeNum
// they depend on. ddaRemoveWeight2 applies at every step and overrides ddaRemoveWeight1, which
// follows its interval.
void DDAProduceContext::DDACheckChangeWeight(int32_t curStepNum) {
    if (ddaRemoveWeight2)
        ddaRemoveWeight = true;
    else if (ddaRemoveWeight1)
        ddaRemoveWeight = OnInterval(curStepNum, removeWeight1StepInterval);
    else
        ddaRemoveWeight = false;
    removeNum = ddaRemoveWeight2 ? removeNum2 : removeNum1;
    // Once the permission is granted it is not checked again here, even if a colour is needed
    // later; Reset withdraws it. While it is refused, each call tries again.
    if ((ddaRemoveWeight || ddaChangeWeight) && !ddaWeightCanTrigger) {
        ddaWeightCanTrigger = DDACheckRemoveWeightCanTrigger();
        if (!ddaWeightCanTrigger) Log("DDATrigger 颜色棋子在作为收集棋子,不可触发减颜色棋子");
    }
}

// Refuses while some colour is still wanted: by an inactive windmill slot, a cropper, a curtain's
// target or an unfinished level target. Making that colour rarer would work against the player's
// goal.
bool DDAProduceContext::DDACheckRemoveWeightCanTrigger() {
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return false;
    // Turns a missing list into an empty one, so the loops below need no null check.
    auto items = [level](ItemType type) {
        const std::vector<Item*>* list = level->GetItems(type);
        return list != nullptr ? *list : std::vector<Item*>{};
    };
    for (Item* it : items(ItemType::WindMill))
        if (auto* mill = dynamic_cast<WindMillItem*>(it))
            for (const WindMillColor& slot : mill->windMillColors)
                if (!slot.isActive && IsColourType(static_cast<int32_t>(slot.color))) return false;
    for (Item* it : items(ItemType::Cropper))
        if (auto* cropper = dynamic_cast<CropperItem*>(it);
            cropper != nullptr && IsColourType(static_cast<int32_t>(cropper->TargetColorType)))
            return false;
    for (Item* it : items(ItemType::CurtainMap))
        if (auto* curtain = dynamic_cast<CurtainMapItem*>(it);
            curtain != nullptr && curtain->record != nullptr && curtain->record->target &&
            IsColourType(curtain->record->target->id))
            return false;
    if (level->levelMode != nullptr)
        for (const Target& t : level->levelMode->getCurrTargets())
            if (!t.isComplete() && IsColourType(t.id)) return false;
    return true;
}

// The shape families are a 2x2 block, a line of four, the corner and T shapes, and a line of five.
// The keys double as indexes into ddaDropsWeights. A grid row belongs to one producer and its
// values are that producer's successive drops.
const std::map<int32_t, std::vector<DDAProduceContext::Grid>>& DDAProduceContext::ddaDefaultDrops() {
    static const std::map<int32_t, std::vector<Grid>> drops = {
        {0, {{{1, 1}, {1, 1}}}},
        {1, {{{1, 1, 1, 1}}}},
        {2, {{{1, 1, 1}, {0, 0, 1}, {0, 0, 1}}, {{1, 1, 1}, {1, 0, 0}, {1, 0, 0}}, {{1, 1, 1}, {0, 1, 0}, {0, 1, 0}}}},
        {3, {{{1, 1, 1, 1, 1}}}},
    };
    return drops;
}

// Gives a quarter turn counterclockwise: the last column becomes the first row, so a single row 1
// 0 turns into the rows 0 and 1. Short rows are filled with 0, and an empty grid stays empty.
DDAProduceContext::Grid DDAProduceContext::Turn(const Grid& grid) {
    const std::size_t rows = grid.size();
    const std::size_t cols = rows == 0 ? 0 : grid[0].size();
    Grid out(cols, std::vector<int32_t>(rows, 0));
    for (std::size_t j = 0; j < rows; ++j)
        for (std::size_t k = 0; k < cols && k < grid[j].size(); ++k) out[cols - 1 - k][j] = grid[j][k];
    return out;
}

std::vector<GameCell*> DDAProduceContext::getCellsByMapItemType(GameLogic* logic, ItemType type) {
    std::vector<GameCell*> out;
    if (logic == nullptr) return out;
    for (int32_t row = logic->matchMinRow; row <= logic->matchMaxRow; ++row)
        for (int32_t col = logic->matchMinCol; col <= logic->matchMaxCol; ++col)
            if (GameCell* cell = logic->getCell(row, col); cell != nullptr && cell->getItemByType(type) != nullptr)
                out.push_back(cell);
    return out;
}

// Rebuilds the shape and producer tables from the current board. Without a level the cell list is
// empty, so the loop that dereferences logic does not run.
void DDAProduceContext::DDACalDropProduceCell() {
    GameLogic* logic = GameLogic::Instance;
    ddaDropsDic.clear();
    linkProduceCells.clear();
    linkProduceCellSameDropColor.clear();
    std::map<int32_t, std::vector<Grid>> turned;
    for (const auto& [family, shapes] : ddaDefaultDrops()) {
        std::vector<Grid>& list = turned[family];
        for (const Grid& shape : shapes) {
            Grid g = shape;
            list.push_back(g);
            // Stores all four orientations, even when they look alike, so that the shapes of a
            // family keep equal numbers of entries in the draw.
            for (int t = 0; t < 3; ++t) {
                g = Turn(g);
                list.push_back(g);
            }
        }
    }
    std::size_t longest = 0;
    int32_t key = 0;
    const int32_t used = UsedSteps();
    // A run starts at every producer, so groups overlap: producers in columns 2, 3 and 4 can give
    // groups starting at 2, at 3 and at 4.
    for (GameCell* start : getCellsByMapItemType(logic, ItemType::ProduceMap)) {
        std::vector<GameCell*> run{start};
        for (int32_t col = start->col + 1; col <= logic->matchMaxCol; ++col) {
            GameCell* next = logic->getCell(start->row, col);
            if (next == nullptr || !next->isUsed() || next->getItemByType(ItemType::ProduceMap) == nullptr) break;
            run.push_back(next);
        }
        // Ids in the order first met, with how many producers can drop each.
        std::vector<std::pair<int32_t, std::size_t>> counts;
        std::vector<GameCell*> group;
        for (GameCell* cell : run) {
            // Kept so that the counts can be restored if this producer turns out to break the
            // group.
            auto before = counts;
            if (auto* producer = dynamic_cast<UpDownProduceMapItem*>(cell->getItemByType(ItemType::ProduceMap));
                producer != nullptr && producer->GetProduceLogic() != nullptr) {
                ProduceLogic* rules = producer->GetProduceLogic();
                rules->getCurrWeights(used, cell->row, cell->col);
                for (const DropWeight& w : rules->curDropWeightsInitialValue) {
                    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == w.id; });
                    if (it == counts.end()) it = counts.insert(counts.end(), {w.id, 0});
                    if (w.num >= 1) ++it->second;
                }
            }
            const std::size_t walked = group.size() + 1;
            // The group grows while at least one id is droppable by all its producers. Take
            // producers with ids {2,3}, {3,4} and {2,4}: after two, id 3 counts 2 and the group
            // holds; the third leaves every count at 2, below 3, and is cut off. Without the
            // restored counts, 2 and 4 would wrongly pass as common too.
            if (std::none_of(counts.begin(), counts.end(), [&](const auto& e) { return e.second >= walked; })) {
                // What every kept producer can drop, without the one cut off.
                counts = std::move(before);
                break;
            }
            group.push_back(cell);
        }
        // Happens when the first producer has no id with a positive weight. No key is used up, so
        // keys stay consecutive.
        if (group.empty()) continue;
        longest = std::max(longest, group.size());
        std::vector<int32_t> common;
        for (const auto& [id, n] : counts)
            if (n >= group.size()) common.push_back(id);
        // The move has to follow the loop above, which still reads the group's size.
        linkProduceCells[key] = std::move(group);
        linkProduceCellSameDropColor[key] = std::move(common);
        ++key;
    }
    for (auto& [family, list] : turned) {
        std::vector<Grid>& fit = ddaDropsDic[family];
        // A shape needs one producer per row, so those taller than the longest group are dropped.
        // A family may end up with an empty list, which DDAStartDrop treats as absent.
        for (Grid& g : list)
            if (g.size() <= longest) fit.push_back(std::move(g));
    }
}

void DDAProduceContext::DDAStartDrop() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const int32_t u = UsedSteps();
    if (!OnInterval(u, dropStepInterval) || u == dropStep) return;
    // Recorded before the choices below, so a step that finds no fitting group or colour is not
    // tried again.
    dropStep = u;
    auto weightOf = [](int32_t family) {
        return family < static_cast<int32_t>(ddaDropsWeights.size()) ? ddaDropsWeights[static_cast<size_t>(family)] : 0;
    };
    auto listOf = [](int32_t family) -> const std::vector<Grid>* {
        const auto it = ddaDropsDic.find(family);
        return it == ddaDropsDic.end() || it->second.empty() ? nullptr : &it->second;
    };
    int64_t s = 0;
    for (int32_t f = 0; f < 4; ++f)
        if (listOf(f) != nullptr) s += weightOf(f);
    s = std::clamp<int64_t>(s, 0, std::numeric_limits<int32_t>::max());
    // The draw includes both ends, and families without shapes add nothing to the range. With
    // weights 10, 20, 0 and 5, all having shapes, 0 to 10 picks family 0, 11 to 30 family 1, and
    // 31 to 35 family 3.
    int64_t r = logic->rand(0, static_cast<int32_t>(s), "DDAProduce1");
    int32_t chosen = 0;
    for (int32_t f = 0; f < 4; ++f) {
        if (listOf(f) == nullptr) continue;
        r -= weightOf(f);
        if (r < 1) {
            chosen = f;
            break;
        }
    }
    const std::vector<Grid>* shapes = listOf(chosen);
    if (shapes == nullptr) return;
    const Grid& shape = (*shapes)[static_cast<size_t>(logic->rand(0, static_cast<int32_t>(shapes->size()) - 1, "DDAProduce2"))];
    const std::size_t rows = shape.size();
    std::vector<int32_t> candidates;
    // Keeps the groups wide enough to give every row of the shape its own producer.
    for (const auto& [k, cells] : linkProduceCells)
        if (cells.size() >= rows) candidates.push_back(k);
    if (candidates.empty()) return;
    const int32_t groupKey =
        candidates[static_cast<size_t>(logic->rand(0, static_cast<int32_t>(candidates.size()) - 1, "DDAProduce3"))];
    const std::vector<int32_t>& colours = linkProduceCellSameDropColor[groupKey];
    if (colours.empty()) return;
    const int32_t colour = colours[static_cast<size_t>(logic->rand(0, static_cast<int32_t>(colours.size()) - 1, "DDAProduce4"))];
    const std::vector<GameCell*>& group = linkProduceCells[groupKey];
    // Checked here as well as in Log, to avoid building the text when logging is off.
    if (Logging()) {
        Log("DDATrigger  生成炸弹序列 生成时的步数为: " + std::to_string(dropStep));
        Log("DDATrigger  生成炸弹序列 + 第一个生成口为: " + std::to_string(group[0]->row) + "," +
            std::to_string(group[0]->col));
        Log("DDATrigger  生成炸弹序列 选择的颜色为: " + std::to_string(colour));
        std::string digits;
        for (const auto& line : shape) {
            for (int32_t v : line) digits += std::to_string(v);
            digits += "\n";
        }
        Log("DDATrigger  生成炸弹序列 序列为: " + digits);
    }
    // Rows go to producers from the group's left end and are appended behind drops already queued.
    // With colour 4, the row 0 0 1 queues 0, 0, 4.
    for (std::size_t r2 = 0; r2 < rows; ++r2) {
        auto* producer = dynamic_cast<UpDownProduceMapItem*>(group[r2]->getItemByType(ItemType::ProduceMap));
        if (producer == nullptr) continue;
        for (int32_t v : shape[r2]) producer->ddaDropList.push_back(v == 1 ? colour : 0);
    }
}

// Returns flags, counts and tables to their starting values, but leaves the step intervals and
// openLog alone. dropStep becomes -1 so that step 0 does not look already handled.
void DDAProduceContext::Reset() {
    ddaRemoveWeight = ddaRemoveWeight1 = ddaRemoveWeight2 = ddaChangeWeight = ddaWeightCanTrigger = false;
    ddaSequenceDrop = false;
    removeNum1 = removeNum2 = removeNum = 1;
    reduceRate3 = reduceRate4 = reduceTimes = 0;
    ddaDropsDic.clear();
    linkProduceCells.clear();
    linkProduceCellSameDropColor.clear();
    ddaDropsWeights = {0, 0, 0, 0};
    dropStep = -1;
}

}  // namespace Core
