#pragma once
// Test and benchmark helper (header only): a level scene on its own object,
// driven by engine frames, with scripted one-finger drags of the best move
// hint the view holds, until the level ends.

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object.h"
#include "match3/bus/message_center.h"
#include "match3/bus/message_manager.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_scene.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"

namespace Core::scene_testing {

class SceneDriver {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    struct Events {
        int fails = 0;
        int successes = 0;
        int prepares = 0;
        int stepChanges = 0;
        int lastLeftStep = -1;
        int swapStates = 0;
        int recoveryOver = 0;
        int viewUseSteps = 0;
        // The logic said it waits for a move (as the view replayed it).
        int canTouchSignals = 0;
        std::vector<std::pair<int32_t, std::string>> loadFailures;
        std::vector<nlohmann::json> targetLists;
        bool ended() const { return fails + successes + prepares > 0; }
    };

    SceneDriver() {
        go = engine::GameObject::Create("GameScene");
        scene = go->AddComponent<GameScene>();
        layer = engine::GameObject::Create("gameLayer");
        scene->setGameLayer(layer);
        GameSceneCallbacks cb;
        cb.onFailCallback = [this](int32_t) { ++events.fails; };
        cb.onSuccessCallback = [this] { ++events.successes; };
        cb.onPrepareSuccess = [this] { ++events.prepares; };
        cb.onStepChangeCallback = [this](int32_t left, int32_t) {
            ++events.stepChanges;
            events.lastLeftStep = left;
        };
        cb.onStateEnter = [this](int32_t s) { events.swapStates += s == static_cast<int32_t>(StateName::SwapState); };
        cb.onTargetChangeCallback = [this](const nlohmann::json& t) { events.targetLists.push_back(t); };
        cb.onLoadFailCallback = [this](int32_t id, const std::string& why) { events.loadFailures.emplace_back(id, why); };
        cb.OnRecoveryOver = [this] { ++events.recoveryOver; };
        scene->addLuaCallbacks(std::move(cb));
    }
    ~SceneDriver() {
        scene->destroy(false);
        for (int i = 0; i < 5; ++i) frame();
        engine::Object::DestroyImmediate(go);
        engine::Object::DestroyImmediate(layer);
    }
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    void frame(std::vector<engine::Touch> touches = {}) {
        hookView();
        engine::FrameDriver::SetTouches(std::move(touches));
        engine::FrameDriver::RunFrame(Frame);
    }

    // Moves the view has shown being used, per view root (the step counter of
    // the view data is fed by a message today's move states do not send).
    void hookView() {
        GameViewLogic* v = scene->GetGameViewLogic();
        if (v == nullptr || v == hooked) return;
        hooked = v;
        events.viewUseSteps = 0;
        events.canTouchSignals = 0;
        dragSignals = 0;
        v->gameViewEvents.OnUseStep += [this] { ++events.viewUseSteps; };
        v->gameViewEvents.OnInSwapAndCanTouch += [this] { ++events.canTouchSignals; };
    }

    static engine::Touch touch(int finger, Point p, engine::TouchPhase phase) {
        engine::Touch t;
        t.fingerId = finger;
        t.position = {p.x, p.y};
        t.phase = phase;
        return t;
    }

    void start(int levelId, const std::string& prefix = "Main") {
        dragSwapNum = -1;
        scene->playByLua({{"levelId", levelId}, {"logicFps", 1}, {"levelDataGroupPrefix", prefix}});
        scene->startLogic();
        scene->setTouchEnabled(true);
        hookView();
    }

    // Whether the logic has taken every frame the view sent it. With the logic
    // on its worker, engine frames run in virtual time far ahead of it: a wait
    // counts only frames after the worker has caught up with the view's sends.
    bool viewSendsTaken() const {
        GameLogic* logic = scene->GetGameLogic();
        if (logic == nullptr || !logic->ViewCenter) return true;
        MessageCenter* toLogic = logic->ViewCenter->View2LogicCenter();
        MessageManager* m = toLogic != nullptr ? toLogic->GetMessageManager() : nullptr;
        return m == nullptr || (m->ProduceCount() == 0 && m->RequestCount() != m->SwapCount());
    }
    // Whether the view has replayed every frame the logic closed: none is
    // left on the logic's side of the hand-over, nor handed and unread. The
    // logic's clock runs ahead of its frames until the worker hands them over.
    bool logicSendsTaken() const {
        GameLogic* logic = scene->GetGameLogic();
        if (logic == nullptr || !logic->ViewCenter) return true;
        MessageCenter* toView = logic->ViewCenter->Logic2ViewCenter();
        MessageManager* m = toView != nullptr ? toView->GetMessageManager() : nullptr;
        return m == nullptr || (m->UnhandedCount() == 0 && !m->ConsumeReady());
    }
    bool caughtUp() const {
        if (!GameLogic::isThreadLogic) return true;
        GameLogic* logic = scene->GetGameLogic();
        return viewSendsTaken() && logicSendsTaken() &&
               (logic == nullptr || !logic->ViewCenter || logic->ViewCenter->NoLogicFrameExec());
    }
    // One frame; with a worker the frame first lets it take what the view sent
    // (up to a bound of real time).
    void pacedFrame() {
        if (GameLogic::isThreadLogic) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (!viewSendsTaken() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }
        frame();
    }
    // A drag counts as ignored only once the worker had time to answer it.
    bool answerTimeOver() const {
        return !GameLogic::isThreadLogic || std::chrono::steady_clock::now() - dragTime > std::chrono::seconds(2);
    }

    // Frames until the view shows the board waiting for a move (false when
    // the level ended first or the wait ran out).
    bool waitForMove(int limit = 20000) {
        int waited = 0;
        // With a worker, frames count toward the limit only once it caught up
        // and had time to answer the last drag (a loaded machine may starve
        // it), within a bound of real time.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; i < limit; ++i) {
            if (GameLogic::isThreadLogic && (!caughtUp() || (dragSwapNum != -1 && !answerTimeOver())) &&
                std::chrono::steady_clock::now() < giveUp)
                --i;
            GameViewLogic* v = scene->GetGameViewLogic();
            if (events.ended() || v == nullptr) return false;
            // A drag the board ignored: the same swap state waits on.
            if (caughtUp() && ++waited % retryFrames == 0 && v->gameViewData.enterSwapNum == dragSwapNum &&
                answerTimeOver()) {
                ++ignoredDrags;
                dragSwapNum = -1;
            }
            // A new entry into the swap state, not the one the last drag was made in.
            // The board also said it takes a touch (after the tool state's checks).
            if (scene->isSwapState() && v->gameViewData.enterSwapNum != dragSwapNum && !GameScene::ViewForbidTouch() &&
                events.canTouchSignals != dragSignals &&
                v->gameViewData.swapTips &&
                !v->gameViewData.swapTips->empty() && scene->GetGameLogic()->ViewCenter->NoLogicFrameExec()) {
                return true;
            }
            pacedFrame();
        }
        return false;
    }

    // The board points of the best-ranked hint the view holds: its cell and its target.
    std::pair<Point, Point> bestHintPoints() const {
        auto tips = *scene->GetGameViewLogic()->gameViewData.swapTips;
        std::stable_sort(tips.begin(), tips.end(), SwapTip::Before);
        const SwapTip& tip = tips.front();
        const RowCol to = tip.genCell ? *tip.genCell : SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
        return {NewViewManager::CellPoint(tip.cell.row, tip.cell.col), NewViewManager::CellPoint(to.row, to.col)};
    }

    // The best-ranked hint, dragged from its cell to its target.
    void dragBestHint(int finger) {
        for (int i = 0; i < settleFrames; ++i) pacedFrame();
        dragSwapNum = scene->GetGameViewLogic()->gameViewData.enterSwapNum;
        dragTime = std::chrono::steady_clock::now();
        dragSignals = events.canTouchSignals;
        const auto [a, b] = bestHintPoints();
        frame({touch(finger, a, engine::TouchPhase::Began)});
        frame({touch(finger, b, engine::TouchPhase::Moved)});
        frame({touch(finger, b, engine::TouchPhase::Ended)});
        frame();
    }

    // Drags until the level ends or maxMoves moves were used; returns the
    // moves the view showed being used.
    int playToEnd(int maxMoves) {
        int drags = 0;
        while (events.viewUseSteps < maxMoves && waitForMove()) dragBestHint(drags++ % 2);
        if (events.viewUseSteps < maxMoves) {
            for (int i = 0; i < 20000 && !events.ended(); ++i) pacedFrame();
        }
        return events.viewUseSteps;
    }

    engine::GameObject* go = nullptr;
    engine::GameObject* layer = nullptr;
    GameScene* scene = nullptr;
    Events events;
    int32_t dragSwapNum = -1;
    std::chrono::steady_clock::time_point dragTime{};
    int dragSignals = 0;
    int settleFrames = 0;
    int retryFrames = 120;
    int ignoredDrags = 0;
    GameViewLogic* hooked = nullptr;
};

}  // namespace Core::scene_testing
