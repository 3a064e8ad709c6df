/*
 * Checks the conversions mostly through tables of input, expected result and expected output, then
 * calls them again from a script. The outputs start with a value that no case expects, such as
 * "stale" or 77, so a function that fails without setting its output is caught too. Each table
 * check prints its input, which tells the failing row.
 */
#include "content/modules/area_utility.h"

#include <gtest/gtest.h>

#include "content/modules/area_utility_lua.h"

namespace AssetBundleMgr {
namespace {

TEST(AreaUtility, AreaNamesFromIds) {
    struct Case {
        int32_t id;
        bool ok;
        const char* name;
    };
    // 10050 has no world part and 100 lies below the first world id, so both fail. 10000 is not
    // above the area limit, so it is read as a world id and gives W0.
    for (const Case& c : {Case{10203, true, "W2A3"}, Case{11234, true, "W12A34"}, Case{10200, true, "W2A0"}, Case{102, true, "W2"},
                          Case{112, true, "W12"}, Case{10050, false, ""}, Case{100, false, ""}, Case{10000, true, "W0"}}) {
        std::string name = "stale";
        EXPECT_EQ(AreaUtility::TryGetAreaName(c.id, name), c.ok) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
    }
}

TEST(AreaUtility, NamesFromText) {
    std::string name;
    EXPECT_TRUE(AreaUtility::TryGetAreaName(std::string("Task_W2A3_c"), name));
    EXPECT_EQ(name, "W2A3");
    // The pattern takes at most two digits, so the 3 separates W12 from A4 and only the world name
    // is left.
    EXPECT_TRUE(AreaUtility::TryGetAreaName(std::string("W123A4"), name));
    EXPECT_EQ(name, "W12");
    EXPECT_FALSE(AreaUtility::TryGetAreaName(std::string("Module"), name));
    EXPECT_EQ(name, "");
    int32_t world = 0;
    EXPECT_TRUE(AreaUtility::TryGetWorldId("x_W7A1", world));
    EXPECT_EQ(world, 7);
    // The digits must follow a W, so A7 fails and the 7 from the call before is replaced by -1.
    EXPECT_FALSE(AreaUtility::TryGetWorldId("A7", world));
    EXPECT_EQ(world, -1);
}

TEST(AreaUtility, AreaIdsKeepFiveLeadingDigitsExactlyOnLongIds) {
    struct Case {
        int64_t id;
        bool ok;
        int32_t area;
    };
    // Covers each length from one to five digits, where short ids are scaled up, and then long
    // ones that are cut. The largest 64-bit value shows that counting and cutting don't overflow.
    for (const Case& c : {Case{10203, true, 10203}, Case{10203000000123, true, 10203}, Case{1234, true, 12340}, Case{123, true, 123},
                          Case{12, true, 120}, Case{5, true, 500}, Case{0, true, 0}, Case{-1, false, 0},
                          // Doubles round these: 999999999999999 counts as 16 digits there, 17-digit ids lose their tail.
                          Case{999999999999999, true, 99999}, Case{10000000000000000, true, 10000}, Case{12345678901234567, true, 12345},
                          Case{INT64_MAX, true, 92233}}) {
        int32_t area = 77;
        EXPECT_EQ(AreaUtility::TryGetAreaId(c.id, area), c.ok) << c.id;
        EXPECT_EQ(area, c.area) << c.id;
    }
    std::string name;
    EXPECT_TRUE(AreaUtility::TryGetAreaName(int64_t{10203000000123}, name));
    EXPECT_EQ(name, "W2A3");
}

TEST(AreaUtility, ModuleIdsAndNames) {
    struct Case {
        const char* name;
        bool ok;
        int32_t id;
    };
    // AS12 fails for its length, although its digits are plain. The last case parses as a 32-bit
    // number but would overflow once 50000 is added, so it is refused.
    for (const Case& c : {Case{"FS2", true, 70002}, Case{"AS0012", true, 90012}, Case{"AS12", false, 0}, Case{"W2", true, 102},
                          Case{"W2A3", true, 10203}, Case{"W12A34", true, 11234}, Case{"Module", false, 0}, Case{"RE7", true, 50007},
                          Case{"GS3", true, 80003}, Case{"GF1", true, 60001},
                          // Only plain digits after the prefix.
                          Case{"RE-7", false, 0}, Case{"RE+7", false, 0}, Case{"FS 2", false, 0}, Case{"GS2x", false, 0},
                          Case{"RE2147483647", false, 0}}) {
        int32_t id = 77;
        EXPECT_EQ(AreaUtility::TryGetModuleId(c.name, id), c.ok) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    struct NameCase {
        int64_t id;
        bool ok;
        const char* name;
    };
    // Names don't map back from every id that TryGetModuleId gives: W2 has the id 102, but 102 has
    // no ten-thousands digit and so no module name. 20203 and 10203 share one name.
    for (const NameCase& c : {NameCase{0, true, "DefaultModule"}, NameCase{50007, true, "RE7"}, NameCase{90012, true, "AS0012"},
                              NameCase{20203, true, "W2A3"}, NameCase{102, false, ""}, NameCase{10203, true, "W2A3"},
                              NameCase{70002, true, "FS2"}, NameCase{30001, false, ""}}) {
        std::string name = "stale";
        EXPECT_EQ(AreaUtility::TryGetModuleName(c.id, name), c.ok) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
    }
}

TEST(AreaUtility, BranchRooms) {
    EXPECT_TRUE(AreaUtility::IsBranchRoom("W99A1"));
    // The text form needs an area, while the number form below takes the bare world.
    EXPECT_FALSE(AreaUtility::IsBranchRoom("W99"));
    EXPECT_FALSE(AreaUtility::IsBranchRoom("W2A3"));
    EXPECT_FALSE(AreaUtility::IsBranchRoom("Module"));
    EXPECT_TRUE(AreaUtility::IsBranchRoom(99));
    EXPECT_FALSE(AreaUtility::IsBranchRoom(2));
}

TEST(AreaUtility, ScriptsGetAnswersOrNil) {
    Lua::Env env;
    InstallAreaUtilityBindings(env);
    // tostring is needed for the last two answers, because joining a nil or a boolean with .. is
    // an error in Lua.
    auto r = env.DoString(R"(
        local U = CS.AreaUtility
        return U.TryGetAreaName("Task_W2A3_c") .. " " .. U.TryGetModuleId("W12A34") .. " " .. U.TryGetAreaId(10203000000123)
            .. " " .. U.TryGetModuleName(90012) .. " " .. tostring(U.TryGetModuleId("AS12")) .. " " .. tostring(U.IsBranchRoom("W99A1"))
    )");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsString(), "W2A3 11234 10203 AS0012 nil true");
    // The overloads under their own names, chosen by the argument.
    r = env.DoString(R"(
        local U = CS.AreaUtility
        return U.TryGetAreaName(10203), U.TryGetAreaName(10203000000123), U.IsBranchRoom(99), U.IsBranchRoom(2),
               U.TryGetWorldName("Task_W2A3_c"), U.TryGetWorldId("x_W7A1")
    )");
    // 10203 fits in 32 bits and takes the area id form; 10203000000123 doesn't and takes the
    // any-id form, which cuts it to the same area.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "W2A3");
    EXPECT_EQ(r[1].AsString(), "W2A3");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "W2");
    EXPECT_EQ(r[5].AsInteger(), 7);
}

}  // namespace
}  // namespace AssetBundleMgr
