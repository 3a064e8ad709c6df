/*
 * Plays taps on small hand-built buildings and checks the outline state, the hierarchy and the
 * order of show and hide events. The fixture records both event ids in one list, so a single
 * comparison covers which events came and in what sequence. The cases cover repeat taps, switching
 * buildings, skipped effect meshes and a building with no renderer.
 */
#include "ui/effects/building_out_line.h"

#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "ui/effects/testing/home_world_fixture.h"

namespace {
namespace building_out_line_test {

using engine::GameObject;

class OutlineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* bus = Core::Event::EventManager::Instance();
        ids = {bus->RegisterObserver(12700, [this](Core::Event::GameEvent&) { events.push_back(12700); }),
               bus->RegisterObserver(12701, [this](Core::Event::GameEvent&) { events.push_back(12701); })};
        outline.Init({"FurnitureScale", 0.3f});
    }
    void TearDown() override {
        // The observers capture this fixture, so they must be removed before it goes away.
        for (uint32_t id : ids) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
        EngineTest::TearDown();
    }
    // A building with children of the given renderer kinds ("mesh", "sprite", "none"), named as given.
    std::unique_ptr<effects_testing::PlacedObject> Building(const char* name,
                                                           std::vector<std::pair<std::string, std::string>> kids,
                                                           uint64_t id = 1200000000ull) {
        GameObject* b = GameObject::Create(name);
        for (auto& [kidName, kind] : kids) {
            GameObject* k = GameObject::Create(kidName);
            k->transform()->SetParent(b->transform(), false);
            if (kind == "mesh") k->AddComponent<engine::MeshRenderer>();
            if (kind == "sprite") k->AddComponent<engine::SpriteRenderer>();
        }
        // The placed object wraps the finished hierarchy, so Reload sees the children in the order
        // given.
        auto o = std::make_unique<effects_testing::PlacedObject>(id, home::int4{0, 0, 1, 1}, engine::Vector3{});
        o->On(b);
        return o;
    }
    static int Children(const home::InstanceObject& o) { return o.Instance()->transform()->childCount(); }
    BuildingOutLine outline;
    std::vector<uint32_t> ids;
    std::vector<int> events;
};

TEST_F(OutlineTest, TapTwiceShowsThenRemovesAndAnotherBuildingRestoresTheFirst) {
    auto a = Building("A", {{"body", "mesh"}, {"roof", "sprite"}});
    auto b = Building("B", {{"sign", "sprite"}});
    outline.Reload(*a);
    EXPECT_TRUE(outline.Active());
    EXPECT_TRUE(outline._isMesh);  // a mesh before a sprite wins
    ASSERT_NE(outline._aniRoot.get(), nullptr);
    EXPECT_EQ(outline._aniRoot.get()->transform()->childCount(), 3);  // body, roof and the clone
    engine::Material* m = outline._cloneSprite.get()->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_EQ(m->shader->name, "Custom/BlinkOutLine");
    EXPECT_EQ(m->renderQueue, 5000);
    outline.Reload(*a);
    EXPECT_FALSE(outline.Active());
    // Two children again means that AniRoot and the clone are both gone.
    EXPECT_EQ(Children(*a), 2);
    EXPECT_EQ(events, (std::vector<int>{12700, 12701}));

    // The second tap cleared the remembered building, so this one selects A afresh.
    outline.Reload(*a);
    // Moving to B first disposes of A's outline, which adds 12701 before B's own 12700.
    outline.Reload(*b);
    EXPECT_EQ(Children(*a), 2);
    EXPECT_TRUE(outline._isSprite);
    EXPECT_EQ(outline._mat, outline._spriteMat);
    EXPECT_EQ(events, (std::vector<int>{12700, 12701, 12700, 12701, 12700}));
}

TEST_F(OutlineTest, EffectMeshesFallThroughToASpriteAndOneIdRaisesNoProsperity) {
    // The object id holds the config id times 100000000 plus 5, which unpacks to 1400001010, the
    // id for which no show event is sent.
    auto a = Building("A", {{"eff_glow", "mesh"}, {"roof", "sprite"}}, 1400001010ull * 100000000ull + 5);
    outline.Reload(*a);
    EXPECT_TRUE(outline._isSprite);
    auto* clone = outline._cloneSprite.get()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(clone->sharedMaterial()->shader, outline._spriteMat->shader);
    // The start time was written to the clone's own material instance, not to the shared one.
    EXPECT_FALSE(outline._spriteMat->HasProperty("_StartTime"));
    EXPECT_TRUE(events.empty());
    outline.Dispose(false);
    // The excluded id silences only the show event; removing an active outline still sends the
    // hide event.
    EXPECT_EQ(events, (std::vector<int>{12701}));
    // With nothing active any more, a repeated Dispose sends nothing.
    outline.Dispose(false);
    EXPECT_EQ(events, (std::vector<int>{12701}));
}

TEST_F(OutlineTest, ABuildingWithoutRendererGetsItsChildrenBack) {
    // Children of kind "none" carry no renderer, so there is nothing to clone, yet they are still
    // moved under AniRoot.
    auto a = Building("A", {{"anchor", "none"}, {"base", "none"}});
    outline.Reload(*a);
    EXPECT_FALSE(outline.Active());
    // The show event does not depend on an outline having been made.
    EXPECT_EQ(events, (std::vector<int>{12700}));
    outline.Dispose(false);
    EXPECT_EQ(Children(*a), 2);
    EXPECT_EQ(a->Instance()->transform()->Find("AniRoot"), nullptr);
    // The hide event is tied to an active outline, so the list is unchanged although the children
    // were restored.
    EXPECT_EQ(events, (std::vector<int>{12700}));
}

}  // namespace building_out_line_test
}  // namespace
