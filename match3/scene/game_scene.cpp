/*
 * Runs a match level from start to release, standing between the script callbacks in lua_, the
 * GameLogic that plays it and the GameViewLogic that shows it. playByLua and playByRecord get
 * their data through loadLevel and meet in newGameLogic, which replaces the old logic and view and
 * subscribes to the view's events. Touches and commands then go in as messages through post,
 * FixedUpdate steps logic before view, and Update hands gathered goal notices to the scripts.
 * levelSerial_ numbers the levels so that late callbacks of a replaced one do nothing.
 * destroyRoots frees view, logic and level record in that order.
 */
#include "match3/scene/game_scene.h"
#include "match3/scene/view_controller.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <map>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/shader_variant_collection.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic_ext.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/message_structs.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/game_status.h"
#include "match3/core/incentive_logic.h"
#include "match3/level/level_data.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_res_manager.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/items/game_item.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/scene/level_load_process_manager.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/states/tool_logic.h"
#include "match3/view/game_item_select_view.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/target_info_com.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "runtime/pools/main_thread_pool_manager.h"
#include "runtime/pools/pool_manager.h"
#include "runtime/platform/sys_config.h"

namespace Core {

namespace {

// The scene whose script callbacks the level loader's failure reaches. The
// loader outlives every scene: the callback it holds checks that its scene is
// still this one, never a scene that is gone. Main thread only.
const GameScene* g_loadFailedOwner = nullptr;

// Indexed by the numeric value of StateName, so the order here has to follow that enumeration. A
// value past the end gives empty text in stateName and the bare number in GetViewCurrentState.
constexpr const char* StateNames[] = {"BaseState",        "FailState",    "FallMatchState", "InitState",
                                      "PostSuccessState", "RefreshState", "RunActionState", "StableState",
                                      "SuccessState",     "SwapState",    "ToolState",      "AnimRunnerState"};

// A missing key and a value that is not a number both read as 0, so a caller cannot tell them from
// a real 0. Floating-point numbers pass the test too and lose their fraction: 2.9 reads as 2.
int32_t intField(const nlohmann::json& t, const char* key) {
    auto it = t.find(key);
    if (it == t.end() || !it->is_number()) return 0;
    return it->get<int32_t>();
}

// The 64-bit twin of intField, with the same 0 for absent or wrong types; levelType goes through
// it so that large values are not cut.
int64_t int64Field(const nlohmann::json& t, const char* key) {
    auto it = t.find(key);
    if (it == t.end() || !it->is_number()) return 0;
    return it->get<int64_t>();
}

// True needs a real JSON true: a number 1 or a text "true" reads as false, as does a missing key.
bool boolField(const nlohmann::json& t, const char* key) {
    auto it = t.find(key);
    return it != t.end() && it->is_boolean() && it->get<bool>();
}

// Keeps an absent text apart from an empty one. loadLevel is given the optional as it is, while
// the init data flattens it with value_or.
std::optional<std::string> stringField(const nlohmann::json& t, const char* key) {
    auto it = t.find(key);
    if (it == t.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The entries of a Lua list as it arrives: an array, or an object keyed by number.
std::vector<const nlohmann::json*> entries(const nlohmann::json& t, const char* key) {
    // The pointers lead into the caller's table, so they hold only while that table lives and is
    // not changed. A missing key, or a value that is neither array nor object, gives an empty
    // list.
    std::vector<const nlohmann::json*> out;
    auto it = t.find(key);
    if (it == t.end()) return out;
    if (it->is_array()) {
        for (const auto& e : *it) out.push_back(&e);
    } else if (it->is_object()) {
        for (const auto& [k, e] : it->items()) out.push_back(&e);
    }
    return out;
}

// Goal kinds whose flight shows a kind-specific number.
constexpr int32_t kWindMillTarget = 33;
constexpr int32_t kPocketWatchTarget = 44;
constexpr int32_t kNewBalloonTarget = 66;

// With no event manager the event is dropped, so callers need no test of their own.
void dispatch(uint32_t id) {
    if (auto* bus = Event::EventManager::Instance()) bus->DispatchEvent(id);
}

const char* stateName(StateName s) {
    const auto i = static_cast<size_t>(s);
    return i < std::size(StateNames) ? StateNames[i] : "";
}

}  // namespace

// The order is part of the contract: swapMatch cuts out indices 0 to 3 and swapUseDoubleEffect
// takes index 8 to the end, so a name inserted before those points shifts both groups.
const std::vector<std::string>& GameSceneConst::swapNames() {
    static const std::vector<std::string> names = {
        Swap_MatchFour,   Swap_MatchLine,   Swap_MatchBomb,   Swap_MatchFive,    Swap_UseFour,
        Swap_UseLine,     Swap_UseBomb,     Swap_UseFive,     Swap_UseFourFour,  Swap_UseLineLine,
        Swap_UseBombBomb, Swap_UseBombLine, Swap_UseFiveColor, Swap_UseFiveEffect, Swap_UseFiveFive};
    return names;
}

const std::vector<std::string>& GameSceneConst::swapMatch() {
    // Copies the four Swap_Match names. The static is built on the first call, and the reference
    // handed out stays valid afterwards.
    static const std::vector<std::string> names(swapNames().begin(), swapNames().begin() + 4);
    return names;
}

const std::vector<std::string>& GameSceneConst::swapUseDoubleEffect() {
    // Skips the four match names and the four single uses at indices 4 to 7; of the 15 names the
    // last seven remain, from Swap_UseFourFour to Swap_UseFiveFive.
    static const std::vector<std::string> names(swapNames().begin() + 8, swapNames().end());
    return names;
}

// Takes over Instance and wires the shared managers together. The hooks set here capture no scene,
// only reach singletons, so they can stay in place after this scene is gone.
GameScene::GameScene() {
    Instance = this;
    engine::Input::SetMultiTouchEnabled(true);
    // Has to be set before the preloader's Init, which is handed this pointer on the next line.
    ViewFactory = &GameResManager::Instance();
    PreLoadManagerGameRes::Instance().Init(ViewFactory);
    // The pools the planned level uses survive the end-of-level trims.
    GameResManager::Instance().isInCurLevelData = [](EngineViewId id) {
        return PreLoadManagerGameRes::Instance().IsInCurLevelData(static_cast<int32_t>(id));
    };
    // Goal icons on the board's items are the goal panel's icons.
    TargetInfoCom::getTargetIcon = [](int32_t targetId) { return GameTargetResManager::Instance().getTargetIcon(targetId); };
}

GameScene::~GameScene() {
    if (boardTween_) boardTween_->Kill(false);  // its end would reach a scene that is gone
    ClearGuideEvent();
    // Releases a level still standing, while the members its view events reach through this are
    // still alive.
    destroyRoots();
    // Another scene may have registered itself in the meantime; clearing only our own pointer
    // leaves its registration alone.
    if (Instance == this) Instance = nullptr;
    if (g_loadFailedOwner == this) g_loadFailedOwner = nullptr;
}

// Call it while the layer is at its resting place. The entrance and exit tweens move the layer but
// not the copy made here, and the copy is what the touch area test and the world position queries
// measure against.
void GameScene::setGameLayer(engine::GameObject* layer) {
    gameLayer = layer;
    // Done before the null test, so that a null layer also reaches the factory.
    if (ViewFactory != nullptr) ViewFactory->setGameLayer(layer);
    if (layer == nullptr) return;
    // The unanimated copy: same parent, same world position.
    gameLayerClone = engine::GameObject::Create(layer->name() + "Clone");
    gameLayerClone->transform()->SetParent(layer->transform()->parent(), true);
    // Written after the parent is set and in world terms, so the copy lands on the layer wherever
    // the parent sits.
    gameLayerClone->transform()->SetPosition(layer->transform()->position());
}

// Replaces the whole callback set: one left empty in the new set falls silent, since the use sites
// test a callback before calling it.
void GameScene::addLuaCallbacks(GameSceneCallbacks callbacks) {
    lua_ = std::move(callbacks);
    // The scene's object goes to the root of the scene.
    if (gameObject() != nullptr) gameObject()->transform()->SetParent(nullptr, true);
    installLoadFailed();
}

// A load failure reaches this scene's callback only while this scene is the one
// that installed it: a scene that went leaves the loader's callback behind.
void GameScene::installLoadFailed() {
    g_loadFailedOwner = this;
    // The loader keeps this lambda with a bare this. The owner comparison must stay first in the
    // condition, because it looks at the pointer value alone; lua_ may be read only after it has
    // passed.
    LevelLoadProcessManager::Instance().onLoadFailed = [this](int32_t levelId, const std::string& reason) {
        if (g_loadFailedOwner == this && lua_.onLoadFailCallback) lua_.onLoadFailCallback(levelId, reason);
    };
}

// ---- entering a level ----------------------------------------------------------------

bool GameScene::loadLevel(int32_t levelId, const std::optional<std::string>& prefix, int64_t levelType,
                          const std::optional<std::string>& viewLods, const std::optional<std::string>& pinwheel,
                          bool isMaster) {
    // Starts a load only when the loader says these parameters need one, then reports whether
    // usable data stands. On false the callers return before destroyRoots, so the running level is
    // kept.
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    // Covers a scene that starts a level without addLuaCallbacks, and one whose predecessor
    // cleared the owner on its way out.
    if (!loader.onLoadFailed || g_loadFailedOwner == nullptr) installLoadFailed();
    // The frame rate and the match flag come from statics, not from arguments, so a caller has to
    // set both before calling, as playByLua and playByRecord do.
    LevelLoadParams params{levelId, prefix, levelType, LogicTime::LogicFrameRate, GameLogic::isNewMatch,
                           viewLods, pinwheel, isMaster};
    // The loading stopwatch's level stream: the match core's load begins and ends.
    if (processStreamWatch) processStreamWatch(3, 10824, {"MatchGameCore开始"});
    if (loader.IsNeedLoad(params)) loader.StartLoadProcess(params, false);
    if (processStreamWatch) processStreamWatch(3, 10825, {"MatchGameCore开始"});
    // Data alone is not enough: the loader must also report its process as completed.
    return loader.levelData() != nullptr && loader.LoadProcessCompleted();
}

// Starts a level from the scripts' table. For isRecovery the rest of the table is ignored, because
// playByRecord takes its values from the saved record.
void GameScene::playByLua(const nlohmann::json& paramTable) {
    // Every level the scripts start writes its replay record.
    RecoveryLevelUtils::setSaveTag(true);
    isInRecovery = false;
    if (boolField(paramTable, "isRecovery")) {
        isInRecovery = true;
        // Stays false until the first SwapState is entered, which keeps checkRecoveryOver from
        // counting idle steps before the board has settled once.
        checkRecoveryTag = false;
        playByRecord();
        return;
    }
    const int32_t levelId = intField(paramTable, "levelId");
    const int32_t bonusLevel = intField(paramTable, "bonusLevel");
    const auto prefix = stringField(paramTable, "levelDataGroupPrefix");
    const int64_t levelType = int64Field(paramTable, "levelType");
    const auto viewLods = stringField(paramTable, "viewLods");
    const auto pinwheel = stringField(paramTable, "superPinwheelType");
    useToolTag = false;
    // JSON null stands for no pending notices; onTargetChange turns it into an array at the first
    // one.
    collectTargetTable = nullptr;
    // These statics come before loadLevel because it copies the frame rate and the match flag into
    // the parameters it compares and loads with.
    LogicTime::LogicFrameRate = intField(paramTable, "logicFps");
    GameLogic::isNewMatch = boolField(paramTable, "planeLabel");
    GameLogic::maxInfiniteStepLevel = intField(paramTable, "maxInfiniteStepLevel");

    if (!loadLevel(levelId, prefix, levelType, viewLods, pinwheel, bonusLevel != 0)) return;
    // The running level goes before its record is reset: the same record may serve both.
    destroyRoots();
    // Holds a share of the record across the changeover, so the data outlives anything the loader
    // does with its own share in the meantime.
    std::shared_ptr<::LevelData> record = LevelLoadProcessManager::Instance().levelDataShared();
    record->Reset();
    if (processStreamWatch) processStreamWatch(3, 10825, {});
    record->extraLevelId = 0;
    record->levelDataType = prefix.value_or("");

    std::vector<ToolVo> tools = ReadBoosters(paramTable);

    GameLogicInitData data;
    data.persistentDataPath = SysConfig::AppDir();
    data.version = engine::Application::version();
    data.recovery = false;
    data.levelId = levelId;
    data.bonusLevel = bonusLevel;
    data.activitySymbol = stringField(paramTable, "activitySymbol").value_or("");
    // A bare pointer: the share that keeps it alive is moved into newGameLogic at the end and
    // rests in record_ until destroyRoots.
    data.levelData = record.get();
    data.levelDataType = prefix.value_or("");
    data.superPinwheelType = pinwheel.value_or("");
    data.tools = std::move(tools);
    // The patch table is copied as it arrived, without a look at its fields; without the key
    // patchConfigs keeps its default.
    if (auto p = paramTable.find("patchConfig"); p != paramTable.end()) data.patchConfigs = *p;
    data.startWithDoubleFiveItemTag = Prefs::GetBool("startWithDoubleFiveItem", false);
    data.isSaveGameOperLog = true;
    newGameLogic(data, std::move(record));
}

// Joins the chosen tools with the prop mapping. Say type 5 maps to prop 101 at (2,3) and prop 102
// without a position: one tool entry of type 5 yields two ToolVo, 101 at (2,3) and 102 at (-1,-1),
// both with step 0 and the same index. An unmapped type yields one ToolVo under its own type with
// the step from the table.
std::vector<ToolVo> GameScene::ReadBoosters(const nlohmann::json& paramTable) {
    // A mapped tool becomes its props at their cells, step 0.
    std::map<int32_t, std::vector<int32_t>> tool2tool;
    std::map<int32_t, RowCol> toolPositions;
    for (const nlohmann::json* e : entries(paramTable, "propConfigs")) {
        const int32_t propId = intField(*e, "propId");
        tool2tool[intField(*e, "toolTypeId")].push_back(propId);
        // (-1,-1) stands for no given cell. A position object that lacks row or col gets 0 for
        // that part, as intField returns it.
        RowCol pos(-1, -1);
        if (auto p = e->find("position"); p != e->end() && p->is_object()) pos = RowCol(intField(*p, "row"), intField(*p, "col"));
        // Keyed by prop alone, so when a prop is listed twice the later position applies to both
        // of its uses.
        toolPositions[propId] = pos;
    }
    std::vector<ToolVo> tools;
    int32_t index = 0;
    for (const nlohmann::json* e : entries(paramTable, "tools")) {
        // Counts the entries of the tools list from 1, not the results: the props of one mapped
        // tool share a number, and the next tool continues with the following one.
        ++index;
        const int32_t type = intField(*e, "type");
        const bool unlimited = boolField(*e, "isUnlimited");
        auto mapped = tool2tool.find(type);
        if (mapped == tool2tool.end()) {
            // The only branch that takes step from the table; mapped props get 0.
            tools.push_back(ToolVo{type, RowCol(-1, -1), unlimited, intField(*e, "step"), index});
            continue;
        }
        for (int32_t prop : mapped->second) {
            auto pos = toolPositions.find(prop);
            tools.push_back(ToolVo{prop, pos != toolPositions.end() ? pos->second : RowCol(-1, -1), unlimited, 0, index});
        }
    }
    return tools;
}

// Starts loading a coming level while another may still be running, so it leaves the static frame
// rate and match flag untouched.
void GameScene::preLoad_setCurLevelById(int32_t levelId, const std::string& prefix, int64_t levelType,
                                        int32_t logicFps, bool isNewMatch, const std::string& viewLods,
                                        const std::string& superPinwheelType, bool isMaster) {
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    // Whether a load is needed is judged with the frame rate and flag now in force; the load
    // itself then runs with the values passed in.
    LevelLoadParams current{levelId, prefix, levelType, LogicTime::LogicFrameRate, GameLogic::isNewMatch,
                            viewLods, superPinwheelType, isMaster};
    if (!loader.IsNeedLoad(current)) return;
    LevelLoadParams params = current;
    params.logicFps = logicFps;
    params.isNewMatch = isNewMatch;
    loader.StartLoadProcess(params, true);
}

// Hands over no record, so the scene holds no share in the level data and the caller has to look
// after what initData.levelData points at.
void GameScene::play(const GameLogicInitData& initData) { newGameLogic(initData, nullptr); }

// Replaces the running level. The order matters: stop what works on the old board, free it,
// refresh the names, then build logic before view and open the message flow when the listeners are
// in place.
void GameScene::newGameLogic(const GameLogicInitData& initData, std::shared_ptr<::LevelData> record) {
    GameItemSelectView::Stop();
    PreLoadManagerGameRes::Instance().preLoad_stop();
    // After playByLua or playByRecord there is nothing left to free here; for play this is the
    // teardown. The new record is still in the parameter and so is not touched by it.
    destroyRoots();
    // View ids resolve to names according to the active issues, so names cached under the old ones
    // must go before the new view asks for any.
    if (GameLogic::getIssueChange()) {
        Match3LogBridge::Log("setIssue IssueChange");
        if (ViewFactory != nullptr) ViewFactory->clearCache();
        if (auto* targets = GameTargetResManager::Existing()) targets->clearCache();
        // A replay leaves the mark set, so the next ordinary level clears the names once more.
        if (!initData.recovery) GameLogic::ResetIssueChange();
    }
    // Has to come after destroyRoots, which empties record_.
    record_ = std::move(record);
    waitPostSuccess_ = false;
    // fetch_add returns the old value, hence the + 1: with level 4 running, the new one gets 5.
    // Callbacks that carry 4 no longer match from here on.
    const int32_t serial = levelSerial_.fetch_add(1, std::memory_order_acq_rel) + 1;
    logic_ = std::make_unique<GameLogic>(initData);
    // Set together with logic_, since FixedUpdate steps only when the two point at the same
    // object.
    GameLogic::Instance = logic_.get();
    // Captures the number instead of the scene, because the event may be raised off the main
    // thread and the scene may be gone by the time the release runs.
    logic_->gameEvents.GameLogicEnd += [serial] { postRelease(serial); };
    if (onLogicCreated) onLogicCreated(*logic_);
    // Difficulty adjustment is on in the level scene; the level-start
    // questions go around the view's creation.
    DDAManager::Instance().ddaOpen = true;
    // Kinds 1, 2 and 6 are asked before the view exists and 4, 5 and 7 after it; kind 3 is left to
    // each entry into SwapState.
    levelStartDDA({1, 2, 6});
    // The view works on the bare logic pointer, so it must be built after the logic and freed
    // before it.
    view_ = std::make_unique<GameViewLogic>(logic_.get(), ViewFactory);
    GameViewLogic::Instance = view_.get();
    subscribeViewEvents();
    levelStartDDA({4, 5, 7});
    if (testGameRobot != nullptr) testGameRobot->StartAddStepCmd(logic_.get());
    if (!logic_->isRecoveryLogic && lua_.AddOrRemoveStep) lua_.AddOrRemoveStep();
    forbiddenTouchCount = 0;
    // Emptied for the new board: until it is filled again isInTouchArea answers false for any
    // point.
    viewUsedCells.clear();
    _framesAllGame = 0;
    _allGameTime = 0;
    // Start values for the extremes: the first measured rate below 1000 replaces the minimum, and
    // any above 0 replaces the maximum.
    _minFrame = 1000;
    _maxFrame = 0;
    fixedSteps = 0;
    iterations = 0;
    // Comes after the view is built and subscribed, so that notices raised by the first messages
    // find their listeners.
    logic_->StartGameMessageMode();
    // The board shows at once (there is no entrance animation here), so the
    // tool state's start pause is lifted as the entrance's end would.
    resumeToolLogic(0);
}

// Keeps the order of the list, and for each kind the manager goes before the robot.
void GameScene::levelStartDDA(std::initializer_list<int32_t> kinds) {
    for (int32_t kind : kinds) {
        DDAManager::Instance().CheckDDA(kind);
        if (testGameRobot != nullptr) testGameRobot->CheckDDA(logic_.get(), 0, kind);
    }
}

// The handlers hold a bare this, which is sound because they live inside view_, and the scene owns
// it. They look up lua_ when they fire, so callbacks installed after the level's start are used as
// well.
void GameScene::subscribeViewEvents() {
    GameViewEvents& e = view_->gameViewEvents;
    e.TargetChange += [this](const OnTargetChangeStruct& n) { onTargetChange(n); };
    e.TouchBoardOut += [this] { cancleTool(); };
    e.Fail += [this] {
        IntervalMonitor::Begin(" GameFail ");
        if (!lua_.onFailCallback) return;
        // With a robot at work a failure is only counted, and the scripts' fail callback is not
        // told. Without a fail callback the method has already left, so nothing is counted either.
        if (robotPresent()) {
            if (lua_.OnRecoveryAddFailCount) lua_.OnRecoveryAddFailCount();
            return;
        }
        lua_.onFailCallback(view_ ? view_->gameViewData.leftStep : 0);
    };
    e.Success += [this] {
        IntervalMonitor::Begin(" GameSuccess ");
        if (lua_.onSuccessCallback) lua_.onSuccessCallback();
    };
    e.PostSuccessStepToEffect += [this](RowCol pos) {
        if (lua_.onPostSuccessStepToEffect) lua_.onPostSuccessStepToEffect({{"row", pos.row}, {"col", pos.col}});
    };
    e.PostSuccessEffectTrigger += [this](int32_t type, int32_t coin, RowCol pos) {
        if (lua_.onPostSuccessEffectTrigger) {
            lua_.onPostSuccessEffectTrigger({{"type", type}, {"row", pos.row}, {"col", pos.col}, {"coinValue", coin}});
        }
    };
    e.PreSuccess += [this] {
        IntervalMonitor::Begin(" GamePrepareSuccess ");
        if (lua_.onPrepareSuccess) lua_.onPrepareSuccess();
        // Set after the script callback, so a script that asks IsSuccess from within
        // onPrepareSuccess does not see the flag this handler is about to set.
        if (view_) view_->gameViewData.isSuccess = true;
    };
    e.SetLeftViewComplete += [this] {
        if (lua_.onSetLeftViewComplete) lua_.onSetLeftViewComplete();
    };
    e.TargetComplete += [this] {
        IntervalMonitor::Begin(" GameTargetComplete ");
        if (lua_.onTargetCompleteCallback) lua_.onTargetCompleteCallback();
    };
    e.OnBoosterChargerHandleTool += [this] {
        if (lua_.OnBoosterChargerHandleTool) lua_.OnBoosterChargerHandleTool();
    };
    e.OnBoosterChargerChangeValue += [this](int32_t v) {
        if (lua_.OnBoosterChargerChangeValue) lua_.OnBoosterChargerChangeValue(v);
    };
    e.onSwapItem += [this](std::string a, std::string b) {
        if (lua_.onSwapItem) lua_.onSwapItem(a, b);
    };
    e.onAddRefreshNum += [this] {
        if (lua_.onAddRefreshNum) lua_.onAddRefreshNum();
    };
    e.ConfirmUseProp += [this](int32_t prop) {
        // During a replay neither the scripts nor event 3017 hear of the confirmation. UseProp
        // below has no such test and reports in both cases.
        if (isInRecovery) return;
        if (lua_.onConfirmUseProp) lua_.onConfirmUseProp(prop);
        dispatch(3017);
    };
    e.UseProp += [this](int32_t prop) {
        if (lua_.onUseProp) lua_.onUseProp(prop);
    };
    e.ToolChange += [this](int32_t tool, ToolUseState state) {
        // Tool changes made by a replay stay hidden from the scripts; for a player event 3016
        // follows only when the state is Use.
        if (isInRecovery) return;
        if (lua_.onToolChange) lua_.onToolChange(tool, static_cast<int32_t>(state));
        if (state == ToolUseState::Use) dispatch(3016);
    };
    e.onStateEnter += [this](StateName s) {
        IntervalMonitor::Begin(" GameState ", stateName(s));
        if (lua_.onStateEnter) lua_.onStateEnter(static_cast<int32_t>(s));
        // Each return to SwapState lets the next tool choice render the back camera again, opens
        // the replay's idle check and asks difficulty kind 3.
        if (s == StateName::SwapState) {
            useToolTag = false;
            checkRecoveryTag = true;
            DDAManager::Instance().CheckDDA(3);
        }
    };
    // Closes the interval under the same two texts the enter handler opened it with, so a change
    // to one has to be made to the other.
    e.onStateLeave += [](StateName s) { IntervalMonitor::End(" GameState ", stateName(s)); };
    e.StepChange += [this](int32_t left, int32_t used) {
        if (lua_.onStepChangeCallback) lua_.onStepChangeCallback(left, used);
    };
    e.OnInSwapAndCanTouch += [] { dispatch(3014); };
    e.OnUseStep += [] { dispatch(3013); };
}

// Builds the scripts' table for one goal notice. Optional fields are written only when their has
// flag is set, so a missing key means not given rather than zero.
nlohmann::json GameScene::getWorldPosByIdByOnTargetChangeStruct(engine::GameObject* layer,
                                                               const OnTargetChangeStruct& d) {
    nlohmann::json t = {{"index", d.index},   {"id", d.id},           {"needNum", d.needNum},
                                {"hasNum", d.hasNum}, {"remainNum", d.remainNum}, {"isComplete", d.isComplete}};
    if (d.hasDirection) t["direction"] = d.direction;
    if (d.hasWindMillLevel) t["windMillLevel"] = d.windMillLevel;
    // A zero is put in front of the number whatever its length: 3 becomes "03" and 12 becomes
    // "012".
    if (d.hasSkinName) t["skinName"] = "0" + std::to_string(d.skinName);
    if (d.hasStreetLamp) t["streetLamp"] = d.streetLamp;
    if (d.hasPocketWatchNum) t["pocketWatchNum"] = d.pocketWatchNum;
    if (d.hasColorId) t["colorId"] = d.colorId;
    const engine::Vector3 local{d.x, d.y, d.z};
    // Without a layer the local point is passed on as if it were already a world point.
    const engine::Vector3 world = layer != nullptr ? layer->transform()->TransformPoint(local) : local;
    t["x"] = world.x;
    t["y"] = world.y;
    t["z"] = world.z;
    t["key"] = d.key;
    return t;
}

void GameScene::OnWinBProcessChange(int32_t value) {
    const ::LevelData* data = GetLevelData();
    // The total is read anew with each change and is 0 when no level data is at hand.
    if (lua_.OnWinBProcessChange) lua_.OnWinBProcessChange(value, data != nullptr ? data->wBTotalEnergy : 0);
}

void GameScene::OnWinBCollectAnimation(engine::GameObject* effectGo, bool isCollect, std::function<void()> callback) {
    // The completion callback moves to the scripts, who decide when it runs; with no callback
    // bound it is dropped without being called.
    if (lua_.OnWinBCollectAnim) lua_.OnWinBCollectAnim(effectGo, isCollect, std::move(callback));
}

engine::Vector3 GameScene::GetBoosterChargerPosition() {
    if (!lua_.GetBoosterChargerPosition) {
        // Logged because the zero vector returned next looks like an ordinary position to the
        // caller.
        Match3LogBridge::LogError("GameScene.GetBoosterChargerPosition: no Lua callback bound");
        return {};
    }
    return lua_.GetBoosterChargerPosition();
}

// Tells the logic's side to stop running view steps and checks at once whether the bonus is over;
// if it is not, LateUpdate repeats the check each frame.
void GameScene::skipPostSuccessViewStep() {
    if (logic_ && logic_->ViewCenter) logic_->ViewCenter->SetViewStopExec();
    waitPostSuccess_ = true;
    checkPostSuccessOver();
}

void GameScene::checkPostSuccessOver() {
    if (!waitPostSuccess_) return;
    if (!logic_ || !logic_->gameMode) {
        // The level went before its bonus ended: nothing left to wait for.
        waitPostSuccess_ = false;
        return;
    }
    if (!logic_->gameMode->isPostSuccessOver.load()) return;
    // Cleared before the callback, so the end is reported once even if the script comes back into
    // this scene from inside it.
    waitPostSuccess_ = false;
    if (lua_.onPostSuccessLogicOver) lua_.onPostSuccessLogicOver();
}

// ---- guides ---------------------------------------------------------------------------------

void GameScene::InitGuideEvent() {
    // Dropping the old handles first makes a second call harmless; otherwise each guide event
    // would reach the scene twice.
    ClearGuideEvent();
    LevelGuideManager& guides = LevelGuideManager::Instance();
    guideEnterHandle_ = guides.OnLevelGuideEnterGuide.Add([this] { OnLevelGuideEnterGuide(); });
    guideUnqualifiedHandle_ = guides.OnLevelGuideUnqualifiedGuide.Add([this] { OnLevelGuideUnqualifiedGuide(); });
}

void GameScene::ClearGuideEvent() {
    LevelGuideManager& guides = LevelGuideManager::Instance();
    // 0 stands for no subscription. Together with the reset below this lets the release, OnDestroy
    // and the destructor all call the method without regard to who came first.
    if (guideEnterHandle_ != 0) guides.OnLevelGuideEnterGuide.Remove(guideEnterHandle_);
    if (guideUnqualifiedHandle_ != 0) guides.OnLevelGuideUnqualifiedGuide.Remove(guideUnqualifiedHandle_);
    guideEnterHandle_ = 0;
    guideUnqualifiedHandle_ = 0;
}

void GameScene::GuideProgress() {
    // Subscribed before the guides enter and tick, so that a guide which starts at once already
    // finds the handler that pauses the tool logic.
    InitGuideEvent();
    LevelGuideManager::Instance().EnterGameScene();
    // A replay pauses the guides and reaches the board's entrance at once:
    // they start when the level is handed back (RecoveryOver resumes them).
    if (!LevelGuideManager::Instance().isPaused()) LevelGuideManager::Instance().Tick();
}

// The pause carries the number 2 and OnLevelGuideUnqualifiedGuide lifts it with the same 2; the
// level's start uses 0, which keeps the two apart.
void GameScene::OnLevelGuideEnterGuide() { pauseToolLogic(2); }

void GameScene::OnLevelGuideUnqualifiedGuide() {
    resumeToolLogic(2);
    if (lua_.LevelGuidingStateChange) lua_.LevelGuidingStateChange();
}

// Gathers goal notices for the scripts. An inverse notice goes into the table at once; the others
// first send their icon flying and are added when it arrives, so the scripts' numbers can trail
// the logic's.
void GameScene::onTargetChange(const OnTargetChangeStruct& n) {
    auto append = [this](nlohmann::json t) {
        // Update sets the table to null after handing it over, so the first notice after that
        // starts a new array.
        if (!collectTargetTable.is_array()) collectTargetTable = nlohmann::json::array();
        collectTargetTable.push_back(std::move(t));
    };
    if (n.isInverse) {
        append({{"isInverse", true},      {"index", n.index},         {"id", n.id},
                {"needNum", n.needNum},   {"hasNum", n.hasNum},       {"remainNum", n.remainNum},
                {"isComplete", n.isComplete}});
        return;
    }
    CollectObstacleStruct c;
    c.id = n.id;
    c.index = n.index;
    // At most one of these three lines applies, since they compare the same id with different
    // numbers. Goal 33 with a windmill level of 2 flies with level 2; other kinds keep the
    // struct's default.
    if (n.id == kWindMillTarget && n.hasWindMillLevel) c.level = n.windMillLevel;
    if (n.id == kNewBalloonTarget && n.hasColorId) c.level = n.colorId;
    if (n.id == kPocketWatchTarget && n.hasPocketWatchNum) c.level = n.pocketWatchNum;
    const engine::Vector3 local{n.x, n.y, n.z};
    // Taken now, because the layer may have moved by the time the icon lands.
    c.startPos = gameLayer != nullptr ? gameLayer->transform()->TransformPoint(local) : local;
    nlohmann::json t = {{"index", n.index},         {"id", n.id},         {"needNum", n.needNum},
                        {"hasNum", n.hasNum},       {"remainNum", n.remainNum}, {"isComplete", n.isComplete}};
    if (n.hasPocketWatchNum) t["pocketWatchNum"] = n.pocketWatchNum;
    // The notice reaches Lua once the item has arrived (at once in a replay); the
    // scene may be gone by then.
    const int32_t serial = levelSerial_;
    CollectTargetManager::Instance().collectTarget(isInRecovery, c, [this, serial, t = std::move(t), append] {
        // Instance must be compared first: that needs only the pointer value, while levelSerial_
        // belongs to a scene that may be gone. The number then rules out a later level of the same
        // scene.
        if (GameScene::Instance != this || serial != levelSerial_) return;
        append(t);
    });
}

// ---- board entrance, background and capture --------------------------------------------------

void GameScene::setBackGround(std::shared_ptr<const engine::Sprite> texture) {
    // Both images share one sprite, which lets the front one cover the board unnoticed until the
    // entrance; an image that is not set is skipped.
    for (engine::Image* image : {backGround, frontBackGround})
        if (image != nullptr) image->sprite = texture;
}

void GameScene::SetCanCapture(bool can) {
    // Stored before the hook is told, so a listener that reads canCapture sees the new value.
    canCapture = can;
    if (onSetCanCapture) onSetCanCapture(can);
}

void GameScene::switchCapture(bool can) {
    // Through the view side, which lets the view cells re-sort first.
    if (Instance == this)
        ViewController::SetCanCapture(can);
    else
        SetCanCapture(can);
}

// Only notes the wish; the next LateUpdate disables the image and turns capturing on in one go.
void GameScene::HideBackGround() { hideBackGroundPending_ = true; }

void GameScene::LateUpdate() {
    // The wishes noted during the frame are one-shot: each flag is cleared before its work, so a
    // new request made meanwhile is kept for the next pass.
    if (backCameraFrame_) {
        backCameraFrame_ = false;
        if (backCamera != nullptr) backCamera->gameObject()->SetActive(false);
    }
    if (hideBackGroundPending_) {
        hideBackGroundPending_ = false;
        if (backGround != nullptr) backGround->SetEnabled(false);
        switchCapture(true);
    }
    checkPostSuccessOver();
}

namespace {

// The y of the screen's origin corner in the board layer's frame.
float screenOriginY(engine::Camera* camera, engine::GameObject* layer) {
    if (camera == nullptr || layer == nullptr) return 0;
    // The result depends on where the layer stands, so callers have to measure before they move
    // it. Without a camera or layer it is 0.
    const engine::Vector3 world = camera->ScreenToWorldPoint({0, 0, 0});
    return layer->transform()->InverseTransformPoint(world).y;
}

// Moves an object along world y alone; x and z are read anew at each step, so another mover keeps
// its say over them.
engine::TweenPtr worldY(engine::GameObject* obj, float y, float seconds, engine::Ease ease) {
    // The tween may outlive the object. The reference then tests false, the getter gives 0 and the
    // setter does nothing.
    engine::ObjectRef<engine::GameObject> ref(obj);
    auto t = engine::Tweening::To<float>(
        [ref] { return ref ? ref->transform()->position().y : 0.0f; },
        [ref](float v) {
            if (!ref) return;
            engine::Vector3 p = ref->transform()->position();
            p.y = v;
            ref->transform()->SetPosition(p);
        },
        y, seconds);
    t->SetEase(ease);
    return t;
}

}  // namespace

// Lifts the board out of view and drops it into place. Capture, guides, tool logic and touches are
// released in the closing callback, so killing the tween early leaves them as they were.
void GameScene::fadeFrontBackGround() {
    forbiddenTouch = true;
    if (frontBackGround != nullptr) frontBackGround->gameObject()->SetActive(false);
    if (gameLayer == nullptr) return;
    const float a = screenOriginY(mainCamera, gameLayer);
    engine::Vector3 local = gameLayer->transform()->localPosition();
    // Raises the board by the distance to the screen corner plus 4: with the corner at y -5 in the
    // layer's frame it goes up by 9.
    local.y += std::fabs(a) + 4;
    gameLayer->transform()->SetLocalPosition(local);
    // In game time, so that the real duration stays the same at any game speed; a replay is instant.
    const float s = isInRecovery ? 0.0f : engine::Time::timeScale();
    if (boardTween_) boardTween_->Kill(false);
    auto seq = engine::Tweening::NewSequence();
    // Goes a little too far, to world y -0.2, and the second part settles at 0; together they take
    // 0.35 s of real time.
    seq->Append(worldY(gameLayer, -0.2f, 0.2f * s, engine::Ease::OutSine));
    seq->Append(worldY(gameLayer, 0.0f, 0.15f * s, engine::Ease::InOutSine));
    // Holds a bare this, so the scene must kill boardTween_ before it goes, as the destructor
    // does.
    seq->OnComplete([this] {
        switchCapture(true);
        if (processStreamWatch) processStreamWatch(3, 10899, {});
        GuideProgress();
        dispatch(3015);
        resumeToolLogic(0);
        setTouchEnabled(true);
    });
    boardTween_ = seq;
    // A replay does not wait for the next frame.
    if (s == 0.0f) seq->Complete();
}

void GameScene::removeBoard() {
    // Capture is turned off even when there is no layer to move.
    switchCapture(false);
    if (gameLayer == nullptr) return;
    const float a = screenOriginY(mainCamera, gameLayer);
    engine::Vector3 local = gameLayer->transform()->localPosition();
    // Set outright rather than added as in the entrance, so the exit starts from the same kind of
    // height wherever the board stood.
    local.y = std::fabs(a);
    gameLayer->transform()->SetLocalPosition(local);
    // Entrance and exit drive the same y, so the earlier one has to stop before the other begins.
    if (boardTween_) boardTween_->Kill(false);
    boardTween_ = worldY(gameLayer, 10.0f, 0.15f * engine::Time::timeScale(), engine::Ease::OutSine);
}

void GameScene::maskFadeIn() {
    if (blackMask == nullptr) return;
    // Activated before the fade, which ends at an alpha of 80/255, about 0.31, after 0.5 s.
    blackMask->gameObject()->SetActive(true);
    engine::DOFade(blackMask, 80.0f / 255.0f, 0.5f);
}

void GameScene::maskFadeOut() {
    if (blackMask == nullptr) return;
    // The fade may end after the mask is destroyed, hence the reference and the test. The object
    // stays active until the fade is done.
    engine::ObjectRef<engine::GameObject> mask(blackMask->gameObject());
    engine::DOFade(blackMask, 0.0f, 0.5f)->OnComplete([mask] {
        if (mask) mask->SetActive(false);
    });
}

// ---- stepping ----------------------------------------------------------------------------

void GameScene::FixedUpdate() {
    GameLogic* logic = GameLogic::Instance;
    // Steps only this scene's own level, and only between the start of its message mode and its
    // end.
    if (logic == nullptr || logic != logic_.get() || logic->GameIsEnd() || !logic->IsGameMessageStart) return;
    ++fixedSteps;
    // A replay runs RecoveryIterations logic steps in one fixed step, each with the full
    // fixedDeltaTime, so it goes faster without changing the length of a step.
    const int32_t n = isInRecovery ? RecoveryIterations : 1;
    // logic_ is tested again before each step, in case the previous one led to the level being
    // released.
    for (int32_t i = 0; i < n && logic_; ++i) {
        GameStatus::deltaTime = engine::Time::fixedDeltaTime();
        // Read once before the step, so that the message update and the view update go by the same
        // answer even if the step itself changes the pause.
        const bool paused = logicPaused();
        logic_->UpdateFrameByMainThread();
        logic_->UpdateGameMessageMode(paused, GameStatus::deltaTime.load());
        if (!paused && view_) view_->updateView();
        if (testGameRobot != nullptr) testGameRobot->Update();
        ++iterations;
    }
    // Once per fixed step and not per iteration, so the ten idle checks are ten fixed steps.
    if (isInRecovery) checkRecoveryOver();
}

void GameScene::Update() {
    if (!logicStart) return;
    if (!engine::Input::multiTouchEnabled()) engine::Input::SetMultiTouchEnabled(true);
    // Touches are left alone while a robot plays, while the pointer is over the interface or while
    // touching is forbidden; a release that falls into such a time is not read here.
    if (!robotPresent() && !(isPointerOverUi && isPointerOverUi()) && !IsForbiddenTouch()) readTouches();
    // The logic's own init flag belongs to its thread; the view has seen the
    // state machine start once it replayed a state.
    if (!logic_ || !view_ || view_->gameViewData.state == StateName::BaseState) return;
    updateFrameStats(engine::Time::unscaledDeltaTime());
    // Hands over all notices gathered since the last time in one call; with no callback bound they
    // stay in the table.
    if (collectTargetTable.is_array() && !collectTargetTable.empty() && lua_.onTargetChangeCallback) {
        lua_.onTargetChangeCallback(collectTargetTable);
        collectTargetTable = nullptr;
    }
}

void GameScene::updateFrameStats(float dt) {
    // A frame of five seconds or more is a stop, not a frame rate, and would spoil the totals.
    if (dt >= 5.0f) {
        lostFrame = false;
        return;
    }
    // Skips one ordinary frame after the flag was raised, then counts again.
    if (lostFrame) {
        lostFrame = false;
        return;
    }
    ++_framesAllGame;
    _allGameTime += dt;
    ++_framesCount;
    _framesTime += dt;
    if (_framesTime >= calcInterval) {
        // The rate over the whole interval with its fraction cut: 30 frames in 0.51 s are 58.8 and
        // count as 58. Minimum and maximum are taken from these rates, not from single frames.
        const float rate = std::trunc(static_cast<float>(_framesCount) / _framesTime);
        _minFrame = std::min(_minFrame, rate);
        _maxFrame = std::max(_maxFrame, rate);
        _framesCount = 0;
        _framesTime = 0;
    }
}

// ---- teardown -------------------------------------------------------------------------------

void GameScene::destroy(bool isFast) {
    // Only begins the end. Logic and view stay until the logic's end event posts
    // GameLogicEndRelease; notices not yet delivered are dropped here.
    collectTargetTable = nullptr;
    // Stored before the message mode is closed, because the release reads it later.
    _isFast = isFast;
    if (logic_) logic_->CloseGameMessageMode();
}

void GameScene::postRelease(int32_t serial) {
    // Any thread: the release runs on the main thread, for this level only.
    GameMessageView::PostMain([serial] {
        // Looks the scene up when the message runs, instead of capturing one that may be gone by
        // then.
        if (GameScene::Instance != nullptr) GameScene::Instance->GameLogicEndRelease(serial);
    });
}

void GameScene::DoOnFastEnterLevel() {
    PreLoadManagerGameRes::Instance().preLoad_stop();
    if (fullGc) fullGc();
    // The native side has no collector of its own to ask.
}

void GameScene::GameLogicEndRelease(int32_t serial) {
    // A release posted by a level that has been replaced since finds nothing of its own.
    if (serial != levelSerial_.load(std::memory_order_acquire) || !logic_) return;
    destroyRoots();
    // Must follow destroyRoots, which still tells the robot that its level was released.
    dropReplayRobot();
    // A fast leave keeps the shared pools filled for the level that follows.
    if (!_isFast) {
        PoolManager::ClearPoolAfterGameScene();
        MainThreadPoolManager::ClearPoolAfterGameScene();
    }
    ClearGuideEvent();
    LevelGuideManager::Instance().ExitGameScene();
    // The level's views are gone: the bundles only they used go too.
    if (unloadUnUseResources) unloadUnUseResources();
}

// Frees whatever stands of the level. Members that are already empty are skipped, so the several
// callers can run it one after another.
void GameScene::destroyRoots() {
    if (testGameRobot != nullptr) testGameRobot->LevelReleased();
    if (view_) {
        // The view goes first because it works on the logic's bare pointer.
        view_->destroy();
        if (auto* targets = GameTargetResManager::Existing()) targets->Clear();
        // Compared before the reset, while view_ still holds the address, and cleared only if the
        // shared pointer is ours; the logic below follows the same pattern.
        if (GameViewLogic::Instance == view_.get()) GameViewLogic::Instance = nullptr;
        view_.reset();
    }
    if (logic_) {
        logic_->destroy();
        if (GameLogic::Instance == logic_.get()) GameLogic::Instance = nullptr;
        logic_.reset();
    }
    // Last, because the logic was given a bare pointer into this record.
    record_.reset();
}

void GameScene::OnDestroy() {
    ClearGuideEvent();
    // Closes the message mode first, then frees at once instead of waiting for the posted release;
    // if that release still comes, it finds no Instance or an empty logic_.
    destroy(false);
    destroyRoots();
    if (Instance == this) Instance = nullptr;
    if (g_loadFailedOwner == this) g_loadFailedOwner = nullptr;
}

void GameScene::Start() {
    // The scene's objects are set by now: the back camera gets its small target.
    if (backCamera != nullptr && !backCameraTexture) {
        // A quarter of the screen in each direction, so a sixteenth of the pixels: 1920 by 1080
        // gives 480 by 270.
        backCameraTexture = std::make_shared<engine::RenderTexture>(engine::Screen::width() / 4,
                                                                    engine::Screen::height() / 4, 0, 1, "ARGB4444");
        backCamera->targetTexture = backCameraTexture->colorBuffer;
    }
    shaderVariants = engine::ShaderVariantCollection::Load(ShaderVariantsName);
    // Loading may give nothing, in which case the warm-up is left out.
    if (shaderVariants) shaderVariants->WarmUp();
}

void GameScene::ViewClearAllByRate(int32_t rate) {
    if (view_ && view_->ViewFactory != nullptr) view_->ViewFactory->clear(rate);
}

int32_t GameScene::getBestMatch() const {
    // Relaxed reads are enough for a lone counter from which no other data is derived; without a
    // level the answer is 0.
    return logic_ && logic_->incentiveLogic ? logic_->incentiveLogic->bestMatch.load(std::memory_order_relaxed) : 0;
}

int32_t GameScene::getComboStep() const {
    return logic_ && logic_->incentiveLogic ? logic_->incentiveLogic->comboStep.load(std::memory_order_relaxed) : 0;
}

int32_t GameScene::GetMatchTimes() const {
    // Answers -1 without a level, where getBestMatch and getComboStep answer 0, so here a caller
    // can tell no level from no matches.
    if (!logic_ || !logic_->incentiveLogic) return -1;
    return logic_->incentiveLogic->matchTimes.load(std::memory_order_relaxed);
}

// ---- commands ------------------------------------------------------------------------------

template <class T>
void GameScene::post(const T& message) {
    // The common way into the logic for commands and touches. Without a level or its ViewCenter
    // the message is dropped, which is why most command methods test nothing themselves.
    if (logic_ && logic_->ViewCenter) logic_->ViewCenter->AddMessage({message});
}

void GameScene::enSuccessForce() { post(EnSuccessForceStruct{}); }
void GameScene::enFailForce() { post(EnFailForceStruct{}); }
void GameScene::editStep(int32_t step) { post(EditStepStruct{step}); }
void GameScene::addLeftStep(int32_t stepNum) {
    // Ignored while a robot is present, as are addADStep and AddBonusLeftStep; editStep goes
    // through regardless.
    if (!robotPresent()) post(AddStepStruct{AddStepEnum::Normal, stepNum});
}

bool GameScene::canForce() const { return logic_ && logic_->gameMode && logic_->canTouch(); }

void GameScene::addADStep(int32_t stepNum) {
    if (!robotPresent()) post(AddStepStruct{AddStepEnum::AD, stepNum});
}

void GameScene::AddBonusLeftStep(int32_t stepNum) {
    if (!robotPresent()) post(AddStepStruct{AddStepEnum::Bouns, stepNum});
}

void GameScene::startBonusLogic() {
    // Stricter than post alone: the message also needs a game mode.
    if (logic_ && logic_->gameMode) post(PostSuccessStruct{});
}

void GameScene::guardedTool(UseToolType type) {
    // Keeps a player's tool choice out of a replay. cancleTool does not come this way and calls
    // AddToolMsg directly.
    if (isInRecovery) return;
    AddToolMsg(type);
}

void GameScene::AddToolMsg(UseToolType type) {
    if (!logic_) return;
    if (type == UseToolType::Cancle) {
        // The next choice then counts as a new one and renders a fresh frame. Changing from one
        // tool to another without cancelling keeps the frame already taken.
        useToolTag = false;
    } else if (!useToolTag) {
        // The back camera renders one frame of the board for the tool screen.
        useToolTag = true;
        if (backCamera != nullptr) {
            backCamera->gameObject()->SetActive(true);
            backCameraFrame_ = true;
        }
    }
    // Sent in each case, also when only the chosen tool changes; the flag above governs the camera
    // alone.
    post(UseToolStruct{type});
    GameItemSelectView::Stop();
}

bool GameScene::cancleTool() {
    // A guide that teaches the tool keeps it selected.
    if (LevelGuideManager::Instance().canCancel == 1) return false;
    AddToolMsg(UseToolType::Cancle);
    return true;
}

bool GameScene::isCanUseTool() const {
    // An id of 0 or more means a finger holds the board; -1 means it is free.
    if (currentTouchFingerId >= 0) return false;
    if (!logic_ || !logic_->gameMode || !logic_->gameMode->toolLogic) return false;
    return logic_->gameMode->toolLogic->isCanUseTool();
}

void GameScene::usePlusFive(const std::vector<int32_t>& tools, int32_t step, int32_t from) {
    if (!logic_ || !logic_->gameMode) return;
    // Zeroed at the start, so slots beyond length hold 0 instead of leftovers.
    PlusFiveStruct m{};
    // The message has eight separate fields instead of an array; this table of pointers lets the
    // loop fill them by index.
    ToolType* slots[] = {&m.extraTools0, &m.extraTools1, &m.extraTools2, &m.extraTools3,
                         &m.extraTools4, &m.extraTools5, &m.extraTools6, &m.extraTools7};
    // Tools beyond MaxExtraTools are dropped without notice, and that limit must not exceed the
    // eight slots above.
    const size_t n = std::min<size_t>(tools.size(), PlusFiveStruct::MaxExtraTools);
    for (size_t i = 0; i < n; ++i) *slots[i] = static_cast<ToolType>(tools[i]);
    m.length = static_cast<int32_t>(n);
    m.step = step;
    m.from = from;
    post(m);
}

void GameScene::addGuideValidCell(int32_t row, int32_t col) { post(AddGuideValidCellStruct{RowCol(row, col)}); }
void GameScene::resetGuideValidCells() { post(ResetGuideValidCellsStruct{}); }
// The first number picks the action and the second the source: 1 pauses, 2 resumes, and
// RecoveryOver sends 0 as the reset.
void GameScene::pauseToolLogic(int32_t from) { post(ToolStatePauseStruct{1, from}); }
void GameScene::resumeToolLogic(int32_t from) { post(ToolStatePauseStruct{2, from}); }
void GameScene::pauseDoubleClickLogic() { post(DoubleClickPauseStruct{true}); }
void GameScene::resumeDoubleClickLogic() { post(DoubleClickPauseStruct{false}); }

void GameScene::showSwapTipImmediately() {
    if (view_ && view_->showSwapTipLogic) view_->showSwapTipLogic->showSwapTipImmediately();
}

void GameScene::pauseSwapTip() {
    if (view_ && view_->showSwapTipLogic) view_->showSwapTipLogic->pauseSwapTip();
}

void GameScene::resumeSwapTip() {
    if (view_ && view_->showSwapTipLogic) view_->showSwapTipLogic->resumeSwapTip();
}

void GameScene::setLeftViewIconPosition(engine::Vector3 screenPoint) {
    // Without a front camera the screen point is kept unconverted.
    leftViewPos = frontCamera != nullptr ? frontCamera->ScreenToWorldPoint(screenPoint) : screenPoint;
}

// ---- queries --------------------------------------------------------------------------------

int32_t GameScene::getLeftStep() const { return view_ ? view_->gameViewData.leftStep : 0; }
int32_t GameScene::getUseStep() const { return view_ ? view_->gameViewData.useStep : 0; }
bool GameScene::isSwapState() const { return view_ && view_->gameViewData.state == StateName::SwapState; }
bool GameScene::isToolState() const { return view_ && view_->gameViewData.state == StateName::ToolState; }
bool GameScene::IsSuccess() const { return view_ && view_->gameViewData.isSuccess; }

std::string GameScene::GetViewCurrentState() const {
    if (!view_) return "";
    const auto i = static_cast<size_t>(view_->gameViewData.state);
    return i < std::size(StateNames) ? StateNames[i] : std::to_string(i);
}

std::string GameScene::getRemainTargetString() const {
    if (!view_) return "";
    // May come back without a list. Otherwise the counts are joined by commas in goal order: 5, 0
    // and 12 give "5,0,12".
    auto nums = view_->gameViewData.getCurTargetsNum();
    if (!nums || nums->empty()) return "";
    std::string out;
    for (size_t i = 0; i < nums->size(); ++i) {
        if (i > 0) out += ",";
        out += std::to_string((*nums)[i]);
    }
    return out;
}

int32_t GameScene::getTargetRemainByIndex(int32_t index) const {
    if (!logic_ || !view_) return 0;
    const auto& targets = view_->gameViewData.targets;
    // The index is a position in the view's goal list, not a goal id. An index out of range gives
    // 0, the same answer as a goal with nothing left.
    if (index < 0 || index >= static_cast<int32_t>(targets.size())) return 0;
    return targets[static_cast<size_t>(index)].remain();
}

// Searches the top items row by row for the type's name. With all false the first hit comes back
// alone, such as "2,3"; with all true the hits are joined as "2,3;2,4". No hit, or no level, gives
// an empty optional.
std::optional<std::string> GameScene::getItemRowCol(const std::string& itemTypeName, bool all) const {
    if (!logic_ || !view_) return std::nullopt;
    const auto& grid = view_->gameViewData.GetGameCellTopItemTypes();
    std::string out;
    for (int32_t r = logic_->matchMinRow; r <= logic_->matchMaxRow; ++r) {
        // The match area is tested against the grid's real size, as the view's grid need not cover
        // it.
        if (r < 0 || r >= static_cast<int32_t>(grid.size())) continue;
        for (int32_t c = logic_->matchMinCol; c <= logic_->matchMaxCol; ++c) {
            if (c < 0 || c >= static_cast<int32_t>(grid[r].size())) continue;
            const char* name = ItemTypeName(grid[r][c]);
            // Types without a name are passed over.
            if (name == nullptr || itemTypeName != name) continue;
            const std::string entry = std::to_string(r) + "," + std::to_string(c);
            if (!all) return entry;
            if (!out.empty()) out += ";";
            out += entry;
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

engine::Vector3 GameScene::getPositionByRowCol(int32_t row, int32_t col) const {
    if (!logic_) return {};
    // The cell's place in the board layer's own frame; getWorldPositionByRowCol turns it into a
    // world point.
    const Point p = logic_->getXY(row, col);
    return {p.x, p.y, 0};
}

engine::Vector3 GameScene::getWorldPositionByRowCol(engine::GameObject* layer, const GameLogic* logic, int32_t row,
                                                   int32_t col) {
    if (logic == nullptr || layer == nullptr) return {};
    const Point p = logic->getXY(row, col);
    return layer->transform()->TransformPoint({p.x, p.y, 0});
}

engine::Vector3 GameScene::getWorldPositionByRowCol(int32_t row, int32_t col) const {
    // Measured against the still copy of the layer, so the answer does not follow the entrance or
    // exit animation.
    return getWorldPositionByRowCol(gameLayerClone, logic_.get(), row, col);
}

engine::Vector3 GameScene::getScreenPositionByRowCol(engine::GameObject* layer, const engine::Camera* camera,
                                                    const GameLogic* logic, int32_t row, int32_t col) {
    if (logic == nullptr || camera == nullptr) return {};
    // Comes from WorldToViewportPoint, so callers get viewport coordinates and not pixels. Without
    // a layer the world point is zero and that is what gets converted.
    return camera->WorldToViewportPoint(getWorldPositionByRowCol(layer, logic, row, col));
}

engine::Vector3 GameScene::getScreenPositionByRowCol(int32_t row, int32_t col) const {
    return getScreenPositionByRowCol(gameLayerClone, mainCamera, logic_.get(), row, col);
}

int32_t GameScene::getEffectItemNum() const {
    if (!logic_) return 0;
    return static_cast<int32_t>(GameLogicExt::getCellsByEffect(logic_.get()).size());
}

std::string GameScene::getBonusCoinsGuideData() const {
    if (!logic_) return "";
    std::string out;
    for (GameCell* cell : GameLogicExt::getCellsByType(logic_.get(), static_cast<int32_t>(ItemType::BonusCoin), false)) {
        if (cell == nullptr) continue;
        const GameItem* item = cell->item();
        // Counts only a coin that passes the item's own on-top test, so a cell of the right type
        // may still be left out. The cells are joined as "1,2;4,0".
        if (item == nullptr || !item->isOnTopInCellHasHitData()) continue;
        if (!out.empty()) out += ";";
        out += std::to_string(cell->getRowCol().row) + "," + std::to_string(cell->getRowCol().col);
    }
    return out;
}

DataBuffStreamsManager& GameScene::GetDataBuffStreamsManager() { return DataBuffStreamsManager::Instance(); }

// ---- touches ------------------------------------------------------------------------------

void GameScene::pauseTouchLogic() {
    // Counts nested pauses, so each needs its own resume. Nothing is counted without a level, and
    // newGameLogic sets the count back to 0, so a pause left over from one level does not block
    // the next.
    if (logic_) ++forbiddenTouchCount;
}

void GameScene::resumeTouchLogic() {
    if (logic_) --forbiddenTouchCount;
}

bool GameScene::ViewForbidTouch() {
    GameLogic* logic = GameLogic::Instance;
    // No running logic means touches are refused.
    if (logic == nullptr) return true;
    const GameViewLogic* view = GameViewLogic::Instance;
    const bool toolInUse = view != nullptr && view->gameViewData.toolUseState == ToolUseState::Use;
    // Unfinished views hold back touches, except while a tool is in use, when the player still has
    // to pick a cell.
    return logic->HasViewUnFinished() && !toolInUse;
}

engine::Vector3 GameScene::boardPoint(engine::Vector3 screen, engine::GameObject* frame) const {
    // Goes from screen to world to the frame's own coordinates. A missing camera or frame skips
    // its step and passes the point on unchanged.
    engine::Vector3 world = mainCamera != nullptr ? mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0}) : screen;
    return frame != nullptr ? frame->transform()->InverseTransformPoint(world) : world;
}

bool GameScene::isInTouchArea(engine::Vector2 p) const {
    if (!logic_) return false;
    const RowCol rc = logic_->getRowCol(p.x, p.y);
    // Has to pass before the row and column are turned into unsigned indices below.
    if (!logic_->isValidRowCol(rc.row, rc.col)) return false;
    // The rows of viewUsedCells may be missing or of different lengths, so each index is tested; a
    // cell outside them does not count as board.
    if (rc.row >= static_cast<int32_t>(viewUsedCells.size())) return false;
    const auto& row = viewUsedCells[static_cast<size_t>(rc.row)];
    return rc.col < static_cast<int32_t>(row.size()) && row[static_cast<size_t>(rc.col)];
}

void GameScene::onTouchBegin(engine::Vector3 screen) {
    // The logic gets points in the moving layer's frame, while the area test in readTouches
    // measures against the still copy.
    if (ViewForbidTouch()) return;
    const engine::Vector3 local = boardPoint(screen, gameLayer);
    post(OnTouchBeginStruct{Point(local.x, local.y)});
}

void GameScene::onTouchMoved(engine::Vector3 screen) {
    if (ViewForbidTouch()) return;
    const engine::Vector3 local = boardPoint(screen, gameLayer);
    post(OnTouchMoveStruct{Point(local.x, local.y)});
}

void GameScene::onTouchEnded(engine::Vector3) {
    // An end that falls into a forbidden moment is not sent later.
    if (ViewForbidTouch()) return;
    post(OnTouchEndStruct{});
}

void GameScene::readTouches() {
    // Off a phone the mouse alone drives the board, without finger tracking or area test.
    if (!SysConfig::isMobilePlatform()) {
        readMouse(false);
        return;
    }
    const auto& touches = engine::Input::touches();
    // No finger down frees the board, the mouse's hold too: on a phone a press
    // is a begin alone (the logic takes the next begin afresh).
    if (touches.empty()) currentTouchFingerId = -1;
    // Goes from the last touch to the first. The first new one that lands on a used cell takes the
    // board, and further fingers are ignored until it lets go.
    for (auto it = touches.rbegin(); it != touches.rend(); ++it) {
        const engine::Touch& t = *it;
        const engine::Vector3 screen{t.position.x, t.position.y, 0};
        if (t.phase == engine::TouchPhase::Began && currentTouchFingerId < 0) {
            // Uses the still copy where there is one, so a press is judged by where the board
            // rests and not by where an animation has it.
            const engine::Vector3 local = boardPoint(screen, gameLayerClone != nullptr ? gameLayerClone : gameLayer);
            if (isInTouchArea({local.x, local.y})) {
                currentTouchFingerId = t.fingerId;
                onTouchBegin(screen);
            } else if (view_) {
                // A press beside the board cancels the chosen tool, through the handler set in
                // subscribeViewEvents.
                view_->gameViewEvents.TouchBoardOut();
            }
        } else if (t.fingerId == currentTouchFingerId && t.phase == engine::TouchPhase::Moved) {
            onTouchMoved(screen);
        } else if (t.fingerId == currentTouchFingerId && t.phase == engine::TouchPhase::Ended) {
            onTouchEnded(screen);
            // Freed after the end was sent. A touch that vanishes without an Ended phase is freed
            // by the empty-list test above on a later read.
            currentTouchFingerId = -1;
        }
    }
    // The mouse as one more finger, while no finger is down.
    readMouse(true);
}

void GameScene::readMouse(bool asFinger) {
    const engine::Vector2 at = engine::Input::mousePosition();
    const engine::Vector3 screen{at.x, at.y, 0};
    // Plain mouse mode: button down, held and up become begin, move and end, with no finger id and
    // no test of the area.
    if (!asFinger) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Mouse0)) onTouchBegin(screen);
        else if (engine::Input::GetKey(engine::KeyCode::Mouse0)) onTouchMoved(screen);
        else if (engine::Input::GetKeyUp(engine::KeyCode::Mouse0)) onTouchEnded(screen);
        return;
    }
    // A press counts as a finger only if none holds the board and no touch is listed; a platform
    // that also reports a touch as a mouse button would otherwise begin the same press twice.
    if (engine::Input::GetKeyDown(engine::KeyCode::Mouse0) && currentTouchFingerId < 0 &&
        engine::Input::touches().empty()) {
        currentTouchFingerId = MouseFingerId;
        onTouchBegin(screen);
    } else if (engine::Input::GetKey(engine::KeyCode::Mouse0) && currentTouchFingerId == MouseFingerId) {
        onTouchMoved(screen);
    } else if (engine::Input::GetKeyUp(engine::KeyCode::Mouse0) && currentTouchFingerId == MouseFingerId) {
        currentTouchFingerId = -1;
        onTouchEnded(screen);
    }
}

// ---- replay -----------------------------------------------------------------------------------

void GameScene::playByRecord() {
    // Record and robot factory are tested before anything is changed, so if either is missing the
    // running level goes on and only the replay flag is taken back.
    const std::shared_ptr<const GameOperLog> loaded = RecoveryLevelUtils::OperLog();
    if (loaded == nullptr) {
        Match3LogBridge::LogError("GameScene.playByRecord: no replay record");
        isInRecovery = false;
        return;
    }
    if (!makeReplayRobot) {
        Match3LogBridge::LogError("GameScene.playByRecord: no replay robot installed");
        isInRecovery = false;
        return;
    }
    isInRecovery = true;
    checkRecoveryTag = false;
    LevelGuideManager::Instance().Pause();
    // The robot's end of the replay drops the record and the robot; the
    // robot calls it from its own handlers, so it goes at the next drain.
    dropReplayRobot();
    // The number newGameLogic will give out further down: with level 4 running, the replay expects
    // 5. No other step here may raise the counter, or the robot's end would no longer match.
    const int32_t serial = levelSerial_ + 1;
    replayRobot_ = makeReplayRobot([this, serial](const std::string&) {
        // The stored record is dropped while the replay may still need its values, which is why
        // they are copied into rec below.
        RecoveryLevelUtils::ClearOperLog();
        GameMessageView::PostMain([this, serial] {
            if (GameScene::Instance == this && serial == levelSerial_) dropReplayRobot();
        });
    });
    testGameRobot = replayRobot_.get();
    replayRobotPresent_.store(testGameRobot != nullptr, std::memory_order_release);
    const GameOperLog rec = *loaded;
    useToolTag = false;
    collectTargetTable = nullptr;
    // These statics go before loadLevel and the new logic, so that both work under the conditions
    // the record was made with.
    GameLogic::recoveryIssueList = rec.issueList;
    LogicTime::LogicFrameRate = rec.logicFrameRate;
    GameLogic::isNewMatch = rec.isNewMatch;
    GameLogic::maxInfiniteStepLevel = rec.maxInfiniteStepLevel;
    const std::optional<std::string> prefix = rec.levelDataGroupPrefix;
    if (!loadLevel(rec.levelId, prefix, rec.levelType, rec.viewLods, rec.superPinwheelType, rec.bonusLevel != 0)) {
        // Takes back what was set up for the replay; the old level has not been freed yet at this
        // point.
        dropReplayRobot();
        isInRecovery = false;
        return;
    }
    destroyRoots();
    std::shared_ptr<::LevelData> record = LevelLoadProcessManager::Instance().levelDataShared();
    record->Reset();
    if (processStreamWatch) processStreamWatch(3, 10825, {});
    record->extraLevelId = 0;
    // Set after Reset, so that the recorded seed is what the new logic is given.
    record->seed = rec.seed;
    record->levelDataType = rec.levelDataGroupPrefix;
    GameLogicInitData data;
    data.persistentDataPath = SysConfig::AppDir();
    data.version = engine::Application::version();
    data.recovery = true;
    data.levelId = rec.levelId;
    data.bonusLevel = rec.bonusLevel;
    data.activitySymbol = rec.activitySymbol;
    data.levelData = record.get();
    data.levelDataType = rec.levelDataGroupPrefix;
    data.superPinwheelType = rec.superPinwheelType;
    data.startWithDoubleFiveItemTag = rec.startWithDoubleFiveItemTag;
    data.isSaveGameOperLog = true;
    // The start boosters are the record's step-0 booster commands; later ones are the robot's.
    for (const RobotAddToolCmd& t : rec.tools)
        if (t.step == 0) data.tools.push_back(ToolVo{t.toolType, RowCol(t.row, t.col), t.isUnlimited, t.addStep, t.index});
    // Three zeros tell checkRecoveryOver that it has no sample yet, and -1 that no end is planned.
    checkNum_ = 0;
    preLogicFrame_ = 0;
    preFrames_ = 0;
    recoveryOverAt_ = -1;
    newGameLogic(data, std::move(record));
    if (logic_) logic_->isRecoveryLogic = true;
    // A record without any operation has nothing to replay, so the level goes to the player at
    // once.
    if (rec.logs.empty()) RecoveryOver();
}

void GameScene::dropReplayRobot() {
    // Makes repeated calls harmless. Below, the bare pointer and the flag are cleared before the
    // robot is freed, so neither points to a dead one.
    if (replayRobot_ == nullptr) return;
    testGameRobot = nullptr;
    replayRobotPresent_.store(false, std::memory_order_release);
    replayRobot_.reset();
}

// Ten idle checks in a row (the logic steps, its clock stands) end the replay, 0.3 s later.
void GameScene::checkRecoveryOver() {
    if (!isInRecovery || !logic_ || !checkRecoveryTag) return;
    // An end is already planned: just wait for its time, without looking at the counters again.
    if (recoveryOverAt_ >= 0) {
        if (engine::Time::time() >= recoveryOverAt_) RecoveryOver();
        return;
    }
    // The first call after the reset only takes a sample, so the countdown starts with the second.
    if (checkNum_ == 0 && preLogicFrame_ == 0 && preFrames_ == 0) {
        checkNum_ = 10;
        preLogicFrame_ = logic_->Frame();
        preFrames_ = logic_->frames;
        return;
    }
    // Counts down when the logic frame stands still while the step counter moves on. A frame of 0
    // does not count as standing, as the clock has not started yet.
    if (logic_->Frame() == preLogicFrame_ && preLogicFrame_ != 0 && logic_->frames != preFrames_) {
        --checkNum_;
    } else {
        // Any progress starts the countdown again: nine idle checks and one moving frame bring it
        // back to 10.
        preLogicFrame_ = logic_->Frame();
        checkNum_ = 10;
    }
    preFrames_ = logic_->frames;
    if (checkNum_ < 1) recoveryOverAt_ = engine::Time::time() + 0.3f;
}

void GameScene::RecoveryOver() {
    if (!isInRecovery) return;
    // Cleared first, so a second call returns at the test above and the scripts already find the
    // replay over when they are told.
    isInRecovery = false;
    if (lua_.OnRecoveryOver) lua_.OnRecoveryOver();
    RecoveryLevelUtils::ClearOperLog();
    // Reached from FixedUpdate after its loop or from playByRecord, not from within the robot, so
    // it can be freed directly.
    dropReplayRobot();
    post(ToolStatePauseStruct{0, 0});
    // The guides the replay paused run for the player from here (after the
    // tool-state reset, so a guide that starts now keeps its own pause).
    LevelGuideManager::Instance().Resume();
}

// ---- the scripts' statistics ------------------------------------------------------------------

bool GameScene::isNeedEnterToolState() const {
    return logic_ && logic_->gameMode && logic_->gameMode->isNeedEnterToolState();
}

int32_t GameScene::getBonusCoinNum() const {
    return logic_ && logic_->gameMode ? logic_->gameMode->targetMode.getBonusCoinNum() : 0;
}

bool GameScene::getInfiniteStep() const { return logic_ && logic_->gameMode && logic_->gameMode->stepMode.infiniteStep; }

std::string GameScene::getHandleToolsTypeString() const {
    if (!logic_ || !logic_->gameMode || !logic_->gameMode->toolState) return "";
    return logic_->gameMode->toolState->getHandleToolsString();
}

int32_t GameScene::getLeftStepCoinNum() const {
    return logic_ && logic_->gameMode ? logic_->gameMode->leftStepCoinNum : 0;
}

std::optional<std::map<int32_t, int32_t>> GameScene::getLevelEliminateEffectNum() const {
    // An empty optional means there is no level or no statistics, unlike an empty map, which means
    // nothing was counted.
    if (!logic_ || !logic_->levelEliminate) return std::nullopt;
    return logic_->levelEliminate->getLevelEliminateEffectNum();
}

std::optional<std::map<int32_t, int32_t>> GameScene::getLevelEliminateColorDic() const {
    if (!logic_ || !logic_->levelEliminate) return std::nullopt;
    return logic_->levelEliminate->GetDestroyedColorItemDic();
}

// Defines a getter that forwards to the method of the same name on levelEliminate, or returns none
// without a level. The name must therefore match on both sides; the step version below does the
// same for stepEliminate.
#define TESSILY_LEVEL_STAT(Type, Name, none) \
    Type GameScene::Name() const { return logic_ && logic_->levelEliminate ? logic_->levelEliminate->Name() : none; }
TESSILY_LEVEL_STAT(std::string, getLevelEliminateActiveNum, "")
TESSILY_LEVEL_STAT(std::string, getLevelEliminatePassiveNum, "")
TESSILY_LEVEL_STAT(std::string, getBFNum, "")
TESSILY_LEVEL_STAT(int32_t, getCollectActivityItem, 0)
TESSILY_LEVEL_STAT(int32_t, getBFNumInt, 0)
TESSILY_LEVEL_STAT(int32_t, getUsedEffectItem, 0)
TESSILY_LEVEL_STAT(int32_t, getRemainActivityItemNum, 0)
#undef TESSILY_LEVEL_STAT

#define TESSILY_STEP_STAT(Name) \
    std::string GameScene::Name() const { return logic_ && logic_->stepEliminate ? logic_->stepEliminate->Name() : ""; }
TESSILY_STEP_STAT(getStepEliminateElement)
TESSILY_STEP_STAT(getStepEliminateTarget)
TESSILY_STEP_STAT(getStepRemainTarget)
TESSILY_STEP_STAT(getStepMakePowerUp)
TESSILY_STEP_STAT(getStepBomb)
TESSILY_STEP_STAT(getStepTime)
#undef TESSILY_STEP_STAT

namespace {

// Looks up one guide text of the view; without a view or an entry of that kind the result is
// empty.
std::optional<std::string> guideText(const GameViewLogic* v, GuideType type) {
    if (v == nullptr) return std::nullopt;
    auto it = v->gameViewData.guideList.find(type);
    if (it == v->gameViewData.guideList.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::optional<std::string> GameScene::getPatchItemRowCol(int32_t patchNum) const {
    // Patch 1 maps to the first guide and 3 to the second; any other number looks up None.
    const GuideType type = patchNum == 1   ? GuideType::CumulativeD4PatchGuide1
                           : patchNum == 3 ? GuideType::CumulativeD4PatchGuide2
                                           : GuideType::None;
    return guideText(view_.get(), type);
}

std::optional<std::string> GameScene::getSuperFiveItemRowCol() const { return guideText(view_.get(), GuideType::SuperFive); }

// ---- the replay check files ----------------------------------------------------------------

namespace {

std::filesystem::path autoFolder() { return std::filesystem::path(engine::Application::persistentDataPath()) / "data" / "levelAutom"; }

std::optional<nlohmann::json> readCounts(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse exceptions off, so broken text comes back as a discarded value. A
    // missing file, broken text and a value that is not an object all end as no counts.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace

// Used in pairs around a replay: with pre true it stores the counts of the board before, with pre
// false those after, and then returns the comparison of the two files.
bool GameScene::SaveItemCount(bool pre) {
    nlohmann::json counts = nlohmann::json::object();
    if (logic_) {
        for (const auto& [type, items] : logic_->ItemLists()) {
            // Empty lists are left out, so a type that merely has a list does not make the two
            // files differ.
            if (items.empty()) continue;
            const char* name = ItemTypeName(static_cast<ItemType>(type));
            // A type without a name is filed under its number, so it still takes part in the
            // comparison.
            counts[name != nullptr ? std::string(name) : std::to_string(type)] = items.size();
        }
    }
    std::error_code ec;
    // The error code keeps this from throwing; if the folder cannot be made, the write below fails
    // and is logged.
    std::filesystem::create_directories(autoFolder(), ec);
    const std::filesystem::path file = autoFolder() / (pre ? "LevelData_pre.json" : "LevelData_after.json");
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(file.string(), counts.dump(), &error))
        Match3LogBridge::LogError("写入棋盘数据失败:" + file.string() + " " + error);
    return pre ? true : ComparerSaveData();
}

bool GameScene::ComparerSaveData() {
    const std::optional<nlohmann::json> before = readCounts(autoFolder() / "LevelData_pre.json");
    const std::optional<nlohmann::json> after = readCounts(autoFolder() / "LevelData_after.json");
    // A file that cannot be read counts as a difference. Equal sizes plus a match for each name on
    // the left rule out extra names on the right: {A:3, B:2} against {A:3, C:2} passes here and
    // fails at B.
    bool same = before && after && before->size() == after->size();
    if (same) {
        for (const auto& [name, count] : before->items()) {
            const std::string text = "当前棋盘类型:" + name + "；棋盘个数为：" + count.dump();
            auto it = after->find(name);
            if (it != after->end() && *it == count) {
                ZBDebug::Log(text);
            } else {
                Match3LogBridge::LogError("不一致了：" + text);
                // The loop goes on after a difference, so that the log names all the types that do
                // not agree.
                same = false;
            }
        }
    }
    if (same) {
        ZBDebug::Log("此次棋盘恢复正常！！");
        return true;
    }
    Match3LogBridge::LogError("此次棋盘恢复有问题，请检查！！");
    // Keep the record that replayed wrongly, named by the local time.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The pattern fills 19 characters and the closing zero, so 32 are enough.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::filesystem::path root(engine::Application::persistentDataPath());
    engine::AtomicFileWriter::CopyFile((root / "data" / "levelRecord" / "record.txt").string(),
                                       (autoFolder() / (std::string(stamp) + ".txt")).string());
    return false;
}

void GameScene::SetPreFrameLoadCount(int32_t count) { PreLoadManagerGameRes::Instance().Save(count); }

void GameScene::StartTestPreItem() { PreLoadManagerGameRes::Instance().StartTestPreItem(); }

}  // namespace Core
