// Furniture ids, the control post, section paths and the set-up generators
// over an in-memory area table and a real task fid generator.

#include "storyworld/scene/isometric_scene_utility.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "storyworld/scene/id_generator.h"
#include "storyworld/task_areas/task_fid_generator.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {
namespace scene_utility_test {

using U = IsometricSceneUtility;

TEST(SceneIds, CreateAndParse) {
    const int64_t f = U::CreateFid(2, 3, 1, 5, 1, 0);
    // Reads as 1, world 02, area 03, type 1, node 005, style 001, state 00.
    EXPECT_EQ(f, 10203100500100LL);
    const FidStruct s = U::ParseFidToStruct(f);
    EXPECT_EQ((std::array{s.WorldId, s.AreaId, s.Type, s.FNodeId, s.FValueId}), (std::array{2, 3, 1, 5, 100}));
    // The largest thirteen-digit number, zero and a negated id: none is an id, so each parses to
    // zeros and its value to -1, which no real id can give.
    for (int64_t bad : {9999999999999LL, 0LL, -10203100500100LL}) {
        const FidStruct z = U::ParseFidToStruct(bad);
        EXPECT_EQ((std::array{z.WorldId, z.AreaId, z.Type, z.FNodeId, z.FValueId}), (std::array{0, 0, 0, 0, 0})) << bad;
        EXPECT_EQ(U::ParseFidToValue(bad), -1) << bad;
    }
    // Style 1 and state 23 read as one value: 1 * 100 + 23.
    EXPECT_EQ(U::ParseFidToValue(10203100500123LL), 123);
    EXPECT_EQ(U::WorldAreaId(2, 3), 10203);
    EXPECT_EQ(U::GetAreaSectionFolder(f), "AreaSection_02_03");
    EXPECT_EQ(U::GetAreaSectionFolder(5), "AreaSection_00_00");
    // The flags are bits of the decimal value: 110 is 64 + 32 + 8 + 4 + 2 and holds Navigation
    // (2), while 100 is 64 + 32 + 4 and holds Click (4) but not Navigation.
    EXPECT_TRUE(AreaAbilityHelper::Contain(110, AreaAbility::Navigation));
    EXPECT_TRUE(AreaAbilityHelper::Contain(100, AreaAbility::Click));
    EXPECT_FALSE(AreaAbilityHelper::Contain(100, AreaAbility::Navigation));
    EXPECT_EQ(AreaAbilityHelper::Sub(AreaAbilityHelper::Add(0, AreaAbility::Cover), AreaAbility::Cover), 0);
}

// The smallest table that satisfies FidLookup; CalControlFid looks only at the sign of the row, so
// 0 serves for every listed id.
struct Known {
    std::set<int64_t> fids;
    int32_t Item(int64_t f) const { return fids.count(f) ? 0 : -1; }
};

// The state digits of the incoming id are stripped before the post's digits go in. In the fourth
// case f + 10 becomes f, then y = 3 gives f + 3; in the last, x is negative but y is not, so the
// early return is passed and the 50 is dropped although f + 50 is listed.
TEST(SceneIds, ControlPostPicksTheListedVariant) {
    const int64_t f = 10203100500100LL;
    struct Case {
        ControlPost post;
        int64_t in;
        std::set<int64_t> listed;
        int64_t out;
    } cases[] = {
        {{2, 1}, f, {f + 21}, f + 21},
        {{2, 1}, f, {}, f},                 // falls back to the 00 variant
        {{-1, -1}, f + 37, {}, f + 37},     // both negative: unchanged
        {{0, 3}, f + 10, {f + 3}, f + 3},   // a zero area digit is written as 0
        {{-4, 0}, f + 55, {f + 50}, f},     // no digits at all: 00
    };
    for (const Case& c : cases) EXPECT_EQ(CalControlFid(c.in, c.post, Known{c.listed}), c.out) << c.in;
    // The reverse direction: from state 47 the area state takes the tens digit into x and the node
    // state the ones digit into y. The style call with 99 must leave both as they are.
    ControlPost post;
    RefreshControlPost(f + 47, FnPropertyType::AreaState, post);
    RefreshControlPost(f + 47, FnPropertyType::State, post);
    RefreshControlPost(f + 99, FnPropertyType::Style, post);
    EXPECT_EQ(post.x, 4);
    EXPECT_EQ(post.y, 7);
}

TEST(SceneIds, SectionKeysAndPaths) {
    EXPECT_EQ(U::GetSectionPackName("W0203_chair_section.bytes"), "02_03_S.bytes");
    EXPECT_EQ(U::GetSectionPackName("W0203_chair.bytes"), "02_03_D.bytes");
    // The pack name needs the .bytes ending, even though the key's digits and marker are well
    // formed.
    EXPECT_EQ(U::GetSectionPackName("W0203_chair_section.prefab"), std::nullopt);
    EXPECT_EQ(U::GetSectionPrefabFolder("W0203_chair_section.bytes"), "Section_02_03_S");
    // The module name M1 replaces 02_03 in the folder, and the key's .bytes ending gives way to
    // .prefab.
    EXPECT_EQ(U::GetSectionPrefabPath("W0203_chair.bytes", "M1"),
              "Assets/CodeGenData/SA_HomeTools/SectionPrefabs/Section_M1_D/W0203_chair.prefab");
    EXPECT_EQ(U::GetSectionPackPath("02_03_S.bytes"), "Assets/CodeGenData/SA_HomeTools/AreaSectionInfoPacks/AreaSection_02_03_S.bytes");
    EXPECT_EQ(U::GetAreaSectionPath("", "a", ".bytes"), "Assets/CodeGenData/SA_HomeTools/AreaSectionInfoPacks/a.bytes");
    EXPECT_EQ(U::GetAreaSectionPath(10203100500100LL, "x.bytes"),
              "Assets/CodeGenData/SA_HomeTools/AreaSectionInfoPacks/AreaSection_02_03/x.bytes");
    EXPECT_EQ(U::GetAtomicPrefabPath("Fx"), "Assets/CodeGenData/SA_HomeTools/AtomicRuntimePrefab/Fx.prefab");
    EXPECT_EQ(U::GetTimelineSequenceAnimClipPath("Open"), "Assets/AX/VUI/AN_01/Open.anim");
    engine::ScopedLogCapture log;
    EXPECT_EQ(U::GetSectionPrefabFolder("W02"), std::nullopt);
    EXPECT_EQ(U::GetSectionPrefabPath("W02", "M1"), std::nullopt);
    // One error from each refused call, as both go through the same length check.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(log.Contains("[GetSectionPrefabFolder] sectionKey invalid W02"));
}

// World 2, scene area 1; tasks 14 and 15 both record values for it.
class Generators : public ::testing::Test {
protected:
    void SetUp() override {
        testing::PutTable(folder, "TaskIDMappingDataTable", TaskIdMappingTable::TablePath(2),
                          R"({"TaskID": 14, "TaskFurnitureArea": 10101}, {"TaskID": 15, "TaskFurnitureArea": 10101})");
        manager = std::make_unique<TaskTableManager>(2, 0, parts.Factory(), folder.manager);
        // A fatal failure in SetUp keeps the test body from running on tables that did not load.
        ASSERT_TRUE(testing::LoadBatch({manager.get()}));
        states.current = 202;
        states.layers = {{{14, 1}, {15, 1}}};
        table.LoadRows(base, 10);
    }
    // The player and target area ids are set before g.Begin(); the test calls g.End() itself.
    void Begin(TaskFidGenerator& g) {
        g.PlayerTaskAreaId = 202;
        g.TargetTaskWorldAreaId = 203;
        g.Begin();
    }
    // Styles carry type digit 1 and states type digit 2, so the same node, style and state give
    // two distinct ids.
    int64_t Style(int32_t fn, int32_t style, int32_t state = 0) const { return U::CreateFid(2, 1, 1, fn, style, state); }
    int64_t State(int32_t fn, int32_t style, int32_t state) const { return U::CreateFid(2, 1, 2, fn, style, state); }

    tables::testing::TableFolder folder;
    testing::TableTaskArea parts{.order = {201, 202, 203}};
    // Declared after folder and parts, from which SetUp builds it, so it is destroyed before them.
    std::unique_ptr<TaskTableManager> manager;
    testing::TableStateSet states;
    // World 2, area 1 with type, node and value all zero; the ids in the test are this plus their
    // lower digits.
    const int64_t base = U::CreateFid(2, 1, 0, 0, 0, 0);
    IsometricAreaTable table{1};
};

TEST_F(Generators, TaskValuesFirstThenCheckedDefaults) {
    for (int64_t f : {Style(1, 1), Style(2, 1), Style(2, 1, 22), Style(4, 3), State(2, 1, 2), base + 300000100, base + 110})
        table.AddFid(f, 0);
    // Each record is a node, a property (2 for style, 1 for state) and a value; the value is a
    // full id, a bare state such as 5, or 0.
    parts.records->Add(14, {{3, 2, 0}, {5, 2, Style(5, 7)}, {4, 2, Style(4, 3)}, {6, 1, State(6, 4, 2)}});
    parts.records->Add(15, {{2, 1, State(2, 1, 2)}, {7, 1, 5}});
    TaskFidGenerator g(states, 3, *manager);
    Begin(g);
    FStyleIdGenerator style(&g);
    FStateIdGenerator state(&g);
    AStateIdGenerator area(&g);
    AbilityIdGenerator ability(&g);

    ControlPost post{9, 9};
    EXPECT_EQ(area.GetFid(base, 0, table, post), base + 300000100);  // no task value: the listed default
    // 300000100 is type 3, node 0, style 1, state 00; its tens digit of 0 replaces the 9 in
    // post.x.
    EXPECT_EQ(post.x, 0);
    EXPECT_EQ(style.GetFid(base, 3, table, post), 0);   // task style 0: nothing shown
    // An unlisted task value gives -1, while the unlisted default of node 9 below gives 0, so
    // callers can tell the two apart.
    EXPECT_EQ(style.GetFid(base, 5, table, post), -1);  // task style the area does not list
    // Only the 00 variants of nodes 4 and 1 are listed, so the control post can't move either to
    // another variant.
    EXPECT_EQ(style.GetFid(base, 4, table, post), Style(4, 3));
    EXPECT_EQ(style.GetFid(base, 1, table, post), Style(1, 1));  // the default
    EXPECT_EQ(style.GetFid(base, 9, table, post), 0);            // an unlisted default
    EXPECT_EQ(state.GetFid(base, 2, table, post), State(2, 1, 2));
    EXPECT_EQ(post.y, 2);
    // Set by hand to join the y = 2 left by the state call: 2 * 10 + 2 selects variant 22,
    // although the 00 variant is listed too.
    post.x = 2;
    EXPECT_EQ(style.GetFid(base, 2, table, post), Style(2, 1, 22));  // both digits pick the variant
    EXPECT_EQ(state.GetFid(base, 6, table, post), -1);  // a styled state the area does not list
    EXPECT_EQ(state.GetFid(base, 7, table, post), 5);   // a bare state needs no listing
    EXPECT_EQ(post.y, 5);
    // 110 is style 1 with state 10, so the tens digit 1 replaces the 2 set above.
    EXPECT_EQ(ability.GetFid(base, 0, table, post), base + 110);
    EXPECT_EQ(post.x, 1);
    EXPECT_EQ(ability.GetAbilityFid(1, 0), 0);

    // With no task generator only the default is left, and node 3's default style is not listed.
    FStyleIdGenerator bare(nullptr);
    EXPECT_EQ(bare.GetFid(base, 3, table, post), 0);
    // 300000 is node 3, and 100000100 is type 1 with style 1; the state default differs only in
    // its type digit.
    EXPECT_EQ(bare.GenerateDefaultId(base, 3), base + 300000 + 100000100);
    EXPECT_EQ(FStateIdGenerator(nullptr).GenerateDefaultId(base, 3), base + 300000 + 200000100);
    // The click id has type 4 and ignores the node: passing 7 leaves the node digits at zero.
    EXPECT_EQ(FClickIdGenerator::GenerateDefaultId(base, 7), base + 400000000);
    EXPECT_EQ(AbilityIdGenerator(nullptr).GenerateDefaultId(base, 0), base + 100);
    // Ended after the last call through the generators that were given its address.
    g.End();
}

}  // namespace scene_utility_test
}  // namespace
}  // namespace storyworld
