#pragma once
// The scene component that hosts one match-3 level at a time. Lua starts a
// level by its settings (playByLua) or a ready init record (play); the scene
// loads what the level needs, creates the logic and the view root, steps both
// at the engine's fixed rate, turns touches and Lua commands into
// view-to-logic messages, reports the level through the Lua callbacks, and
// tears the level down on the main thread once its logic ended.

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/tween.h"
#include "engine/vector.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_oper_log.h"
#include "match3/core/tool_vo.h"

class LevelData;

namespace engine {
class Camera;
class GameObject;
class Image;
class RenderTexture;
class ShaderVariantCollection;
class Sprite;
}  // namespace engine

namespace Core {

class DataBuffStreamsManager;
class GameViewLogic;
class IViewFactory;
struct OnTargetChangeStruct;

// The Lua side of the level: each callback receives the Lua object that
// registered them (bound by the host); an unbound callback is skipped.
struct GameSceneCallbacks {
    std::function<void(int32_t leftStep, int32_t useStep)> onStepChangeCallback;
    std::function<void(const nlohmann::json& targets)> onTargetChangeCallback;
    std::function<void()> onSuccessCallback;
    std::function<void(int32_t step)> onFailCallback;
    std::function<void()> onPrepareSuccess;
    std::function<void(const nlohmann::json& effectInfo)> onPostSuccessEffectTrigger;
    std::function<void(const nlohmann::json& effectInfo)> onPostSuccessStepToEffect;
    std::function<void(int32_t propId)> onUseProp;
    std::function<void(int32_t propId)> onConfirmUseProp;
    std::function<void(int32_t oldPropId, int32_t toolUseState)> onToolChange;
    std::function<void(int32_t stateName)> onStateEnter;
    std::function<void()> onTargetCompleteCallback;
    std::function<void()> onSetLeftViewComplete;
    std::function<void(const std::string& item1, const std::string& item2)> onSwapItem;
    std::function<void()> onAddRefreshNum;
    std::function<void()> onPostSuccessLogicOver;
    std::function<void()> AddOrRemoveStep;
    std::function<void()> LevelGuidingStateChange;
    std::function<void(int32_t value, int32_t totalValue)> OnWinBProcessChange;
    std::function<void(engine::GameObject* effectGo, bool isCollect, std::function<void()> callback)> OnWinBCollectAnim;
    std::function<void(int32_t value)> OnBoosterChargerChangeValue;
    std::function<void()> OnBoosterChargerHandleTool;
    std::function<engine::Vector3()> GetBoosterChargerPosition;
    std::function<void()> OnRecoveryOver;
    std::function<void()> OnRecoveryAddFailCount;
    // A level failed to load (level id, reason); the next start is accepted.
    std::function<void(int32_t levelId, const std::string& reason)> onLoadFailCallback;
};

// The auto-play robot the scene holds while it replays a saved record: it
// feeds the record's commands back at their points of the level. The QA
// layer makes it (GameScene::makeReplayRobot).
class IGameSceneRobot {
public:
    virtual ~IGameSceneRobot() = default;
    // A level-start difficulty pass of one kind at the logic's counters.
    virtual void CheckDDA(GameLogic* gameLogic, int32_t useStep, int32_t ddaType) = 0;
    // Every recorded move addition, at the level's start.
    virtual void StartAddStepCmd(GameLogic* gameLogic) = 0;
    // Each logic iteration of the scene's fixed step.
    virtual void Update() = 0;
    // The level it may be bound to is about to go.
    virtual void LevelReleased() = 0;
};

// The swap kinds by name; the scripts read them.
struct GameSceneConst {
    static constexpr const char* Swap_MatchFour = "Swap_MatchFour";
    static constexpr const char* Swap_MatchLine = "Swap_MatchLine";
    static constexpr const char* Swap_MatchBomb = "Swap_MatchBomb";
    static constexpr const char* Swap_MatchFive = "Swap_MatchFive";
    static constexpr const char* Swap_UseFour = "Swap_UseFour";
    static constexpr const char* Swap_UseLine = "Swap_UseLine";
    static constexpr const char* Swap_UseBomb = "Swap_UseBomb";
    static constexpr const char* Swap_UseFive = "Swap_UseFive";
    static constexpr const char* Swap_UseFourFour = "Swap_UseFourFour";
    static constexpr const char* Swap_UseLineLine = "Swap_UseLineLine";
    static constexpr const char* Swap_UseBombBomb = "Swap_UseBombBomb";
    static constexpr const char* Swap_UseBombLine = "Swap_UseBombLine";
    static constexpr const char* Swap_UseFiveColor = "Swap_UseFiveColor";
    static constexpr const char* Swap_UseFiveEffect = "Swap_UseFiveEffect";
    static constexpr const char* Swap_UseFiveFive = "Swap_UseFiveFive";
    static const std::vector<std::string>& swapNames();
    static const std::vector<std::string>& swapMatch();
    static const std::vector<std::string>& swapUseDoubleEffect();
};

class GameScene : public engine::Component {
public:
    static inline GameScene* Instance = nullptr;
    static constexpr float calcInterval = 0.25f;
    static constexpr int32_t RecoveryIterations = 50;
    static constexpr int32_t MouseFingerId = INT32_MAX;

    GameScene();
    ~GameScene() override;

    // ---- scene objects (set from the scene) ----
    engine::Camera* mainCamera = nullptr;
    engine::Camera* backCamera = nullptr;
    engine::Camera* frontCamera = nullptr;
    engine::Camera* topCamera = nullptr;
    engine::GameObject* gameLayer = nullptr;
    engine::GameObject* gameLayerClone = nullptr;
    IViewFactory* ViewFactory = nullptr;
    // Whether the pointer is over a UI element (none: never).
    std::function<bool()> isPointerOverUi;
    // The auto-play robot while a recorded level is replayed, else none.
    IGameSceneRobot* testGameRobot = nullptr;
    bool hasRobot() const { return testGameRobot != nullptr; }
    // Whether a level scene holds its replay robot (any thread).
    static bool ReplayRobotPresent() { return replayRobotPresent_.load(std::memory_order_acquire); }
    // Makes the replay robot in its replay mode, with the action it calls
    // when the replayed level ends ("True" or "False"). The QA layer installs
    // it; without one a record cannot be replayed.
    using ReplayRobotMaker = std::function<std::unique_ptr<IGameSceneRobot>(std::function<void(const std::string&)>)>;
    static inline ReplayRobotMaker makeReplayRobot;
    // Called with each level's logic as soon as it exists, before its first
    // frame (the QA layer adds the robot's move requests to its handlers).
    static inline std::function<void(GameLogic&)> onLogicCreated;
    // A replay plays by a robot of its own.
    bool robotPresent() const { return testGameRobot != nullptr || isInRecovery; }
    // Records a moment on a loading stopwatch stream (stream, moment id, texts);
    // false when no stopwatch runs. The app services install it.
    static inline std::function<bool(int32_t, int32_t, const std::vector<std::string>&)> processStreamWatch;
    // Unloads every asset bundle nothing uses any more, at once; a level's
    // release calls it last. The game's boot installs the bundle loader's.
    static inline std::function<void()> unloadUnUseResources;
    // A full collection of the scripts' garbage; the Lua host installs it.
    static inline std::function<void()> fullGc;

    // Binds the board layer: the factory's game layer and the unanimated copy.
    void setGameLayer(engine::GameObject* layer);

    // ---- Lua: levels ----
    void addLuaCallbacks(GameSceneCallbacks callbacks);
    void playByLua(const nlohmann::json& paramTable);
    // The pre-level boosters of a settings table ("tools" mapped through "propConfigs").
    static std::vector<ToolVo> ReadBoosters(const nlohmann::json& paramTable);
    void preLoad_setCurLevelById(int32_t levelId, const std::string& prefix, int64_t levelType, int32_t logicFps,
                                 bool isNewMatch, const std::string& viewLods, const std::string& superPinwheelType,
                                 bool isMaster);
    void preLoad_start() {}
    void play(const GameLogicInitData& initData);
    void startLogic() { logicStart = true; }
    void endLogic() { logicStart = false; }
    void pauseLogic() { _logicPaused = true; }
    void resumeLogic() { _logicPaused = false; }
    bool logicPaused() const { return _logicPaused || !logicStart; }
    bool GetIsLogicPaused() const { return logicPaused(); }
    void destroy(bool isFast);
    // Before a fast re-entry: the view preload's first queue is emptied and the scripts' garbage collected.
    void DoOnFastEnterLevel();
    // The end of the current level's logic (any thread): posts its release to the main thread.
    void GameLogicEndCallback() { postRelease(levelSerial_.load(std::memory_order_acquire)); }
    // The release of the level numbered serial; a release of a level replaced since does nothing.
    void GameLogicEndRelease(int32_t serial);
    // The current level's release.
    void GameLogicEndRelease() { GameLogicEndRelease(levelSerial_.load(std::memory_order_acquire)); }
    bool IsGameLogicDestroyed() const { return GameLogic::Instance == nullptr; }
    GameLogic* GetGameLogic() const { return logic_.get(); }
    GameViewLogic* GetGameViewLogic() const { return view_.get(); }
    ::LevelData* GetLevelData() const { return logic_ ? logic_->levelData : nullptr; }
    void ViewClearAllByRate(int32_t rate);
    float GetAvgFrame() const { return _allGameTime > 0 ? static_cast<float>(_framesAllGame) / _allGameTime : 0.0f; }
    float GetMinFrame() const { return _minFrame; }
    float GetMaxFrame() const { return _maxFrame; }
    void ResetFrameInfo() {
        _framesAllGame = 0;
        _allGameTime = 0;
    }
    int32_t GetMatchTimes() const;

    // ---- Lua: view events and guides ----
    // A target table with the world point of the notice's cell through the layer.
    static nlohmann::json getWorldPosByIdByOnTargetChangeStruct(engine::GameObject* layer,
                                                                const OnTargetChangeStruct& data);
    void OnWinBProcessChange(int32_t value);
    void OnWinBCollectAnimation(engine::GameObject* effectGo, bool isCollect, std::function<void()> callback);
    engine::Vector3 GetBoosterChargerPosition();
    // Stops the view work and reports "onPostSuccessLogicOver" once the
    // logic's post-success phase is over (checked at once, then every frame's end).
    void skipPostSuccessViewStep();
    bool isWaitingPostSuccess() const { return waitPostSuccess_; }
    void InitGuideEvent();
    void ClearGuideEvent();
    void GuideProgress();
    void OnLevelGuideEnterGuide();
    void OnLevelGuideUnqualifiedGuide();

    // ---- Lua: commands (each one view-to-logic message of its own) ----
    void enSuccessForce();
    void enFailForce();
    void editStep(int32_t step);
    void addLeftStep(int32_t stepNum);
    void useHammer() { guardedTool(UseToolType::Hammer); }
    void useRake() { guardedTool(UseToolType::Rake); }
    void useGlove() { guardedTool(UseToolType::Glove); }
    void useCleaner() { guardedTool(UseToolType::Cleaner); }
    bool cancleTool();
    void AddToolMsg(UseToolType type);
    bool isCanUseTool() const;
    void usePlusFive(const std::vector<int32_t>& tools, int32_t step, int32_t from);
    void addGuideValidCell(int32_t row, int32_t col);
    void resetGuideValidCells();
    void pauseToolLogic(int32_t from);
    void resumeToolLogic(int32_t from);
    void pauseDoubleClickLogic();
    void resumeDoubleClickLogic();
    void showSwapTipImmediately();
    void pauseSwapTip();
    void resumeSwapTip();
    void setLeftViewIconPosition(engine::Vector3 screenPoint);

    // ---- Lua: queries ----
    int32_t getLeftStep() const;
    int32_t getUseStep() const;
    bool isSwapState() const;
    bool isToolState() const;
    bool IsSuccess() const;
    std::string GetViewCurrentState() const;
    std::string getRemainTargetString() const;
    int32_t getTargetRemainByIndex(int32_t index) const;
    int32_t getBombItemNum() const { return logic_ ? logic_->bombItemNum : 0; }
    int32_t getBombNum() const { return logic_ ? logic_->bombNum : 0; }
    int32_t getBombCombinationNum() const { return logic_ ? logic_->bombCombinationNum : 0; }
    int32_t getBestMatch() const;
    int32_t getComboStep() const;
    std::optional<std::string> getItemRowCol(const std::string& itemTypeName, bool all) const;
    engine::Vector3 getPositionByRowCol(int32_t row, int32_t col) const;
    engine::Vector3 getWorldPositionByRowCol(int32_t row, int32_t col) const;
    static engine::Vector3 getWorldPositionByRowCol(engine::GameObject* layer, const GameLogic* logic, int32_t row,
                                                    int32_t col);
    // Viewport coordinates (0 to 1 across the screen).
    engine::Vector3 getScreenPositionByRowCol(int32_t row, int32_t col) const;
    static engine::Vector3 getScreenPositionByRowCol(engine::GameObject* layer, const engine::Camera* camera,
                                                     const GameLogic* logic, int32_t row, int32_t col);
    int32_t getEffectItemNum() const;
    // The bonus coin cells as "row,col;row,col"; empty when none.
    std::string getBonusCoinsGuideData() const;
    static DataBuffStreamsManager& GetDataBuffStreamsManager();
    // The rest of the commands and the statistics the scripts read.
    bool canForce() const;
    void editorWBTotalEnergy(int32_t) {}
    void addADStep(int32_t stepNum);
    void AddBonusLeftStep(int32_t stepNum);
    void startBonusLogic();
    void forceUseHammer() { AddToolMsg(UseToolType::Hammer); }
    void forceUseRake() { AddToolMsg(UseToolType::Rake); }
    void forceUseGlove() { AddToolMsg(UseToolType::Glove); }
    void forceUseCleaner() { AddToolMsg(UseToolType::Cleaner); }
    void tipUseBtn() { guardedTool(UseToolType::TipUseBtn); }
    bool isNeedEnterToolState() const;
    int32_t getBonusCoinNum() const;
    bool getInfiniteStep() const;
    std::string getHandleToolsTypeString() const;
    int32_t getLeftStepCoinNum() const;
    std::optional<std::map<int32_t, int32_t>> getLevelEliminateEffectNum() const;
    std::optional<std::map<int32_t, int32_t>> getLevelEliminateColorDic() const;
    std::string getLevelEliminateActiveNum() const;
    std::string getLevelEliminatePassiveNum() const;
    std::string getBFNum() const;
    int32_t getCollectActivityItem() const;
    int32_t getBFNumInt() const;
    int32_t getUsedEffectItem() const;
    int32_t getRemainActivityItemNum() const;
    std::string getStepEliminateElement() const;
    std::string getStepEliminateTarget() const;
    std::string getStepRemainTarget() const;
    std::string getStepMakePowerUp() const;
    std::string getStepBomb() const;
    std::string getStepTime() const;
    bool getIsSuperPinwheel() const { return logic_ && logic_->isSuperPinwheel; }
    bool getStartWithDoubleFiveItem() const { return logic_ && logic_->startWithDoubleFiveItem; }
    int32_t getFiveExecWithFiveNum() const { return logic_ ? logic_->fiveExecWithFiveNum : 0; }
    int32_t GetHitByFiveNum() const { return logic_ ? logic_->hitByFiveNum : 0; }
    // The guide cell texts of the last swap state ("row,col"); none when absent.
    std::optional<std::string> getPatchItemRowCol(int32_t patchNum) const;
    std::optional<std::string> getSuperFiveItemRowCol() const;

    // ---- board entrance, background and capture ----
    engine::Image* backGround = nullptr;
    engine::Image* frontBackGround = nullptr;
    engine::Image* blackMask = nullptr;
    // Set from the scene for the scripts, which read them; nothing here uses them.
    engine::Image* grabBg = nullptr;
    engine::Image* gameBoard = nullptr;
    // Arms or disarms the board camera's capture (the camera-capture component installs it).
    std::function<void(bool)> onSetCanCapture;
    // Frees the captured texture.
    std::function<void()> onReleaseCapture;
    bool canCapture = false;
    void setBackGround(std::shared_ptr<const engine::Sprite> texture);
    // The board flies in; at its end the level opens to touches, tools and guides.
    void fadeFrontBackGround();
    void HideBackGround();
    void removeBoard();
    void maskFadeIn();
    void maskFadeOut();
    void CaptureGameCamera() {
        if (onReleaseCapture) onReleaseCapture();
    }
    void SetCanCapture(bool can);
    // The preload's per-frame budget (kept as it is) and its timing test.
    static void SetPreFrameLoadCount(int32_t count);
    static void StartTestPreItem();
    void EngineThreadDetectSendMsg(const std::string&) {}
    bool isBoardEntering() const { return boardTween_ != nullptr && boardTween_->IsActive(); }

    // ---- touches ----
    bool IsForbiddenTouch() const { return forbiddenTouch || forbiddenTouchCount > 0; }
    void setTouchEnabled(bool enabled) { forbiddenTouch = !enabled; }
    void pauseTouchLogic();
    void resumeTouchLogic();
    bool isFingerTouchBoard() const { return currentTouchFingerId >= 0; }
    static bool ViewForbidTouch();
    bool isInTouchArea(engine::Vector2 boardPoint) const;
    void onTouchBegin(engine::Vector3 screen);
    void onTouchMoved(engine::Vector3 screen);
    void onTouchEnded(engine::Vector3 screen);

    // ---- replay of an interrupted level ----
    // Replays the record RecoveryLevelUtils holds (loaded by IsNeedRecovery).
    void playByRecord();
    void RecoveryOver();
    // The replay check: the board's item counts before (pre) and after a
    // replay, in "data/levelAutom/" under the persistent data folder; after
    // the replay the two are compared.
    bool SaveItemCount(bool pre);
    bool ComparerSaveData();

    // ---- the engine's calls ----
    // The first frame: the level's shader variants ("ShaderVariants/GameScene"
    // of the built-in resources) are warmed up, when there are any.
    void Start() override;
    static constexpr const char* ShaderVariantsName = "ShaderVariants/GameScene";
    std::shared_ptr<engine::ShaderVariantCollection> shaderVariants;
    // What the back camera renders into: a quarter of the screen each way,
    // no depth, 16-bit; made on the first frame for a back camera the scene gave.
    std::shared_ptr<engine::RenderTexture> backCameraTexture;
    void FixedUpdate() override;
    void Update() override;
    // The end of the frame: the one-frame back camera render, the background
    // switch and the post-success wait.
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override {
        if (!paused) lostFrame = true;
    }
    void OnDestroy() override;

    // ---- state ----
    bool forbiddenTouch = true;
    int32_t forbiddenTouchCount = 0;
    bool isInRecovery = false;
    bool checkRecoveryTag = false;
    bool _isFast = false;
    bool lostFrame = false;
    int32_t _framesAllGame = 0;
    float _allGameTime = 0;
    int32_t _framesCount = 0;
    float _framesTime = 0;
    float _minFrame = 1000;
    float _maxFrame = 0;
    int32_t currentTouchFingerId = -1;
    bool logicStart = false;
    bool _logicPaused = false;
    bool useToolTag = false;
    engine::Vector3 leftViewPos{};
    // Notices gathered during a frame (an array; null when none).
    nlohmann::json collectTargetTable;
    // The board's cells in use as the view last saw them (the swap state's
    // cell snapshot); the touch area is tested against it, never the logic's cells.
    std::vector<std::vector<bool>> viewUsedCells;
    // Fixed steps run since the level was created, and logic iterations.
    int64_t fixedSteps = 0;
    int64_t iterations = 0;

private:
    // The capture switch of the board's entrance and exit.
    void switchCapture(bool can);
    void newGameLogic(const GameLogicInitData& initData, std::shared_ptr<::LevelData> record);
    void destroyRoots();
    void subscribeViewEvents();
    void installLoadFailed();
    bool loadLevel(int32_t levelId, const std::optional<std::string>& prefix, int64_t levelType,
                   const std::optional<std::string>& viewLods, const std::optional<std::string>& pinwheel,
                   bool isMaster);
    void readTouches();
    // The mouse's left button: as the finger with id MouseFingerId beside the
    // touches, or on its own off a phone.
    void readMouse(bool asFinger);
    void updateFrameStats(float dt);
    void guardedTool(UseToolType type);
    void checkRecoveryOver();
    void dropReplayRobot();
    // The level-start difficulty questions of some kinds, each also answered
    // from the record by the replay robot.
    void levelStartDDA(std::initializer_list<int32_t> kinds);
    engine::Vector3 boardPoint(engine::Vector3 screen, engine::GameObject* frame) const;
    template <class T>
    void post(const T& message);
    void onTargetChange(const OnTargetChangeStruct& notice);

    void checkPostSuccessOver();

    engine::TweenPtr boardTween_;
    bool backCameraFrame_ = false;
    bool hideBackGroundPending_ = false;
    bool waitPostSuccess_ = false;
    int guideEnterHandle_ = 0;
    int guideUnqualifiedHandle_ = 0;
    GameSceneCallbacks lua_;
    std::unique_ptr<GameLogic> logic_;
    std::unique_ptr<GameViewLogic> view_;
    std::shared_ptr<::LevelData> record_;
    std::atomic<int32_t> levelSerial_{0};
    static void postRelease(int32_t serial);
    // Replay: the robot, the idle countdown.
    std::unique_ptr<IGameSceneRobot> replayRobot_;
    static inline std::atomic<bool> replayRobotPresent_{false};
    int32_t checkNum_ = 0;
    int32_t preLogicFrame_ = 0;
    int32_t preFrames_ = 0;
    float recoveryOverAt_ = -1;
};

}  // namespace Core
