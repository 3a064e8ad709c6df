// The start-up host: its arguments, and a boot to the first idle frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/data_folder_lock.h"
#include "net/testing/loopback_game_server.h"
#include "net/testing/test_certificate.h"
#include "tools/sample_content_server.h"
#include "tools/tools_test_support.h"

namespace {
namespace tessily_host_test {

using tools_test::RunProgram;

// Runs the start-up host as a separate program and judges it by its exit status and by the text on
// its two output streams. Status 2 stands for refused arguments, 1 for a start or login that
// fails, 0 for a run that finished. Each test works in its own scratch folder, so stored data
// carries over only between runs inside one test. The data folder lock, content server and game
// server live in the test process, so they must exist before the host is run and stay in scope
// until it returns.
std::string Assets() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    // With the variable unset this gives "./assets", which depends on the current folder. The null
    // check comes first because a string cannot be built from a null pointer.
    return std::string(src ? src : ".") + "/assets";
}

TEST(TessilyHost, ABadArgumentIsAUsageError) {
    tools_test::ScratchFolder scratch;
    // The numbers probe both the form and the range: " 7" and "+7" would pass a lenient parser
    // such as strtol, 2147483648 is one past the 32-bit signed maximum, and 1000001 fits in 32
    // bits yet must be refused too. Each case needs at least one argument, because the failure
    // messages read args[0].
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"abc"}, {"-5"}, {"0"}, {"12x"}, {""}, {" 7"}, {"+7"}, {"2147483648"}, {"99999999999999999999"},
             {"1000001"}, {"10", "extra"}, {"--assets"}, {"--frames", "3"}, {"--ca", "ca.pem"}}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("usage: tessily_host"), std::string::npos) << run.err;
        // Both streams are joined, so the start line is caught whichever one it goes to.
        EXPECT_EQ((run.out + run.err).find("tessily host started"), std::string::npos) << args[0];
    }
}

TEST(TessilyHost, ADataFolderHeldByAnotherProcessIsRefused) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    engine::DataFolderLock held(data);
    // Stops the test here, because without the lock the host would meet a free folder and the
    // checks below would mean nothing.
    ASSERT_TRUE(held.ok()) << held.error();
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", data}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tessily_host: the data folder " + data + " is in use by process " +
                           std::to_string(::getpid())),
              std::string::npos)
        << run.err;
    EXPECT_EQ((run.out + run.err).find("tessily host started"), std::string::npos);
}

TEST(TessilyHost, AContentServerSwitchesTheDownloadsOn) {
    tools_test::ScratchFolder scratch;
    tools::SampleContentServer content(Assets());
    const std::vector<std::string> args = {"--assets", Assets(), "--data", scratch.path() + "/data", "--content",
                                           content.url()};
    const tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    // Prints only the last 3000 characters of a long log: 5000 characters start at 2000, while
    // 1200 are shown whole. The size test keeps the unsigned subtraction from wrapping, which
    // would make substr throw.
    EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_NE(run.err.find("content downloads from " + content.url()), std::string::npos);
    // The in-game check of the boot asked this server and found its newer version.
    EXPECT_GE(content.hits(tools::SampleContentServer::route() + "UpdateInfo.json"), 1);
    EXPECT_NE(run.err.find("HotUpdate serverAssetsVersion: 1.0.1"), std::string::npos);
    // Without one nothing is asked for; an address that is none is refused.
    const tools_test::Run bad = RunProgram(TESSILY_HOST_PATH, {"--content", "127.0.0.1/c"}, scratch.path());
    // The address has no scheme, and that counts as a bad argument, hence 2 and not 1.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--content is not an address"), std::string::npos) << bad.err;
}

TEST(TessilyHost, BootsThroughThePipelineToAnIdleFrame) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data"}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string log = run.out + run.err;
    // The script's steps, in order on standard output.
    size_t last = 0;
    for (const char* step : {"boot step InitAdjust", "boot step CoreHotFix", "boot step InitAccount",
                             "boot step LoadProto done: true", "boot step LoadLua done: true",
                             "boot step PauseDlc done: true", "boot step DlcLoadDomain done: true",
                             "boot step DlcInitialize done: true",
                             "boot finished: version 1.1.0.1, environment 1"}) {
        // Searching from the previous hit is what checks the order: a step printed too early is
        // not found. Only standard output is searched, since joining two captured streams loses
        // the order between them.
        size_t at = run.out.find(step, last);
        EXPECT_NE(at, std::string::npos) << step << "\n" << run.out;
        // A missing step leaves the position alone; starting from npos would make all later steps
        // fail as well.
        if (at != std::string::npos) last = at;
    }
    // The sample content package opens, and its welcome text loads by key and by package path.
    for (const char* line : {"content package ready: version 1.0.0", "keyed assets: started",
                             "keyed asset Welcome: 31 bytes", "package asset Assets/Sample/Welcome.txt: 31 bytes",
                             "content modules: 1 in the catalogue, 1 complete"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Checked for presence only, in either stream and any order. The counts are spelled out, so a
    // change to what the host loads must be matched here.
    for (const char* line : {"tessily host started",
                             "mail templates: 1 titles, 1 contents, signature The Tessily team", "sprite dictionary: 3 sprites",
                             "tessily host idle at frame",
                             "local databases ready: yes, save job committed: yes", "tessily host finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The first start wrote the stored configuration.
    tools_test::Run again =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data"}, scratch.path());
    EXPECT_EQ(again.status, 0);
    // Looked for in the second run, which must be given the same data folder as the first.
    EXPECT_NE((again.out + again.err).find("AppConfig LoadAppExternalConfig"), std::string::npos);
}

TEST(TessilyHost, WithAGameServerTheBootLogsInThroughTheLoginProcess) {
    tools_test::ScratchFolder scratch;
    // The certificate covers both the host name and the loopback address, and also serves as the
    // root that the host is told to trust through --ca.
    auto cert = QuorNetwork::testing::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
    const std::string ca = scratch.Put("ca.pem", cert.certPem);
    QuorNetwork::testing::LoopbackGameServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    QuorNetwork::testing::LoopbackGameServer server(o);
    const std::vector<std::string> args = {"--assets", Assets(), "--data", scratch.path() + "/data",
                                           "--game-server", server.Url(), "--ca", ca};
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = run.out + run.err;
    for (const char* line : {"tessily host idle at frame", "game server: logged in as user 10001", "tessily host finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Must stop the test when empty, since front() on an empty log is undefined.
    ASSERT_FALSE(server.Log().empty());
    EXPECT_EQ(server.Log().front().command, 11010);

    // A refused login fails the run; without the trusted root the connection fails.
    server.SetLoginAnswer(11010, {6, {}});
    // Same arguments and data folder as the run that succeeded; only the server's answer to
    // command 11010 has changed.
    run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the login failed: the game server refused the login"), std::string::npos) << run.err;
    run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--game-server", server.Url()},
                     scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the login failed"), std::string::npos) << run.err;
}

TEST(TessilyHost, APipelineThatCannotFinishExitsWithOne) {
    tools_test::ScratchFolder scratch;
    // The arguments are well formed, but the scratch folder holds no assets, so the failure comes
    // from the pipeline and gives 1, not 2.
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", scratch.path(), "5"}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
}

TEST(TessilyHost, ADataRootThatIsNoFolderExitsWithOne) {
    tools_test::ScratchFolder scratch;
    const std::string file = scratch.path() + "/plain";
    { std::ofstream(file) << "not a folder"; }
    // The second path lies below a plain file, so the folder cannot be created there either.
    for (const std::string& data : {file, file + "/below"}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", data, "5"}, scratch.path());
        EXPECT_EQ(run.status, 1) << data << ": " << run.err;
        // rfind from position 0 can match only at the very start, so the error must be the first
        // thing on standard error.
        EXPECT_EQ(run.err.rfind("tessily_host: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(data), std::string::npos) << run.err;
    }
    // After both runs the file must be unchanged: the host may not replace it to make room for its
    // folder.
    EXPECT_EQ(tools_test::Slurp(file), "not a folder");
}

}  // namespace tessily_host_test
}  // namespace
