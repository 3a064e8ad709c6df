// The level's interface layers in a level played through the level entry:
// the goal panel's flight layer, the pooled goal objects and their shared
// effects sit in layer 40 under the level's scene object, and go with it.

#include <gtest/gtest.h>

#include <string>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/view/target_info_com.h"
#include "qa/level_scene_entry.h"
#include "qa/testing/levels_dir.h"
#include "qa/testing/persistent_folder_test.h"

namespace Core::QA {
namespace {
namespace level_scene_ui_layers_test {

bool IsUnder(const engine::Transform* t, const engine::Transform* ancestor) {
    for (; t != nullptr; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

class LevelUiLayersTest : public testing::PersistentFolderTest {
protected:
    LevelUiLayersTest() : PersistentFolderTest("tessily_level_ui_layers_") {}
    void SetUp() override {
        PersistentFolderTest::SetUp();
        RecoveryLevelUtils::ResetForTests();
    }
    void TearDown() override {
        CollectTargetManager::ResetForTests();
        TargetLodCom::calCount.clear();
        TargetLodCom::effectPool.clear();
        TargetLodCom::cacheRoot = nullptr;
        RecoveryLevelUtils::ResetForTests();
        PersistentFolderTest::TearDown();
    }
};

TEST_F(LevelUiLayersTest, TheGoalFlightsAndPooledTargetsOfALevelSitInItsInterfaceLayerForty) {
    // A goal object carrying a shared effect, as the goal templates do.
    auto makeTarget = [] {
        engine::GameObject* fx = engine::GameObject::Create("sparkFx");
        fx->SetActive(false);
        engine::GameObject* go = engine::GameObject::Create("leafTarget");
        go->SetActive(false);
        go->AddComponent<TargetLodCom>()->attachInfos = {{go, fx}};
        go->SetActive(true);
        return go;
    };
    {
        LevelSceneEntry::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        options.ownScene = false;
        LevelSceneEntry entry(options);
        std::string why;
        ASSERT_TRUE(entry.Play(1, why)) << why;
        for (int i = 0; i < 30; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
        engine::Transform* layer40 = SceneUiLayers::GetLayer(40);
        ASSERT_NE(layer40, nullptr);
        EXPECT_TRUE(IsUnder(layer40, entry.scene()->gameObject()->transform()));
        EXPECT_EQ(SceneUiLayers::GetLayer(40), layer40);

        // The goal panel sets up its flights: their layer is in layer 40.
        CollectTargetManager::Instance().initData({});
        ASSERT_NE(CollectTargetManager::Instance().effectRoot.get(), nullptr);
        EXPECT_EQ(CollectTargetManager::Instance().effectRoot->transform()->parent(), layer40);
        EXPECT_EQ(layer40->Find("EffectLayer"), CollectTargetManager::Instance().effectRoot->transform());
        auto* sorting = CollectTargetManager::Instance().effectRoot->GetComponent<engine::SortingGroup>();
        ASSERT_NE(sorting, nullptr);
        EXPECT_EQ(sorting->sortingOrder, 45);
        EXPECT_EQ(CollectTargetManager::Instance().effectRoot->layer(), 5);

        // A goal object taken back waits in layer 40, its effect copy too.
        engine::GameObject* target = makeTarget();
        GameTargetResManager::Instance().RecycleTargetGo(12, target);
        ASSERT_NE(GameTargetResManager::cacheRoot(), nullptr);
        EXPECT_EQ(GameTargetResManager::cacheRoot()->transform()->parent(), layer40);
        ASSERT_NE(TargetLodCom::cacheRoot, nullptr);
        EXPECT_EQ(TargetLodCom::cacheRoot->gameObject()->name(), "effectRootCache");
        EXPECT_EQ(TargetLodCom::cacheRoot->parent(), layer40);
        ASSERT_EQ(TargetLodCom::effectPool["sparkFx"].size(), 1u);
        EXPECT_EQ(TargetLodCom::effectPool["sparkFx"].front()->transform()->parent(), TargetLodCom::cacheRoot);
    }
    // The level's layers went with it; a later target effect finds no stale cache.
    EXPECT_EQ(SceneUiLayers::GetLayer(40), nullptr);
    engine::GameObject* later = makeTarget();
    EXPECT_EQ(later->GetComponent<TargetLodCom>()->effects.size(), 1u);
    later->GetComponent<TargetLodCom>()->Recycle();
    ASSERT_NE(TargetLodCom::cacheRoot, nullptr);
    EXPECT_EQ(TargetLodCom::cacheRoot->parent(), nullptr);
    EXPECT_EQ(TargetLodCom::effectPool["sparkFx"].size(), 1u);
}

}  // namespace level_scene_ui_layers_test
}  // namespace
}  // namespace Core::QA
