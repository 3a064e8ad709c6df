// The merge scene opened as the game opens it: the board's services come
// from the scene, not from the test.

#include "merge/merge_scene.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/transform.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"
#include "merge/testing/merge_test_board.h"
#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace merge {
namespace {

// The event script's side, as small as the board allows.
constexpr const char* kBridge = R"(
MergeBridge = { calls = {} }
local function rec(name) return function(self) table.insert(self.calls, name) end end
for _, n in ipairs({"ShowEnergyView", "ShowItemDetails", "GenOneMergeItem", "RemoveOneMergeItem",
    "SetMergeGameData", "GuideStepOver", "GuideShopBoxClick", "GuideMergeItemFromOrder",
    "GuideMergeItemFromShop", "GuideMergeGenBubble", "GuideMergeGenRequire", "GuideMergeProduceNoEnergy",
    "GuideMergeGenTool", "NoEmptyGrid", "OnMerge", "SubEnergyValue"}) do MergeBridge[n] = rec(n) end
function MergeBridge:GetEnergyValue() return 100 end
function MergeBridge:IsMergeGuideOver() return true end
function MergeBridge:IsShopGuideTriggered() return true end
)";

// Fixture for a board opened through MergeScene. The order of the members matters: the tables come
// before the manager that points at them, and the scene comes after the manager and the script
// environment it was opened with, so it is destroyed before both.
class MergeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame driver and the audio manager are global, so state left by an earlier test in
        // the same process would otherwise reach this one. TearDown resets both again for the next
        // test.
        engine::FrameDriver::Reset();
        AudioManager::ResetForTests();
        folder.Put(::tables::MergeTables::ItemTableName(1), testing::ItemTable(testing::StandardItems()));
        folder.Put(::tables::MergeTables::UpgradeTableName(1), testing::UpgradeTable(testing::StandardUpgrades()));
        // The manager is given plain pointers to the fixture's own members, which therefore have
        // to outlive it.
        manager.services.tables = &folder.manager;
        manager.services.layouts = &layouts;
        // The network manager's clock, as the game's network layer installs it.
        MergeScene::networkValidTime = [this] { return now; };
        // The bridge must be in the environment before a test opens a scene, and before a test
        // adds its own method to the MergeBridge table. Most of its functions only note their name
        // in calls; the getters answer with fixed values.
        env.DoString(kBridge, "bridge");
    }
    void TearDown() override {
        // The scene goes first, while the package, the clock and the audio manager it works with
        // are still there.
        scene.reset();
        // The flag is set only after Initialize succeeds, so Shutdown is not called for a package
        // that never opened.
        if (packageOpen_) engine::AssetPackage::Shutdown();
        // The static clock captures this fixture by pointer; left in place, it would be called on
        // a destroyed object in a later test.
        MergeScene::networkValidTime = nullptr;
        AudioManager::ResetForTests();
        engine::FrameDriver::Reset();
        testing::ResetCellGeometry();
    }
    void Open(const std::vector<std::vector<int32_t>>& layout) {
        // The layout has to be stored under the path for the manager's level before Init builds
        // the board from it. Tests that need their own content repeat these steps by hand, because
        // this helper opens the scene without any.
        layouts.Put(*::tables::MergeGridLayout::LayoutPath(manager.level), testing::LayoutBytes(layout));
        scene = MergeScene::Open(manager, env);
        // A fatal assertion in a helper leaves only the helper, so after a failure here the
        // calling test still goes on.
        ASSERT_TRUE(scene->main().Init(nullptr, 1, false));
    }
    // The scene's component runs the board on each engine frame.
    void Frame(float dt = 0.05f) {
        // At the default step, twenty calls make one second of board time. The tests choose their
        // loop counts from this.
        engine::FrameDriver::RunFrame(dt);
    }
    // A content package of these templates, open until the test ends.
    void OpenTemplates(const std::vector<std::pair<std::string, nlohmann::json>>& templates) {
        // The package is written to disk before Initialize reads it. Call this before opening a
        // scene whose content names these templates.
        package_.AddTemplates("templates", templates).Version("1.0.0");
        package_.Write(dir_.path() + "/packaged");
        ASSERT_TRUE(engine::AssetPackage::Initialize(dir_.path() + "/packaged", dir_.path() + "/download"));
        packageOpen_ = true;
    }
    // What counts is that the id has an entry in the play-time map, not what time is stored there.
    bool Played(int32_t id) { return AudioManager::Instance()._audioPlayTime.count(id) != 0; }
    // Returns the raw pointer, so tests compare which sprite object a cell holds, not whether two
    // sprites have the same name. The cell must already have its view.
    const engine::Sprite* Tile(int r, int c) { return manager.GetGrid(r, c)->_mergeGridView->mapImage->sprite.get(); }

    ::tables::testing::TableFolder folder;
    ::tables::testing::KeyedTableLoader layouts;
    MergeManager manager;
    Lua::Env env;
    std::unique_ptr<MergeScene> scene;
    int32_t now = 1000;
    engine::testing::ScratchFolder dir_;
    engine::testing::PackageWriter package_;
    bool packageOpen_ = false;
};

TEST_F(MergeSceneTest, TheBoardHasItsCellViewsPlaysItsSoundsAndShowsTheSelection) {
    // A layout value is an item id followed by one digit for its cover: 1010 is item 101
    // uncovered, 1014 is item 101 under a bubble.
    Open({{1010, 1010, 1014}});
    MergeMain& main = scene->main();
    ASSERT_NE(main.chessBoard, nullptr);
    // The layout fills three cells, yet each of the 63 places on the board gets a view.
    EXPECT_EQ(main.chessBoard->transform()->childCount(), 63);
    // The two ground sprites alternate like a chessboard, by the parity of row plus column: (0,0)
    // and (1,1) share one, (0,1) and (1,0) the other.
    const engine::Sprite* even = Tile(0, 0);
    const engine::Sprite* odd = Tile(0, 1);
    ASSERT_NE(even, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_NE(even, odd);
    EXPECT_EQ(Tile(1, 1), even);
    EXPECT_EQ(Tile(1, 0), odd);
    // An order for the kind lights its uncovered cells only.
    manager.AddTargetId({101});
    Frame();
    const engine::Sprite* lit = manager.services.scene.sprite3.get();
    EXPECT_EQ(Tile(0, 0), lit);
    EXPECT_EQ(Tile(0, 1), lit);
    EXPECT_NE(Tile(0, 2), lit) << "a bubble-covered piece is no target";
    // No frame runs between this call and the check, so removing the target has to restore the
    // ground sprite by itself.
    manager.RemoveTargetId(101);
    EXPECT_EQ(Tile(0, 0), even);
    // The bubble's cover sprite is the scene's.
    auto* bubble = static_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, 2)->transform);
    EXPECT_EQ(bubble->coverImage->sprite, main.GetBubbleSprite());

    // A tap selects under the frame, a second one clicks with its sound; a
    // merge plays the merge sound, each through the audio manager.
    manager.GetMergeItemByRowCol(0, 0)->OnTap();
    Frame();
    EXPECT_TRUE(main.selectImg->activeSelf());
    EXPECT_FLOAT_EQ(main.selectImg->transform()->position().x, manager.GetGridCenterXY(0, 0).x);
    // The first tap must only move the selection frame. The sound is tied to the tap on a piece
    // that is already selected, so this check has to stand before the second tap.
    EXPECT_FALSE(Played(200160));
    manager.GetMergeItemByRowCol(0, 0)->OnTap();
    Frame();
    EXPECT_TRUE(Played(200160));
    // The drag goes begin, move, one frame, release. The piece is moved to the exact centre of its
    // neighbour, which holds the same item, so the release counts as a merge.
    MergeItem* item = manager.GetMergeItemByRowCol(0, 0);
    item->OnBeginDrag();
    item->OnDrag(manager.GetGridCenterXY(0, 1));
    Frame();
    item->OnEndDrag();
    // Ten frames of 0.05 give the merge half a second to finish before its result is read.
    for (int i = 0; i < 10; ++i) Frame();
    // Two pieces of 101 become one 102, and it stands in the cell that was dropped on, not in the
    // one the drag began from.
    EXPECT_EQ(manager.GetMergeItemByRowCol(0, 1)->itemId, 102);
    EXPECT_TRUE(Played(200074));
}

TEST_F(MergeSceneTest, ABoxHasItsOwnViewAndGeneratorsTheirBadges) {
    // Seven rows are made so that row 6 can hold the box; the rows left empty simply name no
    // pieces.
    std::vector<std::vector<int32_t>> layout(7);
    layout[0] = {2010};
    layout[6] = {MergeConst::layoutBoxValue};
    Open(layout);
    // The checked cast is the point here: it gives null if the box cell was handed an ordinary
    // piece view.
    auto* box = dynamic_cast<MergeBoxView*>(manager.GetMergeItemByRowCol(6, 0)->transform);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->cover->activeSelf());
    auto* generator = dynamic_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, 0)->transform);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->conerClock, nullptr);
    ASSERT_NE(generator->conerRequire, nullptr);
    // These object names are part of the contract with the content: ConerLock is also the key
    // under which a template for this badge is given.
    EXPECT_EQ(generator->conerClock->gameObject()->name(), "ConerLock");
    EXPECT_EQ(generator->conerRequire->gameObject()->name(), "ConerCharging");
}

// Shop purchases fly from the scene's shop button, at the place the content
// gives it; a board without the button still flies them, and says so.
TEST_F(MergeSceneTest, ShopRewardsFlyFromTheShopButton) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {MergeConst::layoutBoxValue};
    layouts.Put(*::tables::MergeGridLayout::LayoutPath(manager.level), testing::LayoutBytes(layout));
    MergeSceneContent content;
    // The position is set before Open, and the flight below has to start from exactly this point.
    content.shopIcon = {3, 4, 0};
    scene = MergeScene::Open(manager, env, nullptr, content);
    ASSERT_TRUE(scene->main().Init(nullptr, 1, false));
    MergeMain& main = scene->main();
    // The board's hub is the component on the scene's root.
    EXPECT_EQ(main.gameObject(), main.root);
    EXPECT_EQ(main.root->name(), "MergeMain");
    ASSERT_NE(main.shopIcon(), nullptr);
    // Three steps up from the button reach the root, which agrees with the three-part path in the
    // log message checked below.
    EXPECT_EQ(main.shopIcon()->transform()->parent()->parent()->parent()->gameObject(), main.root);
    // Adding to the stack starts nothing by itself; the flight is looked for after OnShopClose. No
    // frame has run by then, so one purchase means exactly one flight.
    main.AddStackItem(101);
    main.OnShopClose();
    ASSERT_EQ(main.flights().size(), 1u);
    EXPECT_EQ(main.flights()[0]->from, (engine::Vector3{3, 4, 0}));

    // Destroyed at once and not at some later point, so the next OnShopClose already finds no
    // button.
    engine::Object::DestroyImmediate(main.shopIcon());
    main.AddStackItem(102);
    // The capture begins after the item is added, so the message found can only come from closing
    // the shop.
    engine::ScopedLogCapture log;
    main.OnShopClose();
    EXPECT_TRUE(log.Contains("no shop button at MergeBottomViewPH/MergeBottomView/ShopBtnPanelPH"));
    EXPECT_FALSE(main.flights().empty());
}

// The piece views, their badges and the effects are copies of the content's
// templates, their parts wired by node path; a template the package lacks is
// named, and the views it stands for are made bare.
TEST_F(MergeSceneTest, TheViewsAreCopiesOfTheContentsTemplates) {
    // Field values are node paths counted from the template's root, and an empty path means the
    // root itself, as the touchArea check below shows. No field refers to the glow node; it is
    // there to prove that a view came from this template.
    const nlohmann::json piece = R"({"name": "MergePiece", "components": ["MergeItemView", "BoxCollider2D"],
        "fields": {"MergeItemView": {"Ani": "Ani", "iconObject": "Ani/icon", "coverObject": "Ani/cover",
                                     "conermarkObject": "Ani/conermark", "touchArea": ""}},
        "children": [{"name": "Ani", "components": ["Animation"], "children": [{"name": "icon", "components": ["Image"]},
            {"name": "cover", "components": ["Image"]}, {"name": "conermark"}, {"name": "glow"}]}]})"_json;
    // The nodes are called dial and hand, unlike the fields they fill, so a badge wired by field
    // name instead of by path would fail the test.
    const nlohmann::json lock = R"({"name": "ConerLock", "components": ["MergeConerClock"],
        "fields": {"MergeConerClock": {"bg": "dial", "clock1": "hand"}},
        "children": [{"name": "dial", "components": ["Image"]}, {"name": "hand"}]})"_json;
    // The spark child plays the part that glow plays for the piece: a bare effect object would not
    // have it.
    const nlohmann::json release = R"({"name": "Effect_Merge_Release", "children": [{"name": "spark"}]})"_json;
    const nlohmann::json grid = R"({"name": "Cell", "components": ["MergeGridView"],
        "fields": {"MergeGridView": {"mapImage": "tile"}}, "children": [{"name": "tile", "components": ["Image"]}]})"_json;
    OpenTemplates({{"Assets/G.prefab", grid}, {"Assets/L.prefab", lock}, {"Assets/P.prefab", piece}, {"Assets/R.prefab", release}});
    MergeSceneContent content;
    // The left side is the scene's key for a view or effect, the right side the asset in the
    // package. The last entry names an asset that was not written above, to bring about the one
    // expected error.
    content.templates = {{"gridPrefab", "Assets/G.prefab"}, {"piecePrefab", "Assets/P.prefab"}, {"ConerLock", "Assets/L.prefab"},
                         {"Effect_Merge_Release", "Assets/R.prefab"}, {"mergePieceShop", "Assets/Missing.prefab"}};
    std::vector<std::vector<int32_t>> layout(7);
    layout[0] = {2010, 1010};
    layout[6] = {MergeConst::layoutBoxValue};
    layouts.Put(*::tables::MergeGridLayout::LayoutPath(manager.level), testing::LayoutBytes(layout));
    scene = MergeScene::Open(manager, env, nullptr, content);
    // The missing template is already reported after Open, before Init makes any view. An entry
    // reads as key, colon, path, and the scene stays usable.
    EXPECT_EQ(scene->templateErrors(), std::vector<std::string>{"mergePieceShop: Assets/Missing.prefab"});
    ASSERT_TRUE(scene->main().Init(nullptr, 1, false));

    // 63 cells, each a copy of the cell template with its tile wired, named by its place.
    int cells = 0;
    for (const Grid& g : manager.gridMap) {
        ASSERT_NE(g._mergeGridView, nullptr);
        ++cells;
        EXPECT_EQ(g._mergeGridView->mapImage->gameObject()->name(), "tile");
    }
    EXPECT_EQ(cells, 63);
    // The copy loses the template's name Cell and is named by row and then column.
    EXPECT_EQ(manager.GetGrid(1, 2)->_mergeGridView->gameObject()->name(), "Grid_1_2");
    // The tile in the template names no sprite. Cell (0,1) is an odd one, so it takes the second
    // ground sprite.
    EXPECT_EQ(Tile(0, 1)->name(), "Merge_Grid_2") << "the scene's sprites on the copies";
    // Column 0 holds the generator and column 1 an ordinary piece; both must come from the same
    // piece template and carry both badges.
    for (int c : {0, 1}) {
        auto* view = dynamic_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, c)->transform);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->ani, nullptr);
        EXPECT_NE(view->ani->Find("glow"), nullptr) << "made from the template";
        EXPECT_EQ(view->iconImage->transform()->parent(), view->ani);
        EXPECT_EQ(view->iconImage->gameObject()->name(), "icon");
        EXPECT_EQ(view->touchArea->gameObject(), view->gameObject());
        ASSERT_NE(view->conerClock, nullptr);
        EXPECT_EQ(view->conerClock->bg->gameObject()->name(), "dial");
        // The badge is a copy of its own template, hung under the node that the piece template
        // names for corner marks.
        EXPECT_EQ(view->conerClock->transform()->parent(), view->conermarkObject);
        EXPECT_EQ(view->conerRequire->gameObject()->name(), "ConerCharging") << "no template: made bare";
    }
    auto* box = dynamic_cast<MergeBoxView*>(manager.GetMergeItemByRowCol(6, 0)->transform);
    ASSERT_NE(box, nullptr);
    // With its template missing, the box still gets a view with an icon, so code that uses the
    // icon need not care where the view came from.
    EXPECT_NE(box->icon, nullptr);
    auto* piece01 = static_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, 1)->transform);
    // The effect is played first and looked up afterwards by the key it has in the content's
    // template list.
    piece01->Play("ShowReleaseEffect", *manager.GetMergeItemByRowCol(0, 1), 0);
    engine::GameObject* effect = piece01->Effect("Effect_Merge_Release");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->name(), "Effect_Merge_Release");
    EXPECT_NE(effect->transform()->Find("spark"), nullptr);
    scene.reset();
}

// The board's clock is the network manager's valid time, read once a frame;
// without the network's time it stands at 0 and the wiring says so.
TEST_F(MergeSceneTest, TheBoardsClockIsTheNetworkManagersValidTime) {
    Open({{1010}});
    // The fixture's clock reads 1000 when the scene opens. Changing it afterwards shows that the
    // time is asked for again on the frame and not kept from Open.
    now = 1234;
    Frame();
    EXPECT_EQ(manager.nowTime, 1234);
    // Each call asks for a new report, so the second check sees the clock after it was cleared.
    // The flag is returned by value, since the report is gone when the lambda ends.
    auto clock = [&] {
        const WiringReport w = scene->Wiring();
        return std::find_if(w.items.begin(), w.items.end(), [](const auto& i) { return i.name == "services.validTime"; })->set;
    };
    EXPECT_TRUE(clock());
    // Cleared while the scene is open: the next frame must cope with an empty clock and fall back
    // to 0, not keep 1234.
    MergeScene::networkValidTime = nullptr;
    Frame();
    EXPECT_EQ(manager.nowTime, 0);
    EXPECT_FALSE(clock());
}

// The piece and box templates carry their animation players and clips: the
// icon under a cobweb takes the grey material, the box shows its count in
// the badge's text and plays its open clip when the first reward lands.
TEST_F(MergeSceneTest, TheTemplatesGreyACobwebbedIconAndTheBoxPlaysItsClips) {
    // The click clip is called tap, which differs from its field name, so playing it proves that
    // the field's value was used.
    const nlohmann::json piece = R"({"name": "MergePiece", "components": ["MergeItemView", "BoxCollider2D"],
        "fields": {"MergeItemView": {"IconGrayMaterial": "UI_Gray", "Ani": "Ani", "iconObject": "Ani/icon",
                                     "coverObject": "Ani/cover", "conermarkObject": "Ani/conermark", "touchArea": "",
                                     "ClickClip": "tap"}},
        "children": [{"name": "Ani", "components": ["Animation"],
                      "fields": {"Animation": {"clips": [{"name": "tap", "length": 5}]}},
                      "children": [{"name": "icon", "components": ["Image"]}, {"name": "cover", "components": ["Image"]},
                                   {"name": "conermark"}]}]})"_json;
    // OpenClip is set to open, while ClickClip has no value in the fields. The animation carries a
    // clip of that very name, which the last check relies on.
    const nlohmann::json box = R"({"name": "MergePieceShop", "components": ["MergeBoxView", "BoxCollider2D"],
        "fields": {"MergeBoxView": {"icon": "Ani/icon", "Ani": "Ani", "cover": "Ani/cover", "numGreenPoint": "Ani/badge",
                                    "numGreenText": "Ani/badge/count", "OpenClip": "open", "touchArea": ""}},
        "children": [{"name": "Ani", "components": ["Animation"],
                      "fields": {"Animation": {"clips": [{"name": "open", "length": 5}, {"name": "ClickClip", "length": 5}]}},
                      "children": [{"name": "icon", "components": ["Image"]}, {"name": "cover"},
                                   {"name": "badge", "children": [{"name": "count", "components": ["Text"]}]}]}]})"_json;
    OpenTemplates({{"Assets/P.prefab", piece}, {"Assets/B.prefab", box}});
    MergeSceneContent content;
    content.templates = {{"piecePrefab", "Assets/P.prefab"}, {"mergePieceShop", "Assets/B.prefab"}};
    std::vector<std::vector<int32_t>> layout(7);
    layout[0] = {1011, 1014, 1010};  // under a cobweb, under a bubble, uncovered
    layout[6] = {MergeConst::layoutBoxValue};
    layouts.Put(*::tables::MergeGridLayout::LayoutPath(manager.level), testing::LayoutBytes(layout));
    scene = MergeScene::Open(manager, env, nullptr, content);
    // Checked before Init so that a wrong template name stops the test here, and not later as a
    // puzzling missing clip or material.
    ASSERT_TRUE(scene->templateErrors().empty());
    ASSERT_TRUE(scene->main().Init(nullptr, 1, false));
    // The cast is unchecked, which holds for row 0 because its three cells are pieces.
    auto view = [&](int c) { return static_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, c)->transform); };
    // The cobwebbed icon must carry a material; null on the other two means that none was put on
    // them.
    ASSERT_NE(view(0)->iconImage->material, nullptr);
    EXPECT_EQ(view(0)->iconImage->material->name, "UI_Gray");
    EXPECT_EQ(view(1)->iconImage->material, nullptr) << "a bubble shows the icon as it is";
    EXPECT_EQ(view(2)->iconImage->material, nullptr);
    view(2)->Play("ShowClick", *manager.GetMergeItemByRowCol(0, 2), 0);
    ASSERT_NE(view(2)->Ani, nullptr);
    EXPECT_TRUE(view(2)->Ani->GetState("tap")->enabled) << "the template's click clip";

    auto* boxView = static_cast<MergeBoxView*>(manager.GetMergeItemByRowCol(6, 0)->transform);
    // The badge stays hidden while the box holds nothing, so its later appearance is due to the
    // rewards.
    EXPECT_FALSE(boxView->numGreenPoint->activeSelf());
    MergeMain& main = scene->main();
    main.AddStackItem(101);
    main.AddStackItem(102);
    main.OnShopClose();
    // At most 60 frames of 0.05, so 3 seconds. The bound keeps a flight that never lands from
    // hanging the test, and the clips last 5 seconds, so the open clip is still running when it is
    // checked.
    for (int i = 0; i < 60 && !main.flights().empty(); ++i) Frame();
    ASSERT_TRUE(main.flights().empty());
    EXPECT_TRUE(boxView->numGreenPoint->activeSelf());
    // Both rewards have landed by now, so the text is the count of items in the box, not the
    // number of the last one.
    EXPECT_EQ(boxView->numGreenText->text, "2");
    EXPECT_TRUE(boxView->Ani->GetState("open")->enabled);
    boxView->Play("ShowClick", *manager.GetMergeItemByRowCol(6, 0), 0);
    EXPECT_TRUE(boxView->Ani->GetState("ClickClip")->enabled) << "a clip field left unset plays its own name";
    scene.reset();
}

TEST(MergeSceneContent, TheContentNamesTheSpritesAndABadFileIsRefused) {
    std::string error;
    auto c = MergeSceneContent::Read(R"({"gridSprites": ["a", "b", "lit"], "selectSprite": "frame"})", error);
    // The result must be tested before it is read through the arrow below; a refused file yields
    // nothing to point at.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->gridSprite3, "lit");
    EXPECT_EQ(c->selectSprite, "frame");
    EXPECT_EQ(c->coverSprites.size(), 5u) << "a missing key keeps its default";
    c = MergeSceneContent::Read(R"({"shopIcon": [1, -2.5, 0]})", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->shopIcon, (engine::Vector3{1, -2.5f, 0}));
    c = MergeSceneContent::Read(R"({"templates": {"piecePrefab": "Assets/P.prefab", "CoverBreakEffects/4": "Assets/B.prefab"}})",
                                error);
    ASSERT_TRUE(c) << error;
    // The pairs come out sorted by key and not in the order written: the JSON library keeps object
    // keys in order, and a capital C sorts before a small p.
    EXPECT_EQ(c->templates, (std::vector<std::pair<std::string, std::string>>{{"CoverBreakEffects/4", "Assets/B.prefab"},
                                                                              {"piecePrefab", "Assets/P.prefab"}}));
    // Each entry breaks one rule: the root must be an object, the text complete, the sprite lists
    // of full length and made of strings, a sprite name a string, templates an object with known
    // keys and non-empty paths, and a position three numbers. Index 4 of CoverBreakEffects was
    // accepted above, so 5 is the first one past the end.
    for (const char* bad : {"[]", "{", R"({"gridSprites": ["a"]})", R"({"coverSprites": ["", 1, "", "", ""]})",
                            R"({"selectSprite": 3})", R"({"templates": ["Assets/P.prefab"]})",
                            R"({"templates": {"piece": "Assets/P.prefab"}})", R"({"templates": {"CoverBreakEffects/5": "a"}})",
                            R"({"templates": {"ConerLock": ""}})", R"({"shopIcon": [1, 2]})"}) {
        // Emptied on each round, so a message left by the previous bad file cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(MergeSceneContent::Read(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // A position no float holds, a number no double holds, a text for a number: refused, named.
    for (const auto& [bad, told] : std::vector<std::pair<std::string, std::string>>{
             {R"({"shopIcon": [1, 1e39, 0]})", "1e+39 is out of range for a float"},
             {R"({"shopIcon": [1e400, 0, 0]})", "number overflow parsing '1e400'"},
             {R"({"shopIcon": [0, 0, -1e400]})", "number overflow parsing '-1e400'"},
             {R"({"shopIcon": ["1", 0, 0]})", "\"1\" is not a number"}}) {
        // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it is caught when
        // converted. 1e400 exceeds even a double, about 1.8e308, so the JSON parser itself refuses
        // it.
        EXPECT_FALSE(MergeSceneContent::Read(bad, error)) << bad;
        EXPECT_NE(error.find(told), std::string::npos) << bad << ": " << error;
    }
}

// A scene opened after a reset starts with no tween of the one before.
TEST_F(MergeSceneTest, AResetDropsTheLastBoardsTweens) {
    Open({{1010}});
    auto* view = static_cast<MergeItemView*>(manager.GetMergeItemByRowCol(0, 0)->transform);
    bool arrived = false;
    // A move of one second with a callback at its end; the flag shows whether the tween was still
    // run after the reset.
    view->ShowMoveAni(manager.GetGridCenterXY(3, 3), 1.0f, false, [&] { arrived = true; });
    EXPECT_GT(engine::Tweening::ActiveCount(), 0u);
    scene.reset();
    engine::FrameDriver::Reset();
    EXPECT_EQ(engine::Tweening::ActiveCount(), 0u);
    // Thirty frames of 0.05 make 1.5 seconds, longer than the move, so a surviving tween would
    // have called back by now.
    for (int i = 0; i < 30; ++i) engine::FrameDriver::RunFrame(0.05f);
    EXPECT_FALSE(arrived);
}

// The scene gives the script the board's records by cell and the data folder
// its game is kept in, while it is open: the table reads the manager, which
// may go before the script's machine.
TEST_F(MergeSceneTest, TheScriptReadsTheBoardAndItsDataFolderWhileTheSceneIsOpen) {
    // The data path belongs to the whole process, so the old one is kept and put back at the end.
    const std::string before = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath("/data/player");
    // Peek joins what the script can see into one line: folder, level, the item id at (0,1), then
    // whether the empty cell (0,2) and the produce record at (0,1) are nil. It returns closed once
    // the global table is gone.
    env.DoString(R"(
function MergeBridge:LoadGame() return nil end
function Peek()
    if MergeBoard == nil then return "closed" end
    local item = MergeBoard.Item(0, 1)
    return table.concat({MergeBoard.DataFolder, MergeBoard.Level(), item.itemId, tostring(MergeBoard.Item(0, 2) == nil),
                         tostring(MergeBoard.Produce(0, 1) == nil)}, " ")
end
)", "host");
    Open({{1010, 1014}});
    std::shared_ptr<IMergeGameData> game;
    std::string error;
    // A script that returns nil has succeeded with no saved game: the call is true and the pointer
    // stays null. Only a script error makes it false.
    EXPECT_TRUE(scene->LoadGame(game, error)) << error;
    EXPECT_EQ(game, nullptr);
    auto peek = [&] { return env.Global().Get<Lua::LuaFunction>("Peek").Call<std::string>(); };
    EXPECT_EQ(peek(), "/data/player " + manager.level + " " + std::to_string(manager.GetMergeItemByRowCol(0, 1)->itemId) +
                          " true true");
    const WiringReport wiring = scene->Wiring();
    const auto board = std::find_if(wiring.items.begin(), wiring.items.end(),
                                    [](const auto& item) { return item.name == "lua.MergeBoard"; });
    ASSERT_NE(board, wiring.items.end());
    EXPECT_TRUE(board->set);
    // The environment outlives the scene, so Peek can still be called and must find the table
    // removed, not one that reads a board no longer open.
    scene.reset();
    EXPECT_EQ(peek(), "closed");
    engine::Application::SetPersistentDataPath(before);
}

TEST_F(MergeSceneTest, AScriptWhoseLoadGameFailsIsNamed) {
    env.DoString("function MergeBridge:LoadGame() error('the save is gone') end", "host");
    Open({{1010}});
    std::shared_ptr<IMergeGameData> game;
    std::string error;
    EXPECT_FALSE(scene->LoadGame(game, error));
    // Lua puts the chunk name and position in front of an error string, so the test looks for the
    // text within the message.
    EXPECT_NE(error.find("the save is gone"), std::string::npos) << error;
}

}  // namespace
}  // namespace merge
