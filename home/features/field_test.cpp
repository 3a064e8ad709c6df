/*
 * Tests a farm field's crop, selection, red blink and harvest through the production adapter, with
 * a recording host in place of the game. A planting record goes into the host first, then the
 * instance object is streamed in, which binds a field to it, and loaded with the GameObject that
 * carries the plant sprite. Time enters twice: host.now is the server clock that the record is
 * compared with, and the Tick arguments then count the seconds down. The last test drives many
 * fields through the manager's own Tick instead of stepping one field by itself.
 */
#include "home/features/field.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "engine/object_tree.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/edit/iso_kinds.h"
#include "home/edit/iso_object_parent_synchronizer.h"
#include "home/features/feature_kinds.h"
#include "home/features/func_data_adapter_base.h"
#include "home/render/instance_object.h"
#include "home/render/render_kinds.h"
#include "home/world_data/utility.h"
#include "home/features/testing/recording_feature_host.h"

namespace home {
namespace {
namespace field_test {

using testing::EventRecorder;
using testing::RecordingFeatureHost;
using testing::TestInstanceObject;

// A field template: a farmland mesh and a "FarmPlant" with its sprite renderer.
engine::GameObject* MakeFieldObject() {
    // Find looks the children up by name later on, so "Farmland" and "FarmPlant" must keep these
    // exact spellings. The returned root is owned by the caller, who has to destroy it.
    engine::GameObject* root = engine::GameObject::Create("Field");
    root->AddComponent<engine::MeshRenderer>();
    engine::GameObject* land = engine::GameObject::Create("Farmland");
    land->transform()->SetParent(root->transform());
    land->AddComponent<engine::MeshRenderer>();
    engine::GameObject* plant = engine::GameObject::Create("FarmPlant");
    plant->transform()->SetParent(root->transform());
    plant->AddComponent<engine::SpriteRenderer>();
    return root;
}

// Holds one field object and its template for a test. Tests may replace go before Bind, since Bind
// loads whatever go points to at that moment and TearDown destroys it.
class Fields : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = MakeFieldObject();
    }
    void TearDown() override {
        // The adapter lets go of its managers first, while the instance object and its GameObject
        // still exist. The GameObject goes last, before the engine fixture itself is torn down.
        production.Destroy();
        field.Unload();
        engine::Object::DestroyImmediate(go);
        EngineTest::TearDown();
    }
    // Binds field 3 with a crop planted `planted` seconds ago, then loads it.
    Field& Bind(int32_t plantId, int64_t plantedAgo) {
        // The record is the plant id, the planting time and the ripening time. With a plantingTime
        // of 100, Bind(11, 0) leaves 100 seconds to go, and Bind(11, 100) puts the ripening time
        // at host.now, so nothing is left.
        host.fields.fields[3] = {plantId, static_cast<int32_t>(host.now - plantedAgo),
                                 static_cast<int32_t>(host.now - plantedAgo + host.config.plantingTime)};
        field.StreamIn(production);
        field.Load(go);
        return *production.FieldManager()->GetBuildByFuncId(3);
    }
    RecordingFeatureHost host;
    ProductionManagerFuncDataAdapter production;
    // Function type 4 (Production), kind 1 (Field), function id 3. The id is why the record sits
    // under fields[3] and the building is fetched with GetBuildByFuncId(3).
    TestInstanceObject field{{4, 1, 3}, 0, {2, 2, 6, 6}};
    engine::GameObject* go = nullptr;
};

TEST_F(Fields, ACropsStateFollowsTheSecondsLeft) {
    Field& f = Bind(11, 0);
    struct Step {
        int32_t seconds;
        PlantState state;
    };
    // 100 s crop: Seed above 50 s left, Growing from 50 to 1, Ripe at 0.
    const std::vector<Step> steps = {{1, PlantState::Seed}, {49, PlantState::Seed}, {50, PlantState::Growing},
                                     {99, PlantState::Growing}, {100, PlantState::Ripe}};
    // Carries over from step to step, so the seconds in the table are totals since planting: the
    // step at 49 adds 48 ticks to the one already counted, and the step at 50 adds a single tick.
    int32_t counted = 0;
    for (const Step& s : steps) {
        while (counted < s.seconds) {
            f.Tick(1, 1);
            ++counted;
        }
        SCOPED_TRACE(s.seconds);
        EXPECT_EQ(f.Plant()->State(), s.state);
        EXPECT_EQ(f.Plant()->GetRemainingSecond(), 100 - s.seconds);
    }
    // The ripe sprite shows and counting stops.
    f.Tick(1, 1);
    // This was the 101st tick of a 100 s crop: the seconds stay at 0 and do not go negative.
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 0);
    EXPECT_EQ(go->transform()->Find("FarmPlant")->gameObject()->GetComponent<engine::SpriteRenderer>()->spriteName(),
              "crop11_3");
    EXPECT_TRUE(f.IsCanHarvest());
    // The first harvest takes the crop, so the second finds nothing ripe and the field can be
    // planted again.
    EXPECT_TRUE(f.TryHarvest());
    EXPECT_FALSE(f.TryHarvest());
    EXPECT_TRUE(f.IsCanPlanting());
}

// The sample home's field template, loaded strictly, carries the ground and
// the crop's sprite, which the field finds and shows.
TEST_F(Fields, TheSampleFieldTemplateShowsTheCrop) {
    // The component kinds are registered before the tree is checked and built, because the
    // template names its components by kind.
    RegisterIsoComponentKinds();
    RegisterRenderComponentKinds();
    RegisterFeatureComponentKinds();
    // Without the variable the path starts at ".", so the test then has to run from the source
    // root.
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/" + InstanceObject::DisplayTemplatesFile, text));
    const nlohmann::json all = nlohmann::json::parse(text);
    ObjectUnpackData id;
    id.typeId = 1;
    id.objectTypeId = 4000;
    id.objectAssetId = 1010;
    const std::string path = InstanceObject::GetObjectPath(Utility::PackObjectId(id));
    nlohmann::json tree;
    // With no matching path the tree stays a null json value, and the is_object assertion below
    // stops the test and prints the path it looked for.
    for (const auto& t : all["templates"])
        if (t["path"] == path) tree = t["tree"];
    ASSERT_TRUE(tree.is_object()) << path;
    engine::CheckObjectTree(tree, path);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors, path);
    // errors[0] is evaluated only when the assertion fails, which is when the list has an entry,
    // so the empty list is not indexed.
    ASSERT_TRUE(errors.empty()) << errors[0];
    // The hand-made object from SetUp is destroyed before go is pointed at the built one. From
    // here Bind loads the template's object and TearDown destroys it.
    engine::Object::DestroyImmediate(go);
    go = engine::BuildObjectTree(tree, nullptr, path);
    engine::Transform* plant = go->transform()->Find("FarmPlant");
    ASSERT_NE(plant, nullptr);
    EXPECT_NE(go->transform()->Find("Farmland"), nullptr);
    EXPECT_NE(plant->gameObject()->GetComponent<IsoObjectParentSynchronizer>(), nullptr);
    Field& f = Bind(11, 100);  // ripe
    f.Tick(1, 1);
    EXPECT_EQ(plant->gameObject()->GetComponent<engine::SpriteRenderer>()->spriteName(), "crop11_3");
    EXPECT_TRUE(f.IsCanHarvest());
}

// One Tick counts at most one second and keeps the rest. 2.5 s gives 99 with 1.5 s kept, the first
// empty tick takes another second and leaves 0.5 s, and the second empty tick has too little left
// to count.
TEST_F(Fields, ALongFrameCountsOneSecond) {
    Field& f = Bind(11, 0);
    f.Tick(2.5f, 2.5f);
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 99);
    f.Tick(0, 0);  // the remainder, one second per later frame
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 98);
    f.Tick(0, 0);
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 98);
}

// With no valid server time yet the crop shows nothing, then reads its times.
TEST_F(Fields, ACropWaitsForAValidServerTime) {
    // The real time is saved because host.now becomes 0, the value that stands for no valid time
    // here. The record is written by hand, since Bind would compute its times from that 0.
    const int64_t now = host.now;
    host.now = 0;
    host.fields.fields[3] = {11, static_cast<int32_t>(now - 10), static_cast<int32_t>(now + 90)};
    field.StreamIn(production);
    field.Load(go);
    Field& f = *production.FieldManager()->GetBuildByFuncId(3);
    f.Tick(1, 1);
    f.RefreshPlant();
    EXPECT_EQ(f.Plant()->State(), PlantState::None);
    EXPECT_FALSE(f.Plant()->TimesRead());
    EXPECT_FALSE(f.IsCanHarvest());
    host.now = now;
    // The tick has no length, so this is purely the late reading of the times: 90 seconds remain,
    // not 89, which shows that the second ticked while waiting was not charged to the crop.
    f.Tick(0, 0);
    EXPECT_EQ(f.Plant()->GetRemainingSecond(), 90);
    EXPECT_EQ(f.Plant()->State(), PlantState::Seed);
}

TEST_F(Fields, SelectionFollowsTheScriptsSelectedField) {
    Field& f = Bind(0, 0);
    EventRecorder events({FeatureEvent::SelectFarmField});
    production.OnClick(field);
    production.OnClick(field);  // already selected: nothing
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_EQ(host.fields.selected, 3);
    EXPECT_EQ(f.Mat()->GetFloat("_BlinkIntensity"), Field::blinkIntensity);
    // Stands for a script choosing another field. The field is not told; it notices on its next
    // Tick that the selected id is no longer its own, 3, and ends its blink.
    host.fields.selected = 8;
    f.Tick(0.1f, 0.1f);
    EXPECT_FALSE(f.IsSelect());
    EXPECT_EQ(f.Mat()->GetFloat("_BlinkIntensity"), 0);
    production.OnClick(field);
    EXPECT_EQ(events.events.size(), 2u);
    EXPECT_TRUE(f.IsCanPlanting());  // plant id 0: no crop
    EXPECT_TRUE(f.CheckRecyclable());
}

TEST_F(Fields, ARedBlinkIsNeitherRestartedNorExtended) {
    Field& f = Bind(0, 0);
    f.PlayRedBlink();
    f.Tick(0.2f, 0.2f);
    f.PlayRedBlink();
    // The blink lasts 0.3 s, so 0.1 s is left after the 0.2 s tick. A restart by the second
    // PlayRedBlink would read 0.3 here.
    EXPECT_NEAR(f.PlayRedBlinkTime(), 0.1f, 1e-5);
    EXPECT_EQ(f.Mat()->GetColor("_Color").r, 1);
    EXPECT_FLOAT_EQ(f.Mat()->GetColor("_Color").g, 0);
    // 0.11 s runs past the 0.1 s left. The time then becomes -1, the mark for no red blink, and
    // the colour and intensity go back to normal.
    f.Tick(0.11f, 0.11f);
    EXPECT_EQ(f.PlayRedBlinkTime(), -1);
    EXPECT_EQ(f.Mat()->GetFloat("_BlinkIntensity"), 0);
    EXPECT_FLOAT_EQ(f.Mat()->GetColor("_Color").g, 1);
}

// A field that is bound but has no GameObject loaded refuses all four questions, even though its
// record names a crop whose ripening time has long passed.
TEST_F(Fields, AFieldNotLoadedAnswersFalse) {
    host.fields.fields[3] = {11, 0, 0};
    field.StreamIn(production);
    Field& f = *production.FieldManager()->GetBuildByFuncId(3);
    EXPECT_FALSE(f.IsCanPlanting());
    EXPECT_FALSE(f.IsCanHarvest());
    EXPECT_FALSE(f.TryHarvest());
    EXPECT_FALSE(f.CheckRecyclable());
    field.Load(go);
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(production.FieldManager()->GetAllCanAccelerateField().size(), 0u);  // no state before its first refresh
}

// The manager steps every bound field's crop from its own array: a field
// bound or unbound between frames leaves the others' counting where it was.
TEST_F(Fields, TheManagersFrameKeepsEachCropAcrossRebinds) {
    struct Plot {
        int32_t id;
        int64_t plantedAgo;
        // Held by pointer so that the object keeps its address when plots grows and moves its
        // elements; a bound building refers back to its object.
        std::unique_ptr<TestInstanceObject> object;
        engine::GameObject* go;
    };
    std::vector<Plot> plots;
    auto bind = [&](int32_t id, int64_t ago) {
        host.fields.fields[id] = {11, static_cast<int32_t>(host.now - ago),
                                  static_cast<int32_t>(host.now - ago + host.config.plantingTime)};
        plots.push_back({id, ago, std::make_unique<TestInstanceObject>(FuncUnpackData{4, 1, id}), MakeFieldObject()});
        plots.back().object->StreamIn(production);
        plots.back().object->Load(plots.back().go);
    };
    FieldManager& manager = *production.FieldManager();
    auto remaining = [&](int32_t id) { return manager.GetBuildByFuncId(id)->Plant()->GetRemainingSecond(); };
    for (int32_t id = 5; id < 25; ++id) bind(id, id);  // more than the array first holds
    manager.Tick(1, 1);
    // Each field was planted as many seconds ago as its id, so field 5 had 95 seconds left and
    // shows 94 after one tick. The distinct values expose a crop that gets mixed up with a
    // neighbour's.
    for (int32_t id = 5; id < 25; ++id) EXPECT_EQ(remaining(id), 100 - id - 1) << id;
    plots[3].object->StreamOut();  // field 8 goes, the later ones move down
    manager.Tick(1, 1);
    bind(40, 40);
    manager.Tick(1, 1);
    manager.GetBuildByFuncId(6)->PlayRedBlink();
    manager.Tick(0.1f, 0.1f);
    for (int32_t id = 5; id < 25; ++id) {
        if (id == 8) continue;
        // Three whole seconds have been ticked since binding; the extra 0.1 s frame is too short
        // to count. Field 24, the last, has 73 seconds left, still above the 50 where Growing
        // starts.
        EXPECT_EQ(remaining(id), 100 - id - 3) << id;
        EXPECT_EQ(manager.GetBuildByFuncId(id)->Plant()->State(),
                  100 - id - 3 > 50 ? PlantState::Seed : PlantState::Growing) << id;
    }
    // Field 40 joined with 60 seconds left and has seen one full tick, unlike the three of the
    // older fields.
    EXPECT_EQ(remaining(40), 59);
    EXPECT_NEAR(manager.GetBuildByFuncId(6)->PlayRedBlinkTime(), Field::kRedBlinkSeconds - 0.1f, 1e-5);
    // Stepping a field on its own reads the same state the manager steps.
    manager.GetBuildByFuncId(40)->Tick(1, 1);
    EXPECT_EQ(remaining(40), 58);
    // As in TearDown, the managers go before the objects. TearDown's own call to Destroy then
    // finds no managers left.
    production.Destroy();
    for (auto& p : plots) {
        p.object->Unload();
        engine::Object::DestroyImmediate(p.go);
    }
}

}  // namespace field_test
}  // namespace
}  // namespace home
