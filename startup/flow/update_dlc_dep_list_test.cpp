// The module dependency list: the depth-first expansion, the list file's
// checks and where it is fetched from.

#include "startup/flow/update_dlc_dep_list.h"

#include <gtest/gtest.h>

#include "startup/config/app_config.h"
#include "startup/flow/testing/flow_fixture.h"

namespace {
namespace update_dlc_dep_list_test {

namespace fs = std::filesystem;
using flow_testing::FlowTest;

// Each row gets exactly one group, because resGroupList is replaced by a one-element list. A name
// given twice keeps only the later row, since t[name] is assigned again.
NameTable Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
    NameTable t;
    for (auto [name, group] : rows) {
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resName = name;
        row->resGroupList = {group};
        t[name] = row;
    }
    return t;
}

// A list line is a key followed by its dependencies, separated by tabs. In the first case a needs
// b and d, and b needs c. The walk follows b down to c before it returns to a's next entry, which
// gives a, b, c, d. Names already in the module keep their place at the front, and new ones are
// appended behind them.
TEST(DependencyExpansion, DepthFirstOncePerKey) {
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> module;  // before
        std::vector<std::string> expanded;
        size_t cycleLines;
    } cases[] = {
        {"chain, depth first", "a\tb\td\nb\tc\n", {"a"}, {"a", "b", "c", "d"}, 0},
        {"a held dependency is not expanded from there", "a\tb\nb\tc\n", {"a", "b"}, {"a", "b"}, 0},
        {"a bundle that depends on itself", "a\ta\tb\n", {"x"}, {"x", "a", "b"}, 0},
        {"a cycle is logged once and ends", "a\tb\nb\ta\n", {"x"}, {"x", "b", "a"}, 1},
        {"only the first line of a key counts", "a\tb\na\tc\n", {"x"}, {"x", "b"}, 0},
    };
    // Log capture, flow and tables are made anew for each case, so neither a module's contents nor
    // a counted log line can leak into the next one.
    for (const auto& c : cases) {
        engine::ScopedLogCapture log;
        UpdateDLCDepList flow;
        // Only a has a row, in group m, so the expansion of m starts at a's line even where the
        // module holds just x.
        auto versions = Rows({{"a", "m"}});
        GroupTable modules;
        modules["m"] = c.module;
        flow.ExpandText(c.list, versions, modules);
        EXPECT_EQ(modules["m"], c.expanded) << c.what;
        size_t cycles = 0;
        // The comparison adds 1 or 0, so a log line that contains the phrase for a circular
        // dependency counts once, however often the phrase stands in it.
        for (const auto& line : log.Lines()) cycles += line.text.find("循环依赖") != std::string::npos;
        EXPECT_EQ(cycles, c.cycleLines) << c.what;
    }
}

// The list is one chain, k0 to k1 and so on up to k50000. A walk that called itself for each link
// would nest tens of thousands of calls, so this holds the expansion to a stack of its own.
TEST(DependencyExpansion, ALongChainNeedsNoDeepStack) {
    std::string list;
    const int n = 50000;
    for (int i = 0; i < n; ++i) list.append("k").append(std::to_string(i)).append("\tk").append(std::to_string(i + 1)).append("\n");
    UpdateDLCDepList flow;
    NameTable versions;
    for (int i = 0; i < n; ++i) {
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resGroupList = {"m"};
        versions[std::string("k").append(std::to_string(i))] = row;
    }
    GroupTable modules;
    modules["m"] = {};
    flow.ExpandText(list, versions, modules);
    // k0 is nobody's dependency and so is not added, while k50000 is added although it has no row.
    // That leaves k1 to k50000, which is n names.
    EXPECT_EQ(modules["m"].size(), static_cast<size_t>(n));
}

// The fixture sets up the smallest state that can be expanded: one local row a in group m, and a
// module m that holds a. A list line that starts with a therefore shows up in m.
class DepListTest : public FlowTest {
protected:
    // The base class runs first, since patches() and manager() are used right after it.
    void SetUp() override {
        FlowTest::SetUp();
        AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath() = patches().string();
        manager().LocalVersion = std::make_shared<NameTable>(Rows({{"a", "m"}}));
        manager().LocalDLC = std::make_shared<GroupTable>();
        (*manager().LocalDLC)["m"] = {"a"};
    }
    // The file name carries the MD5 of the text, and that is what the step checks the received
    // bytes against. A list served under Name(text) matches; any other text under that name does
    // not.
    std::string Name(const std::string& text) { return "deps_" + Md5OfBytes(text) + ".txt"; }
    // A list name claiming 32 repeats of the digit.
    static std::string Claimed(const char* prefix, char digit) {
        // The prefix goes before the whole name, so a case can turn it into a path: "../" with the
        // digit 2 gives "../deps_", 32 twos and ".txt".
        std::string name = prefix;
        name.append("deps_").append(32, digit).append(".txt");
        return name;
    }
};

TEST_F(DepListTest, FetchedCheckedAndExpanded) {
    const std::string text = "a\tb\n";
    manager().DLCDepListName = Name(text);
    server_.Serve(ContentPath(5, Name(text)), {200, text});
    UpdateDLCDepList flow;
    ASSERT_TRUE(RunFlow(flow));
    ASSERT_FALSE(flow.IsError());
    // The served line makes b a dependency of a, so m grows from {a} to {a, b}.
    EXPECT_EQ((*manager().LocalDLC)["m"], (std::vector<std::string>{"a", "b"}));

    // Present and no FromServer: used as it is, not fetched again.
    UpdateDLCDepList again;
    ASSERT_TRUE(RunFlow(again));
    EXPECT_EQ(server_.hits(ContentPath(5, Name(text))), 1);
    // FromServer: deleted and fetched again.
    UpdateDLCDepList fresh;
    ASSERT_TRUE(RunFlow(fresh, UpdateTime::UpdatePatches, UpdateOperation::FromServer));
    // The count covers all three runs: one fetch by the first, none by the second and one by the
    // third.
    EXPECT_EQ(server_.hits(ContentPath(5, Name(text))), 2);

    // The next version's list: not for a version that is not above the current one, nor for a
    // device outside the gray group (the packaged fraction is 0).
    const std::string nextText = "a\tc\n";
    manager().NextDLCDepListName = Name(nextText);
    // With 5 as the current version, 4 and 5 fail the version condition. 6 passes it and is held
    // back by the gray group alone.
    for (int next : {4, 5, 6}) {
        AppConfig::Instance().NextResVer = next;
        server_.Serve(ContentPath(next, Name(nextText)), {200, nextText});
        UpdateDLCDepList withNext;
        ASSERT_TRUE(RunFlow(withNext));
        EXPECT_FALSE(withNext.IsError()) << next;
        EXPECT_EQ(server_.hits(ContentPath(next, Name(nextText))), 0) << next;
    }
    // AppConfig is a single shared instance, so the value is put back to 0 for whatever test runs
    // next.
    AppConfig::Instance().NextResVer = 0;
}

// A bad list does not stop the routine from ending: RunFlow still returns true, and the failure
// shows only in IsError().
TEST_F(DepListTest, BadListsFailTheStep) {
    struct Case {
        const char* what;
        std::string name;
        int status;
        std::string body;
        bool fileLeft;
    } cases[] = {
        {"no name", "", 200, "", false},
        {"bytes not matching the name", Claimed("", '0'), 200, "a\tb\n", false},
        {"transfer failed", Claimed("", '1'), 404, "", false},
        {"a name that leaves its folder", Claimed("../", '2'), 200, "a\n", false},
        {"a rooted name", Claimed("/tmp/", '3'), 200, "a\n", false},
    };
    for (const auto& c : cases) {
        manager().DLCDepListName = c.name;
        // The list is served even for the path-like names, so those cases do not fail merely
        // because the server has nothing to give.
        if (!c.name.empty()) server_.Serve(ContentPath(5, c.name), {c.status, c.body});
        UpdateDLCDepList flow;
        ASSERT_TRUE(RunFlow(flow));
        EXPECT_TRUE(flow.IsError()) << c.what;
        // Path-like names are left out here because patches() / "/tmp/..." drops the left side and
        // yields the rooted path itself, so the check would look outside the test's folder.
        if (!c.name.empty() && c.name[0] != '/' && c.name[0] != '.') {
            EXPECT_EQ(fs::exists(patches() / c.name), c.fileLeft) << c.what;
        }
    }
    // The "../" case is checked outside patches() instead: nothing may have been written under
    // persistent().
    EXPECT_FALSE(fs::exists(persistent() / Claimed("", '2')));
}

}  // namespace update_dlc_dep_list_test
}  // namespace
