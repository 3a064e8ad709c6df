// The application configuration from its packaged and stored copies, the
// next-version adoption, and the version-control document.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "services/lua/binding/lua_binding.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace app_config_test {

using startup_json::Json;
using startup_testing::kPackaged;
using startup_testing::StartupTest;

// Overrides whole top-level members of a JSON text: a nested object is replaced, not merged, and
// an absent key is added. A braced list of pairs such as {{"resVer", 7}} becomes a JSON object
// here because each element is a two-item list starting with a string. A null value stays in the
// text as an explicit null member.
std::string With(const std::string& base, const Json& changes) {
    Json j = Json::parse(base);
    for (auto it = changes.begin(); it != changes.end(); ++it) j[it.key()] = it.value();
    return j.dump();
}

// Adds nothing to StartupTest; it only gives these tests a suite name of their own.
class AppConfigTest : public StartupTest {};

// The packaged copy is the one required input: with none written, Instance() has to throw rather
// than hand out a configuration made of defaults.
TEST_F(AppConfigTest, PackagedMissingFails) { EXPECT_THROW(AppConfig::Instance(), std::exception); }

// The packaged copy is appVer 1.8 with resVer 5. A stored copy is adopted when its appVer matches
// and its resVer is higher, so 1.8 with 7 wins, while 1.7 with 9 loses although 9 is above 5. A
// stored copy that loses or cannot be read is replaced by the packaged one and counts as an
// overwrite install, not as a first install.
TEST_F(AppConfigTest, ConstructionFromStoredCopies) {
    struct Case {
        const char* name;
        std::string stored;  // "" for no stored file, "<empty>" for an empty one
        bool keyedAssetFile;
        int resVer;
        bool first;
        bool overwrite;
        bool rewritten;
        const char* patch;
    } cases[] = {
        {"no stored file", "", false, 5, true, false, true, ""},
        {"higher resVer adopted", With(kPackaged, {{"resVer", 7}, {"csPatchName", "p7"}, {"appVer", "1.8"}}), false, 7,
         false, false, false, "p7"},
        {"lower resVer replaced", With(kPackaged, {{"resVer", 3}}), false, 5, false, true, true, ""},
        {"other appVer replaced", With(kPackaged, {{"appVer", "1.7"}, {"resVer", 9}}), false, 5, false, true, true, ""},
        {"unparsable replaced", "{not json", false, 5, false, true, true, ""},
        {"wrong member type replaced", With(kPackaged, {{"resVer", "seven"}}), false, 5, false, true, true, ""},
        {"empty file keeps packaged", "<empty>", false, 5, false, false, false, ""},
        {"keyed-asset settings mark an overwrite", With(kPackaged, {{"resVer", 7}}), true, 7, false, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one test body, so the fixture is restarted by hand; otherwise a row would
        // start with the files and the configuration instance of the row before it.
        TearDown();
        SetUp();
        WritePackaged(kPackaged);
        // An empty file and a missing file are separate cases: a missing one marks a first install
        // and gets written, while an empty one sets neither install flag and is left as it is.
        if (c.stored == "<empty>") WriteStored("");
        else if (!c.stored.empty()) WriteStored(c.stored);
        // The presence of this file is enough to mark an overwrite install. The stored resVer 7 is
        // still adopted in that row, so the flag doesn't imply that the packaged version won.
        if (c.keyedAssetFile) Write(AppConfig::KeyedAssetConfigPath(), "{}");
        // Taken before Instance(), which may rewrite the stored file while it builds the
        // configuration.
        const std::string before = Stored();
        AppConfig& app = AppConfig::Instance();
        EXPECT_EQ(app.ResVer(), c.resVer);
        EXPECT_EQ(app.PackageResVer(), 5);
        EXPECT_EQ(app.isFirstInstall, c.first);
        EXPECT_EQ(app.isOverwriteInstall, c.overwrite);
        EXPECT_EQ(app.CsPatchName(), c.patch);
        // Checked for all rows: the file has to be gone after start-up where the row wrote it, and
        // must not appear where it didn't.
        EXPECT_FALSE(std::filesystem::exists(AppConfig::KeyedAssetConfigPath()));
        if (c.rewritten) {
            EXPECT_EQ(AppConfigObject::FromJsonText(Stored()).resVer, c.resVer);
        } else {
            // Without a rewrite the file must keep its exact bytes, which is stricter than
            // comparing the parsed versions.
            EXPECT_EQ(Stored(), before);
        }
    }
}

// An adopted stored copy supplies only part of the configuration. Here resVer and branch come from
// it, while the channel, pack size, switches, environment and certificate name stay those of the
// package.
TEST_F(AppConfigTest, StoredCopyKeepsPackagedBuildSwitchesAndIdentity) {
    WritePackaged(kPackaged);
    // The overridden values differ from the packaged ones, so a member taken from the wrong copy
    // shows up below.
    WriteStored(With(kPackaged, {{"resVer", 8},
                                 {"channel", "evil"},
                                 {"streamingAssetsPackSize", 1},
                                 {"gm", true},
                                 {"debug", true},
                                 {"lightGm", true},
                                 {"testGame", true},
                                 {"paySandbox", true},
                                 {"runtimeEnv", 1},
                                 {"sslCertificateServerName", "evil.test"},
                                 {"branch", "hotfix"}}));
    AppConfig& app = AppConfig::Instance();
    EXPECT_EQ(app.ResVer(), 8);
    EXPECT_EQ(app.Branch(), "hotfix");
    EXPECT_EQ(app.ServerChannel(), "gp");
    EXPECT_EQ(app.StreamingAssetsPackSize(), 1000);
    EXPECT_FALSE(app.Gm());
    EXPECT_FALSE(app.IsDebug());
    EXPECT_FALSE(app.lightGm());
    EXPECT_FALSE(app.TestGame());
    EXPECT_FALSE(app.PaySandbox());
    EXPECT_EQ(app.RuntimeEnv(), 3);
    EXPECT_EQ(app.SslCertificateServerName(), "game.test");
    // The facade's own GM switch must not pick up the stored value either.
    EXPECT_FALSE(Config::IsGMOpen());
}

// The channel text is cut at the slash: the part before it becomes Channel, and the presence of a
// slash sets IsPrivate. "/b" therefore gives an empty name and is still private.
TEST_F(AppConfigTest, ChannelSuffixMarksAPrivateBuild) {
    struct Case {
        const char* channel;
        const char* name;
        bool priv;
    } cases[] = {{"a/b", "a", true}, {"a", "a", false}, {"/b", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        TearDown();
        SetUp();
        WritePackaged(With(kPackaged, {{"channel", c.channel}}));
        AppConfig& app = AppConfig::Instance();
        EXPECT_EQ(app.Channel, c.name);
        EXPECT_EQ(app.IsPrivate, c.priv);
    }
}

// The document holds one entry that gives only cdns, to show inheritance, two entries with the
// same resVer 7, to show how a tie is settled, and a list of urls that is present but empty.
// Version 1.10 has no resources and serves the highest-version check.
const char* kVersionControl = R"({"url":{"urls":["http://127.0.0.1:1/top"],"cdns":["http://127.0.0.1:1/topcdn"],
  "hintVersion":"1.9","md5":"topmd5"},
  "version":[{"appVer":"1.8","forceUpdate":false,"resources":[
    {"resVer":5,"url":{"cdns":["http://127.0.0.1:1/c5"]}},
    {"resVer":7,"url":{"cdns":["http://127.0.0.1:1/c7a"],"md5":"m7a"}},
    {"resVer":7,"url":{"cdns":["http://127.0.0.1:1/c7b"],"md5":"m7b","urls":[],"grayRelease":0.25}}]},
   {"appVer":"1.10","resources":[]}]})";

TEST_F(AppConfigTest, VersionControlCompletesEntriesAndChoosesTheHighestReached) {
    WritePackaged(kPackaged);
    // The configuration has to exist first, because the processed document takes from it what
    // neither the entry nor the top-level record gives.
    AppConfig::Instance();
    VersionControl& vc = VersionControl::Instance();
    vc.ProcessVersionControl(kVersionControl);
    // No entry has resVer 6; the lookup returns the highest entry that is not below the number
    // asked for. 6 gives 7, and 8 gives nothing because the list ends at 7.
    auto e6 = vc.GetVersionControl("1.8", 6);
    ASSERT_TRUE(e6);
    EXPECT_EQ(e6->url->md5, "m7b");  // the later of the equal pair
    EXPECT_FLOAT_EQ(e6->url->grayRelease, 0.25f);
    EXPECT_FALSE(vc.GetVersionControl("1.8", 8));
    EXPECT_FALSE(vc.GetVersionControl("2.0", 1));
    // Asking with 5 also gives 7, not the entry whose number is equal.
    EXPECT_EQ(vc.GetVersionControl("1.8", 5)->resVer, 7);
    ASSERT_TRUE(vc.Current());
    // Reached through the document itself, since a lookup for 1.8 yields the 7 entry and would not
    // return this one.
    const ResourceObject* e5 = &vc.Current()->version->at(0).resources.at(0);
    // Inherited from the top-level record, and past it from the configuration.
    EXPECT_EQ(e5->url->cdns, std::vector<std::string>{"http://127.0.0.1:1/c5"});
    // Each member is filled on its own: this entry keeps its cdns, takes urls, md5 and hintVersion
    // from the top-level record, and takes proxyServer from the configuration because the
    // top-level record has none.
    EXPECT_EQ(e5->url->urls, std::vector<std::string>{"http://127.0.0.1:1/top"});
    EXPECT_EQ(e5->url->md5, "topmd5");
    EXPECT_EQ(e5->url->hintVersion, "1.9");
    EXPECT_EQ(e5->url->proxyServer, std::vector<std::string>{"127.0.0.1:2"});
    EXPECT_FLOAT_EQ(e5->url->grayRelease, 0.0f);
    // An empty list inherits.
    EXPECT_EQ(e6->url->urls, std::vector<std::string>{"http://127.0.0.1:1/top"});
    // An index outside the list gives an empty text instead of failing, both for 0 in an empty
    // list and for a negative index.
    EXPECT_EQ(URLObject{}.GetUrl(0), "");
    EXPECT_EQ(e5->url->GetUrl(-1), "");
    // Versions are compared by their numbers: as plain text "1.10" would sort below "1.8".
    EXPECT_EQ(vc.GetHighestVersion("1.8"), "1.10");
}

TEST_F(AppConfigTest, UnreadableVersionControlNamesTheFieldAndKeepsTheDocument) {
    WritePackaged(kPackaged);
    AppConfig::Instance();
    VersionControl& vc = VersionControl::Instance();
    // An empty text is accepted only when an earlier document can stay in force, so the same call
    // that throws here returns true further down.
    EXPECT_THROW(vc.ProcessVersionControl(""), startup_json::FieldError);  // nothing processed yet
    vc.ProcessVersionControl(kVersionControl);
    try {
        vc.ProcessVersionControl(R"({"version":[{"appVer":"1.8","resources":[{"resVer":"x"}]}]})");
        FAIL() << "accepted a text resource version";
    } catch (const startup_json::FieldError& e) {
        // The error has to carry the full path with its list indices, so that a bad entry can be
        // found in a long document.
        EXPECT_NE(std::string(e.what()).find("version[0].resources[0].resVer"), std::string::npos) << e.what();
    }
    // The refused text must not have replaced or partly changed the document: the earlier entries
    // still answer.
    EXPECT_TRUE(vc.GetVersionControl("1.8", 7));
    EXPECT_TRUE(vc.ProcessVersionControl(""));  // an empty text keeps the document
    // Numbers no double holds, past their field, no float holds, or texts: refused naming the value.
    const std::pair<const char*, const char*> numbers[] = {
        {R"({"version":[{"appVer":"1.8","resources":[{"resVer":1e400}]}]})", "not JSON: number overflow parsing '1e400'"},
        {R"({"version":[{"appVer":"1.8","resources":[{"resVer":-1e400}]}]})", "not JSON: number overflow parsing '-1e400'"},
        {R"({"version":[{"appVer":"1.8","resources":[{"resVer":99999999999999999999}]}]})",
         "version[0].resources[0].resVer: expected a whole number, not 1e+20"},
        {R"({"version":[{"appVer":"1.8","resources":[{"resVer":4294967296}]}]})",
         "version[0].resources[0].resVer: number out of range: 4294967296 does not fit a 32-bit whole number"},
        {R"({"url":{"grayRelease":1e39}})", "url.grayRelease: 1e+39 is out of range for a float"},
        {R"({"url":{"grayRelease":"half"}})", "url.grayRelease: expected a number, not \"half\""},
    };
    // The texts fail at different stages. 1e400 stops the parser itself, so no field is named.
    // 99999999999999999999 is past 64 bits, is held as a double and fails the whole-number check.
    // 4294967296 is 2^32, which is a whole number but one too large for 32 bits. 1e39 fits a
    // double but not a float, whose limit is about 3.4e38.
    for (const auto& [text, told] : numbers) {
        try {
            vc.ProcessVersionControl(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const startup_json::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(told), std::string::npos) << e.what();
        }
    }
    // None of the refused texts may have disturbed the document either.
    EXPECT_TRUE(vc.GetVersionControl("1.8", 7));
}

// The configuration and its address record from a script: each member read
// once, with the value the packaged copy gives; the written ones keep what
// the script set.
TEST_F(AppConfigTest, ScriptsReadAndWriteTheConfigurationAndItsAddresses) {
    WritePackaged(kPackaged);
    Lua::Env env;
    InstallStartupBindings(env);
    // Values are compared as the text that Lua's tostring gives, so numbers, booleans and strings
    // share one table.
    const std::pair<const char*, const char*> reads[] = {
        {"AppVer", "1.8"}, {"PackageResVer", "5"}, {"ResVer", "5"}, {"StreamingAssetsPackSize", "1000"},
        {"RequestUrl", "http://127.0.0.1:1/req"}, {"SslCertificateServerName", "game.test"}, {"ConnectionType", "1"},
        {"RuntimeEnv", "3"}, {"UsePAD", "false"}, {"AppVersion", "1.8.5.0"}, {"ResVersion", "1.8.5"},
        {"Branch", "main"}, {"CheckForUpdates", "true"}, {"IsDebug", "false"}, {"Gm", "false"}, {"lightGm", "false"},
        {"TestGame", "false"}, {"PaySandbox", "false"}, {"CsPatchName", ""}, {"Channel", "gp"}, {"IsPrivate", "false"},
        {"IsInited", "false"},  // the install check sets it
    };
    env.DoString("a = CS.AppConfig.Instance");
    for (const auto& [name, want] : reads)
        EXPECT_EQ(env.DoString(std::string("return tostring(a.") + name + ")")[0].AsString(), want) << name;
    const std::pair<const char*, const char*> url[] = {
        {"dataCollectServer[1]", "http://127.0.0.1:1/dc"}, {"proxyServer[1]", "127.0.0.1:2"}, {"#u.paymentServer", "0"},
        {"urls[1]", "http://127.0.0.1:1/v"}, {"cdns[1]", "http://127.0.0.1:1/c"}, {"hintVersion", ""},
        {"constraintVersion", ""}, {"md5", "pkgmd5"}, {"grayRelease", "0.0"}, {"grade", "true"},
        {"GetUrl(0)", "http://127.0.0.1:1/v"}, {"GetCdn(0)", "http://127.0.0.1:1/c"}, {"GetUrl(5)", ""},
    };
    // Kept in a script global so that the writes further down go through the same record that was
    // read here.
    env.DoString("u = a.Url");
    for (const auto& [expr, want] : url) {
        std::string e = expr;
        // Builds the Lua call from the shape of the text: "#u.paymentServer" is used whole for a
        // length, "GetUrl(0)" becomes the method call u:GetUrl(0), and "md5" becomes the member
        // u.md5. GetUrl and GetCdn count from 0, while the Lua lists count from 1.
        const std::string code = e[0] == '#' ? "return tostring(" + e + ")"
                                 : e.rfind("Get", 0) == 0 ? "return tostring(u:" + e + ")"
                                                          : "return tostring(u." + e + ")";
        EXPECT_EQ(env.DoString(code)[0].AsString(), want) << expr;
    }
    env.DoString(R"(
        a.IsDebug = true
        a.TestGame = true
        a.NextResVer = 9
        a.Channel = "gp_test"
        u.cdns = { "http://127.0.0.1:1/c2" }
        u.grayRelease = 0.5
    )");
    // The addresses a script holds are the configuration's own.
    EXPECT_EQ(AppConfig::Instance().Url()->cdns, std::vector<std::string>{"http://127.0.0.1:1/c2"});
    // GrayRelease() must read the very record the script wrote to, not a copy taken earlier.
    EXPECT_FLOAT_EQ(AppConfig::Instance().GrayRelease(), 0.5f);
    EXPECT_TRUE(AppConfig::Instance().IsDebug());
    EXPECT_TRUE(AppConfig::Instance().TestGame());
    EXPECT_EQ(AppConfig::Instance().NextResVer, 9);
    EXPECT_EQ(AppConfig::Instance().Channel, "gp_test");
}

TEST_F(AppConfigTest, UpdateAppConfigAdoptsTheNextVersion) {
    // Both switches are on in the package so that finding them off in the saved copy proves they
    // were cleared.
    WritePackaged(With(kPackaged, {{"lightGm", true}, {"testGame", true}}));
    AppConfig& app = AppConfig::Instance();
    VersionControl::Instance().ProcessVersionControl(kVersionControl);
    // No entry has resVer 6, so the update settles on the highest one, and NextResVer is moved
    // from 6 to 7 along with the md5 of the later 7 entry.
    app.NextResVer = 6;
    AppConfig::UpdateAppConfig(std::string("core7.patch"), true);
    EXPECT_EQ(app.NextResVer, 7);
    EXPECT_EQ(app.NextVersionTextMd5, "m7b");
    ASSERT_TRUE(app.NextDocument());
    // From here on the downloaded version and the running one differ: DownloadedResVer() follows
    // the next document, ResVer() the current one.
    EXPECT_EQ(app.DownloadedResVer(), 7);
    EXPECT_EQ(app.ResVer(), 5);  // the document in force stays
    AppConfigObject saved = AppConfigObject::FromJsonText(Stored());
    EXPECT_EQ(saved.resVer, 7);
    EXPECT_EQ(saved.csPatchName, "core7.patch");
    // Composed from appVer and the new resVer: "1.8" and 7 give "1.8.7".
    EXPECT_EQ(saved.appVersion, "1.8.7");
    EXPECT_EQ(saved.resVersion, "1.8.7");
    // The chosen entry has an empty urls list, so the request address is the one inherited from
    // the top-level record.
    EXPECT_EQ(saved.requestUrl, "http://127.0.0.1:1/top");
    // The saved copy leaves out the channel and pack size and clears the switches; the next start
    // takes them from the package, as the checks after the restart show.
    EXPECT_EQ(saved.channel, "");
    EXPECT_EQ(saved.streamingAssetsPackSize, 0);
    EXPECT_FALSE(saved.lightGm);
    EXPECT_FALSE(saved.testGame);

    // The next start adopts the stored next version.
    AppConfig::ResetForTests();
    // Stored resVer 7 is above the packaged 5 with the same appVer, so it is adopted.
    AppConfig& restarted = AppConfig::Instance();
    EXPECT_EQ(restarted.ResVer(), 7);
    EXPECT_EQ(restarted.ServerChannel(), "gp");
    EXPECT_EQ(restarted.StreamingAssetsPackSize(), 1000);
}

TEST_F(AppConfigTest, UpdateAppConfigWithoutEntryOrAddressesSavesACopy) {
    // A null url leaves the configuration without an address record, and the version list below is
    // empty, so the update finds neither an entry nor addresses.
    WritePackaged(With(kPackaged, {{"url", nullptr}, {"paySandbox", true}}));
    AppConfig& app = AppConfig::Instance();
    VersionControl::Instance().ProcessVersionControl(R"({"version":[]})");
    app.NextResVer = 3;
    AppConfig::UpdateAppConfig(std::nullopt, false);
    // With no entry found, NextResVer keeps the 3 it was given and no next document is created,
    // yet the current version 5 is still saved with its pay switch cleared.
    EXPECT_EQ(app.NextResVer, 3);
    AppConfigObject saved = AppConfigObject::FromJsonText(Stored());
    EXPECT_EQ(saved.resVer, 5);
    EXPECT_FALSE(saved.paySandbox);
    EXPECT_FALSE(app.NextDocument());
    // Without an address record the static getter gives an empty text.
    EXPECT_EQ(AppConfig::GetUrl(), "");
}

TEST_F(AppConfigTest, PrivateDocumentTakesEveryDevice) {
    WritePackaged(kPackaged);
    AppConfig::Instance();
    VersionControl& vc = VersionControl::Instance();
    const VersionControlObject doc = vc.CreatePrivateVCO();
    // The built document goes through text and the usual processing, so this also checks that what
    // ToJson writes can be read and completed.
    vc.ProcessVersionControl(doc.ToJson().dump());
    auto e = vc.GetVersionControl("1.8", 5);
    ASSERT_TRUE(e);
    // The package has 0 here, so the 1 comes from the private document and not from inheritance.
    EXPECT_FLOAT_EQ(e->url->grayRelease, 1.0f);
    EXPECT_TRUE(e->url->grade);
    EXPECT_EQ(e->url->cdns, std::vector<std::string>{"http://127.0.0.1:1/c"});
    EXPECT_EQ(e->url->md5, "pkgmd5");  // filled from the configuration
}

// A child saving the configuration in a loop is killed at random points; the
// stored file is always one whole document, the old one or the new one.
TEST_F(AppConfigTest, KilledSaveLeavesAReadableFile) {
    WritePackaged(kPackaged);
    AppConfigObject a = AppConfigObject::FromJsonText(kPackaged);
    AppConfigObject b = a;
    b.resVer = 9;
    b.branch = std::string(20000, 'x');  // a write long enough to be cut
    // Puts one whole document in place first, so that a child killed before its first save still
    // leaves something readable.
    ASSERT_TRUE(AppConfig::SaveToJson(a));
    // A fixed seed repeats the same delays on each run, although where in a save the kill lands
    // still depends on scheduling.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it can't fall through into the rest of the
            // test. It alternates the short and the long document, so a mixture of both would not
            // parse.
            for (int i = 0;; ++i) AppConfig::SaveToJson(i % 2 ? a : b);
        }
        // Waits 200 to 3199 microseconds, which spreads the kills over different points of the
        // saves.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
        // SIGKILL can't be caught, so the child gets no chance to finish or tidy up a write.
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing is still writing when the file is
        // read, and reaps it before the next round.
        waitpid(pid, &status, 0);
        AppConfigObject read;
        ASSERT_NO_THROW(read = AppConfigObject::FromJsonText(Stored())) << "round " << round;
        EXPECT_TRUE(read.resVer == 5 || read.resVer == 9);
    }
}

}  // namespace app_config_test
}  // namespace
