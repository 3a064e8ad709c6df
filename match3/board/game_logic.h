#pragma once
// The running level, one at a time (GameLogic::Instance): its level record and
// board, its generators, its states and logics, its message producer, the
// board geometry and the time conversions. The level engine adds the frame
// loop, the logic thread and the per-level services on top of this class.
//
// Organisation: level start (construction, init, initBoard) | generators |
// geometry and cell queries | time conversions | messages to the view |
// frame stepping and the cross-thread queue | item counts | teardown.

#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "match3/bus/game_message_view_center.h"
#include "match3/bus/i_game_message_level.h"
#include "match3/core/item_type.h"
#include "match3/bus/message_structs.h"
#include "match3/core/dir_utility.h"
#include "match3/core/game_events.h"
#include "match3/core/hash_object.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/core/issue_registry.h"
#include "match3/core/level_eliminate.h"
#include "match3/core/logic_frame_loop.h"
#include "match3/core/logic_time.h"
#include "match3/config/match_game_core_config.h"
#include "match3/bridge/patch_config.h"
#include "match3/core/split_positions.h"
#include "match3/core/step_eliminate.h"
#include "match3/core/produce_context.h"
#include "match3/core/swap_tip.h"
#include "match3/core/touch_check_logic.h"
#include "match3/core/randomizer.h"
#include "match3/core/row_col.h"
#include "match3/core/base_state.h"
#include "match3/core/game_oper_log.h"
#include "match3/board/level_mode.h"
#include "match3/board/state_machine.h"
#include "match3/core/tool_vo.h"

#include <nlohmann/json.hpp>

class LevelData;

namespace Core {

class ColorManager;
class CollectionIncomeLogic;
class GameBorderCell;
class GameCell;
class GameDataInitLogic;
class Item;
class BorderItem;
enum class BorderDirection : int32_t;
class GameMode;
class IncentiveLogic;
class IItemEffects;
class IItemGroups;
class GameItem;

class MatchLogic;
class FallMatchState;
class RunActionState;
class StableState;
class SwapState;
class SuccessState;
class PostSuccessState;
class InitState;
class RefreshState;
class FailState;
class ILevelMode;
class SwapTipLogic;
class FallLogic;
class RefreshLogic;
class ScreenTouchLogic;
class GenEffectLogic;
class FailLogic;
class PostSuccessLogic;

// What the replay record keeps of a level start.
struct LevelStartRecord {
    int32_t levelId = 0;
    int32_t levelType = 0;
    int32_t seed = 0;
    int32_t steps = 0;
};

// What the host hands a new level (from the Lua start parameters).
struct GameLogicInitData {
    std::string persistentDataPath;
    std::string version;
    int32_t levelId = 0;  // not read: the record carries its id
    int32_t bonusLevel = 0;
    bool recovery = false;
    ::LevelData* levelData = nullptr;
    std::string levelDataType;
    std::string superPinwheelType;
    std::vector<ToolVo> tools;
    nlohmann::json patchConfigs;  // the host's patch table; null when absent
    bool startWithDoubleFiveItemTag = false;
    std::string activitySymbol;
    bool isSaveGameOperLog = true;
};

class GameLogic : public LogicTime,
                  public HashObject,
                  public ILogicFrameHost,
                  public IGameMessageLevel,
                  public ISplitLevel,
                  public ILevelEliminateContext {
public:
    // ---- constants (board size and time conversions: LogicTime) ------------
    static inline bool isNewMatch = false;
    // Thread mode (a worker runs the frames) or main-thread mode (the host's fixed step).
    static inline std::atomic<bool> isThreadLogic{true};
    static inline int32_t maxInfiniteStepLevel = 0;
    // The running-event ids of the record a replay rebuilds (set by the level scene).
    static inline std::vector<int32_t> recoveryIssueList;
    static inline std::atomic<bool>& RobotFast = LogicFrameLoop::RobotFast;
    // The move hints captured by the last split-position query.
    static inline std::vector<SwapTip> swapTips;

    static inline GameLogic* Instance = nullptr;

    // ---- level start ---------------------------------------------------------
    // Creates the states, logics and producer, resets the id counters and the
    // view bridge's memo, and becomes the running level.
    GameLogic();
    // A level as the host starts it: the record, the boosters and the settings.
    explicit GameLogic(const GameLogicInitData& data, std::shared_ptr<ILogicClock> clock = nullptr);
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;
    // Expires when the level's logic is deleted: a handle to it that outlives the level knows it is gone.
    std::weak_ptr<const void> lifetime() const { return life_; }

    // First step of a level: size, seed, replay record and board offset.
    void init(::LevelData* record);
    // The same from plain values (tools and tests without a record).
    void initGeometry(int32_t rows, int32_t cols, int32_t seed, int32_t minRow, int32_t maxRow, int32_t minCol,
                      int32_t maxCol);
    // Board set-up from the record; runs once per level.
    void initBoard();
    // The whole level start, run by the first frame (once).
    void init();
    // Board building and the machine start on their own (tools and tests).
    void initGameData();
    void startFSM();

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
    LevelPart<GameDataInitLogic> dataInitLogic;
    LevelPart<MatchLogic> matchLogic;
    LevelPart<SwapTipLogic> swapTipLogic;
    LevelPart<FallLogic> fallLogic;
    LevelPart<RefreshLogic> refreshLogic;
    LevelPart<GenEffectLogic> genEffectLogic;
    LevelPart<ScreenTouchLogic> screenTouchLogic;
    TouchCheckLogic touchCheckLogic;
    LevelPart<FailLogic> failLogic;
    LevelPart<PostSuccessLogic> postSuccessLogic;
    // Production counts of the level, and one per generator group (index group id - 1).
    ProduceContext produceContext;
    ProduceNewBalloonContext produceNewBalloonContext;
    std::vector<ProduceContext> groupProduceContext;
    GameEvents gameEvents;

    BaseState logicRunner{StateName::BaseState};
    FallMatchState* fallMatchState = nullptr;
    RunActionState* runActionState = nullptr;
    StableState* stableState = nullptr;
    SwapState* swapState = nullptr;
    SuccessState* successState = nullptr;
    PostSuccessState* postSuccessState = nullptr;
    InitState* initState = nullptr;
    RefreshState* refreshState = nullptr;
    FailState* failState = nullptr;
    // The fall-and-match and run-action states as runners of timed board
    // actions (the states' own classes live above the board).
    BaseState* fallMatchRunner = nullptr;
    BaseState* runActionRunner = nullptr;
    BaseState* postSuccessRunner = nullptr;
    StateMachine fsm;
    LevelPart<GameMode> gameMode;
    // The mode's goals as the board reads them (the mode itself, once it exists).
    ILevelMode* levelMode = nullptr;
    // Installed from above the board: the special effects, the item groups,
    // the stable phase's registration of an item type's between-moves handler
    // and the bonus coin of a special fired in bonus time.
    IItemEffects* itemEffects = nullptr;
    IItemGroups* itemGroups = nullptr;
    std::function<void(ItemType)> addStableHandleByItemType;
    std::function<void(GameItem*)> destroyGenCoin;
    std::unique_ptr<IncentiveLogic> incentiveLogic;
    // Cell worth for flying specials, made near the end of init().
    std::unique_ptr<CollectionIncomeLogic> collectionIncomeLogic;
    BaseState* getCurrentState() const { return fsm.currentState(); }
    bool canTouch() const { return fsm.canTouch(); }
    // One or two touched positions for the state machine.
    void touchCells(const std::vector<RowCol>& rowCols);

    // ---- generators ----------------------------------------------------------
    Randomizer randomizer{0};
    Randomizer systemRandomizer{0};
    int32_t levelSeed() const { return levelSeed_; }
    // An int from min to max inclusive (either order); the tag only names the call site.
    int32_t rand(int32_t min, int32_t max, const char* tag) {
        (void)tag;
        return randomizer.rand(min, max);
    }
    // count draws at once: out[k] is rand(0, count - 1 - k, tag) as the k-th of count calls.
    void randDescending(int32_t count, int32_t* out, const char* tag) {
        (void)tag;
        randomizer.randDescending(count, out);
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
    // Null off the board or before the cells are built; one unsigned compare per bound.
    GameCell* getCell(int32_t row, int32_t col) const {
        if (static_cast<uint32_t>(row) >= cellRowLimit_ || static_cast<uint32_t>(col) >= cellColLimit_) return nullptr;
        return cellArray_[static_cast<std::size_t>(row) * cellArrayCols_ + static_cast<std::size_t>(col)];
    }
    GameCell* getCell(RowCol rc) const { return getCell(rc.row, rc.col); }
    // A row's cells from column 0 up to cellColLimit(), or null off the board:
    // a walk along a row without getCell's tests per cell.
    GameCell* const* cellRow(int32_t row) const {
        if (static_cast<uint32_t>(row) >= cellRowLimit_) return nullptr;
        return cellArray_.data() + static_cast<std::size_t>(row) * cellArrayCols_;
    }
    int32_t cellColLimit() const { return static_cast<int32_t>(cellColLimit_); }
    // Changes whenever getCell may answer differently (cells built or dropped,
    // board size set); unique across boards of the process.
    uint64_t cellsVersion() const { return cellsVersion_; }
    bool isUsed(int32_t row, int32_t col) const;
    bool inMatchRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    // The rules that keep their own copy of the match rectangle (installed with them).
    std::function<void(int32_t, int32_t, int32_t, int32_t)> matchRectListener;
    bool checkIsCanSplit(GameCell* cell) const;

    Point getCenterXY(int32_t rowA, int32_t colA, int32_t rowB, int32_t colB) const;
    // Horizontal: the centre of the cell's top edge; otherwise of its left edge.
    Point getBorderXY(int32_t row, int32_t col, BorderDirection direction) const;
    // The cell under a point (left and top edges inclusive); not checked against the board.
    RowCol getRowCol(float x, float y) const;
    // Up, down, left, right; null off the board.
    std::array<GameCell*, 4> GetFourDirGameCells(int32_t row, int32_t col) const;
    static bool CheckIsAround(RowCol a, RowCol b);
    static bool checkIsAroundCore(RowCol core, int32_t row, int32_t col);
    static AroundDir GetDirByCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    static AroundDir GetDirByCells(RowCol a, RowCol b) { return GetDirByCells(a.row, a.col, b.row, b.col); }
    static AroundDir GetDirByCells(const GameCell* a, const GameCell* b);
    static bool IsOneOneItem(const Item* item);
    static bool IsOneOneSingleItem(const Item* item);
    // Passes the bounds to the fall logic; the level's own fall fields keep their values.
    void setFallRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    int32_t fallMinRow = 0, fallMaxRow = 8, fallMinCol = 0, fallMaxCol = 11;
    // The bounds the fall logic was last given.
    std::array<int32_t, 4> fallLogicRect{0, 8, 0, 11};

    BorderItem* getTopBorder(int32_t row, int32_t col) const;
    BorderItem* getBottomBorder(int32_t row, int32_t col) const;
    BorderItem* getLeftBorder(int32_t row, int32_t col) const;
    BorderItem* getRightBorder(int32_t row, int32_t col) const;
    BorderItem* getBorder(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    BorderItem* GetBorderBetweenCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    void RemoveBorder(BorderDirection direction, int32_t row, int32_t col);
    std::vector<std::vector<GameBorderCell*>>& getHorBorderCells() { return gameHorBorderCells; }
    std::vector<std::vector<GameBorderCell*>>& getVerBorderCells() { return gameVerBorderCells; }
    std::vector<std::vector<GameBorderCell*>>& getLinkBorderCells() { return gameLinkBorderCells; }

    // ---- split positions -----------------------------------------------------
    std::optional<std::vector<RowCol>> GetSplitRowColList(RowCol core, int32_t count);
    bool checkCellIsSwapTip(int32_t row, int32_t col) const override;
    bool isVailCell(GameCell* cell) const;
    template <typename T>
    void AddListToQueue(std::vector<T>& queue, std::map<int32_t, std::vector<T>>& groups) {
        SplitPositions::AddListToQueue(queue, groups, [this](std::vector<T>& l, const char* tag) { shuffle(l, tag); });
    }
    // The move hints of the board, and whether there is any; installed by the
    // move-hint logic.
    std::function<std::vector<SwapTip>()> swapTipSource;
    std::function<bool()> hasSwapTipSource;

    // ---- time conversions (LogicTime) and configuration ---------------------
    // The engine configuration (timing table and ring maps), built once per key.
    static bool IsGameConfigNeedLoad(int32_t logicFps, bool planeLabel, std::string_view viewLod) {
        return MatchGameCoreConfig::IsGameConfigNeedLoad(logicFps, planeLabel, viewLod);
    }
    static void LoadMatchGameCore() { MatchGameCoreConfig::LoadMatchGameCore(); }
    static bool InitGameConfig(int32_t logicFps, bool planeLabel, std::string_view viewLod) {
        return MatchGameCoreConfig::InitGameConfig(logicFps, planeLabel, viewLod);
    }
    // An item type's view parameter by key name, 0 when there is none.
    static float GetCustomData(ItemType itemType, const std::string& key);

    // ---- messages to the view ------------------------------------------------
    // The level's bus (made with the level, released by destroy). The logic
    // holds the logic-to-view producer and the view-to-logic consumer.
    std::unique_ptr<GameMessageViewCenter> ViewCenter;
    Producer* producer() const { return _producer; }
    Consumer* consumer() const { return _consumer; }
    // Replace one end of the message queue.
    void SetProducer(Producer* producer) { _producer = producer; }
    void SetConsumer(Consumer* consumer) { _consumer = consumer; }
    // Into the open logic-to-view frame; dropped while none is open.
    template <class T>
    void ProducerAddMessage(const T& message) {
        if (_producer != nullptr) _producer->AddMessage(message);
    }
    template <class T>
    void ProducerAddMessage(const std::vector<T>& messages) {
        for (const T& m : messages) ProducerAddMessage(m);
    }
    // Registers share data on the logic-to-view channel; its id goes into the record added next.
    uint32_t ProducerAddShareData(std::shared_ptr<IShareData> record);

    // ---- frame loop ------------------------------------------------------------
    // One frame: logic time, the producer frame, the first frame's init, the
    // view-to-logic messages, one logic step and the idle-swap signal.
    void UpdateFrame() { frameLoop_.UpdateFrame(); }
    // One frame when the host's fixed step runs the logic (main-thread mode).
    void UpdateFrameByMainThread() {
        if (!isThreadLogic.load(std::memory_order_acquire)) UpdateFrame();
    }
    // A frame of a level whose start the caller ran itself (tools and tests):
    // the first frame's init is skipped.
    void RunLogicFrame() {
        isInit = true;
        UpdateFrame();
    }
    // One logic step: the runner's actions, the machine's action and logic update.
    void TestUpdateLogic() override;
    // The worker loop on the calling thread until the level ends.
    void Start() { frameLoop_.Start(); }
    void ExecUpdateFrame() { frameLoop_.ExecUpdateFrame(); }
    void GameEnd() { frameLoop_.GameEnd(); }
    bool GameIsEnd() const { return frameLoop_.GameIsEnd(); }
    GameState GState() const { return frameLoop_.GState(); }
    bool EndedWithError() const { return frameLoop_.EndedWithError(); }
    int32_t Frame() const { return frameLoop_.Frame(); }
    int32_t hurryTag() const { return frameLoop_.hurryTag(); }
    void setHurryTag(int32_t v) { frameLoop_.setHurryTag(v); }
    void ClearFrames() { frames = 0; }
    bool isInit = false;
    int32_t fixframes = 0;
    int32_t frames = 0;
    int32_t debugFrames = 0;
    int32_t totalFrames = 0;

    // Moves the view still plays back; touches wait while any is left.
    void ViewCountAdd() { ViewCount.fetch_add(1, std::memory_order_acq_rel); }
    void ViewCountSub();
    bool HasViewUnFinished() const { return ViewCount.load(std::memory_order_acquire) > 0; }
    std::atomic<int32_t> ViewCount{0};

    // ---- message mode ------------------------------------------------------------
    // Creates the level's bus and wires it (from the constructor, once Instance is set).
    void InitGameMessageMode();
    // Thread mode starts the worker here, after the host wired its handlers.
    void StartGameMessageMode();
    // The view side of one fixed step on the main thread.
    void UpdateGameMessageMode(bool pause, float stepLength);
    // Ends the level: the worker leaves at the next frame boundary and raises
    // GameLogicEnd; in main-thread mode it is raised here.
    void CloseGameMessageMode();
    bool IsGameMessageStart = false;

    // Tears the level down (the host's release, on the main thread).
    void destroy();

    // ---- the logic thread and its queue --------------------------------------
    // The thread that runs this level's logic (the creating thread until bound).
    void BindLogicThread() { logicThread_.store(std::this_thread::get_id(), std::memory_order_release); }
    bool IsLogicThread() const { return std::this_thread::get_id() == logicThread_.load(std::memory_order_acquire); }
    // Runs at the start of the next logic frame, on the logic thread.
    void PostToLogic(std::function<void()> action);
    void DrainLogicQueue();
    // A view removed on another thread asks for the logic's actions tied to it
    // to be cancelled; the request goes through the queue.
    void RequestUnlinkRelationObj(int32_t key, const HashObject* o);

    // ---- level inputs --------------------------------------------------------
    std::string levelDataType;
    int32_t seed = 0;
    int32_t bonusLevel = 0;
    std::string version;
    std::string persistentDataPath;
    std::string activitySymbol;
    std::string superPinwheelType;
    bool isRecoveryLogic = false;
    bool isSaveGameOperLog = true;
    bool startWithDoubleFiveItemTag = false;
    std::optional<std::vector<patchConfig>> patchConfigs;
    void setPatchConfigs(const nlohmann::json& table);
    bool checkCurrentPatchNum(int32_t n) const;
    GameOperLog operLog;

    // ---- events, issues and the item registry ----------------------------------
    static void setIssue(std::string_view text, bool add) { IssueRegistry::setIssue(text, add); }
    static std::vector<int32_t> getIssue() { return IssueRegistry::getIssue(); }
    static std::vector<int32_t> issueList() { return IssueRegistry::getIssue(); }
    static bool getIssueChange() { return IssueRegistry::getIssueChange(); }
    static void ResetIssueChange() { IssueRegistry::ResetIssueChange(); }
    static void cleanLongTaskEvent() { IssueRegistry::cleanLongTaskEvent(); }
    static bool isNeedActivityEffect() { return IssueRegistry::isNeedActivityEffect(); }
    static bool IsOpenCatDogRankEvent() { return IssueRegistry::IsOpenCatDogRankEvent(); }
    static bool IsOpenPaperAirPlaneEvent() { return IssueRegistry::IsOpenPaperAirPlaneEvent(); }
    void AddBattlePassToolEnergy(int32_t hashCode, int32_t row, int32_t col);
    // Installed by the booster charger when the level starts with it.
    std::function<void(int32_t, int32_t, int32_t)> battlePassToolLogic;

    void AddItemCount(Item* item);
    void SubItemCount(Item* item);
    int32_t GetItemCount(ItemType type) const;
    // The type's live items (not a copy), or null when the type never had one.
    const std::vector<Item*>* GetItems(ItemType type) const;
    // Every type's item list, by item type value, in the order the types first appeared.
    const InsertionOrderedMap<int32_t, std::vector<Item*>>& ItemLists() const { return itemCounts; }

    // ---- statistics and counters -----------------------------------------------
    std::unique_ptr<LevelEliminate> levelEliminate;
    std::unique_ptr<StepEliminate> stepEliminate;
    int32_t bombItemNum = 0;
    int32_t bombNum = 0;
    int32_t bombCombinationNum = 0;
    int32_t fiveExecWithFiveNum = 0;
    int32_t hitByFiveNum = 0;
    int32_t execWindMillNum = 0;
    int32_t hitNumFromFiveFiveActivity1 = 0;
    int32_t hitNumFromFiveFiveActivity2 = 0;
    int32_t enterSwapNum = 0;
    bool startWithDoubleFiveItem = false;
    bool isSuperPinwheel = false;
    bool needActivityEffect = false;
    std::vector<RowCol> fiveClonedItems;
    bool canTriggerSwapTag() const { return frameLoop_.canTriggerSwapTag; }

    void TryAddHitByFiveNum(int32_t count);
    bool isFiveClonedProp(RowCol pos) const;
    bool isFirstStep() const;
    // Records a used move: replay record, view message, then the event.
    void onUseStep(GameCell* cell1, GameCell* cell2);
    void setCellProducedIndexZero(int32_t row, int32_t col);
    void triggerBoardShaken(int32_t strength);
    void preparePhoneShaken(int32_t strength);
    bool IsGuideIsOn() const;
    float GetDelta(float current, float last) const;
    float GetDelta(float time) const;

    // ---- ILevelEliminateContext ------------------------------------------------
    bool isSuccessState() const override { return fsm.isSuccessState(); }
    int32_t leftStep() const override;
    void forEachMatchRectGameItem(const std::function<void(int32_t, ColorType)>& fn) const override;

    // ---- ISplitLevel ---------------------------------------------------------
    bool splitCellState(int32_t row, int32_t col, SplitCellState& out) const override;
    int32_t splitMatchMinRow() const override { return matchMinRow; }
    int32_t splitMatchMaxRow() const override { return matchMaxRow; }
    int32_t splitMatchMinCol() const override { return matchMinCol; }
    int32_t splitMatchMaxCol() const override { return matchMaxCol; }
    void splitShuffle(std::vector<RowCol>& list, const char* tag) override { shuffle(list, tag); }
    int32_t refreshSwapTips() override;

    // ---- ILogicFrameHost -----------------------------------------------------
    // The machine exists once the level's init has made it.
    bool hasStateMachine() const override { return isInit; }
    bool currentStateNeedsTime() const override;
    void beginProducerFrame(int32_t delay, int32_t logicTimeMs) override;
    void endProducerFrame() override;
    bool producerHasMsg() const override;
    void initLevel() override {
        if (Instance != nullptr && Instance->levelInit) Instance->levelInit();
    }
    // The whole level start (init()), installed with the level's parts.
    std::function<void()> levelInit;
    // The view-to-logic handlers, installed by the level's maker.
    std::function<void(LogicConsumeProcessManager&)> logicMessageProcesses;
    // The cross-thread queue, then at most one frame of the view's messages.
    void updateConsumer() override;
    bool hasInstanceAndStateMachine() const override {
        return Instance != nullptr && Instance->isInit;
    }
    bool isIdleInSwapState() const override;
    bool isSwapState() const override { return fsm.isSwapState(); }
    void onInSwapAndCanTouch() override;
    void saveOperLogIfNeeded() override { operLog.Save(); }
    void raiseGameLogicEnd() override;
    void logException(const std::string& message) override;

    // ---- IGameMessageLevel -----------------------------------------------------
    int32_t LogicTimeMs() const override { return Frame(); }
    bool IsThreadLogic() const override { return isThreadLogic.load(std::memory_order_acquire); }
    void SetMessageEnds(Producer* producer, Consumer* consumer) override {
        SetProducer(producer);
        SetConsumer(consumer);
    }
    void StartLogicThread() override;
    bool IsLogicEnded() const override { return GState() == GameState::End; }
    void EndLogic() override { GameEnd(); }
    void RaiseLogicEnd() override { raiseGameLogicEnd(); }
    // The handlers of the view's messages (the level assembled knows them).
    void RegisterLogicMessageProcesses(LogicConsumeProcessManager& manager) override;

private:
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    void construct(const GameLogicInitData& data);
    void initLevelData();
    void initFSM();
    void releaseBoard();

    int32_t levelSeed_ = 0;
    bool boardInitialised_ = false;
    Producer* _producer = nullptr;
    Consumer* _consumer = nullptr;
    std::vector<std::unique_ptr<BaseState>> ownedStates_;
    // The cells of a build in one block: a level makes its whole board at once.
    class CellBlocks {
    public:
        CellBlocks() = default;
        CellBlocks(const CellBlocks&) = delete;
        CellBlocks& operator=(const CellBlocks&) = delete;
        ~CellBlocks() { clear(); }
        // Room for the next n cells in a block of their own.
        void reserve(std::size_t n);
        GameCell* make(int32_t row, int32_t col);
        // The cells go in the order they were made, as a list of owners drops them.
        void clear();

    private:
        struct Block {
            GameCell* cells;
            std::size_t made;
            std::size_t room;
        };
        std::vector<Block> blocks_;
    };
    CellBlocks cellStorage_;
    // gameCells row after row in one array, for getCell; the limits are the
    // smaller of the board size and the built grid.
    std::vector<GameCell*> cellArray_;
    std::size_t cellArrayCols_ = 0;
    uint32_t cellRowLimit_ = 0, cellColLimit_ = 0;
    uint64_t cellsVersion_ = 0;
    void updateCellLimits();
    // In blocks: a level builds hundreds of these small slots at once.
    std::deque<GameBorderCell> slotStorage_;
    InsertionOrderedMap<int32_t, std::vector<Item*>> itemCounts;
    std::atomic<std::thread::id> logicThread_;
    LogicFrameLoop frameLoop_;
    bool destroyed_ = false;
    std::mutex queueLock_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> draining_;
    // Set with each post: most frames find nothing queued and take no lock.
    std::atomic<bool> queuePosted_{false};
};

}  // namespace Core

using Core::GameLogic;
