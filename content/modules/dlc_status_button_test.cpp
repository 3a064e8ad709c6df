/*
 * Drives the area buttons through a real AbDlcManager whose table holds two modules and whose hook
 * reports world 1. SetUp builds three buttons by hand and connects the controller, but leaves Init
 * to each test, so the setup can still be changed before the buttons are read. The tests then push
 * states through the controller and check the game objects that become active, the item's own
 * status and the list handed to the manager. One test builds the same objects from a JSON template
 * instead and drives them from Lua.
 */
#include "content/modules/dlc_status_button.h"

#include <gtest/gtest.h>

#include "content/modules/ab_dlc_lua.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/object_tree.h"
#include "services/lua/binding/lua_binding.h"
#include "engine/frame_driver.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"

namespace AssetBundleMgr {
namespace {
namespace dlc_status_button_test {

class DlcStatusButtonTest : public engine::testing::EngineTest {
protected:
    // The hooks are in place before the manager loads its table. The complete list is cleared
    // through a static call because it outlives any one controller, and an area finished in an
    // earlier test would otherwise affect the next one.
    void SetUp() override {
        EngineTest::SetUp();
        DLCStatusButtonController::ClearCompleteListForTests();
        dir_ = engine::testing::ScratchDir("dlc_btn_");
        // This must come before ContentFolder is made, since its constructor creates the
        // subfolders. Files left from an earlier run could otherwise count as downloaded content.
        std::filesystem::remove_all(dir_);
        folder_ = std::make_unique<dlc_testing::ContentFolder>(dir_);
        // No bundle or pack was added, so the manifest has two empty lists, which the parser
        // accepts.
        folder_->Build();
        AbDlcHooks hooks;
        hooks.currentWorldId = [] { return 1; };
        AbDlcManager::SetHooks(hooks);
        ASSERT_TRUE(m_.LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}, {"W1A2"}})));
        m_.InitAreaDownloaded();
        m_.Initialize();
        root_ = engine::GameObject::Create("buttons");
        for (const char* name : {"Btn_10101", "Btn_10102", "Btn_10201"}) {
            auto* b = engine::GameObject::Create(name);
            b->transform()->SetParent(root_->transform());
            auto* item = b->AddComponent<DLCStatusButtonItem>();
            // The two state objects are assigned by hand here. The canvases and the mask are only
            // created as children, and the tests reach them through the item's accessors.
            item->DownLoading = Make("downloading", b);
            Make("canvas_1", item->DownLoading);
            Make("canvas_2", item->DownLoading);
            item->DownLoaded = Make("downloaded", b);
            Make("mask", b);
            items_.push_back(item);
        }
        controller_ = root_->AddComponent<DLCStatusButtonController>();
        controller_->SetManager(&m_);
    }
    // The hooks and the DlcVersions singleton are shared by the whole process, so they are reset
    // here. Clear drops the manifests but keeps the folder paths.
    void TearDown() override {
        AbDlcManager::SetHooks({});
        DlcVersions::Instance().Clear();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    static engine::GameObject* Make(const char* name, engine::GameObject* parent) {
        auto* g = engine::GameObject::Create(name);
        g->transform()->SetParent(parent->transform());
        return g;
    }
    std::filesystem::path dir_;
    std::unique_ptr<dlc_testing::ContentFolder> folder_;
    AbDlcManager m_;
    engine::GameObject* root_ = nullptr;
    DLCStatusButtonController* controller_ = nullptr;
    std::vector<DLCStatusButtonItem*> items_;
};

// The area number comes from the button's name, so Btn_10201 gives 10201. With world 1 shown, the
// manager receives 10101 and 10102 only, while the controller keeps all three buttons.
TEST_F(DlcStatusButtonTest, OnlyTheShownWorldsButtonsReachTheManager) {
    controller_->Init();
    EXPECT_EQ(m_.ItemList, (std::vector<int32_t>{10101, 10102}));
    ASSERT_EQ(controller_->ItemList.size(), 3u);
    EXPECT_EQ(controller_->ItemList[2].AreaID, 10201);
    for (auto* item : items_) {
        EXPECT_EQ(item->status, AreaStatus::None);
        EXPECT_FALSE(item->DownLoading->activeSelf());
        EXPECT_FALSE(item->maskObject()->activeSelf());
    }
    controller_->SetAreaStatus(10201, AreaStatus::Downloading);  // other worlds still get states
    EXPECT_EQ(items_[2]->status, AreaStatus::Downloading);
    // There is nothing to compare afterwards; the call only has to return without throwing.
    controller_->SetAreaStatus(55555, AreaStatus::Downloaded);  // no button: ignored

    // The name has no number after "Btn", and UpdateItems reports that by throwing even though
    // this child carries no item component.
    auto* bad = engine::GameObject::Create("Btn");
    bad->transform()->SetParent(root_->transform());
    EXPECT_THROW(controller_->UpdateItems(), std::invalid_argument);
}

// A screen template carries the controller and its buttons with their
// looks; the scripts set the buttons up and show an area's states.
TEST_F(DlcStatusButtonTest, AScreenTemplateCarriesTheButtonsAndTheScriptsShowTheirStates) {
    // The template names its components as text, so their kinds are registered before the tree is
    // checked and built.
    RegisterDlcStatusButtonKinds();
    // Object fields hold paths that start at the button and leave out the root's name, for example
    // Btn_10102/loading rather than areaButtons/Btn_10102/loading.
    auto button = [](const std::string& name) {
        return nlohmann::json{{"name", name},
                              {"components", {"DLCStatusButtonItem"}},
                              {"fields",
                               {{"DLCStatusButtonItem",
                                 {{"DownLoading", name + "/loading"}, {"DownLoaded", name + "/loaded"}, {"unlock", true}}}}},
                              {"children",
                               {{{"name", "loading"}, {"children", {{{"name", "canvas_1"}}, {{"name", "canvas_2"}}}}},
                                {{"name", "loaded"}}}}};
    };
    nlohmann::json tree = {{"name", "areaButtons"},
                           {"components", {"DLCStatusButtonController"}},
                           {"children", {button("Btn_10101"), button("Btn_10102")}}};
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // A fatal check, because everything below works on the built tree. The message is evaluated
    // only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* screen = engine::BuildObjectTree(tree, nullptr);
    auto* controller = screen->GetComponent<DLCStatusButtonController>();
    ASSERT_NE(controller, nullptr);
    controller->SetManager(&m_);
    auto* item = screen->transform()->Find("Btn_10102")->gameObject()->GetComponent<DLCStatusButtonItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->DownLoading, nullptr);

    Lua::Env env;
    InstallAbDlcBindings(env);
    env.Global().Set("controller", controller);
    env.Global().Set("item", item);
    // Lua counts from 1, so ids[2] is the second button, 10102. The script sees plain area numbers
    // in ItemList, where the C++ list holds entries with an AreaID. States are passed as numbers:
    // 1 must read back as Downloading and 2 as Downloaded.
    auto r = env.DoString(R"(
        controller:Init()
        local ids = controller.ItemList
        controller:SetAreaStatus(10102, 1)
        local downloading = item.status
        controller:SetAreaStatus(10102, 2)
        return #ids, ids[2], downloading, item.status, item.unlock
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsInteger(), 10102);
    EXPECT_EQ(r[2].AsInteger(), static_cast<int64_t>(AreaStatus::Downloading));
    EXPECT_EQ(r[3].AsInteger(), static_cast<int64_t>(AreaStatus::Downloaded));
    EXPECT_TRUE(r[4].AsBool());
    // The Lua calls must have changed the same C++ objects, so the result is checked on the item
    // itself as well.
    EXPECT_FALSE(item->DownLoading->activeSelf());
    EXPECT_TRUE(item->DownLoaded->activeSelf());
    EXPECT_EQ(m_.ItemList, (std::vector<int32_t>{10101, 10102}));
}

// A repeated Downloaded state must not bring the object back once something else has hidden it.
// Passing through Downloading makes the next Downloaded count as new.
TEST_F(DlcStatusButtonTest, DownloadedShowsOnceUntilDownloadingResetsIt) {
    controller_->Init();
    DLCStatusButtonItem* b = items_[0];
    controller_->SetAreaStatus(10101, AreaStatus::Downloaded);
    EXPECT_TRUE(b->DownLoaded->activeSelf());
    // Hidden by hand so that a second activation would show up; otherwise the object would simply
    // still be active.
    b->DownLoaded->SetActive(false);
    controller_->SetAreaStatus(10101, AreaStatus::Downloaded);
    EXPECT_FALSE(b->DownLoaded->activeSelf());  // shown once
    controller_->SetAreaStatus(10101, AreaStatus::Downloading);
    EXPECT_TRUE(b->DownLoading->activeSelf());
    EXPECT_TRUE(b->canvas_2()->activeSelf());
    controller_->SetAreaStatus(10101, AreaStatus::Downloaded);
    EXPECT_TRUE(b->DownLoaded->activeSelf());  // again after Downloading
}

// The downloading state alone does not mark an item as running. The controller finds that out by
// polling the manager's list, and the test pins the poll to frame 100.
TEST_F(DlcStatusButtonTest, ProgressIsPolledOnTheHundredthFrame) {
    controller_->Init();
    DLCStatusButtonItem* b = items_[1];
    controller_->SetAreaStatus(10102, AreaStatus::Downloading);
    m_.DownloadingListAreaIDs = {10102};
    // After 99 frames nothing may have changed, although the manager has listed the area since
    // before the first of them.
    for (int i = 0; i < 99; ++i) engine::FrameDriver::RunFrame(0.016f);
    EXPECT_FALSE(b->isDowning());
    EXPECT_FALSE(b->canvas_1()->activeSelf());
    // The 100th frame polls, finds 10102 in the list and switches the item from canvas_2 to
    // canvas_1.
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_TRUE(b->isDowning());
    EXPECT_TRUE(b->canvas_1()->activeSelf());
    EXPECT_FALSE(b->canvas_2()->activeSelf());
    // The reset takes effect at once, with no further frame needed.
    controller_->ResetAreaStatus();
    EXPECT_FALSE(b->isDowning());
}

}  // namespace dlc_status_button_test
}  // namespace
}  // namespace AssetBundleMgr
