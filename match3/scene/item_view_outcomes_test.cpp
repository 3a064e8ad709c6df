// What a player sees of every sample item view template: each template of
// assets/views/item_views.json is made into an item view as a level makes it,
// gets one data change of its item (its own clips, as the level plays them)
// and shows the pieces, sprites, angles and colours of that data. A kind a
// template lists but whose fields it cannot set shows nothing, and fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/object_tree.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/scene/item_view_templates.h"
#include "match3/scene/view_controller.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/cropper_item_view_com.h"
#include "match3/view/hidden_board_view_com.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_com_kinds.h"

namespace Core {
namespace {
namespace item_view_outcomes_test {

using K = ViewDatabasesKey;
using engine::GameObject;

// Falls back to the working directory when the variable is unset, so a run without it has to start
// where assets/views can be found.
std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// The read's own result is not looked at: text starts empty, and the template reader in SetUp is
// what asserts on the content it is handed.
std::string ReadFile(const std::string& path) {
    std::string text;
    engine::FileReader::ReadAll(path, text);
    return text;
}

// The remainder keeps ids in 1000 to 100999 for non-negative types: item type 40003 becomes view
// id 41003. Two types that differ by a multiple of 100000 would get one id, and the later one
// would replace the earlier in the factory's trees.
int32_t ViewIdOf(ItemType t) { return 1000 + (ToInt(t) % 100000); }

// Template trees as the level's view factory makes them, by view id.
class TemplateFactory : public view_testing::FakeViewFactory {
public:
    // Each entry pairs a template path with a pointer into the fixture's parsed templates. Nothing
    // is copied, so those templates must stay alive and unchanged for as long as views are made
    // from here.
    std::map<int32_t, std::pair<std::string, const nlohmann::json*>> trees;
    // Builds the whole tree from JSON at each call, so every view gets its own objects. An id
    // without a tree goes to the base fake. The level of detail does not alter the tree; it is
    // only noted in made, next to the id.
    GameObject* createView(EngineViewId id, int32_t lod) override {
        auto it = trees.find(static_cast<int32_t>(id));
        if (it == trees.end()) return FakeViewFactory::createView(id, lod);
        GameObject* go = engine::BuildObjectTree(*it->second.second, nullptr, it->second.first);
        go->SetLayer(QuorLayerMask::Game);
        made[go] = {static_cast<int32_t>(id), lod};
        return go;
    }
};

// An empty path means the root itself, which Transform::Find is never asked for. Gives null when
// the path leads nowhere; helpers that dereference the result at once need a path that exists in
// the template.
GameObject* At(GameObject* root, const std::string& path) {
    if (path.empty()) return root;
    engine::Transform* t = root->transform()->Find(path);
    return t != nullptr ? t->gameObject() : nullptr;
}

// A missing node or renderer comes back as a text that holds the path, so a wrong path shows up as
// a readable mismatch in EXPECT_EQ and does not stop the run.
std::string Sprite(GameObject* root, const std::string& path) {
    GameObject* go = At(root, path);
    auto* r = go != nullptr ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r != nullptr ? r->spriteName() : "<no renderer at " + path + ">";
}

// Reads the node's own active flag, so an inactive parent does not count. A node that does not
// exist also reads as not shown.
bool Shown(GameObject* root, const std::string& path) {
    GameObject* go = At(root, path);
    return go != nullptr && go->activeSelf();
}

// The angle is local, without the parents' rotation. It is brought into one turn so that equal
// directions compare equal.
float AngleZ(GameObject* root, const std::string& path) {
    float z = At(root, path)->transform()->localEulerAngles().z;
    // fmod keeps the sign of its input: 450 gives 90 and -90 stays -90, which the next line turns
    // into 270.
    z = std::fmod(z, 360.0f);
    return z < 0 ? z + 360.0f : z;
}

// The names of the children of a node that are shown.
std::vector<std::string> ShownChildren(GameObject* root, const std::string& path) {
    // Direct children only, in sibling order. Expectations that compare the list as it stands
    // therefore also fix the order of the nodes in the template.
    std::vector<std::string> out;
    engine::Transform* t = At(root, path)->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->activeSelf()) out.push_back(t->GetChild(i)->gameObject()->name());
    return out;
}

// The expected channels are given as 0 to 255. One step there is about 0.0039, so a tolerance of
// 0.002 absorbs float rounding but still tells neighbouring values apart. Alpha is not compared.
bool SameColor(engine::Color a, int r, int g, int b) {
    return std::fabs(a.r - r / 255.0f) < 0.002f && std::fabs(a.g - g / 255.0f) < 0.002f &&
           std::fabs(a.b - b / 255.0f) < 0.002f;
}

// Needs an existing node with a sprite renderer. Unlike SameColor it hands back alpha too, which
// the opacity check of the Color row reads.
engine::Color SpriteColor(GameObject* root, const std::string& path) {
    return At(root, path)->GetComponent<engine::SpriteRenderer>()->color;
}

// Looks the component up by the base Renderer type, so the same helper serves sprites, meshes and
// particle renderers.
engine::Material* MaterialAt(GameObject* root, const std::string& path) {
    return At(root, path)->GetComponent<engine::Renderer>()->material();
}

// Sets up the sample templates as if a level had loaded them, and lets a test put one item on a
// cell with chosen data. The parsed templates, the stub sprites and the factory live as long as
// the fixture, because the view logic and the sprite lookup refer to them while views exist.
class SampleItemViews : public view_testing::ViewTest {
protected:
    // The order matters: component kinds and clip types are registered before anything is built,
    // the sprite lookup and the tables are filled before the view logic exists, and the item
    // tables are read last. A failed ASSERT in here makes gtest skip the test body, yet TearDown
    // still runs.
    void SetUp() override {
        ViewTest::SetUp();
        RegisterViewComKinds();
        ViewExecClipTypes::Install();
        std::string error;
        ASSERT_TRUE(ItemViewTemplates::Read(ReadFile(SourceDir() + "/assets/views/item_views.json"), views, error))
            << error;
        // A field that a template names but its component cannot take ends the set-up here. The
        // message is evaluated only on failure, when the list has a front element.
        ASSERT_TRUE(views.fieldErrors.empty()) << views.fieldErrors.front();
        // Stub sprites that carry nothing but their name, which is why the checks compare names
        // and not images.
        for (const std::string& name : views.sprites) sprites[name] = std::make_shared<const engine::Sprite>(name);
        // The lookup captures the fixture, so it must be taken out again in TearDown before the
        // fixture goes. A name that no template lists gives null.
        engine::TreeSprites::Install([this](std::string_view name) -> engine::SpriteRef {
            auto it = sprites.find(std::string(name));
            return it == sprites.end() ? nullptr : it->second;
        });
        // One row for each sample template ties item type, view id and view name together. The
        // view id must be the same ViewIdOf value under which the tree is stored, or the factory
        // would fall back to the fake view.
        std::vector<view_testing::Row> rows;
        for (const auto& [type, name] : views.viewNames) {
            const std::string path = ItemViewTemplates::TemplatePath(type);
            // The lookup by path throws when a view name has no template. The pointer it yields
            // stays good because views is not touched again after the set-up.
            templates.trees[ViewIdOf(type)] = {path, &views.templates.at(path)};
            rows.push_back({ToInt(type), ViewIdOf(type), 0, name});
            tables.tables["InLevelViewConfig/" + name] = views.clipTables.at(name);
        }
        // The view logic gets a bare pointer to the factory, a fixture member, and is also
        // published as the global instance. TearDown has to undo both before the base class clears
        // up.
        viewLogic = std::make_unique<GameViewLogic>(logic.get(), &templates);
        GameViewLogic::Instance = viewLogic.get();
        LoadTables(rows, {});
        // Each kind's clip table, as the level load reads them.
        ViewDataConfig::LoadItemTable();
        // Runs after LoadItemTable, which in turn needs the clip tables that were put into tables
        // above.
        ViewDataConfig::ReadItemTable();
    }
    // Takes things down in reverse: the view logic goes while the factory and templates are still
    // there, then the global pointer and the sprite lookup are cleared, and the base fixture comes
    // last. Without the nulls, later code could reach a destroyed fixture.
    void TearDown() override {
        viewLogic.reset();
        GameViewLogic::Instance = nullptr;
        engine::TreeSprites::Install(nullptr);
        ViewTest::TearDown();
    }

    // The item's view on its cell after one data change, its clips played out.
    GameObject* Play(ItemType type, const std::function<void(ViewDatabases&)>& data, int32_t row = 4, int32_t col = 5) {
        // A fresh hash for each call, 101 for the first, keeps items apart when one test plays the
        // same type many times, as the hidden board test does.
        const int32_t hash = ++hash_;
        View* v = ViewController::GetItemView(hash, type, row, col, 1, 1);
        // With no view made, the member view still points to the one before. Callers therefore
        // assert on the returned root before they use view.
        if (v == nullptr) return nullptr;
        view = v;
        ViewDatabases d;
        d.row = row;
        d.col = col;
        d.itemHashCode = hash;
        d.itemType = type;
        d.isTopItem = true;
        // Called after the common fields are set, so a row can add its own keys and could also
        // override the cell or the top flag.
        data(d);
        // The view is taken first and the data sent second; the hash and type passed here are the
        // same ones the view was asked for with.
        ViewController::OnItemBaseDataChange(type, hash, {}, d);
        // The clips' start times pass and the components start.
        for (int i = 0; i < 4; ++i) {
            engine::FrameDriver::RunFrame(kStep);
            Step();
        }
        return v->getSceneObject();
    }

    // Owns the JSON that the factory's trees point into. It is declared before templates, so it is
    // destroyed after it.
    ItemViewTemplates views;
    // Filled once in SetUp and then only searched by the lookup, which hands out shared references
    // to these same objects.
    std::map<std::string, engine::SpriteRef> sprites;
    TemplateFactory templates;
    // The view of the latest successful Play, kept for checks that move it or change its opacity.
    // The fixture does not own it through this pointer.
    View* view = nullptr;
    int32_t hash_ = 100;
};

// Compares against the names the code itself gives its types, so the rows can use plain text. An
// unknown name gives None, which the test asserts against before it plays the row.
ItemType ItemNamed(const std::string& name) {
    for (ItemType t : NamedItemTypes())
        if (name == ItemTypeName(t)) return t;
    return ItemType::None;
}

// One row of the table: which item to play, what data to send it and what must be visible
// afterwards. The kinds are the row's own claim of what its check exercises, and the test compares
// them with what the templates list.
struct Outcome {
    const char* item;
    // The component kinds of the template whose work the check sees.
    std::vector<std::string> kinds;
    // Runs inside Play, between the common fields and the data change.
    std::function<void(ViewDatabases&)> data;
    // Runs once Play has stepped its frames. A failed ASSERT in it leaves only this function, so
    // the remaining rows are still played.
    std::function<void(GameObject* root, View* view)> check;
};

const std::vector<std::string> kThirteen = {"LeftNormal", "LeftTopHalf", "RightTopHalf", "TopRightHalf", "BottomLeftHalf",
                                            "OutSideLeftTopCorner", "OutSideRightTopCorner", "OutSideLeftBottomCorner",
                                            "OutSideRightBottomCorner", "InsideLeftTopCorner", "InsideRightTopCorner",
                                            "InsideLeftBottomCorner", "InsideRightBottomCorner"};

// Keeps the order of what remains. Used to leave out nodes that are shown but belong to another
// component's work; a name in drop that does not occur has no effect.
std::vector<std::string> Without(std::vector<std::string> names, const std::vector<std::string>& drop) {
    std::vector<std::string> out;
    for (auto& n : names)
        if (std::find(drop.begin(), drop.end(), n) == drop.end()) out.push_back(n);
    return out;
}

// The direction values used below can be read off the rows: 2 goes with top (RainbowTubePipe), 4
// with bottom (ReelMap), 8 with left (DogLine) and 16 with right (Cat). The AroundUsedCells masks
// are sums of such powers of two, with 510 being 2 + 4 + 8 and so on up to 256.
std::vector<Outcome> Outcomes() {
    return {
        {"Color", {"ColorItemViewCom", "OpacitySupportCom", "MeshRendererAlphaSupport", "ParticleAdditiveAlphaSupport",
                   "MeshRenderer", "ParticleSystemRenderer", "SpriteRenderer"},
         [](ViewDatabases& d) { d.AddValue(K::Color, 3); },
         [](GameObject* root, View* v) {
             EXPECT_EQ(Sprite(root, "piece"), "colour3");
             EXPECT_EQ(Sprite(root, "glow"), "");
             EXPECT_EQ(Sprite(root, "tip"), "");
             // Opacity is set on the view and must reach three kinds of renderer. At 0.5 the
             // sprite's alpha becomes 0.5, while the tint alpha of the mesh and the particles ends
             // at 0.25, so the two results are checked apart.
             v->setOpacity(0.5f);
             EXPECT_FLOAT_EQ(SpriteColor(root, "piece").a, 0.5f);
             EXPECT_FLOAT_EQ(MaterialAt(root, "mesh")->GetColor("_TintColor").a, 0.25f);
             EXPECT_FLOAT_EQ(MaterialAt(root, "particle")->GetColor("_TintColor").a, 0.25f);
         }},
        {"Field", {"FieldViewCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 510); },
         [](GameObject* root, View*) { EXPECT_EQ(ShownChildren(root, ""), std::vector<std::string>{"LeftNormal"}); }},
        {"Jam", {"JamViewCom", "InitSpriteCom"},
         [](ViewDatabases& d) {
             // No neighbour is used, but all eight bits are given as board sides. The jam then
             // shows the same single LeftNormal piece that the Field row gets from 510 used cells.
             d.AddValue(K::AroundUsedCells, 0);
             d.AddValue(K::BoardSideDir, 510);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(ShownChildren(root, ""), (std::vector<std::string>{"sprite", "LeftNormal"}));
             EXPECT_EQ(Sprite(root, "sprite"), "jam");
         }},
        {"HiddenBoardMap", {"HiddenBoardViewCom", "HiddenBoardInitCom", "SpriteViewCom"},
         [](ViewDatabases& d) {
             // 30 is 2 + 4 + 8 + 16: the four straight neighbours are set and the four higher bits
             // are clear.
             d.AddValue(K::AroundUsedCells, 30);
             d.AddValue(K::BoardSideDir, 0);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "leftTopCorner"), "5");
             EXPECT_EQ(Sprite(root, "rightBottomCorner"), "5");
         }},
        {"Bookcase", {"BookCaseViewCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 24); },
         [](GameObject* root, View*) { EXPECT_EQ(ShownChildren(root, ""), std::vector<std::string>{"TransverseMiddle"}); }},
        {"PowerLink", {"PowerLinkViewCom", "PowerLinkLightingCom", "ParticleSystem"},
         [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 6); },
         [](GameObject* root, View*) {
             // The lighting node is a shown child of the root as well, so it is left out here and
             // its own children are checked next. 6 is 2 + 4, hence top and bottom in both lists.
             EXPECT_EQ(Without(ShownChildren(root, ""), {"lighting"}), (std::vector<std::string>{"topPipe", "bottomPipe"}));
             EXPECT_EQ(ShownChildren(root, "lighting"), (std::vector<std::string>{"top", "bottom"}));
             // A light must run its particles; being active alone would not prove that.
             EXPECT_TRUE(At(root, "lighting/top")->GetComponent<engine::ParticleSystem>()->isPlaying());
         }},
        {"IronNetwork", {"AroundViewFourCornerCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 510); },
         [](GameObject* root, View*) {
             // With all eight bits set, each corner has its own sprite, numbered clockwise from
             // the top left.
             EXPECT_EQ(Sprite(root, "leftTop"), "net_1");
             EXPECT_EQ(Sprite(root, "rightTop"), "net_2");
             EXPECT_EQ(Sprite(root, "rightBottom"), "net_3");
             EXPECT_EQ(Sprite(root, "leftBottom"), "net_4");
         }},
        {"CupBoard", {"RoofViewCom", "SetViewOrderCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 16); },
         [](GameObject* root, View* v) {
             EXPECT_TRUE(Shown(root, "roof1"));
             EXPECT_FALSE(Shown(root, "roof2"));
             EXPECT_EQ(Sprite(root, "roof1/roof1_2"), "roofRightLeft1");
             EXPECT_EQ(Sprite(root, "roof1/roof1_1"), "roofTopLeft2");
             EXPECT_TRUE(Shown(root, "topRightSide"));
             EXPECT_TRUE(Shown(root, "topLeftCorner"));
             // 16 is the right-hand value, and the side towards that used neighbour is not drawn.
             EXPECT_FALSE(Shown(root, "rightSide1"));
             // Ordered by its row: moved from row 4 to row 0 it is drawn 12 orders further in front.
             auto* roof = At(root, "roof1/roof1_2")->GetComponent<engine::Renderer>();
             // Must be read before the move, since setPosition changes it. No frame runs between
             // the move and the check, so the new order has to be in place when the call returns:
             // 4 rows at 3 orders each make the 12.
             const int32_t atRow4 = roof->sortingOrder;
             const Point top = NewViewManager::CellPoint(0, 5);
             v->setPosition(top.x, top.y);
             EXPECT_EQ(roof->sortingOrder, atRow4 + 12);
         }},
        {"TileMap", {"SetSubItemAtlasViewCom"}, [](ViewDatabases& d) { d.AddValue(K::SubItemType, 40003); },
         [](GameObject* root, View*) { EXPECT_EQ(Sprite(root, "sub"), "row"); }},
        {"CandyCane", {"CandyCaneAroundViewCom"}, [](ViewDatabases& d) { d.AddValue(K::candyCaneDir, 8); },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "cane"), "cane_twoSidesMid");
             EXPECT_EQ(Sprite(root, "decor"), "cane_mid");
             EXPECT_FLOAT_EQ(AngleZ(root, "rotate"), 90.0f);
             EXPECT_FLOAT_EQ(AngleZ(root, "bot3"), 90.0f);
         }},
        {"DogLine", {"DirSpriteLineViewCom", "DirLineViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 8); },
         [](GameObject* root, View*) {
             // The piece tells left from right, but the line only needs the axis, so 8 gives
             // dog_left on one and horizontal on the other.
             EXPECT_EQ(Sprite(root, "piece"), "dog_left");
             EXPECT_EQ(ShownChildren(root, "line"), std::vector<std::string>{"horizontal"});
         }},
        {"RoseBack", {"DirRotationViewCom", "ConveyorDirViewCom", "ConveyorDirRotationViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::Dir, 8);
             d.AddValue(K::isSmallCorner, false);
             d.AddValue(K::IsStartOrEnd, -1);
         },
         [](GameObject* root, View*) {
             // Three direction components, one check each: the root's turn, the belt's sprite and
             // the beltTurn node. The angles are local, so the 270 below does not include the
             // root's 90.
             EXPECT_FLOAT_EQ(AngleZ(root, ""), 90.0f);
             EXPECT_EQ(Sprite(root, "belt/piece"), "beltRun");
             EXPECT_FLOAT_EQ(AngleZ(root, "beltTurn"), 270.0f);
         }},
        {"HardBlanket", {"DirFourLineViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 22); },
         [](GameObject* root, View*) { EXPECT_EQ(ShownChildren(root, ""), std::vector<std::string>{"left"}); }},
        {"Icicle", {"AllDirRotationViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 19); },
         [](GameObject* root, View*) { EXPECT_FLOAT_EQ(AngleZ(root, ""), 135.0f); }},
        {"RainbowTubePipe", {"DirSpineLineViewCom", "SkeletonAnimation"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 2); },
         [](GameObject* root, View*) {
             auto* s = At(root, "pipe")->GetComponent<engine::SkeletonAnimation>();
             EXPECT_EQ(s->currentAnimation(), "pipe_top");
             // The pipe's clip has to go on looping, in contrast to the Owl row, where the level
             // clip plays once.
             EXPECT_TRUE(s->AnimationState().GetCurrent(0)->loop);
         }},
        {"ReelMap", {"DirMaterialLineViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 4); },
         [](GameObject* root, View*) {
             auto tex = MaterialAt(root, "reel")->mainTexture;
             // Guards the name read below. On failure only this row's check ends.
             ASSERT_NE(tex, nullptr);
             EXPECT_EQ(tex->name(), "reel_bottom");
         }},
        {"Cat", {"DirSpineSkinLineViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Dir, 16); },
         [](GameObject* root, View*) { EXPECT_EQ(At(root, "cat")->GetComponent<engine::SkeletonAnimation>()->skin(), "cat_right"); }},
        {"Cropper", {"CropperItemViewCom", "CropperItemColorCom", "WaterProgressCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::Color, 2);
             d.AddValue(K::ProgressCurrent, 1);
             d.AddValue(K::ProgressTotal, 4);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "body"), "cropper2");
             // The digit shows what is still missing: 4 in total less 1 done is 3.
             EXPECT_EQ(Sprite(root, "units"), "n3");
             EXPECT_FLOAT_EQ(MaterialAt(root, "waterLevel/mesh")->GetFloat("_lift"), 0.2f);
             EXPECT_TRUE(SameColor(MaterialAt(root, "water")->GetColor("_LightColor"), 180, 58, 33));
         }},
        {"MachineTool", {"MachineToolViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::Level, 2);
             d.AddValue(K::Dir, 8);
         },
         [](GameObject* root, View*) {
             engine::Transform* track = At(root, "track")->transform();
             // The track pieces are made from the data, one for each level, so their number is
             // asserted before they are fetched by index.
             ASSERT_EQ(track->childCount(), 2);
             // The pieces step 0.8 to the left, to -0.8 and then -1.6. The earlier one is a
             // straight piece, and the last one carries the end for direction 8, left.
             EXPECT_FLOAT_EQ(track->GetChild(0)->localPosition().x, -0.8f);
             EXPECT_EQ(ShownChildren(track->GetChild(0)->gameObject(), ""), std::vector<std::string>{"horizontal"});
             EXPECT_FLOAT_EQ(track->GetChild(1)->localPosition().x, -1.6f);
             EXPECT_EQ(ShownChildren(track->GetChild(1)->gameObject(), ""), std::vector<std::string>{"left"});
         }},
        {"MachineToolPiping", {"MachineToolChangeLevelViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Level, 1); },
         [](GameObject* root, View*) { EXPECT_EQ(ShownChildren(root, ""), std::vector<std::string>{"level1"}); }},
        {"Mat", {"MatViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::MatWidth, 3);
             d.AddValue(K::MatHeight, 2);
             d.AddValue(K::MatDir, 16);
             d.AddValue(K::MatX, 1.0f);
             d.AddValue(K::MatY, 2.0f);
         },
         [](GameObject* root, View*) {
             const engine::Vector2 size = At(root, "main")->GetComponent<engine::SpriteRenderer>()->size;
             // The size comes from the cells before rotation, 0.8 for each: 3 x 0.8 = 2.4 wide and
             // 2 x 0.8 = 1.6 high.
             EXPECT_FLOAT_EQ(size.x, 2.4f);
             EXPECT_FLOAT_EQ(size.y, 1.6f);
             EXPECT_FLOAT_EQ(AngleZ(root, ""), 90.0f);
             // After the quarter turn the 2.4 width lies along y, and the position is shifted by
             // it: the given y of 2 becomes -0.4.
             EXPECT_FLOAT_EQ(root->transform()->localPosition().y, 2.0f - 2.4f);
         }},
        {"Pot", {"PotViewCom"}, [](ViewDatabases&) {},
         [](GameObject* root, View*) {
             // The row adds no keys, so this has to come from the fields Play sets and from the
             // template.
             EXPECT_TRUE(Shown(root, "pot2"));
             EXPECT_TRUE(SameColor(SpriteColor(root, "pot2"), 255, 255, 255));
         }},
        {"PocketWatch", {"PocketWatchItemViewCom"}, [](ViewDatabases& d) { d.AddValue(K::NumInfo, 3); },
         [](GameObject* root, View*) { EXPECT_EQ(Sprite(root, "num"), "n3"); }},
        {"RainbowTube", {"RainbowTubeViewCom", "RainbowTubeBubbleCom", "RainbowTubeScaleCom", "RainbowTubeSplashCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::RainbowTubeColor, 3);
             d.AddValue(K::isEnd, true);
             d.AddValue(K::IsLastOne, true);
         },
         [](GameObject* root, View*) {
             EXPECT_TRUE(Shown(root, "track2"));
             EXPECT_FALSE(Shown(root, "track1"));
             // Colour 3 is 94, 255, 0 on the track and also as the start colour of the splash; the
             // ColorBottleMaker row expects the same for its lamp.
             EXPECT_TRUE(SameColor(SpriteColor(root, "track2/sprite"), 94, 255, 0));
             EXPECT_FALSE(At(root, "bubble/bubbles")->GetComponent<engine::ParticleSystem>()->isPlaying());
             EXPECT_FLOAT_EQ(At(root, "scale/point")->transform()->localScale().x, 1.2f);
             EXPECT_TRUE(SameColor(At(root, "splash/ps")->GetComponent<engine::ParticleSystem>()->main.startColor.color, 94,
                                   255, 0));
         }},
        {"RoseConveyor", {"RoseConveyorViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::RoseConveyorGroupIndex, 2);
             d.AddValue(K::RoseConveyorHideSign, true);
         },
         [](GameObject* root, View*) {
             // The stencil reference equals the group index, here 2 and in the RoseQuad row 3, so
             // a conveyor and a quad of the same group carry the same value.
             EXPECT_EQ(MaterialAt(root, "")->GetInt("_StencilRef"), 2);
             // The hide sign switches off the root itself. Its material can still be checked,
             // because the helpers start from the root pointer and do not ask whether it is
             // active.
             EXPECT_FALSE(root->activeSelf());
         }},
        {"RoseQuad", {"RoseQuadViewCom"}, [](ViewDatabases& d) { d.AddValue(K::RoseConveyorGroupIndex, 3); },
         [](GameObject* root, View*) { EXPECT_EQ(MaterialAt(root, "")->GetInt("_StencilRef"), 3); }},
        {"Lamp", {"LampViewCom", "LampDestoryEffectCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::LampColor, 4);
             d.AddValue(K::IsInit, true);
         },
         [](GameObject* root, View*) {
             EXPECT_TRUE(SameColor(SpriteColor(root, "lamp"), 255, 175, 0));
             // The destroy effect already has its colour after the first data change, before the
             // lamp is destroyed.
             EXPECT_TRUE(SameColor(At(root, "destroy")->GetComponent<engine::ParticleSystem>()->main.startColor.color, 255,
                                   175, 0));
         }},
        {"LightBox", {"LightBoxColorManagerCom", "LightBoxInitActiveCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::Color, 5);
             d.AddValue(K::IsInit, true);
             d.AddValue(K::Count, 2);
         },
         [](GameObject* root, View*) {
             EXPECT_TRUE(SameColor(SpriteColor(root, "lamp1"), 0, 221, 255));
             // Its shake nodes are made for the count.
             EXPECT_EQ(Without(ShownChildren(root, "active"), {"Shake01", "Shake02"}),
                       (std::vector<std::string>{"light0", "light1"}));
         }},
        {"WindMill", {"WindMillInitViewCom", "ColorsViewManagerCom", "ColorsViewSlotCom", "WindMillViewCom"},
         [](ViewDatabases& d) { d.AddValue(K::Colors, std::vector<ColorType>{ColorType::Color1, ColorType::Color3}); },
         [](GameObject* root, View*) {
             EXPECT_TRUE(SameColor(SpriteColor(root, "land"), 255, 255, 255));
             // The slot's colour is in the renderer's property block and not in its material, so
             // it is copied into an empty material and read there. As in the Fridge row, mark1
             // stands for the second colour of the list.
             engine::Material block;
             At(root, "slots4/mark1/border")->GetComponent<engine::Renderer>()->GetPropertyBlock(block);
             EXPECT_TRUE(SameColor(block.GetColor("_MainColor"), 188, 255, 37));
             EXPECT_FLOAT_EQ(AngleZ(root, "slots4/mark1"), 90.0f);
         }},
        {"GlassCoverMap", {"GlassCoverViewCom", "GalssCoverSweepViewCom"},
         [](ViewDatabases& d) {
             // 276 is 256 + 16 + 4. Bottom (4) and right (16) are set, top (2) and left (8) are
             // clear, and the pieces shown are those of the left top.
             d.AddValue(K::AroundUsedCells, 276);
             d.AddValue(K::Level, 4);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(Without(ShownChildren(root, ""), {"sweep"}),
                       (std::vector<std::string>{"LeftTop", "LeftTopG", "LeftTopH"}));
         }},
        {"ColorBottleMaker", {"ColorBottleMakerViewCom"}, [](ViewDatabases& d) { d.AddValue(K::LampColor, 3); },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "bottle"), "bottle3");
             EXPECT_TRUE(SameColor(SpriteColor(root, "lamp"), 94, 255, 0));
         }},
        {"CurtainMap", {"CurtainViewCom", "CurtainViewRopeCom", "TargetInfoCom", "Animation"},
         [](ViewDatabases& d) {
             d.AddValue(K::LargeItemWidth, 3);
             d.AddValue(K::LargeItemHeight, 2);
             d.AddValue(K::ItemCollectTargetId, 111);
             d.AddValue(K::ItemCollectTargetNum, 12);
         },
         [](GameObject* root, View*) {
             const engine::Vector2 size = At(root, "curtain")->GetComponent<engine::SpriteRenderer>()->size;
             // Cells of 0.8 plus 0.2 in all: 3 x 0.8 + 0.2 = 2.6 and 2 x 0.8 + 0.2 = 1.8. The
             // rope's x below is half the width without that extra, 2.4 / 2 = 1.2.
             EXPECT_FLOAT_EQ(size.x, 2.6f);
             EXPECT_FLOAT_EQ(size.y, 1.8f);
             EXPECT_FLOAT_EQ(At(root, "Rope")->transform()->localPosition().x, 1.2f);
             // The template has both a Rope and a rope node. The two paths differ only in case and
             // must not be merged.
             EXPECT_TRUE(At(root, "rope")->GetComponent<engine::Animation>()->GetState("rope2")->enabled);
             EXPECT_EQ(Sprite(root, "Rope/target/icon"), "effectTarget3");
             // The count of 12 is spread over two digit sprites, tens first.
             EXPECT_EQ(Sprite(root, "Rope/target/num1"), "n1");
             EXPECT_EQ(Sprite(root, "Rope/target/num2"), "n2");
             auto* curtain = root->GetComponent<CurtainViewCom>();
             ASSERT_NE(curtain->GetTargetSprite(), nullptr);
             EXPECT_EQ(curtain->GetTargetSprite()->name(), "effectTarget3");
         }},
        {"Cage", {"InitActiveCom"}, [](ViewDatabases& d) { d.AddValue(K::Count, 3); },
         [](GameObject* root, View*) {
             // Comes first because the third child is fetched by index below.
             ASSERT_EQ(root->transform()->childCount(), 3);
             EXPECT_EQ(ShownChildren(root, "").size(), 3u);
             EXPECT_FLOAT_EQ(root->transform()->GetChild(2)->localPosition().x, 0.4f);
         }},
        {"Toy", {"DiamondItemViewCom"}, [](ViewDatabases& d) { d.AddValue(K::SubItemType, 40004); },
         [](GameObject* root, View*) { EXPECT_EQ(Sprite(root, "inside"), "bomb"); }},
        {"Owl", {"LevelSpineAniCom"}, [](ViewDatabases& d) { d.AddValue(K::Level, 2); },
         [](GameObject* root, View*) {
             auto* s = At(root, "owl")->GetComponent<engine::SkeletonAnimation>();
             EXPECT_EQ(s->currentAnimation(), "level2");
             EXPECT_FALSE(s->AnimationState().GetCurrent(0)->loop);
         }},
        {"Nymphaea", {"SetChildOrderCom"}, [](ViewDatabases&) {},
         [](GameObject* root, View*) {
             // Re-based on the flower (100) plus 1, keeping their spacing.
             EXPECT_EQ(At(root, "leaf1")->GetComponent<engine::Renderer>()->sortingOrder, 101);
             EXPECT_EQ(At(root, "leaf2")->GetComponent<engine::Renderer>()->sortingOrder, 103);
         }},
        {"DistributionBox", {"DistributionBoxViewCom", "Eff_SuperpinwheelSuperCom"}, [](ViewDatabases&) {},
         [](GameObject* root, View*) {
             // The same half turn has to arrive in two places, the arrow's transform and a
             // material value.
             EXPECT_FLOAT_EQ(AngleZ(root, "arrow"), 180.0f);
             EXPECT_FLOAT_EQ(MaterialAt(root, "Ani/DistributionBox03")->GetFloat("_Angle"), 180.0f);
             EXPECT_TRUE(Shown(root, "superPinwheel/Ani/dis"));
             EXPECT_TRUE(Shown(root, "superPinwheel/Ani/Eff_Superpinwheel_out/Distort"));
         }},
        {"ColorPalette", {"PaletteSplashCom"}, [](ViewDatabases& d) { d.AddValue(K::Color, 3); },
         [](GameObject* root, View*) {
             // The paint has colours of its own: 3 is 55, 233, 25 here but 94, 255, 0 on the tube
             // and the lamp.
             EXPECT_TRUE(SameColor(MaterialAt(root, "paint")->GetColor("_Color"), 55, 233, 25));
             EXPECT_TRUE(SameColor(MaterialAt(root, "rim")->GetColor("_RimColor"), 55, 233, 25));
         }},
        {"PaintTube", {"PaletteSpatterViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Color, 6); },
         [](GameObject* root, View*) { EXPECT_TRUE(SameColor(MaterialAt(root, "paint")->GetColor("_Color"), 240, 49, 53)); }},
        {"ColorBox", {"ColorBoxViewCom"}, [](ViewDatabases& d) { d.AddValue(K::Color, 1); },
         [](GameObject* root, View*) {
             // The template's own binding shows the level of the chosen colour.
             root->GetComponent<ColorBoxViewCom>()->setLevel(2);
             // The name joins both inputs: colour 1 from the data gives Purple, the level set
             // above gives the 2.
             EXPECT_EQ(Sprite(root, "box"), "boxPurple2");
         }},
        {"ColorBottle", {"ChangeColorMapItemCom"}, [](ViewDatabases& d) { d.AddValue(K::Color, 3); },
         [](GameObject* root, View*) { EXPECT_EQ(Sprite(root, "bottle"), "bottle3"); }},
        {"NormalMap", {"SoilViewCom", "WaterItemViewCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 0); },
         [](GameObject* root, View*) {
             const std::vector<std::string> inside = {"InsideLeftTopCorner", "InsideRightTopCorner",
                                                      "InsideLeftBottomCorner", "InsideRightBottomCorner"};
             // Soil and water pick their pieces from the same mask and must agree. The water node
             // is a child among the soil pieces, so it is dropped here and looked into separately,
             // without its wave. Sorting makes the comparison independent of sibling order.
             std::vector<std::string> soil = Without(ShownChildren(root, ""), {"water"});
             std::sort(soil.begin(), soil.end());
             std::vector<std::string> want = inside;
             std::sort(want.begin(), want.end());
             EXPECT_EQ(soil, want);
             std::vector<std::string> water = Without(ShownChildren(root, "water"), {"wave"});
             std::sort(water.begin(), water.end());
             EXPECT_EQ(water, want);
             EXPECT_EQ(At(root, "water/InsideLeftTopCorner")->GetComponent<engine::SpriteRenderer>()->maskInteraction,
                       engine::SpriteMaskInteraction::None);
         }},
        {"BombBox", {"BombBoxViewViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::TargetRow, 4);
             d.AddValue(K::TargetCol, 1);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "h1"), "bomb");
             EXPECT_EQ(Sprite(root, "v1"), "bomb");
             EXPECT_EQ(Sprite(root, "h2"), "row");
         }},
        {"Fridge", {"ColorsViewManagerCom", "ColorsViewSlotCom", "FridgeItemViewCom"},
         [](ViewDatabases& d) { d.AddValue(K::Colors, std::vector<ColorType>{ColorType::Color2, ColorType::Color5}); },
         [](GameObject* root, View*) {
             // Two colours select the slots2 group and hide the others; the marks then take the
             // colours in list order.
             EXPECT_EQ(ShownChildren(root, ""), std::vector<std::string>{"slots2"});
             EXPECT_EQ(Sprite(root, "slots2/mark0"), "colour2");
             EXPECT_EQ(Sprite(root, "slots2/mark1"), "colour5");
         }},
        {"Buttons", {"BombWallViewCom"}, [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 34); },
         [](GameObject* root, View*) {
             // 34 is 32 + 2. The bottom bit (4) is clear, and both lower inside corners are drawn.
             EXPECT_EQ(ShownChildren(root, ""),
                       (std::vector<std::string>{"RightTopHalf", "InsideLeftBottomCorner", "InsideRightBottomCorner"}));
         }},
        {"IronChain", {"IronChainViewCom", "SpriteViewCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::Level, 1);
             d.AddValue(K::Dir, 5);
         },
         [](GameObject* root, View*) {
             EXPECT_EQ(Sprite(root, "HardChain_Row"), "chainRow");
             EXPECT_EQ(Sprite(root, "HardChain_Col"), "");
             EXPECT_EQ(Sprite(root, "HardChain_Right"), "chainRight");
             EXPECT_EQ(Sprite(root, "HardChain_Left"), "");
         }},
        {"FireworkRocket", {"AnimationCurveCom"},
         [](ViewDatabases& d) {
             d.AddValue(K::TargetRow, 1);
             d.AddValue(K::TargetCol, 5);
         },
         [](GameObject*, View* v) {
             // The rocket leaves its cell and flies its curve to the target cell.
             EXPECT_FALSE(v->canSetRowCol);
             const Point target = NewViewManager::CellPoint(1, 5);
             // The flight goes from row 4 to row 1 in column 5 and has to be over within the
             // frames Play runs. The small tolerance allows for float error along the curve.
             EXPECT_NEAR(v->x(), target.x, 0.01f);
             EXPECT_NEAR(v->y(), target.y, 0.01f);
         }},
    };
}

// Plays the rows one after the other in one fixture, so earlier items stay around while later ones
// are checked. The second half then turns the question round: it gathers the kinds the templates
// list and demands a row for each, so a new kind in a sample template needs a row above.
TEST_F(SampleItemViews, EveryTemplateShowsItsItemsData) {
    std::set<std::string> covered;
    for (const Outcome& o : Outcomes()) {
        // Adds the item's name to failures raised inside the check, whose own lines do not say
        // which row they belong to.
        SCOPED_TRACE(o.item);
        const ItemType type = ItemNamed(o.item);
        ASSERT_NE(type, ItemType::None);
        // Asserts here end the whole test, unlike those inside a row's check.
        ASSERT_EQ(views.viewNames.count(type), 1u) << "no sample template for " << o.item;
        GameObject* root = Play(type, o.data);
        ASSERT_NE(root, nullptr);
        o.check(root, view);
        // Taken from the row's own list, even if an EXPECT in its check has failed. A kind should
        // be named there only when the check would notice its absence.
        covered.insert(o.kinds.begin(), o.kinds.end());
    }
    // Every kind a sample template lists is seen at work by one of the rows.
    std::set<std::string> listed;
    // A std::function, because the lambda has to call itself for the children. Nodes without
    // components or children count as having empty lists.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        for (const auto& c : node.value("components", nlohmann::json::array())) listed.insert(c.get<std::string>());
        for (const auto& c : node.value("children", nlohmann::json::array())) walk(c);
    };
    // (The goals' target objects are seen at work in their flights, target_flights_test.cpp.)
    for (const auto& [type, name] : views.viewNames) walk(views.templates.at(ItemViewTemplates::TemplatePath(type)));
    // An EXPECT for each kind, so one run reports all that are missing.
    for (const std::string& kind : listed) EXPECT_EQ(covered.count(kind), 1u) << kind << " is seen by no row";
    // Errors gathered over all rows count too, even where what was shown came out right.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The hidden board's borders: every border name a mask can give is among the
// template's sprites, so no open or closed side is left undrawn.
TEST_F(SampleItemViews, TheHiddenBoardDrawsEveryBorderItsMasksName) {
    // Seven masks of used cells times four of board sides make 28 boards. The masks include none
    // (0), top and bottom (6), left and right (24), the four straight sides (30) and all eight
    // bits (510).
    for (int32_t open : {0, 2, 6, 24, 30, 42, 510}) {
        for (int32_t off : {0, 4, 16, 256}) {
            // The lambda captures the loop values by reference, which is fine because Play calls
            // it before it returns.
            GameObject* root = Play(ItemType::HiddenBoardMap, [&](ViewDatabases& d) {
                d.AddValue(K::AroundUsedCells, open);
                d.AddValue(K::BoardSideDir, off);
            });
            ASSERT_NE(root, nullptr);
            // The expected names come from the view component's own function. What is tested is
            // thus not the choice of border but that the chosen name ends up as a sprite on its
            // node.
            const HiddenBoardBorderNames names = HiddenBoardViewCom::BorderNames(open, off);
            // The array holds string views next to node paths, so names must stay in scope for as
            // long as the array is used.
            const std::pair<std::string_view, const char*> borders[] = {
                {names.leftTop, "leftTopCorner"}, {names.rightTop, "rightTopCorner"},
                {names.rightBottom, "rightBottomCorner"}, {names.leftBottom, "leftBottomCorner"},
                {names.left, "left"}, {names.left1, "left1"}, {names.top, "top"}, {names.top1, "top1"},
                {names.right, "right"}, {names.right1, "right1"}, {names.bottom, "bottom"}, {names.bottom1, "bottom1"}};
            for (const auto& [name, node] : borders)
                EXPECT_EQ(Sprite(root, node), std::string(name)) << "open " << open << " off " << off << " " << node;
        }
    }
}

}  // namespace item_view_outcomes_test
}  // namespace
}  // namespace Core
