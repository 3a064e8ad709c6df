#pragma once
// Test and benchmark helper (header only): a level scene on its own object,
// driven by engine frames, with scripted one-finger drags of the best move
// hint the view holds, until the level ends.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object.h"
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
        engine::FrameDriver::SetTouches(std::move(touches));
        engine::FrameDriver::RunFrame(Frame);
    }

    static engine::Touch touch(int finger, Point p, engine::TouchPhase phase) {
        engine::Touch t;
        t.fingerId = finger;
        t.position = {p.x, p.y};
        t.phase = phase;
        return t;
    }

    void start(int levelId, const std::string& prefix = "Main") {
        scene->playByLua({{"levelId", levelId}, {"logicFps", 1}, {"levelDataGroupPrefix", prefix}});
        scene->startLogic();
        scene->setTouchEnabled(true);
    }

    // Frames until the view shows the board waiting for a move (false when
    // the level ended first or the wait ran out).
    bool waitForMove(int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            GameViewLogic* v = scene->GetGameViewLogic();
            if (events.ended() || v == nullptr) return false;
            if (scene->isSwapState() && !GameScene::ViewForbidTouch() && v->gameViewData.swapTips &&
                !v->gameViewData.swapTips->empty() && scene->GetGameLogic()->ViewCenter->NoLogicFrameExec()) {
                return true;
            }
            frame();
        }
        return false;
    }

    // The best-ranked hint, dragged from its cell to its target.
    void dragBestHint(int finger) {
        auto tips = *scene->GetGameViewLogic()->gameViewData.swapTips;
        std::stable_sort(tips.begin(), tips.end(), SwapTip::Before);
        const SwapTip& tip = tips.front();
        const RowCol to = tip.genCell ? *tip.genCell : SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
        const Point a = NewViewManager::CellPoint(tip.cell.row, tip.cell.col);
        const Point b = NewViewManager::CellPoint(to.row, to.col);
        frame({touch(finger, a, engine::TouchPhase::Began)});
        frame({touch(finger, b, engine::TouchPhase::Moved)});
        frame({touch(finger, b, engine::TouchPhase::Ended)});
        frame();
    }

    // Moves until the level ends or maxMoves were made; returns the moves made.
    int playToEnd(int maxMoves) {
        int moves = 0;
        while (moves < maxMoves && waitForMove()) {
            dragBestHint(moves % 2);
            ++moves;
        }
        if (moves < maxMoves) {
            for (int i = 0; i < 20000 && !events.ended(); ++i) frame();
        }
        return moves;
    }

    engine::GameObject* go = nullptr;
    engine::GameObject* layer = nullptr;
    GameScene* scene = nullptr;
    Events events;
};

}  // namespace Core::scene_testing
