/*
 * Checks path lookup on small tables built in memory: which variant wins, when the default takes
 * over, and what unreadable bytes leave behind. The first test goes through the bridge by way of a
 * fixture, while the others hand bytes straight to the setters.
 */
#include "match3/config/game_res_paths.h"

#include <gtest/gtest.h>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/game_res_table_generated.h"

namespace Core {
namespace {

using test_support::finished;

struct Res {
    int32_t id;
    const char* prefab;  // null: the row has no path
    bool showCollect = false;
};

std::vector<uint8_t> ResTable(const std::vector<Res>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelViewConfig::GameRes>> rs;
    // FlatBuffers does not allow a string to be created while a table is open. Passing the strings
    // as arguments finishes them before CreateGameRes starts its row. "key" and "ab" fill columns
    // that GameResPaths does not read.
    for (const Res& r : rows)
        rs.push_back(InLevelViewConfig::CreateGameRes(b, r.id, b.CreateString("key"),
                                                      r.prefab ? b.CreateString(r.prefab) : 0, b.CreateString("ab"),
                                                      r.showCollect));
    b.Finish(InLevelViewConfig::CreateGameResTable(b, b.CreateVector(rs)));
    return finished(b);
}

TEST(GameResPaths, VariantNearestTheEndOfTheIssueListWinsAndMissingIdsFallBack) {
    test_support::TableFixture tables;
    tables.tables["InLevelViewConfig/GameRes_Element"] = ResTable({{5, "Views/a.prefab"}, {6, "Views/b.prefab"}});
    tables.tables["InLevelViewConfig/GameRes_Element_WinningD2"] = ResTable({{5, "Views/a_d2.prefab"}});
    tables.tables["InLevelViewConfig/GameRes_Element_WinningD7"] = ResTable({{5, "Views/a_d7.prefab"}});
    GameResPaths paths;
    // The fixture tables have to be in place before this call, as the paths are parsed here and
    // later lookups use only the parsed maps.
    paths.LoadElement();

    struct Case {
        std::vector<int32_t> issues;
        int32_t id;
        const char* path;
    } cases[] = {
        {{}, 5, "Views/a.prefab"},
        {{901110007, 901110002}, 5, "Views/a_d2.prefab"},
        {{901110002, 901110007}, 5, "Views/a_d7.prefab"},
        {{901110007, 42}, 5, "Views/a_d7.prefab"},   // an issue that picks nothing is passed over
        {{901110003}, 6, "Views/b.prefab"},          // the variant lacks the id
        {{901110001}, 5, "Views/a.prefab"},          // WinningD is not shipped here
        {{901110002}, 99, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(paths.ElementPath(c.id, c.issues), c.path) << c.id;
}

TEST(GameResPaths, TargetTablesPickTheirOwnVariantsAndShowCollectComesFromTheDefault) {
    GameResPaths paths;
    ASSERT_TRUE(paths.SetTargetTable("", ResTable({{77, "T/dog.prefab", true}, {78, "T/cat.prefab", false}})));
    // The collect flags are the reverse of those in the default table and are loaded after it, so
    // a variant that overwrote them would fail the checks on 77 and 78.
    ASSERT_TRUE(paths.SetTargetTable("WinningD9", ResTable({{77, "T/dog9.prefab", false}, {78, "T/cat9.prefab", true}})));
    EXPECT_EQ(paths.TargetPath(77, {901110010}), "T/dog9.prefab");
    EXPECT_EQ(paths.TargetPath(77, {901110002}), "T/dog.prefab");  // no target variant for WinningD2
    EXPECT_TRUE(paths.IsShowCollect(77));
    EXPECT_FALSE(paths.IsShowCollect(78));
    EXPECT_FALSE(paths.IsShowCollect(1));
}

TEST(GameResPaths, BytesThatDoNotVerifyGiveNoPathsAndAreLogged) {
    test_support::TableFixture tables;
    GameResPaths paths;
    // Read as a little-endian root offset, the first four bytes give 67305985, far beyond an
    // eight-byte buffer, so verification fails.
    const std::vector<uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(paths.SetElementTable("", junk));
    EXPECT_TRUE(tables.logged("GameRes_Element"));
    EXPECT_EQ(paths.ElementPath(5, {}), "");
    // Absent bytes also return false, but they take the early exit before the verifier is made.
    EXPECT_FALSE(paths.SetElementTable("", std::nullopt));
}

}  // namespace
}  // namespace Core
