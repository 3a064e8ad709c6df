#pragma once
// The running level, one at a time (GameLogic::Instance): its level record and
// board, its generators, its states and logics, its message producer, the
// board geometry and the time conversions. The level engine adds the frame
// loop, the logic thread and the per-level services on top of this class.
//
// Organisation: level start (construction, init, initBoard) | generators |
// geometry and cell queries | time conversions | messages to the view |
// frame stepping and the cross-thread queue | item counts | teardown.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "match3/bus/game_message_view_center.h"
#include "match3/items/item_type.h"
#include "match3/logic/game_events.h"
#include "match3/logic/hash_object.h"
#include "match3/logic/randomizer.h"
#include "match3/logic/row_col.h"
#include "match3/states/base_state.h"
#include "match3/states/game_states.h"

class LevelData;

namespace Core {

class ColorManager;
class GameBorderCell;
class GameCell;
class GameDataInitLogic;
class IMessageShareData;
class Item;

class MatchLogic;
class SwapTipLogic;

// What the replay record keeps of a level start.
struct LevelStartRecord {
    int32_t levelId = 0;
    int32_t levelType = 0;
    int32_t seed = 0;
    int32_t steps = 0;
};

class GameLogic : public HashObject {
public:
    // ---- constants (set once before first use, never changed) -------------
    static inline int32_t Board_Rows = 9;
    static inline int32_t Board_Cols = 12;
    static inline float CellWidth = 0.8f;
    static inline float CellHeight = 0.8f;
    static inline int32_t _taskDelayTime = 16;  // ms of one logic frame
    static inline int32_t TimeToFrameRate = 60;
    static inline int32_t LogicFrameRate = 1;
    static inline bool isNewMatch = false;

    static inline GameLogic* Instance = nullptr;

    // ---- level start ---------------------------------------------------------
    // Creates the states, logics and producer, resets the id counters and the
    // view bridge's memo, and becomes the running level.
    GameLogic();
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // First step of a level: size, seed, replay record and board offset.
    void init(::LevelData* record);
    // The same from plain values (tools and tests without a record).
    void initGeometry(int32_t rows, int32_t cols, int32_t seed, int32_t minRow, int32_t maxRow, int32_t minCol,
                      int32_t maxCol);
    // Board set-up from the record; runs once per level.
    void initBoard();

    ::LevelData* levelData = nullptr;
    int32_t rows = 0;
    int32_t cols = 0;
    LevelStartRecord levelStart;

    // ---- board ---------------------------------------------------------------
    std::vector<std::vector<GameCell*>> gameCells;
    std::vector<std::vector<GameBorderCell*>> gameHorBorderCells;
    std::vector<std::vector<GameBorderCell*>> gameVerBorderCells;
    std::vector<std::vector<GameBorderCell*>> gameLinkBorderCells;
    // Builds the four arrays with empty slots and cells (board set-up fills them).
    void buildBoardArrays();
    void buildHorBorderCells();
    void buildVerBorderCells();
    void buildLinkBorderCells();
    void buildGameCells();

    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;
    // Bounds of the cells with a map; they start empty and set-up widens them.
    int32_t minRow = INT_MAX, maxRow = INT_MIN, minCol = INT_MAX, maxCol = INT_MIN;
    std::vector<int32_t> preEffects;
    bool isInitBoard = false;
    std::vector<GameCell*> hasDestroyedItemCells;

    // ---- logics and states ---------------------------------------------------
    std::unique_ptr<ColorManager> colorManager;
    std::unique_ptr<GameDataInitLogic> dataInitLogic;
    std::unique_ptr<MatchLogic> matchLogic;
    std::unique_ptr<SwapTipLogic> swapTipLogic;
    GameEvents gameEvents;

    BaseState logicRunner{StateName::BaseState};
    FallMatchState* fallMatchState = nullptr;
    RunActionState* runActionState = nullptr;
    StableState* stableState = nullptr;
    SwapState* swapState = nullptr;
    SuccessState* successState = nullptr;
    PostSuccessState* postSuccessState = nullptr;
    StateMachine fsm;

    // ---- generators ----------------------------------------------------------
    Randomizer randomizer{0};
    Randomizer systemRandomizer{0};
    int32_t levelSeed() const { return levelSeed_; }
    // An int from min to max inclusive (either order); the tag only names the call site.
    int32_t rand(int32_t min, int32_t max, const char* tag) {
        (void)tag;
        return randomizer.rand(min, max);
    }
    template <class T>
    void shuffle(std::vector<T>& list, const char* tag) {
        (void)tag;
        randomizer.shuffle(list);
    }
    int32_t systemRand(int32_t min, int32_t max) { return systemRandomizer.rand(min, max); }
    template <class T>
    void systemShuffle(std::vector<T>& list) {
        systemRandomizer.shuffle(list);
    }

    // ---- geometry and cell queries -------------------------------------------
    Point offsetXY;
    Point getAbsoluteXY(int32_t row, int32_t col) const;
    // The cell centre, also for positions outside the board.
    Point getXY(int32_t row, int32_t col) const;
    bool isValidRowCol(int32_t row, int32_t col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    GameCell* getCell(int32_t row, int32_t col) const;
    GameCell* getCell(RowCol rc) const { return getCell(rc.row, rc.col); }
    bool isUsed(int32_t row, int32_t col) const;
    bool inMatchRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    bool checkIsCanSplit(GameCell* cell) const;

    // ---- time conversions ----------------------------------------------------
    static float OriFrameToTime(int32_t frames) { return static_cast<float>(frames) / 60.0f; }
    static int32_t TimeToMsTime(float seconds);
    static int32_t TimeToFallMsTime(float seconds);
    static float FrameToTime(int32_t frames);
    static int32_t TimeToFrame(float seconds);

    // ---- messages to the view ------------------------------------------------
    GameMessageViewCenter& messageCenter() { return *messageCenter_; }
    template <class T>
    void ProducerAddMessage(const T& message) {
        messageCenter_->AddMessage(message);
    }
    template <class T>
    void ProducerAddMessage(const std::vector<T>& messages) {
        for (const T& m : messages) messageCenter_->AddMessage(m);
    }
    uint32_t ProducerAddShareData(std::shared_ptr<IMessageShareData> record);

    // ---- frame stepping ------------------------------------------------------
    // Steps the logic runner, then the current move state (the post-success
    // state also steps the fall-and-match state's actions).
    void UpdateFrame();
    // One whole logic frame: drains the cross-thread queue, opens a message
    // frame at the current logic time, updates, closes it and advances 16 ms.
    void RunLogicFrame();
    int32_t logicTime = 0;

    // ---- the logic thread and its queue --------------------------------------
    // The thread that runs this level's logic (the creating thread until bound).
    void BindLogicThread() { logicThread_ = std::this_thread::get_id(); }
    bool IsLogicThread() const { return std::this_thread::get_id() == logicThread_; }
    // Runs at the start of the next logic frame, on the logic thread.
    void PostToLogic(std::function<void()> action);
    void DrainLogicQueue();
    // A view removed on another thread asks for the logic's actions tied to it
    // to be cancelled; the request goes through the queue.
    void RequestUnlinkRelationObj(int32_t key, const HashObject* o);

    // ---- item counts ---------------------------------------------------------
    void AddItemCount(Item* item);
    void SubItemCount(Item* item);
    int32_t GetItemCount(ItemType type) const;

private:
    void releaseBoard();

    int32_t levelSeed_ = 0;
    bool boardInitialised_ = false;
    std::unique_ptr<GameMessageViewCenter> messageCenter_;
    std::vector<std::unique_ptr<BaseState>> ownedStates_;
    std::vector<std::unique_ptr<GameCell>> cellStorage_;
    std::vector<std::unique_ptr<GameBorderCell>> slotStorage_;
    std::vector<std::pair<int32_t, int32_t>> itemCounts_;  // (type, count), by type
    std::thread::id logicThread_;
    std::mutex queueLock_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> draining_;
};

}  // namespace Core

using Core::GameLogic;
