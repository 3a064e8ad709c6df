/*
 * Checks how content modules are listed, judged complete, queued and reported, using small files
 * that the tests write themselves. Most tests describe bundles and packs, build the manifest, put
 * some files in the download folder and only then start a manager, which loads the table, maps
 * files to modules and marks the ones already complete. DlcVersions, the manager's hooks, the
 * singleton registry and the log switch are shared by the whole process, so the fixture or the
 * test itself resets what it changed. The parsing tests use a DlcVersions of their own and need no
 * files. The last tests sit on the requests fixture and drive asynchronous work frame by frame.
 */
#include "content/modules/ab_dlc_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/application.h"
#include "engine/log_console.h"
#include "services/stopwatch/process_stream_watch_manager.h"

#include <fstream>
#include <set>

#include "content/modules/ab_dlc_lua.h"
#include "services/lua/binding/lua_binding.h"
#include "content/modules/testing/dlc_fixture.h"
#include "content/requests/keyed_asset_loader.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/testing/recording_cutscene_player.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {
namespace ab_dlc_manager_test {

using dlc_testing::ContentFolder;
using dlc_testing::ModuleRow;
using dlc_testing::ModuleTable;

// Tests here prepare folder_ first and call Start afterwards, because the start-up steps judge
// modules by the files that are present at that moment.
class DlcManagerTest : public engine::testing::ScratchFolderTest {
protected:
    DlcManagerTest() : ScratchFolderTest("dlc_mgr_") {}
    void SetUp() override {
        // The base class provides dir_, so its set-up runs before ContentFolder takes it.
        ScratchFolderTest::SetUp();
        folder_ = std::make_unique<ContentFolder>(dir_);
        // Manifests and hooks outlive a single test; left in place, those of an earlier test would
        // answer for this one.
        DlcVersions::Instance().Clear();
        AbDlcManager::SetHooks({});
    }
    void TearDown() override {
        // The manager goes first, while the manifests, the hooks and the folder it works from
        // still exist. The base class comes last, the reverse of SetUp.
        m_.reset();
        DlcVersions::Instance().Clear();
        AbDlcManager::SetHooks({});
        ScratchFolderTest::TearDown();
    }
    // Runs the start-up steps in a fixed order: the table, the map from files to modules, the
    // marking of complete modules, then Initialize. Failures are reported with EXPECT, so the
    // caller gets a manager even after a failed step. The reference is valid until the next Start
    // or TearDown, since m_ owns the object.
    AbDlcManager& Start(const std::vector<ModuleRow>& rows) {
        // On a second call the new manager is constructed before the old one is destroyed, so for
        // a moment both exist.
        m_ = std::make_unique<AbDlcManager>();
        std::string error;
        EXPECT_TRUE(m_->LoadDLCData(ModuleTable(rows), &error)) << error;
        m_->InitFilePathDLCMap();
        EXPECT_TRUE(m_->InitAreaDownloaded());
        m_->Initialize();
        return *m_;
    }
    std::unique_ptr<ContentFolder> folder_;
    std::unique_ptr<AbDlcManager> m_;
};

// Follows one set of files from the single record up to the module: identity of shared records,
// sizes, and how answers change when files appear or vanish.
TEST_F(DlcManagerTest, RecordsFollowTheFilesOnTheDevice) {
    // W1A1 and W1A2 share a file; Empty has no pack at all.
    folder_->Bundle("a", "aaaa");
    folder_->Bundle("shared", "ssssss");
    folder_->Bundle("b", "bb");
    folder_->Pack("W1A1", {"a", "shared"});
    folder_->Pack("W1A2", {"shared", "b"});
    folder_->Build();
    // Only a and shared are put on the device, which completes W1A1 and leaves W1A2 short of b.
    folder_->Download("a");
    folder_->Download("shared");
    auto& m = Start({{"W1A1"}, {"W1A2"}, {"Empty"}});

    auto complete = m.GetCompleteList();
    // The order of the complete list is not part of the check, so it is sorted before the
    // comparison.
    std::sort(complete.begin(), complete.end());
    EXPECT_EQ(complete, (std::vector<std::string>{"Empty", "W1A1"}));
    AbDlcItem* partly = m.GetModule("W1A2");
    ASSERT_NE(partly, nullptr);
    EXPECT_NE(partly->state(), AbDlcItemState::Downloaded);
    // One file of the module is enough for this answer, here the shared one, while the state asks
    // for all of them.
    EXPECT_TRUE(partly->isAnyItemExist());
    EXPECT_EQ(partly->downloadedSize, 0);  // only complete packs count
    std::vector<const AbDlcResItem*> files[2];
    int i = 0;
    // The index i moves on once per pack, not per module, so the two slots of the array rely on
    // each of these modules having exactly one pack.
    for (const char* name : {"W1A1", "W1A2"})
        m.GetModule(name)->ForEachAssetPackItem([&](AbDlcAssetPackItem& p) {
            p.ForEachResItem([&](AbDlcResItem& f) { files[i].push_back(&f); });
            ++i;
        });
    ASSERT_EQ(files[0].size(), 2u);
    ASSERT_EQ(files[1].size(), 2u);
    // The pointers themselves are compared: shared is second in W1A1 and first in W1A2, and both
    // packs must hold the same object, not two equal ones.
    EXPECT_EQ(files[0][1], files[1][0]);  // one record for the shared file
    // By name only the cache answers: a bundle no pack reached has no record.
    EXPECT_EQ(m.GetDLCAssetResItem("shared"), files[0][1]);
    EXPECT_EQ(m.GetDLCAssetResItem("b"), files[1][1]);
    EXPECT_EQ(m.GetDLCAssetResItem("missing"), nullptr);

    // A file of the wrong size is not downloaded; the right bytes complete it.
    ContentFolder::Write(folder_->download() / folder_->Md5("b"), "b");
    // The manifest lists b with 2 bytes and the file written above has 1, so a file under the
    // right md5 name is still not enough.
    EXPECT_FALSE(m.IsDLCDownloaded("W1A2"));
    folder_->Download("b");
    EXPECT_TRUE(m.IsDLCDownloaded("W1A2"));
    // The pack is complete now and counts in full: 6 bytes of shared plus 2 of b. The shared file
    // counts here even though W1A1 holds it too.
    EXPECT_EQ(partly->downloadedSize, 8);

    // Files found once stay present.
    std::filesystem::remove(folder_->download() / folder_->Md5("a"));
    EXPECT_TRUE(m.IsDLCDownloaded("W1A1"));
}

// Each text must be refused with a message that names the faulty member, including values that the
// JSON library itself rejects or stores as another type.
TEST(DlcVersionsRead, BadMembersAreRefusedNamingThemInsteadOfThrowing) {
    const std::string md5(32, 'a');
    // The raw string stops just after an opening quote and resumes with the closing one, so the
    // md5 lands inside a proper JSON text.
    const std::string bundle = R"({"name":"a","md5":")" + md5 + R"(","size":2})";
    // The argument rest must start with a comma, because it continues the object right after the
    // bundles array; an empty rest would also give a valid object.
    auto manifest = [&](const std::string& rest) { return R"({"bundles":[)" + bundle + "]" + rest + "}"; };
    // The number cases fail at different stages. 1e400 exceeds a double, so the library refuses
    // the whole text. 99999999999999999999 exceeds 64 bits, so it is kept as a double and printed
    // as 1e+20. 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut to 32
    // bits.
    struct Case {
        std::string text, error;
    } cases[] = {
        {manifest(R"(,"version":3)"), "\"version\" is not a text"},
        {manifest(R"(,"assetPacks":[{"name":"P","locations":[{"id":0,"size":"big"}]}])"), "asset pack P has a location size"},
        {manifest(R"(,"assetPacks":[{"name":"P","locations":[{"id":0,"offset":-1}]}])"), "asset pack P has a location size"},
        {manifest(R"(,"assetPacks":[{"name":"P","locations":[3]}])"), "asset pack P has a location that is not an object"},
        {manifest(R"(,"assetPacks":[{"name":"P","locations":{"id":0}}])"), "is not an array"},
        {manifest(R"(,"assetPacks":[{"name":"P","file":7}])"), "asset pack P has a file that is not a text"},
        {manifest(R"(,"assetPacks":[{"name":"P","bundles":[1]}])"), "asset pack P names a bundle index outside the list"},
        // Numbers no double holds, past their member's type, or texts where a number belongs.
        {manifest(R"(,"assetPacks":[{"name":"P","locations":[{"id":0,"size":1e400}]}])"),
         "not JSON: number overflow parsing '1e400'"},
        {manifest(R"(,"assetPacks":[{"name":"P","locations":[{"id":0,"size":-1e400}]}])"),
         "not JSON: number overflow parsing '-1e400'"},
        {R"({"bundles":[{"name":"a","md5":")" + md5 + R"(","size":2,"pack":99999999999999999999}]})",
         "bundle a has a bad pack index: 1e+20"},
        {R"({"bundles":[{"name":"a","md5":")" + md5 + R"(","size":2,"pack":4294967296}]})",
         "bundle a has a bad pack index: 4294967296"},
        {R"({"bundles":[{"name":"a","md5":7,"size":2}]})", "bundle a has no 32-digit md5"},
        {R"({"bundles":[{"name":"a","md5":")" + md5 + R"(","size":"2"}]})", "bundle a has no size"},
    };
    // One object takes all the bad texts and then a good one, so a refusal must not spoil the next
    // Parse.
    DlcVersions v;
    for (const auto& c : cases) {
        // A fresh text for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(v.Parse(c.text, &error)) << c.text;
        // The cases give only the telling part of the message, hence a search and not an equality.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
    // This has to be an ASSERT, as the lines below read the first manifest and the first pack and
    // would be undefined on empty lists.
    ASSERT_TRUE(v.Parse(manifest(R"(,"version":"1.2.0","assetPacks":[{"name":"P","locations":[{"id":0,"size":2}]}])")));
    EXPECT_EQ(v.manifests().front()->version, "1.2.0");
    ASSERT_EQ(v.AssetPacks().size(), 1u);
    EXPECT_EQ(v.AssetPacks()[0]->locations[0].size, 2);
}

// Files are told apart by md5 or pack file name, not by bundle name: a and b differ in name but
// share one md5, so they are the same file.
TEST(DlcVersionsRead, AFileListedInTwoModulesIsRefusedNamingBoth) {
    const std::string md5(32, 'c');
    // The value pack is an index into assetPacks, counted from 0. In the first case a belongs to
    // W1A1 and b to W1A2, which makes their common file a conflict.
    auto bundle = [&](const char* name, int pack) {
        return std::string(R"({"name":")") + name + R"(","md5":")" + md5 + R"(","size":1,"pack":)" +
               std::to_string(pack) + "}";
    };
    struct Case {
        const char* what;
        std::string text, error;
    } cases[] = {
        {"one bundle file in two packs",
         R"({"bundles":[)" + bundle("a", 0) + "," + bundle("b", 1) + R"(],"assetPacks":[{"name":"W1A1"},{"name":"W1A2"}]})",
         "file " + md5 + " is listed in two content modules, W1A1 and W1A2"},
        {"one pack file for two packs", R"({"assetPacks":[{"name":"FS1","file":"f.pack"},{"name":"FS2","file":"f.pack"}]})",
         "file f.pack is listed in two content modules, FS1 and FS2"},
        {"a pack file that is another pack's bundle",
         R"({"bundles":[)" + bundle("a", 0) + R"(],"assetPacks":[{"name":"GF1"},{"name":"GF2","file":")" + md5 + R"("}]})",
         "file " + md5 + " is listed in two content modules, GF2 and GF1"},
    };
    DlcVersions v;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(v.Parse(c.text, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave " << error;
    }
    // Bundles of one module may share a file; so may two entries of one module.
    EXPECT_TRUE(v.Parse(R"({"bundles":[)" + bundle("a", 0) + "," + bundle("b", 0) +
                        R"(],"assetPacks":[{"name":"W1A1"}]})"));
}

// A module counts as downloaded when its own files and those of the modules it depends on are
// there. The second half makes the dependencies circular to check that the evaluation still ends.
TEST_F(DlcManagerTest, ModulesNeedEveryModuleBeforeThemAndEvaluateOncePerPass) {
    folder_->Bundle("x", "x");
    folder_->Bundle("y", "yy");
    folder_->Pack("X", {"x"});
    folder_->Pack("Y", {"y"});
    folder_->Build();
    folder_->Download("y");
    auto& m = Start({{"X"}, {"Y"}});
    AbDlcItem* y = m.GetModule("Y");
    // The list starts with the module's own name and goes on with the row before it in the table;
    // nobody added X by hand.
    EXPECT_EQ(y->depDLCs(), (std::vector<std::string>{"Y", "X"}));
    EXPECT_NE(y->state(), AbDlcItemState::Downloaded);  // X is missing
    // The size covers the module's own pack, 2 bytes of yy, although the missing X keeps the
    // module itself from being downloaded.
    EXPECT_EQ(y->downloadedSize, 2);

    // Two modules naming each other end their evaluation.
    AbDlcItem* x = m.GetModule("X");
    x->AddDepDLC("Y");
    // Removing a module's own name has no effect: the next line still finds X in first place.
    x->RemoveDepDLC("X");
    EXPECT_EQ(x->depDLCs(), (std::vector<std::string>{"X", "Y"}));
    EvalList list;
    y->UpdateDownloadState(&list, nullptr, nullptr);
    // Y is entered first and leads to X. X leads back to Y, which is already in the list, so the
    // walk stops with each name present once.
    EXPECT_EQ(list.names(), (std::vector<std::string>{"Y", "X"}));
    folder_->Download("x");
    // With both files present the circle resolves to complete and does not block itself.
    EXPECT_TRUE(m.IsDLCDownloaded("Y"));
}

// Covers the order of the modules, the ids derived from names, and the lookups by id and by level.
TEST_F(DlcManagerTest, CatalogueOrderIdsAndLevelQueries) {
    folder_->Build();
    // The number after the name sets the order: 1 and 3 come first, ascending, and rows with 0
    // follow. Equal numbers keep the table order, so p3a precedes p3b. The later row of p0a
    // decides its place, which is why p0b leads the zeros.
    auto& m = Start({{"p0a", 0, 5, 0}, {"p3a", 3}, {"p1", 1, 5, 5}, {"p0b", 0}, {"p3b", 3}, {"W2A5"}, {"AS0146"},
                     {"FS10"}, {"G1", 0, 0, 0, 7}, {"G2", 0, 0, 0, 7}, {"p0a", 0, 5, 0}});
    EXPECT_EQ(std::vector<std::string>(m.sortedDLCs().begin(), m.sortedDLCs().begin() + 5),
              (std::vector<std::string>{"p1", "p3a", "p3b", "p0b", "W2A5"}));
    EXPECT_EQ(std::count(m.sortedDLCs().begin(), m.sortedDLCs().end(), "p0a"), 1);  // the repeated row once
    // The id is built from the name: W2A5 gives 10000 + 2 * 100 + 5 = 10205. The next two add
    // their number to another base, 90000 + 146 and 70000 + 10.
    EXPECT_EQ(m.GetModuleId("W2A5"), 10205);
    EXPECT_EQ(m.GetModuleId("AS0146"), 90146);
    EXPECT_EQ(m.GetModuleId("FS10"), 70010);
    EXPECT_EQ(m.GetModuleId("G1"), 7);
    // G1 already holds 7, so the second module that asks for it gets a different id.
    const int32_t g2 = m.GetModuleId("G2");
    EXPECT_NE(g2, 7);
    std::set<int32_t> ids;
    // The insert reports false for a value already in the set, so two modules with one id would
    // fail here and be named.
    for (const auto& n : m.sortedDLCs()) EXPECT_TRUE(ids.insert(m.GetModuleId(n)).second) << n;
    EXPECT_EQ(m.GetModuleName(10205), "W2A5");
    // An unknown id yields an empty name, so callers must not take the result for a module without
    // checking it.
    EXPECT_EQ(m.GetModuleName(424242), "");

    // Every module without files is complete, and an id no module has is not waited for.
    EXPECT_TRUE(m.IsAreaDownloaded(2, 5));
    EXPECT_TRUE(m.IsDownloaded(424242));
    EXPECT_NE(m.GetModuleId("p1"), 0);  // group id 0 is no id
    // Table order; the repeated row keeps its place and is ordered last.
    EXPECT_EQ(m.GetDLCByLevel(5), (std::vector<int32_t>{m.GetModuleId("p0a"), m.GetModuleId("p1"), m.GetModuleId("p1")}));
    // The names follow a wider rule than the ids above: rows that give no level, such as p3a and
    // W2A5, are included, and a name appears once.
    EXPECT_EQ(m.GetDLCNamesByLevel(5), (std::vector<std::string>{"p0a", "p1", "p3a", "p3b", "p0b", "W2A5", "AS0146",
                                                                 "FS10", "G1", "G2"}));
    // The ids need an exact match, so no row answers to level 4 although some have the higher
    // level 5.
    EXPECT_TRUE(m.GetDLCByLevel(4).empty());
}

// With updates switched off, nothing on the device is asked for: x is never placed in the download
// folder, yet its module counts as present.
TEST_F(DlcManagerTest, WithoutUpdatesEveryModuleIsPresentAndNoneIsKnown) {
    folder_->Bundle("x", "x");
    folder_->Pack("W1A1", {"x"});
    folder_->Build();
    // Switched off before Start, so that the load itself already runs without updates.
    DlcVersions::Instance().SetUpdatable(false);
    auto& m = Start({{"W1A1"}});
    // Even a name from the table gives null in this mode, so users of GetModule have to check the
    // pointer.
    EXPECT_EQ(m.GetModule("W1A1"), nullptr);
    EXPECT_TRUE(m.IsDLCDownloaded("W1A1"));
    EXPECT_TRUE(m.IsDownloaded(10101));
    EXPECT_FALSE(m.AddToWaitQueue("W1A1", 0, false));
}

// Walks through a full cycle: a check queues modules, a run starts, it is ended by hand, and the
// same level is then skipped until the memory of it is cleared.
TEST_F(DlcManagerTest, UpdateChecksQueueByLevelAndRememberTheirLevel) {
    folder_->Bundle("x", "x");
    folder_->Bundle("y", "y");
    folder_->Bundle("z", "z");
    folder_->Pack("W1A1", {"x"});
    folder_->Pack("W1A2", {"y"});
    folder_->Pack("W1A3", {"z"});
    folder_->Build();
    AbDlcHooks hooks;
    // No task is ever done here, so task 99 keeps W1A1 out of the queue throughout and only levels
    // can bring a module in.
    hooks.isTaskCompleted = [](int32_t) { return false; };
    hooks.currentMainTaskId = [] { return 4; };
    AbDlcManager::SetHooks(hooks);
    // Level 0 with an open task never queues; level 30 does from 30 on.
    auto& m = Start({{"W1A1", 0, 0, 0, 0, 99}, {"W1A2", 0, 30}, {"W1A3", 0, 30, 30}});
    auto handler = std::make_shared<dlc_testing::RecordingHandler>();
    m.Setup(handler);

    EXPECT_FALSE(m.NeedUpdate(0));
    EXPECT_TRUE(m.GetWaitQueue().empty());
    EXPECT_TRUE(m.NeedUpdate(30));
    EXPECT_EQ(m.GetWaitQueue(), (std::vector<std::string>{"W1A2", "W1A3"}));
    // W1A3 has 30 in its second level column too, and reaching that level makes its request a
    // forced one.
    EXPECT_TRUE(m.ForceUpdate());
    EXPECT_EQ(handler->states.size(), 1u);  // the forced flag reached Lua once
    // 10102 is W1A2. It merely waits in the queue at this point, as no run has started, and that
    // already counts as downloading.
    EXPECT_TRUE(m.IsAreaDownloading(10102));

    m.CheckForUpdate(30);
    EXPECT_TRUE(m.IsDownloading());
    // True marks an end by hand, which drops the waiting requests as well as the run.
    m.EndDownload(true);
    EXPECT_FALSE(m.IsDownloading());
    EXPECT_TRUE(m.GetWaitQueue().empty());
    // Fills the queue again, so that the check on the next line has something to download and is
    // held back by its memory alone.
    m.NeedUpdate(30);
    m.CheckForUpdate(30);  // same task and level: no run
    EXPECT_FALSE(m.IsDownloading());
    // Forgets the remembered task and level; without it the pair 4 and 30 would stop the next
    // check as well.
    m.ClearCurrentLevelData();
    m.CheckForUpdate(30);
    EXPECT_TRUE(m.IsDownloading());
    m.EndDownload(true);

    // A complete module is not queued again.
    folder_->Download("x");
    ASSERT_TRUE(m.IsDLCDownloaded("W1A1"));
    // 10101 is the id of W1A1. Once it is on the complete list, the request below drops it, and
    // the unknown name is dropped too.
    m.AddToCompleteList(10101);
    m.Download(std::vector<std::string>{"W1A1", "nope"}, false, false);
    EXPECT_TRUE(m.GetWaitQueue().empty());
}

// A pending download matters to an area if it is forced and belongs to a later area of the same
// kind.
TEST_F(DlcManagerTest, ForcedDownloadsPendingForAnArea) {
    folder_->Build();
    auto& m = Start({{"W1A1"}});
    struct Case {
        int32_t area;
        std::vector<std::pair<int32_t, bool>> queued;
        bool expected;
    };
    // Seen from 10205, 10207 is later in the same group and 10301 lies in the next group, so both
    // count. 10203 is earlier, 10207 without force is not urgent, 205 lacks the leading 10000 of
    // an area id, and 90001 belongs to another range of ids.
    const Case cases[] = {
        {10205, {{10207, true}}, true},  {10205, {{10301, true}}, true},  {10205, {{10203, true}}, false},
        {10205, {{10207, false}}, false}, {205, {{10207, true}}, false},   {10205, {{90001, true}}, false},
    };
    for (const auto& c : cases) {
        // The cases share one manager, so the queue is emptied or entries of the previous case
        // would decide this one.
        m.WaitQueue.clear();
        for (const auto& [id, force] : c.queued) m.WaitQueue[id] = AbDlcData{force, "m", 0};
        EXPECT_EQ(m.NeedForceDownloadArea(c.area), c.expected) << c.area << " " << c.queued[0].first;
    }
}

// Replaces the Lua side by a small table that records state changes and answers prompts from a
// global, so the test can decide when an answer arrives.
TEST_F(DlcManagerTest, LuaSeesStateChangesAndPromptsTimeOut) {
    folder_->Bundle("x", "x");
    folder_->Pack("W1A1", {"x"});
    folder_->Build();
    // The last number is the second level column; with the current level hooked to 1 it turns the
    // plain request below into a forced one.
    auto& m = Start({{"W1A1", 0, 0, 1}});
    Lua::Env env;
    env.DoString(R"(
        seen = {}
        answer = 0
        AbDlcManager = {}
        function AbDlcManager:OnStateChange(s) seen[#seen + 1] = s end
        function AbDlcManager:RequestInitiativeView(id, text, keep) prompt = id .. text end
        function AbDlcManager:ResponseInitiativeView() return answer end
    )");
    m.Setup(MakeLuaAbDlcDownload(env.Global().Get<Lua::LuaTable>("AbDlcManager")));
    AbDlcHooks hooks;
    hooks.currentLevel = [] { return 1; };
    AbDlcManager::SetHooks(hooks);
    m.Download(std::vector<std::string>{"W1A1"}, false, false);  // forced at level 1
    EXPECT_EQ(env.DoString("return #seen")[0].AsInteger(), 1);
    EXPECT_EQ(env.DoString("return seen[1]")[0].AsInteger(), int64_t(AbDlcState::None));

    // Time moves only through Advance, so the prompt's time limit passes without real waiting.
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock use(clock);
    std::vector<int32_t> answers;
    m.PopupInitiativeViewAsync(3, "space", false, [&](int32_t a) { answers.push_back(a); });
    EXPECT_EQ(env.DoString("return prompt")[0].AsString(), "3space");
    // Update polls the script, and 0 means that there is no answer yet, so five frames must not
    // call back.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(0.1f);
        m.Update();
    }
    EXPECT_TRUE(answers.empty());
    env.DoString("answer = 2");
    clock.Advance(0.1f);
    m.Update();
    EXPECT_EQ(answers, (std::vector<int32_t>{2}));

    env.DoString("answer = 0");
    // The global is back at 0 and stays there, so this prompt can end only by its time limit.
    m.PopupInitiativeViewAsync(4, "", false, [&](int32_t a) { answers.push_back(a); });
    // At 0.1 seconds a frame this allows 130 seconds on the manual clock and stops as soon as the
    // second callback has come.
    for (int i = 0; i < 1300 && answers.size() < 2; ++i) {
        clock.Advance(0.1f);
        m.Update();
    }
    EXPECT_EQ(answers, (std::vector<int32_t>{2, 0}));  // no answer: declined
}

// Lua finds its manager through the singleton registry, so this test uses that instance and not
// the fixture's m_.
TEST_F(DlcManagerTest, LuaReachesTheRegistrysManager) {
    folder_->Build();
    // Drops an instance left by an earlier test, so the one fetched next starts empty.
    Global::Singleton::ResetForTests();
    auto m = Global::Singleton::GetInstance<AbDlcManager>();
    ASSERT_TRUE(m->LoadDLCData(ModuleTable({{"W2A5"}})));
    m->Initialize();
    Lua::Env env;
    InstallAbDlcBindings(env);
    // The list holds numbers here, so the request goes by id; results come back by position,
    // starting at r[0].
    auto r = env.DoString(R"(
        local m = CS.AbDlcManager.Instance
        m:Download({10205}, false)
        return m:GetModuleId("W2A5"), m.State, m.IsValid, #m:GetWaitQueue()
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 10205);
    EXPECT_EQ(r[1].AsInteger(), int64_t(AbDlcState::None));
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsInteger(), 0);  // a module without files is already complete

    // The progress figures the scripts write, the status buttons' area lists and the record.
    m->DownloadSpeed = 1.5f;
    // Set from C++ beforehand, so that UpdateState in the script below has an area to sort into
    // its lists.
    m->DownloadingList = {10205};
    // The script reads the speed before it overwrites it: it must return 1.5 while the C++ member
    // ends at 4. The listener is removed by the id from its registration, after UpdateState has
    // called it.
    r = env.DoString(R"(
        local m = CS.AbDlcManager.Instance
        local speed = m.DownloadSpeed
        m.DownloadSpeed = 4
        m.ItemList = { 10205, 10206 }
        m.hasItemList = true
        lists = {}
        local id = m:OnDownloadByAreaIDs(function(downloading, downloaded) lists[#lists + 1] = #downloading .. "/" .. #downloaded end)
        m:UpdateState()
        m:RemoveDownloadByAreaIDs(id)
        local percent = m:GetAreaLoadingPercent()
        return speed, lists[1], percent[10205], m:TryGetDlcByAreaID(77) == nil, m:GetDLCRecorder() ~= nil, m.isNoNetwork
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 1.5);
    EXPECT_FLOAT_EQ(m->DownloadSpeed, 4.0f);
    EXPECT_EQ(m->ItemList, (std::vector<int32_t>{10205, 10206}));
    EXPECT_EQ(r[1].AsString(), std::to_string(m->DownloadingListAreaIDs.size()) + "/" +
                                   std::to_string(m->DownloadedListAreaIDs.size()));
    EXPECT_TRUE(r[3].AsBool());

    // The scripts end a run by hand with the reset on a worker: the run is
    // over once the reset is, frames later.
    ASSERT_TRUE(m->AddToWaitQueue("W2A5", 0, false));
    m->StartDownload();
    ASSERT_TRUE(m->IsDownloading());
    env.DoString("CS.AbDlcManager.Instance:EndDownload(true, true)");
    // The worker's result is taken over in Update, so the loop keeps calling it; the bound of 2000
    // rounds keeps a stuck reset from hanging the test.
    for (int i = 0; i < 2000 && m->IsDownloading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m->Update();
    }
    EXPECT_FALSE(m->IsDownloading());
    EXPECT_EQ(m->State(), AbDlcState::None);
    EXPECT_TRUE(m->GetWaitQueue().empty());
    // The fixture does not reset the registry, so the test does it to keep this manager from
    // reaching the next one.
    Global::Singleton::ResetForTests();
}

// The update check and the explicit requests from a script: each member once,
// with what it must give; the repeated check's trace names both pairs.
TEST_F(DlcManagerTest, ScriptsCheckForUpdatesAndAskForModulesByIdsOrNames) {
    folder_->Bundle("x", "x");
    folder_->Bundle("y", "y");
    folder_->Bundle("z", "z");
    folder_->Pack("W2A5", {"x"});
    folder_->Pack("W2A7", {"y"});
    folder_->Pack("W3A1", {"z"});
    folder_->Build();
    AbDlcHooks hooks;
    hooks.isTaskCompleted = [](int32_t) { return false; };
    hooks.currentMainTaskId = [] { return 4; };
    AbDlcManager::SetHooks(hooks);
    Global::Singleton::ResetForTests();
    auto m = Global::Singleton::GetInstance<AbDlcManager>();
    ASSERT_TRUE(m->LoadDLCData(ModuleTable({{"W2A5"}, {"W2A7", 0, 30, 30}, {"W3A1"}})));
    m->InitFilePathDLCMap();
    ASSERT_TRUE(m->InitAreaDownloaded());
    m->Initialize();
    Lua::Env env;
    InstallAbDlcBindings(env);
    // The switch is global; its old value is kept so that the test leaves it as it found it.
    const bool wasOn = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    engine::ScopedLogCapture log;
    // In this call the first flag puts the reset on a worker and the second marks an end by hand.
    // NeedUpdate(30) queues W2A7 and the first EndDownload empties the queue, so only the two
    // explicit requests remain. The second CheckForUpdate(30) meets the remembered task 4 and
    // level 30 and returns early, which the trace below shows.
    auto r = env.DoString(R"(
        local m = CS.AbDlcManager.Instance
        local got = {}
        got.noUpdate = m:NeedUpdate(0)
        got.update = m:NeedUpdate(30)
        got.forcedArea = m:NeedForceDownloadArea(10205)
        got.laterForced = m:NeedForceDownloadArea(10301)
        m:EndDownload(false, true)
        m:Download({"W2A5"}, false, false)
        m:Download({10301}, false)
        got.waiting = table.concat(m:GetWaitQueue(), ",")
        m:CheckForUpdate(30)
        m:EndDownload(false, true)
        m:CheckForUpdate(30)
        return got.noUpdate, got.update, got.forcedArea, got.laterForced, got.waiting
    )");
    // Restored before the first ASSERT, which could leave the test early with logging still on.
    ZBDebug::EnableLog = wasOn;
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool()) << "W2A7 (10207) waits forced";
    // 10301 lies after the waiting 10207, so nothing forced is pending from there on.
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "W2A5,W3A1") << "the manual end emptied the queue; one request by name, one by id";
    EXPECT_TRUE(log.Contains("CheckForUpdate return _curTaskId = 4, curTaskId = 4, _curLevel = 30, level = 30"));
    // Each check traces every row and the two conditions it meets.
    EXPECT_TRUE(log.Contains("NeedUpdate process to download"));
    EXPECT_TRUE(log.Contains("NeedUpdate moduleName: W2A7, preDownloadTask: 0, coalitionTask: 0, preDownloadLevel: 30, "
                             "coalitionLevel: 30, moduleID: 10207, level: 30, CompleteList.Contains: False, "
                             "WaitQueue.ContainsKey: False"));
    EXPECT_TRUE(log.Contains("NeedUpdate preDownloadTask: 0, taskManager.IsTaskCompleted: False, preDownloadLevel: 30, level: 30"));
    EXPECT_TRUE(log.Contains("NeedUpdate coalitionTask: 0, taskManager.IsTaskCompleted: False, coalitionLevel: 30, level: 30"));
    EXPECT_TRUE(log.Contains(", addQueue = W2A7, "));
    Global::Singleton::ResetForTests();
}

// The end of a run: its traces in order, and the requests queued meanwhile
// kept for the next run unless a caller ended it.
TEST_F(DlcManagerTest, TheEndOfARunTracesItsStepsAndKeepsTheWaitingRequestsUnlessEndedByHand) {
    folder_->Build();
    engine::ScopedLogCapture log;
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "ended by hand" : "ended normally");
        // Each round gets a new manager, so the manual end is not judged on what the normal one
        // left behind.
        auto& m = Start({{"W1A1", 0, 0, 1}});
        // Written straight into the map under the id of W1A1, which gives a waiting request
        // without starting a run.
        m.WaitQueue[10101] = AbDlcData{false, "W1A1", 0};
        // Start logs as well; clearing here leaves just the lines of EndDownload.
        log.Clear();
        m.EndDownload(manual);
        EXPECT_EQ(m.WaitQueue.size(), manual ? 0u : 1u);
        std::vector<std::string> traces;
        for (const auto& line : log.Lines())
            if (line.text.find("cl-log-DLC AbDlcManager") != std::string::npos)
                traces.push_back(line.text.substr(line.text.find("AbDlcManager")));
        // Comparing whole lists fixes the order of the steps and also fails on an extra or missing
        // trace.
        EXPECT_EQ(traces, (std::vector<std::string>{
                              std::string("AbDlcManager EndDownload manualEnd = ") + (manual ? "True" : "False"),
                              "AbDlcManager ResetDownload",
                              "AbDlcManager EndDownload Clear DownloadQueue、WaitQueue, State = None, _isDownloading = False",
                              "AbDlcManager EndDownload end"}));
    }
}

// The start-up load is timed step by step on the start-up stopwatch.
// With logging on, the records' and the catalogue's traces say what they
// found in full: the pass cache's answers, a file found present with its
// pack, a pack completed and one still short, and the marking with its caller.
TEST_F(DlcManagerTest, WithLoggingOnTheRecordsTraceTheirAnswersWhole) {
    folder_->Bundle("a", "aaaa");
    folder_->Bundle("b", "bb");
    folder_->Pack("W1A1", {"a"});
    folder_->Pack("W1A2", {"b"});
    folder_->Build();
    folder_->Download("a");
    const bool wasOn = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    engine::ScopedLogCapture log;
    Start({{"W1A1"}, {"W1A2"}});
    // Only Start is traced, as its first pass over the files is where the records change from
    // None.
    ZBDebug::EnableLog = wasOn;
    // Module W1A1 has its file and W1A2 does not, so every kind of record shows one line for a
    // change and one for staying at None. The last entry stops before the id, because the rest of
    // that line holds the caller.
    for (const char* line :
         {"DownloadableStateSet IsDownloadedInternal with cache path: a state: Exist not in cache",
          "DownloadableStateSet IsDownloadedInternal with cache path: b state: None not in cache",
          "AbDlcResItem name: a, packName: W1A1, packFile: W1A1.pack, ChangeState oldState: None, newState: Exist",
          "AbDlcResItem name: b, packName: W1A2, packFile: W1A2.pack, current state: None",
          "AbDlcAssetPackItem packName: W1A1, packFile: W1A1.pack, ChangeState oldState: None, newState: Downloaded",
          "AbDlcAssetPackItem packName: W1A2, packFile: W1A2.pack, current state: None",
          "AddToCompleteList moduleName: W1A1, moduleID: "})
        EXPECT_TRUE(log.Contains(line)) << line;
    bool namedCaller = false;
    for (const auto& l : log.Lines())
        if (l.text.find("AddToCompleteList moduleName: W1A1") != std::string::npos)
            namedCaller = l.text.find(", stack: ") != std::string::npos && l.text.find("InitAreaDownloaded") != std::string::npos;
    EXPECT_TRUE(namedCaller);
    EXPECT_EQ(m_->GetSortDlCData(), (std::vector<std::string>{"W1A1", "W1A2"}));
}

// Runs the whole load through LoadDLCInfo, which performs the steps that the fixture's Start calls
// one by one.
TEST_F(DlcManagerTest, TheStartUpLoadRecordsEachStepOnTheStopwatch) {
    folder_->Build();
    ProcessStreamWatchManager* watch = ProcessStreamWatchManager::Instance();
    watch->ResetForTests();
    // The text {0} lets a step's own words through, so the moments can be compared with plain step
    // names.
    const std::string table = ProcessStreamWatchManager::BuildTable({{1, "Start", 0}, {1008, "{0}", 0}});
    // The table is captured by value, so the source does not depend on the local variable.
    watch->SetTableSource([table] { return std::optional<std::string>(table); });
    watch->BeginStreamWatch(1);
    AbDlcManager m;
    const bool wasOn = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    engine::ScopedLogCapture log;
    // The call returns an error text, and an empty one means success.
    EXPECT_EQ(m.LoadDLCInfo(engine::Application::persistentDataPath(), ModuleTable({{"W2A5"}})), "");
    // The record is handled by a worker that logs on its own; without this wait the switch could
    // go off before its lines are written.
    m.WaitForRecordLoad();
    ZBDebug::EnableLog = wasOn;
    // The record's worker traces its steps; with no failed file nothing is uploaded.
    for (const char* line : {"UploadDLCRecord begin", "UploadDLCRecord get dlc recorder",
                             "UploadDLCRecord get dlc recorder success", "No fail res, don't upload"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("UploadDLCRecord upload"));
    std::vector<std::string> moments;
    // The descriptions are copied out before the stopwatch is reset on the next line.
    for (const auto& moment : watch->Moments()) moments.push_back(moment.des);
    watch->ResetForTests();
    EXPECT_EQ(moments, (std::vector<std::string>{
                           "LoadDLCInfoAsync UploadDLCRecord Start", "LoadDLCInfoAsync UploadDLCRecord End",
                           "LoadDLCInfoAsync LoadDLCData Start", "LoadDLCInfoAsync LoadDLCData End",
                           "LoadDLCInfoAsync InitFilePathDLCMap Start", "LoadDLCInfoAsync InitFilePathDLCMap End",
                           "LoadDLCInfoAsync InitAreaDownloaded Start",
                           "InitAreaDownloaded BeginResItemCache begin", "InitAreaDownloaded BeginResItemCache end",
                           "InitAreaDownloaded InitDataDLC begin", "InitAreaDownloaded InitDataDLC end",
                           "InitAreaDownloaded InitVersionDLC begin", "InitAreaDownloaded InitVersionDLC end",
                           "LoadDLCInfoAsync InitAreaDownloaded End success: True"}));
}

}  // namespace ab_dlc_manager_test
}  // namespace
}  // namespace AssetBundleMgr

namespace AssetBundleMgr {
namespace {
namespace ab_dlc_manager_test {

// These tests look assets up by path, so they need the package and the frames of the requests
// fixture.
class DlcTestLoading : public testing::RequestsTest {};

// An asset by path is downloaded when its bundle and every bundle that one
// needs are: in a pass the set's own answers decide, a missing needed bundle
// makes the answer no.
TEST_F(DlcTestLoading, AnAssetByPathNeedsItsBundleAndEveryBundleItNeeds) {
    package.AddBundle("common", {{"Assets/C.txt", "c"}})
        .AddBundle("ui", {{"Assets/UI/A.txt", "a"}}, {"common"})
        .AddBundle("solo", {{"Assets/S.txt", "s"}});
    // Names the bundle that is to be missing on the device; ui depends on it and solo does not.
    Open({"common"});
    nlohmann::json m;
    m["bundles"] = nlohmann::json::array();
    for (const char* name : {"common", "ui", "solo"}) {
        const auto& f = package.file(name);
        // Name, md5 and size are taken from the package, so the manifest and the package describe
        // the same files.
        m["bundles"].push_back({{"name", name}, {"md5", f.md5}, {"size", f.bytes.size()}});
    }
    m["assetPacks"] = nlohmann::json::array();
    std::string error;
    ASSERT_TRUE(DlcVersions::Instance().Parse(m.dump(), &error)) << error;
    DlcVersions::Instance().SetFolders(packaged(), download());
    DownloadableStateSet set;
    // From here to EndResItemCache the set answers from its own pass; afterwards its answer has to
    // agree with that of AssetPackage.
    set.BeginResItemCache();
    EXPECT_FALSE(set.IsDownloaded("Assets/UI/A.txt")) << "its needed bundle is missing";
    EXPECT_TRUE(set.IsDownloaded("Assets/S.txt"));
    EXPECT_FALSE(set.IsDownloaded("Assets/None.txt"));
    set.EndResItemCache();
    EXPECT_TRUE(set.IsDownloaded("Assets/S.txt"));
    EXPECT_EQ(set.IsDownloaded("Assets/UI/A.txt"), engine::AssetPackage::IsDownloaded("Assets/UI/A.txt"));
    // This fixture does not clear the shared manifests, so the test does.
    DlcVersions::Instance().Clear();
}

// A refresh asked for while one runs waits for it to end, then examines what
// was registered meanwhile; a shut-down set refreshes nothing.
TEST_F(DlcTestLoading, ARefreshAskedDuringOneRunsAfterItWithWhatCameMeanwhile) {
    package.AddBundle("ui", {{"Assets/UI/A.txt", "a"}}).AddBundle("solo", {{"Assets/S.txt", "s"}});
    Open();
    nlohmann::json m;
    m["bundles"] = nlohmann::json::array();
    for (const char* name : {"ui", "solo"}) {
        const auto& f = package.file(name);
        m["bundles"].push_back({{"name", name}, {"md5", f.md5}, {"size", f.bytes.size()}});
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything examines it.
        std::ofstream(download() + "/" + f.md5, std::ios::binary) << f.bytes;
    }
    m["assetPacks"] = nlohmann::json::array();
    std::string error;
    ASSERT_TRUE(DlcVersions::Instance().Parse(m.dump(), &error)) << error;
    DlcVersions::Instance().SetFolders(packaged(), download());
    // Points into the shared DlcVersions, and the sets are given addresses within it, so Clear may
    // come only at the end.
    const DlcManifest& manifest = *DlcVersions::Instance().manifests().front();

    // The second is asked while the first runs: a worker that beat the main
    // thread to the end on an idle core leaves nothing running, and the pass
    // is made again with a fresh set.
    std::unique_ptr<DownloadableStateSet> held;
    // A default task is not valid, so second.IsValid() tells whether a second refresh has been
    // asked for yet.
    Framework::Tasks::Task<void> first, second;
    for (int attempt = 0; attempt < 100 && !second.IsValid(); ++attempt) {
        held = std::make_unique<DownloadableStateSet>();
        held->AddDownloadableInfo({&manifest, nullptr, &manifest.bundles[0]});
        first = held->RefreshDownloadInfo();
        // The first refresh was over too soon to overlap with a second, so the round is dropped
        // and a fresh set is tried.
        if (first.IsCompleted()) continue;
        // Registered after the first refresh began, so it falls to the second one to examine it.
        held->AddDownloadableInfo({&manifest, nullptr, &manifest.bundles[1]});
        second = held->RefreshDownloadInfo();
    }
    ASSERT_TRUE(second.IsValid()) << "every first refresh ended before a second could be asked";
    DownloadableStateSet& set = *held;
    EXPECT_TRUE(set.refreshing());
    // Frames while the worker runs do not count (a loaded machine holds it up).
    bool secondEndedFirst = false;
    // A limit in real time for the case that the worker never ends, since the frame counter stands
    // still while it runs.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (int i = 0; i < 20 && !second.IsCompleted() && std::chrono::steady_clock::now() < guard;) {
        if (set.refreshing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else ++i;
        Frame();
        // Looked at after every frame, because once both are complete the order in which they
        // ended can no longer be seen.
        if (second.IsCompleted() && !first.IsCompleted()) secondEndedFirst = true;
    }
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_FALSE(secondEndedFirst);
    EXPECT_FALSE(set.refreshing());
    // One bundle was registered before the first refresh and one during it; a count of 1 would
    // mean the later one was lost.
    EXPECT_EQ(set.downloadedCount(), 2u);

    DownloadableStateSet gone;
    gone.AddDownloadableInfo({&manifest, nullptr, &manifest.bundles[0]});
    gone.Destroy();
    // After Destroy the task comes back already completed, so a waiting caller goes on, and the
    // registered bundle is not counted.
    const auto none = gone.RefreshDownloadInfo();
    EXPECT_TRUE(none.IsCompleted());
    EXPECT_EQ(gone.downloadedCount(), 0u);
    DlcVersions::Instance().Clear();
}

TEST_F(DlcTestLoading, ListedTimelinesArePreparedAndEveryFailureIsLogged) {
    package.AddBundle("cuts", {{"Assets/Cut/Open.playable", engine::CutscenePlayer::AssetKind, R"({"npcs":[1]})"}});
    Open();
    engine::testing::RecordingCutscenePlayer cuts;
    std::filesystem::create_directories(Core::SysConfig::persistentDataPath());
    // Four assets are listed for W1A1: one timeline that exists, one that does not, a prefab and a
    // text file. W1A2 holds a string where a list is expected.
    std::ofstream(Core::SysConfig::persistentDataPath() + AbDlcManager::kTestAssetData)
        << R"({"W1A1": ["Assets/Cut/Open.playable", "Assets/Cut/Gone.playable", "Assets/P/Tree.prefab", "Assets/T/a.txt"],
              "W1A2": "not a list"})";
    AbDlcManager m;
    auto task = m.TestDLCLoad("W1A1");
    // The flag is up as soon as the call returns, before any frame has run, and goes down when the
    // task ends.
    EXPECT_TRUE(KeyedAssetLoader::TestIsLoadingAsset);
    ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    EXPECT_FALSE(KeyedAssetLoader::TestIsLoadingAsset);
    // Assets are sorted by their ending, and the missing timeline is listed as well. The text file
    // appears in neither list.
    EXPECT_EQ(m.testTimelineNames(), (std::vector<std::string>{"Assets/Cut/Open.playable", "Assets/Cut/Gone.playable"}));
    EXPECT_EQ(m.testPrefabNames(), (std::vector<std::string>{"Assets/P/Tree.prefab"}));
    const std::string error = AbDlcManager::kTestLoadError;
    EXPECT_TRUE(log_.Contains(error + "Assets/P/Tree.prefab"));  // no loader of template objects runs
    EXPECT_TRUE(log_.Contains(error + "Assets/Cut/Gone.playable"));
    EXPECT_FALSE(log_.Contains(error + "Assets/Cut/Open"));
    EXPECT_TRUE(log_.Contains("TestDLC----加载资源结束！！W1A1"));

    // The lists keep their names; an entry that is no list adds nothing.
    auto again = m.TestDLCLoad("W1A1");
    auto other = m.TestDLCLoad("W1A2");
    ASSERT_TRUE(FramesUntil([&] { return again.IsCompleted() && other.IsCompleted(); }));
    // Names are added without looking for duplicates: two from the first run and the same two from
    // the repeat make four, and W1A2 adds none.
    EXPECT_EQ(m.testTimelineNames().size(), 4u);
    EXPECT_TRUE(log_.Contains("the entry of W1A2 is not a list of names"));
    EXPECT_FALSE(cuts.prepared.empty());
}

}  // namespace ab_dlc_manager_test
}  // namespace
}  // namespace AssetBundleMgr
