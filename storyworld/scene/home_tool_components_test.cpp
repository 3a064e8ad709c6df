/*
 * Checks the local id hash and the home tool components against an engine that is stepped by hand.
 * The ratio cases call SetFitPos directly, while the start and mirror checks go through RunFrame,
 * because Start and Update are protected and left to the engine to call. Each ratio case gets a
 * new object, so one position cannot leak into the next.
 */
#include "storyworld/scene/home_tool_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "storyworld/scene/guid_hash.h"

namespace storyworld {
namespace {

TEST(GuidHash, TextsHashToTheStoredIds) {
    // These pin exact values: a change to the hash or to the signed cast would stop stored ids
    // from matching.
    EXPECT_EQ(GuidHash::StringToHashValue("abc"), -7162578946536683224LL);
    EXPECT_EQ(GuidHash::StringToHashValue(""), -8922056937174674305LL);
    EXPECT_EQ(GuidHash::StringToHashValue("abcdefg"), 1602504761989783184LL);
    std::set<int64_t> ids;
    for (int i = 0; i < 64; ++i) ids.insert(GuidHash::GetNewLocalId());
    // A set of full size shows that the 64 draws held no repeat.
    EXPECT_EQ(ids.size(), 64u);
    EXPECT_EQ(ids.count(0), 0u);
}

class ToolComponentTest : public engine::testing::EngineTest {};

TEST_F(ToolComponentTest, PositionFollowsTheAspectRatio) {
    const engine::Vector3 start(9, 9, 9), p43(1, 0, 0), p169(0, 2, 0), p219(0, 0, 4), def(5, 5, 5);
    // Together the rows reach every branch of SetFitPos; 1.35 is just outside the 4:3 band, about
    // 0.0167 away, and 1.5 with a zero default must leave the object at start.
    struct Case {
        float ratio;
        bool zeroDefault;
        engine::Vector3 expected;
    } cases[] = {
        {1.3333f, false, p43},
        {1.34f, false, p43},  // within 0.01 of 4:3
        {1.35f, false, def},
        {1.5f, true, start},
        {16.0f / 9.0f, false, p169},
        {2.0277777f, false, {0, 1, 2}},
        {2.3f, false, p219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        auto* go = engine::GameObject::Create("fit");
        // A start position that no branch sets makes an untouched transform visible.
        go->transform()->SetPosition(start);
        auto* fit = go->AddComponent<ObjectPositionFitComponent>();
        fit->pos4_3 = p43;
        fit->pos16_9 = p169;
        fit->pos21_9 = p219;
        fit->pos_default = c.zeroDefault ? engine::Vector3() : def;
        fit->SetFitPos(c.ratio);
        const engine::Vector3 at = go->transform()->position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
    // At start it reads the screen.
    engine::Screen::SetResolution(2484, 1080);  // 2.3
    auto* go = engine::GameObject::Create("fit");
    auto* fit = go->AddComponent<ObjectPositionFitComponent>();
    fit->pos21_9 = p219;
    // The first frame runs Start, which reads 2484 / 1080 = 2.3, past 21:9.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 4);
}

TEST_F(ToolComponentTest, GuidsAndSortingMirrorsAndKinds) {
    auto* go = engine::GameObject::Create("tool");
    auto* id = go->AddComponent<ToolGuidComponent>();
    // An id that is already set survives CreateGuid; only 0 is replaced.
    id->setGuid(42);
    id->CreateGuid();
    EXPECT_EQ(id->GetGuid(), 42);
    id->setGuid(0);
    id->CreateGuid();
    EXPECT_NE(id->GetGuid(), 0);

    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sortingOrder = 12;
    r->sortingLayerName = "Front";
    auto* mirror = go->AddComponent<RendererSortingGroup>();
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(mirror->sortingGroup, 12);
    EXPECT_EQ(mirror->sortingLayerName, "Front");
    // The new value can arrive only through Update, since Start has already run.
    r->sortingOrder = 13;
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(mirror->sortingGroup, 13);

    // The second call must neither throw nor drop a kind.
    RegisterHomeToolComponentKinds();
    RegisterHomeToolComponentKinds();
    for (const char* kind : {"ToolGuidComponent", "ObjectPositionFitComponent", "RendererSortingGroup",
                             "NotFurnitureResComponent", "ForcedRetentionSceneObject"})
        EXPECT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
}

}  // namespace
}  // namespace storyworld
