#pragma once
// The production side of the difficulty adjustment: colours taken out of the
// producers' draws, colour weights flattened pass by pass, and pre-shaped
// groups of one colour queued on side-by-side producers. Plain state written
// by the logic side only (the log switch alone is set from the main thread).

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "match3/board/produce_logic.h"
#include "match3/core/item_type.h"

namespace Core {

class GameCell;
class GameLogic;

class DDAProduceContext {
public:
    using Grid = std::vector<std::vector<int32_t>>;

    static inline std::atomic<bool> openLog{false};
    static inline std::vector<int32_t> RemoveWeightOrderIds{3, 2, 5, 6, 4, 7};
    static inline bool ddaRemoveWeight = false;
    static inline bool ddaRemoveWeight1 = false;
    static inline int32_t removeWeight1StepInterval = -1;
    static inline int32_t removeNum1 = 1;
    static inline bool ddaRemoveWeight2 = false;
    static inline int32_t removeNum2 = 1;
    static inline int32_t removeNum = 1;
    static inline bool ddaChangeWeight = false;
    static inline int32_t reduceRate3 = 0;
    static inline int32_t reduceRate4 = 0;
    static inline int32_t reduceTimes = 0;
    static inline bool ddaWeightCanTrigger = false;

    static inline bool ddaSequenceDrop = false;
    static inline int32_t dropStepInterval = -1;
    static inline int32_t dropStep = -1;
    static inline std::vector<int32_t> ddaDropsWeights{0, 0, 0, 0};
    static const std::map<int32_t, std::vector<Grid>>& ddaDefaultDrops();
    static inline std::map<int32_t, std::vector<Grid>> ddaDropsDic;
    static inline std::map<int32_t, std::vector<GameCell*>> linkProduceCells;
    static inline std::map<int32_t, std::vector<int32_t>> linkProduceCellSameDropColor;

    // A negative reduceTimes runs until a pass is refused; this bounds it.
    static constexpr int32_t MaxReducePasses = 1000;

    // The producer's initial weights with colours removed, or none when
    // removal is not in force.
    static std::optional<DropWeights> GetRemoveWeightsByStep(const DropWeights& weights, int32_t row, int32_t col);
    // The current weights after the reduction passes, or curWeights itself.
    static DropWeights GetChangeWeights(const DropWeights& weights, const DropWeights& curWeights, int32_t row,
                                        int32_t col);
    // One reduction pass; none when refused.
    static std::optional<DropWeights> GetChangeWeightsInternal(const DropWeights& weights,
                                                               const DropWeights& curWeights, int32_t row,
                                                               int32_t col);
    static bool isTriggerDdaWeightChange();

    static void DDACheckChangeWeight(int32_t curStepNum);
    static bool DDACheckRemoveWeightCanTrigger();

    // Builds the turned shapes and the producer groups of the running level.
    static void DDACalDropProduceCell();
    // Queues a drop when the used-move count falls on the interval.
    static void DDAStartDrop();
    static std::vector<GameCell*> getCellsByMapItemType(GameLogic* logic, ItemType type);

    // Kind 3, 4 and 7 answers and their recorded values.
    static void Reset();

    // True when count falls on the interval: 0 never, -1 every time.
    static bool OnInterval(int32_t count, int32_t interval);
    // A quarter turn of a grid.
    static Grid Turn(const Grid& grid);
    // The sorted copy used by removal and reduction.
    static DropWeights SortedCopy(const DropWeights& weights);
    static int32_t ColourEntries(const DropWeights& weights);
};

}  // namespace Core
