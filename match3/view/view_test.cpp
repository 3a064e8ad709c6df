/*
 * Checks a view's life from binding to removal: visibility counting, property setters, filing in
 * board cells, sorting order, opacity, layers and the fate of its actions. Most tests bind a view
 * through the fixture, change it, compare both the view's own values and the engine object behind
 * it, and then remove it. The last test uses no fixture, because it needs a logic that runs on a
 * second thread while the view is removed on the first.
 */
#include "match3/view/view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/renderer.h"
#include "match3/core/action_manager.h"
#include "match3/core/game_action.h"
#include "match3/core/match3_exception.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_tweens.h"

namespace Core {
namespace {
namespace view_test {

using view_testing::ViewTest;

class ViewObjects : public ViewTest {};

// setActive moves a counter up or down by one, and the object is active while the counter is 0 or
// more. Two hides and one show give -1, -2, -1, so the object stays hidden; a second show brings
// it to 0 and it appears. Shows are counted too: after one show, a single hide only returns to 0
// and the object stays visible.
TEST_F(ViewObjects, VisibilityCountsNestedHidesAndShows) {
    struct Case {
        std::vector<bool> calls;
        bool active;
        int32_t counter;
    };
    const Case cases[] = {
        {{false}, false, -1},
        {{false, false, true}, false, -1},
        {{false, false, true, true}, true, 0},
        {{true}, true, 1},
        {{true, false}, true, 0},
        {{true, false, false}, false, -1},
    };
    for (const Case& c : cases) {
        auto v = Bound();
        for (bool call : c.calls) v->setActive(call);
        EXPECT_EQ(v->getSceneObject()->activeSelf(), c.active) << c.calls.size();
        EXPECT_EQ(v->hiddenCount, c.counter);
        v->remove();
    }
}

// The same calls go to a view with an object and to one bound to null, so the stored values must
// not depend on reading the transform back.
TEST_F(ViewObjects, SettersWriteThroughAndAViewWithoutAnObjectKeepsItsValues) {
    auto apply = [](View& v) {
        v.setPosition(1.6f, -2.4f);
        v.setZ(3);
        // Setting the same offset twice is deliberate: each call shifts the position by the full
        // amount, so x is 1.6 + 0.2 + 0.2 = 2.0 while offsetX stays 0.2.
        v.setOffsetX(0.2f);
        v.setOffsetX(0.2f);
        v.setOffsetY(-0.1f);
        v.setScaleX(0.5f);
        v.setScaleY(2);
        v.setRotation(90);
        v.setOpacity(0.25f);
    };
    auto bound = Bound();
    View loose;
    loose.setSceneObject(nullptr, EngineViewId::None);
    for (View* v : {bound.get(), &loose}) {
        apply(*v);
        EXPECT_FLOAT_EQ(v->x(), 2.0f);  // offsets add up; the stored offset is the last
        EXPECT_FLOAT_EQ(v->offsetX(), 0.2f);
        EXPECT_FLOAT_EQ(v->y(), -2.5f);
        EXPECT_EQ(v->z(), 3.0f);
        EXPECT_EQ(v->scaleX(), 0.5f);
        EXPECT_EQ(v->rotation(), 90.0f);
        EXPECT_EQ(v->opacity(), 0.25f);
        // Without an object there is no order to read, so the loose view reports 0.
        EXPECT_EQ(v->zOrder(), v == &loose ? 0 : factory.getZOrder(bound->getSceneObject()));
    }
    const engine::Transform* t = bound->transform();
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(t->localPosition().y, -2.5f);
    EXPECT_EQ(t->localPosition().z, 3.0f);
    EXPECT_EQ(t->localScale().x, 0.5f);
    EXPECT_EQ(t->localScale().y, 2.0f);
    EXPECT_NEAR(t->localEulerAngles().z, 90.0f, 1e-3f);
    // Binding again resets the object to the origin, unit scale, no rotation.
    engine::GameObject* go = bound->getSceneObject();
    // Binding gives the view a new guid, and its hash code follows, so anything keyed by the old
    // number no longer matches this view.
    const int32_t oldGuid = bound->guid;
    bound->setSceneObject(go, EngineViewId::Color);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_EQ(t->localScale().x, 1.0f);
    EXPECT_NEAR(t->localEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NE(bound->guid, oldGuid);
    EXPECT_EQ(bound->GetHashCode(), bound->guid);
    bound->remove();
}

// Scale is forced to 1 while both isFallShakeAni and isFallShakeForceIsOne are set. Clearing the
// first is enough to let 0.5 through again, though the second is still true.
TEST_F(ViewObjects, AFallShakeForcesUnitScale) {
    auto v = Bound();
    v->isFallShakeAni = 1;
    v->setScaleX(0.5f);
    EXPECT_EQ(v->scaleX(), 0.5f);  // no force yet
    v->isFallShakeForceIsOne = true;
    v->setScaleX(0.5f);
    v->setScaleY(0.7f);
    EXPECT_EQ(v->scaleX(), 1.0f);
    EXPECT_EQ(v->transform()->localScale().x, 1.0f);
    EXPECT_EQ(v->scaleY(), 1.0f);
    v->isFallShakeAni = 0;
    v->setScaleX(0.5f);
    EXPECT_EQ(v->scaleX(), 0.5f);
    v->remove();
}

TEST_F(ViewObjects, CellFilingOfItemViews) {
    auto v = Bound();
    v->SetIsItemView(true);
    v->setRowCol(RowCol(3, 4));
    ASSERT_TRUE(NewViewManager::GetViewCell(3, 4)->itemViewList().Contains(v.get()));
    struct Case {
        RowCol cell;
        RowCol filed;  // where the view is afterwards
    };
    // Both ends of the rectangle belong to it: row 7 with column 10 is accepted, while row 0 and
    // column 11 are refused. The cases share one view, so their order matters; the first two
    // expect it still filed at (3, 4).
    logic->setMatchRect(1, 7, 1, 10);
    const Case cases[] = {
        {RowCol(0, 4), RowCol(3, 4)},   // outside the match rectangle: ignored
        {RowCol(3, 11), RowCol(3, 4)},
        {RowCol(7, 10), RowCol(7, 10)},
    };
    for (const Case& c : cases) {
        v->setRowCol(c.cell);
        EXPECT_EQ(v->rowCol(), c.filed);
        EXPECT_TRUE(NewViewManager::GetViewCell(c.filed.row, c.filed.col)->itemViewList().Contains(v.get()));
    }
    EXPECT_FALSE(NewViewManager::GetViewCell(3, 4)->itemViewList().Contains(v.get()));
    // With cell moves off, movers change the cell freely; switching back re-files once.
    v->SetCanChangeRowCol(false);
    // The view stays listed in (7, 10) through both changes; the move to (5, 5) shows in the cell
    // lists when changes are switched on again.
    v->setRowCol(RowCol(2, 2));
    v->setRowCol(RowCol(5, 5));
    EXPECT_TRUE(NewViewManager::GetViewCell(7, 10)->itemViewList().Contains(v.get()));
    v->SetCanChangeRowCol(true);
    EXPECT_FALSE(NewViewManager::GetViewCell(7, 10)->itemViewList().Contains(v.get()));
    EXPECT_TRUE(NewViewManager::GetViewCell(5, 5)->itemViewList().Contains(v.get()));
    v->remove();
    EXPECT_FALSE(NewViewManager::GetViewCell(5, 5)->itemViewList().Contains(v.get()));
}

// The cell lists must refuse a negative row or column even when AddViewInCell is called directly.
// The scan covers the whole 9 by 12 range because a row-by-row index would turn (4, -1) into 4 x
// 12 - 1 = 47, which is the valid cell (3, 11).
TEST_F(ViewObjects, APositionWithoutRowOrColumnIsInNoCell) {
    auto v = Bound();
    for (RowCol rc : {RowCol(-1, 5), RowCol(4, -1)}) {
        v->SetIsItemView(false);
        v->setRowCol(rc);
        NewViewManager::AddViewInCell(v.get());
        for (int32_t r = 0; r < 9; ++r)
            for (int32_t c = 0; c < 12; ++c) EXPECT_FALSE(NewViewManager::GetViewCell(r, c)->itemViewList().Contains(v.get()));
    }
    v->remove();
}

// The shift is 3 x (8 - row), added to each renderer's own order, so lower rows get a smaller
// shift. Row 8 adds 0, row 5 adds 9 and row 7 adds 3.
TEST_F(ViewObjects, TheOrderComponentShiftsRenderersByTheCellUnderTheView) {
    factory.templates[500] = [](engine::GameObject* go) {
        go->AddComponent<SetViewOrderCom>()->controlViewOrderType = ControlViewOrderType::Top;
        go->AddComponent<engine::SpriteRenderer>()->sortingOrder = 10;
        auto* child = engine::GameObject::Create("child");
        child->transform()->SetParent(go->transform());
        child->SetActive(false);
        child->AddComponent<engine::SpriteRenderer>()->sortingOrder = 20;
    };
    auto v = Bound(500);
    // Passing true includes the inactive child, whose renderer must be shifted as well. The list
    // is taken before removal because the view has no object afterwards.
    auto renderers = v->getSceneObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    // Bound at the origin: cell (0, 0) gives 3 x (8 - 0).
    EXPECT_EQ(renderers[0]->sortingOrder, 10 + 24);
    v->setY(-0.8f * 8);
    EXPECT_EQ(renderers[0]->sortingOrder, 10);
    v->setY(-0.8f * 5);
    EXPECT_EQ(renderers[1]->sortingOrder, 20 + 9);
    // A child view orders by its position plus its parent's.
    auto child = Bound(500);
    v->AddChildView(child.get());
    child->setY(-0.8f * 2);  // with the parent at row 5: row 7
    auto childRenderers = child->getSceneObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    EXPECT_EQ(childRenderers[0]->sortingOrder, 10 + 3);
    v->remove();  // unlinks the child, takes the shift off
    EXPECT_EQ(child->parentView, nullptr);
    EXPECT_EQ(renderers[0]->sortingOrder, 10);
    EXPECT_EQ(renderers[1]->sortingOrder, 20);
    child->remove();
}

TEST_F(ViewObjects, RemovalRestoresTheLayerAndRecyclesObjectAndView) {
    auto v = Bound();
    engine::GameObject* go = v->getSceneObject();
    v->ChangeLayer("GameTop");
    EXPECT_EQ(go->layer(), QuorLayerMask::GameTop);
    // LayerMask keeps the layer to go back to, so ChangeLayer must leave it alone.
    EXPECT_EQ(v->LayerMask, QuorLayerMask::Game);
    const int32_t before = NewViewManager::objectPool().Count();
    // The test's shared pointer still holds the view, so raw can be read after remove has handed
    // the view to the pool.
    View* raw = v.get();
    raw->remove();
    EXPECT_EQ(go->layer(), QuorLayerMask::Game);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(factory.recycles, 1);
    EXPECT_EQ(NewViewManager::objectPool().Count(), before + 1);
    EXPECT_EQ(raw->getSceneObject(), nullptr);
    EXPECT_EQ(raw->rowCol(), RowCol(-1, -1));
}

// Reusing a view that is still linked would leave its parent pointing at a view in new use, so
// reuse reports an error and throws. Unlinking the child also has to clear the parent's list.
TEST_F(ViewObjects, AViewWithAParentCannotBeReused) {
    auto parent = Bound();
    auto child = Bound();
    parent->AddChildView(child.get());
    EXPECT_THROW(child->reuse(), Match3Exception);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "view 父子结构错误----");
    child->RemoveFromParent();
    EXPECT_TRUE(parent->childViews.empty());
    parent->remove();
    child->remove();
}

TEST_F(ViewObjects, OpacityReachesTheSpritesPresentAtTheFirstFade) {
    factory.templates[501] = [](engine::GameObject* go) {
        go->AddComponent<OpacitySupportCom>();
        go->AddComponent<engine::SpriteRenderer>();
    };
    auto v = Bound(501);
    // The first fade settles which sprites the component drives. The sprite added after it keeps
    // alpha 1 when the view goes to 0.5.
    v->setOpacity(0);
    auto* late = engine::GameObject::Create("late");
    late->transform()->SetParent(v->transform());
    auto* lateSprite = late->AddComponent<engine::SpriteRenderer>();
    v->setOpacity(0.5f);
    EXPECT_EQ(v->getSceneObject()->GetComponent<engine::SpriteRenderer>()->color.a, 0.5f);
    EXPECT_EQ(lateSprite->color.a, 1.0f);
    v->remove();
}

TEST_F(ViewObjects, ARemovedViewsActionsNeverCallTheirEndCallbacks) {
    auto v = Bound();
    int ends = 0;
    viewLogic->animRunner->addAction(MoveByX::GetAction(0.5f, viewLogic->animRunner.get(), v.get(), 0.8f),
                                     [&] { ++ends; }, v.get());
    viewLogic->animRunner->delay(1.0f, [&] { ++ends; }, v.get());
    Step();
    v->remove();
    // The runner needs further steps after the removal, since ended actions leave its list on a
    // later pass.
    Step(20);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(viewLogic->animRunner->actions().empty());
}

// A hash object with a chosen key, used to make an item collide with a view's guid.
class SameKey : public HashObject {
public:
    explicit SameKey(int32_t k) : key(k) {}
    int32_t GetHashCode() const override { return key; }
    int32_t key;
};

// The logic runs on its own thread; the view is removed on this one while
// the logic keeps stepping. The logic's registry is only touched by the logic
// thread, and an item whose hash code happens to equal the view's id keeps
// its actions.
TEST(ViewRemovalThreaded, TheLogicUnlinksThroughItsQueue) {
    GameLogic logic;
    View view;
    // Binding comes before SameKey is built, because it assigns the guid that the key copies.
    view.setSceneObject(nullptr, EngineViewId::None);
    SameKey itemWithSameNumber(view.guid);
    std::atomic<bool> linked{false}, removed{false};
    std::atomic<int> viewTicks{0}, itemTicks{0};
    int viewAfter = -1, itemAfter = -1;
    std::thread worker([&] {
        logic.BindLogicThread();
        logic.logicRunner.repeat(0.016f, [&] { ++viewTicks; }, &view);
        logic.logicRunner.repeat(0.016f, [&] { ++itemTicks; }, &itemWithSameNumber);
        linked = true;
        int framesAfterRemoval = 0;
        while (framesAfterRemoval < 40) {
            logic.RunLogicFrame();
            // Frames are counted from the removal on. The tick totals are sampled after the 20th
            // such frame and the loop ends after the 40th, so the item must gain exactly 20 ticks
            // and the view none.
            if (removed && ++framesAfterRemoval == 20) {
                viewAfter = viewTicks;
                itemAfter = itemTicks;
            }
        }
    });
    while (!linked) std::this_thread::yield();
    const int32_t key = view.guid;
    view.remove();
    removed = true;
    // The join also makes viewAfter and itemAfter, which are plain ints written by the worker,
    // readable here.
    worker.join();
    EXPECT_EQ(viewTicks.load(), viewAfter);  // no tick once the queued unlink ran
    EXPECT_EQ(itemTicks.load(), itemAfter + 20);
    EXPECT_EQ(ActionManager::Registry().CountByKey(key), 1u);  // the item's action only
    logic.BindLogicThread();
}

}  // namespace view_test
}  // namespace
}  // namespace Core
