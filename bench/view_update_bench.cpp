// One fixed step of the match-3 view with N running actions, and the 50
// fixed steps that a replay of an interrupted level runs in one engine step.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/frame_driver.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_status.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/testing/fake_view_factory.h"
#include "match3/view/view.h"
#include "match3/view/view_tweens.h"
#include "runtime/pools/main_thread_pool_manager.h"

namespace {

using namespace Core;

// A level's view side with N looping actions spread over 100 item views:
// moves, eased moves, fades, scales and key-frame timelines.
struct RunningView {
    explicit RunningView(int actions) {
        engine::FrameDriver::Reset();
        // Fixed steps of 0.02 s; the durations below are in the same unit, so a 0.5 s move lasts
        // 25 steps.
        GameStatus::deltaTime.store(0.02f);
        logic = std::make_unique<GameLogic>();
        side = std::make_unique<GameViewLogic>(logic.get(), &factory);
        GameViewLogic::Instance = side.get();
        AnimRunner* r = side->animRunner.get();
        for (int i = 0; i < 100; ++i) {
            auto v = NewViewManager::objectPool().getItem();
            v->setSceneObject(factory.getView(EngineViewId::Color, 0), EngineViewId::Color);
            // View ids start at 1, while the index into views starts at 0.
            NewViewManager::AddItemView(i + 1, v);
            // Raw pointers without ownership, good only as long as the view side keeps its views.
            views.push_back(v.get());
        }
        for (int i = 0; i < actions; ++i) {
            // 100 is a multiple of 5, so a view gets actions of one kind only: view 0 takes
            // actions 0, 100, 200 and so on, all MoveByX. With 1,000 actions a view carries ten.
            View* v = views[static_cast<std::size_t>(i % 100)];
            std::shared_ptr<GameAction> a;
            switch (i % 5) {
                case 0: a = MoveByX::GetAction(0.5f, r, v, 0.8f); break;
                case 1: {
                    auto m = MoveByY::GetAction(0.5f, r, v, -0.8f);
                    m->ease = CubeBezier::GetItem();
                    // ease is held through a base type, so the cast is needed to reach SetCurve;
                    // it holds because the line above put a CubeBezier there. The four numbers are
                    // the usual ease-in-out curve.
                    static_cast<CubeBezier&>(*m->ease).SetCurve(0.42f, 0, 0.58f, 1);
                    a = m;
                    break;
                }
                case 2: a = OpacityTo::GetAction(0.4f, r, v, 0.2f); break;
                case 3: a = ScaleTo::GetAction(0.3f, r, v, 1.2f); break;
                default: {
                    auto list = OneKeyFrameDataList::GetItem();
                    list->pushData(KeyFrameType::MoveByX, 0, 6, 0.1f).pushData(KeyFrameType::OpacityTo, 4, 8, 0.5f);
                    a = KeyFrameAction::GetAction(r, v, list);
                }
            }
            // Without looping, the tweens would end after at most 25 steps, inside the warm-up,
            // and the timed loop would step a nearly empty runner.
            a->enableLoop();
            r->addAction(std::move(a), {}, v);
        }
        // 60 steps are 1.2 s, longer than the longest tween of 0.5 s, so the tweens have restarted
        // at least twice before timing begins.
        for (int i = 0; i < 60; ++i) side->updateView();  // warm the pools
    }
    // The view side goes before the logic it points to, and the pools are cleared after both,
    // since tearing them down may still hand items back. This leaves the next action count a fresh
    // start.
    ~RunningView() {
        side.reset();
        GameViewLogic::Instance = nullptr;
        logic.reset();
        GameLogic::Instance = nullptr;
        MainThreadPoolManager::ClearPoolAfterGameScene();
        engine::FrameDriver::Reset();
    }
    // Declared first so that it outlives the view side, which holds its address.
    view_testing::FakeViewFactory factory;
    std::unique_ptr<GameLogic> logic;
    std::unique_ptr<GameViewLogic> side;
    std::vector<View*> views;
};

void BM_ViewUpdate(benchmark::State& state) {
    RunningView run(static_cast<int>(state.range(0)));
    for (auto _ : state) run.side->updateView();
    // Items are actions, not steps, so the rates for 100, 1,000 and 5,000 actions can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ViewUpdate)->Arg(100)->Arg(1000)->Arg(5000);

// One iteration stands for one engine step that catches up 50 fixed steps, 1 s of game time at
// 0.02 s each.
void BM_ReplayFiftyStepsPerFixedStep(benchmark::State& state) {
    RunningView run(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) run.side->updateView();
    // Items here are view steps, whatever the action count, so this rate does not compare with
    // that of BM_ViewUpdate.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_ReplayFiftyStepsPerFixedStep)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
