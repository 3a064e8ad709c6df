// The version loader and the resource version step against the loopback
// content server.

#include "startup/flow/load_server_version.h"

#include <gtest/gtest.h>

#include "startup/flow/testing/flow_fixture.h"
#include "startup/flow/update_resources_version.h"

namespace {
namespace load_server_version_test {

namespace fs = std::filesystem;
using flow_testing::FlowTest;

// The tests care only whether two rows carry the same hash or different ones.
const std::string kHashA = "0123456789abcdef0123456789abcdef";
const std::string kHashB = "fedcba9876543210fedcba9876543210";

class LoaderTest : public FlowTest {
protected:
    // Counters rather than flags, so a callback that ran twice would show up as 2.
    struct Result {
        int successes = 0, failures = 0;
        std::shared_ptr<NameTable> rows;
    };
    // Runs one loader for resource version 13 saved as Version13.txt.
    Result Load(const std::string& md5) {
        Result r;
        const std::string url = server_.base() + "v/Version13.txt";
        LoadServerVersion loader(
            &manager(), url, (patches() / "Version13.txt").string(), 13, md5,
            [&r](const std::string&, std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable>, const std::string&) {
                ++r.successes;
                r.rows = std::move(rows);
            },
            [&r] { ++r.failures; });
        auto co = runner().StartCoroutine(loader.Start());
        // The loader and the result are locals captured by the routine and its callbacks, so this
        // waits for the end before they go out of scope.
        EXPECT_TRUE(RunUntil([&] { return co->IsDone(); }));
        return r;
    }
    // The first line is the resource version, the second the code patch name, and then comes one
    // row per line with tabs between its fields.
    std::string serverText = "13\npatch\nrow\t" + kHashA + "\t4\tg\n";
};

// Each case fixes the local file and tells by the hit count whether the server was asked. The
// first two have no MD5, so the first line decides: 13 is used as it stands, 12 fails without a
// request. With an MD5 that fits, the content is accepted but the version is still compared, which
// leads to one request.
TEST_F(LoaderTest, LocalCopyIsUsedRefusedOrFetchedAgain) {
    struct Case {
        const char* what;
        std::string local;  // "" = no local file
        bool withMd5;       // the expected MD5 is that of the local text
        int hits, successes, failures;
        bool fileKept;
    } cases[] = {
        {"valid local copy of the wanted version", "13\np\n", false, 0, 1, 0, true},
        {"first line 12 without an MD5: deleted and failed, not fetched", "12\np\n", false, 0, 0, 1, false},
        {"MD5 passes but another version: fetched again", "12\np\n", true, 1, 1, 0, true},
        {"one line passing its MD5: fetched again", "13", true, 1, 1, 0, true},
        {"no local copy: fetched", "", false, 1, 1, 0, true},
    };
    for (const auto& c : cases) {
        fs::remove(patches() / "Version13.txt");
        // The server counts hits over the whole test, so each case looks at the difference.
        const int before = server_.hits("/v/Version13.txt");
        std::string md5;
        if (!c.local.empty()) {
            Write(patches() / "Version13.txt", c.local);
            if (c.withMd5) md5 = Md5OfBytes(c.local);
        }
        // A fetched copy is checked by the same MD5, so serve the bytes it names.
        server_.Serve("/v/Version13.txt", {200, c.withMd5 ? c.local : serverText});
        const auto r = Load(md5);
        EXPECT_EQ(server_.hits("/v/Version13.txt") - before, c.hits) << c.what;
        EXPECT_EQ(r.successes, c.successes) << c.what;
        EXPECT_EQ(r.failures, c.failures) << c.what;
        EXPECT_EQ(fs::exists(patches() / "Version13.txt"), c.fileKept) << c.what;
    }
}

// The bad answers take different ways to the same end: an error status, an empty body stopped
// before saving, and two texts that are saved, found invalid and deleted. The last one has the
// right first line, which does not help when an MD5 is given.
TEST_F(LoaderTest, EveryBadAnswerEndsInTheFailureCallbackOnce) {
    struct Case {
        const char* what;
        int status;
        std::string body, md5;
    } cases[] = {
        {"404", 404, "gone", ""},
        {"empty body", 200, "", ""},
        {"wrong first line", 200, "14\np\n", ""},
        {"MD5 mismatch", 200, "13\np\n", std::string(32, '0')},
    };
    for (const auto& c : cases) {
        server_.Serve("/v/Version13.txt", {c.status, c.body});
        // Emptied so that an event from an earlier case cannot satisfy the check below.
        listener_->events.clear();
        const auto r = Load(c.md5);
        EXPECT_EQ(r.failures, 1) << c.what;
        EXPECT_EQ(r.successes, 0) << c.what;
        EXPECT_FALSE(fs::exists(patches() / "Version13.txt")) << c.what;
        EXPECT_TRUE(listener_->Saw("LoadServerVersionFailure")) << c.what;
    }
    server_.Serve("/v/Version13.txt", {200, serverText});
    const auto r = Load("");
    ASSERT_EQ(r.successes, 1);
    ASSERT_TRUE(r.rows && r.rows->count("row"));
    // The file is saved byte for byte as served, so a later run can check it by MD5 or first line.
    EXPECT_EQ(update_testing::ReadAll(patches() / "Version13.txt"), serverText);
}

class ResourcesVersionTest : public FlowTest {
protected:
    void SetConfig(int resVer, int nextResVer) {
        auto doc = AppConfig::Instance().Document();
        doc.resVer = resVer;
        // The texts served here are made up on the spot, so no configured hash could fit them.
        if (doc.url) doc.url->md5 = "";
        ASSERT_TRUE(AppConfig::SaveToJson(doc));
        AppConfig::ResetForTests();
        // Set after the reset, because it is a value of the live instance and not part of the
        // saved document.
        AppConfig::Instance().NextResVer = nextResVer;
    }
};

TEST_F(ResourcesVersionTest, PackagedVersionInForceRequestsNothing) {
    int ready = 0;
    manager().AddVersionReadyListener([&] { ++ready; });
    UpdateResourcesVersion flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateConfig));
    EXPECT_FALSE(flow.IsError());
    EXPECT_EQ(server_.hits(ContentPath(5, "Version5.txt")), 0);
    EXPECT_FALSE(manager().ServerVersion);
    // No next version: the next tables are cleared and the ready action runs.
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(manager().GetNextVersion().empty());
    EXPECT_TRUE(listener_->Saw("ResourceState 2"));
    // A next version not above the current one, or one for a device outside the gray group
    // (the packaged fraction is 0), is not fetched either; the ready action still runs.
    for (int next : {4, 5, 7}) {
        AppConfig::Instance().NextResVer = next;
        UpdateResourcesVersion again;
        ASSERT_TRUE(RunFlow(again, UpdateTime::UpdateConfig));
        EXPECT_FALSE(again.IsError()) << next;
        EXPECT_EQ(server_.hits(ContentPath(next, "Version" + std::to_string(next) + ".txt")), 0) << next;
        EXPECT_TRUE(manager().GetNextVersion().empty()) << next;
    }
    // One run before the loop and three inside it: the ready action fires once per run.
    EXPECT_EQ(ready, 4);
}

// Three rows cover the merge of the server's table with the local one: an unchanged hash keeps the
// known state, a changed hash loses it, and a name the local table lacks starts fresh.
TEST_F(ResourcesVersionTest, NewVersionIsReadAndKnownStatesCarryOver) {
    SetConfig(6, 0);
    // The local table knows both rows as present; one changes its content.
    manager().LocalVersion = std::make_shared<NameTable>();
    for (auto [name, hash] : {std::pair{"same", kHashA}, {"changed", kHashA}}) {
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resName = name;
        row->resHash = hash;
        row->state = ResState::Exist;
        (*manager().LocalVersion)[name] = row;
    }
    // The first line must be 6, the configured version, or the text would be refused before any
    // row is merged.
    server_.Serve(ContentPath(6, "Version6.txt"),
                  {200, "6\np\nsame\t" + kHashA + "\t4\tg\nchanged\t" + kHashB + "\t4\tg\nnew\t" + kHashB + "\t4\tg\n"});
    UpdateResourcesVersion flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdatePatches, UpdateOperation::FromServer));
    ASSERT_FALSE(flow.IsError());
    ASSERT_TRUE(manager().ServerVersion);
    auto& rows = *manager().ServerVersion;
    EXPECT_EQ(rows.at("same")->state, ResState::Exist);
    // Its bytes changed, so the file on disk is not the row's any more.
    EXPECT_EQ(rows.at("changed")->state, ResState::NeedDownload);
    EXPECT_EQ(rows.at("new")->resPathType, RES_PATH_TYPE::Persist);
    EXPECT_EQ(manager().m_resourceState, ResourceCheckResult::ResourceUpdate);
}

// The loader only calls its failure callback; this makes sure that the step turns that into its
// own error.
TEST_F(ResourcesVersionTest, AFailedFetchFailsTheStep) {
    SetConfig(6, 0);
    server_.Serve(ContentPath(6, "Version6.txt"), {404, ""});
    UpdateResourcesVersion flow;
    ASSERT_TRUE(RunFlow(flow));
    EXPECT_TRUE(flow.IsError());
}

}  // namespace load_server_version_test
}  // namespace
