#include "qa/level_scene_entry.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/scene/game_scene.h"
#include "match3/states/game_mode.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/game_view_logic.h"
#include "qa/level_content.h"
#include "qa/level_goal_panel.h"
#include "qa/level_scene_ui_layers.h"
#include "qa/test_game_guide.h"
#include "qa/test_game_income_calc_view_consume_process.h"
#include "qa/test_game_robot.h"
#include "qa/test_game_robot_behaviour.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/sys_config.h"

namespace Core::QA {

namespace {

// The in-app robot's order: the smart player, no move budget.
constexpr const char* kRobotOrder = R"({"ai": 1, "step": -1})";
// Frames the board may wait for a move with no move coming before the robot is asked again.
constexpr int32_t kStillFrames = 120;

}  // namespace

// The robot asks for a move once per wait; a request the logic drops (the
// board briefly refused touches when it came) would leave the level waiting
// for ever, so a wait that lasts is asked again.
class LevelSceneEntry::MoveWatch final : public engine::Component {
public:
    LevelSceneEntry* entry = nullptr;

protected:
    void Update() override {
        if (entry == nullptr || entry->ended_ || entry->scene_ == nullptr) return;
        // The level starts once the board has come in, as the scripts start it.
        if (entry->entering_) {
            if (entry->scene_->isBoardEntering()) return;
            entry->entering_ = false;
            entry->scene_->startLogic();
            if (!entry->scene_->isInRecovery) entry->startRobot();
        }
        TestGameRobot& robot = *entry->robot_->robot;
        GameLogic* logic = entry->scene_->GetGameLogic();
        const bool waiting = robot.isOn() && robot._logic != nullptr && logic != nullptr &&
                             robot._logic->gameViewData.state == StateName::SwapState && logic->isIdleInSwapState() &&
                             !entry->scene_->isInRecovery;
        if (!waiting || entry->scene_->getUseStep() != used_) {
            used_ = entry->scene_->getUseStep();
            still_ = 0;
            return;
        }
        if (++still_ < kStillFrames) return;
        still_ = 0;
        robot.InSwapAndCanTouch(nullptr);
    }

private:
    int32_t used_ = -1;
    int32_t still_ = 0;
};

void InstallLevelSceneRobot() {
    GameScene::makeReplayRobot = [](std::function<void(const std::string&)> onLevelEnd) -> std::unique_ptr<IGameSceneRobot> {
        auto robot = std::make_unique<TestGameRobot>();
        robot->OnLevelEnd = std::move(onLevelEnd);
        robot->SetTestUrl("Recovery");
        robot->SetLuaOk();
        return robot;
    };
    GameScene::onLogicCreated = [](GameLogic& logic) { TestGameIncomeCalcViewConsumeProcess::Register(logic); };
}

LevelSceneEntry::LevelSceneEntry(Options options) : options_(std::move(options)) {
    // Everything the level makes from here on is its scene's; the level runs in the scene's fixed step.
    content_ = OpenLevelContent({.levelsDir = options_.levelsDir,
                                 .itemViewsFile = options_.itemViewsFile,
                                 .viewBundleDir = options_.viewBundleDir,
                                 .guidesDir = options_.guidesDir},
                                options_.ownScene, ownScene_);
    guide_ = &content_->guide();
    goalPanel_ = std::make_unique<LevelGoalPanel>(options_.levelsDir);
    InstallLevelSceneRobot();

    engine::GameObject* root = engine::GameObject::Create("GameScene");
    root_ = root;
    engine::GameObject* layer = engine::GameObject::Create("gameLayer");
    layer->transform()->SetParent(root->transform(), false);
    layer_ = layer;
    scene_ = root->AddComponent<GameScene>();
    scene_->setGameLayer(layer);
    uiLayers_ = std::make_unique<LevelSceneUiLayers>(root);
    // The board camera: the interface's capture component (where its kind is
    // registered) freezes the board while a screen covers it, at the scene's word.
    engine::GameObject* boardCamera = engine::GameObject::Create("GameCamera");
    boardCamera->transform()->SetParent(root->transform(), false);
    boardCamera->AddComponent<engine::Camera>();
    engine::ComponentRegistry::Add(boardCamera, "GameCameraCapture");
    robot_ = root->AddComponent<TestGameRobotBehaviour>();
    root->AddComponent<MoveWatch>()->entry = this;
    // The smart player plays the swap a guide step forces.
    robot_->robot->forcedMove = [this] { return guide_->TakeForcedSwap(); };

    GameSceneCallbacks cb;
    cb.onStepChangeCallback = [this](int32_t, int32_t used) {
        if (onMoveUsed && !ended_) onMoveUsed(used);
    };
    cb.onStateEnter = [this](int32_t state) {
        // As the scripts do once the win is shown: the bonus turns the moves left into specials.
        if (state == static_cast<int32_t>(StateName::PostSuccessState) && !bonusAsked_ && !ended_) {
            bonusAsked_ = true;
            scene_->startBonusLogic();
        }
    };
    cb.onPrepareSuccess = [this] {
        GameLogic* logic = scene_->GetGameLogic();
        if (logic == nullptr || !logic->gameMode || winSteps_) return;
        const StepMode& steps = logic->gameMode->stepMode;
        winSteps_ = steps.useStepNum;
        winAdded_ = std::max<int32_t>(steps.leftStep() + steps.useStepNum - stepLimit_, 0);
    };
    cb.onSuccessCallback = [this] { finish(true); };
    cb.onFailCallback = [this](int32_t) { finish(false); };
    cb.OnRecoveryOver = [this] {
        resumedAtMove_ = scene_->getUseStep();
        // An attempt cut at its fail ends here; otherwise the robot plays on.
        if (scene_->GetViewCurrentState() == "FailState") {
            finish(false);
        } else {
            startRobot();
        }
    };
    scene_->addLuaCallbacks(std::move(cb));
}

LevelSceneEntry::~LevelSceneEntry() {
    dropLevel();
    uiLayers_.reset();
    if (engine::GameObject* root = root_.get()) engine::Object::DestroyImmediate(root);
    if (engine::GameObject* layer = layer_.get()) engine::Object::DestroyImmediate(layer);
    scene_ = nullptr;
    goalPanel_.reset();
    content_.reset();
    ownScene_.reset();
}

std::string LevelSceneEntry::contentError() const {
    if (!content_->viewsError().empty()) return content_->viewsError();
    if (!content_->viewBundleError().empty()) return "the item view bundle: " + content_->viewBundleError();
    if (!guide_->error().empty()) return guide_->error();
    return content_->error();
}

bool LevelSceneEntry::Play(int32_t levelId, std::string& why) {
    dropLevel();
    levelId_ = levelId;
    ++plays_;
    won_ = bonusAsked_ = false;
    winSteps_.reset();
    winAdded_.reset();
    resumedAtMove_.reset();
    content_->clearLoadFailure();
    // An attempt of this level cut off by a kill is resumed first.
    const bool resume = RecoveryLevelUtils::IsNeedRecovery(SysConfig::AppDir(), engine::Application::version(), levelId, 0);
    recordDamaged_ = RecoveryLevelUtils::RecordDamaged();
    if (resume) {
        scene_->playByLua({{"isRecovery", true}});
    } else {
        // The level-data group: the scripts' A/B answer when they give one.
        std::string group = options_.levelDataGroupPrefix;
        if (AbTestLogic* ab = AbTestLogic::GetInstance())
            if (const std::optional<std::string> answer = ab->GetLevelDataGroupPrefix(); answer && !answer->empty())
                group = *answer;
        // The level's load process reads its guides.
        guide_->LevelLoading(levelId, false, group, false);
        const bool label = content_->planeLabel(levelId);
        if (!content_->error().empty()) return why = content_->error(), false;
        scene_->playByLua({{"levelId", levelId},
                           {"levelDataGroupPrefix", group},
                           {"logicFps", 1},
                           {"planeLabel", label}});
    }
    GameLogic* logic = scene_->GetGameLogic();
    if (logic == nullptr || !content_->loadFailure().empty()) {
        why = !content_->loadFailure().empty() ? content_->loadFailure()
                                               : "level " + std::to_string(levelId) + " could not be loaded";
        return false;
    }
    ended_ = false;
    seed_ = logic->seed;
    stepLimit_ = logic->levelData != nullptr ? logic->levelData->steps : 0;
    guide_->ShownInScene(logic, scene_->GetGameViewLogic());
    // The goal panel, whose icons the collected goal items fly to.
    std::vector<int32_t> goals;
    if (logic->gameMode)
        for (const Target& t : logic->gameMode->getCurrTargets()) goals.push_back(t.id);
    if (!goalPanel_->Build(goals, why)) return false;
    // The board comes in; at its end the guides arm, touches open and the level starts.
    entering_ = true;
    scene_->fadeFrontBackGround();
    return true;
}

void LevelSceneEntry::startRobot() {
    if (options_.startPlayer) {
        options_.startPlayer();
        return;
    }
    TestGameRobot& robot = *robot_->robot;
    robot.OnLevelEnd = nullptr;
    robot.SetTestUrl(kRobotOrder);
}

void LevelSceneEntry::finish(bool won) {
    if (ended_) return;
    ended_ = true;
    won_ = won;
    LevelResult r;
    r.play = plays_;
    r.level = levelId_;
    r.seed = seed_;
    if (GameLogic* logic = scene_->GetGameLogic()) r.seed = logic->seed;
    r.player = "smart";
    r.success = won;
    r.stepLimit = stepLimit_;
    if (GameLogic* logic = scene_->GetGameLogic(); logic != nullptr && logic->gameMode) {
        const GameMode& mode = *logic->gameMode;
        r.stepsUsed = winSteps_.value_or(mode.stepMode.useStepNum);
        r.stepsAdded = winAdded_.value_or(
            std::max<int32_t>(mode.stepMode.leftStep() + mode.stepMode.useStepNum - stepLimit_, 0));
        for (const Target& t : mode.getCurrTargets()) r.goals.push_back({t.id, t.needNum, t.hasNum});
    }
    r.resumedAtMove = resumedAtMove_;
    r.recordDamaged = recordDamaged_;
    r.guide = guide_->steps();
    if (goalPanel_->built()) r.goalFlights = goalPanel_->flights();
    result_ = std::move(r);
    // The attempt is over: there is nothing to resume at the next start.
    RecoveryLevelUtils::Delete(SysConfig::AppDir());
    TestGameRobot& robot = *robot_->robot;
    robot.LevelReleased();
    if (robot.isOn()) robot.turnOnOrOff();
}

void LevelSceneEntry::dropLevel() {
    if (scene_ == nullptr || scene_->GetGameLogic() == nullptr) return;
    robot_->robot->LevelReleased();
    guide_->LevelReleased();
    goalPanel_->Destroy();
    scene_->endLogic();
    scene_->destroy(false);
}

}  // namespace Core::QA
