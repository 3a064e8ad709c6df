// The application version steps: fetching the version-control document and
// checking the installed version against the server's record.

#include "startup/flow/get_app_version.h"

#include <gtest/gtest.h>

#include "startup/config/version_control.h"
#include "engine/web_request_ca.h"
#include "net/loopback/test_certificate.h"
#include "startup/flow/testing/flow_fixture.h"
#include "startup/flow/testing/tls_http_server.h"

namespace {
namespace get_app_version_test {

using flow_testing::FlowTest;

// The last component is dropped before the range is tested, so 1.5.9 counts as 1.5 and still meets
// the upper bound, which is inclusive, as 1.0.0 shows for the lower one.
TEST(AppVersionCheck, RangesAndVersions) {
    struct Case {
        const char* version;
        const char* range;
        bool valid;
    } ranges[] = {
        {"1.5.9", "1.0-1.5", true},  // compared as 1.5
        {"1.6.0", "1.0-1.5", false},
        {"1.0.0", "1.0-1.5", true},
        {"1.0", "1.0-1.5", false},  // "1" alone is not a version
        {"1.2.3", "1.0", false},    // no "-"
        {"1.x.3", "1.0-1.5", false},
        {"1.2.3", "a-b", false},
        {"1.5.0.1", "1.0-1.5", false},  // 1.5.0 is above 1.5
    };
    for (const auto& c : ranges)
        EXPECT_EQ(CheckAppVersion::ValidateVersionRange(c.version, c.range), c.valid) << c.version << " " << c.range;
    struct Pair {
        const char *a, *b;
        bool equal;
    } versions[] = {{"1.2", "1.2.0.7", true}, {"1.2.1", "1.2.0", false}, {"1.2.0", "1.2", true}, {"x", "1.2", false}};
    for (const auto& c : versions) EXPECT_EQ(CheckAppVersion::ValidateVersion(c.a, c.b), c.equal) << c.a << " " << c.b;
}

class AppVersionTest : public FlowTest {
protected:
    std::string ControlPath() { return manager().GetVersionUrl().substr(server_.base().size() - 1) + "/" + VersionControl::ControlName(); }
};

// A private build gets its record from the installed version, so the later steps still find one
// although nothing was fetched.
TEST_F(AppVersionTest, PrivateBuildMakesNoRequest) {
    AppConfig::Instance().IsPrivate = true;
    GetAppVersion flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateConfig));
    EXPECT_FALSE(flow.IsError());
    EXPECT_TRUE(server_.requests().empty());
    ASSERT_TRUE(manager().serverJson);
    EXPECT_EQ(manager().serverJson->appVer, AppConfig::Instance().AppVer());
}

TEST_F(AppVersionTest, ThreeFailedAttemptsFailTheStepAndMoveTheAddress) {
    const std::string path = ControlPath();
    // Status 200 with an empty body counts as a failed attempt and is reported as error type 0.
    // All three hits land on the path read before the run, so the address stays the same while the
    // step retries.
    server_.Serve(path, {200, ""});
    GetAppVersion flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateConfig));
    EXPECT_TRUE(flow.IsError());
    EXPECT_EQ(server_.hits(path), 3);
    EXPECT_EQ(std::count(listener_->events.begin(), listener_->events.end(), "GetAppVersionFailure 0"), 3);
    EXPECT_FALSE(manager().serverJson);
}

TEST_F(AppVersionTest, DocumentIsAdoptedAndTheRecordStored) {
    const std::string path = ControlPath();
    server_.Serve(path, {200, R"({"version":[{"appVer":"1.8","resources":[{"resVer":5}]}]})"});
    GetAppVersion flow;
    ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateConfig));
    EXPECT_FALSE(flow.IsError());
    EXPECT_EQ(flow.requestState(), RequestState::CONNECTION_SUCCESSFUL);
    EXPECT_TRUE(listener_->Saw("OnDownloadedVersionControl"));
    ASSERT_TRUE(manager().serverJson);
    EXPECT_EQ(manager().serverJson->resVer, 5);
    // The resource entry names no range, and the record then holds an empty one.
    EXPECT_EQ(manager().serverJson->appRange, "");
}

TEST_F(AppVersionTest, TheDocumentComesOverTlsFromAVerifiedPeerOnly) {
    // The certificate names the very address the client connects to, so the two cases below differ
    // only in whether its issuer is trusted.
    const auto cert = QuorNetwork::TestCertificate::Make("127.0.0.1", {"localhost"}, {"127.0.0.1"});
    flow_testing::TlsHttpServer tls(cert.certPem, cert.keyPem,
                                    R"({"version":[{"appVer":"1.8","resources":[{"resVer":5}]}]})");
    // The version address comes from the configuration: point it at the TLS server.
    auto doc = AppConfig::Instance().Document();
    doc.url->urls = {tls.base()};
    ASSERT_TRUE(AppConfig::SaveToJson(doc));
    // The reset makes the next Instance() start from the document just saved.
    AppConfig::ResetForTests();
    const auto ca = persistent() / "test_ca.pem";
    Write(ca, cert.certPem);
    struct Case {
        const char* what;
        std::string caBundle;
        bool ok;
    } cases[] = {
        {"a self-signed peer is refused by the system's authorities", "", false},
        {"the test authority installed: accepted", ca.string(), true},
    };
    for (const auto& c : cases) {
        engine::SetWebRequestCaBundle(c.caBundle);
        // Cleared for each case, so a record found afterwards can only come from this run.
        manager().serverJson.reset();
        GetAppVersion flow;
        ASSERT_TRUE(RunFlow(flow, UpdateTime::UpdateConfig)) << c.what;
        EXPECT_EQ(flow.IsError(), !c.ok) << c.what;
        EXPECT_EQ(manager().serverJson != nullptr, c.ok) << c.what;
    }
    // The bundle setting outlives the flow objects, so it is put back for the tests that follow.
    engine::SetWebRequestCaBundle("");
    EXPECT_EQ(tls.served(), 1);  // the refused attempts never got an answer
}

TEST_F(AppVersionTest, CheckAppVersionOutcomes) {
    struct Case {
        const char* what;
        std::optional<ServerJson> record;
        bool error;
    } cases[] = {
        {"no record yet", std::nullopt, false},
        {"equal version", ServerJson{5, 0, "1.8.5", "", ""}, false},
        {"other version", ServerJson{5, 0, "1.9", "", ""}, true},
        {"inside the range", ServerJson{5, 0, "1.9", "1.7-1.8", ""}, false},
        {"outside the range", ServerJson{5, 0, "1.9", "1.9-2.0", ""}, true},
    };
    for (const auto& c : cases) {
        manager().serverJson = c.record ? std::make_shared<ServerJson>(*c.record) : nullptr;
        // A stale address is planted first, so the last check can tell a step that switched to the
        // content address from one that failed and left it alone.
        manager().bundleUpdate().SetSourceAssetBundleURL("http://127.0.0.1:9/old");
        listener_->events.clear();
        CheckAppVersion flow;
        ASSERT_TRUE(RunFlow(flow));
        EXPECT_EQ(flow.IsError(), c.error) << c.what;
        EXPECT_EQ(listener_->Saw("NeedEntire"), c.error) << c.what;
        EXPECT_EQ(manager().bundleUpdate().baseDownloadingURL() == manager().GetResAddress() + "/", !c.error) << c.what;
    }
}

}  // namespace get_app_version_test
}  // namespace
