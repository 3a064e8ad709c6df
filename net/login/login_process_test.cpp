/*
 * Drives the login through the real network manager, either against a loopback server or against
 * fake sockets whose frames the test raises by hand. A test connects, pumps frames until the login
 * reaches an awaited state, then checks the sent commands, the login record and the collected game
 * events. A parameterized matrix covers the pairs of envelope and body status, and further tests
 * cover reconnecting, the mainland variant and what the server grants to a refused login. Two
 * short tests at the end need no connection.
 */
#include "net/login/login_process.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "net/testing/net_fixture.h"
#include "protocol/core/proto_data.h"
#include "runtime/core/config.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"

namespace QuorNetwork::testing {
namespace {
namespace login_process_test {

using Com::Orvane::Tessily::Protocol::LoginDevV2Request;
using Com::Orvane::Tessily::Protocol::LoginDevV2Response;
using Com::Orvane::Tessily::Protocol::OuterRequestPacket;
using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Sockets::ProtoData;

// Builds the serialized inner answer. The Ads switch is always included, so whether it is unlocked
// later tells if the answer was accepted.
std::string Body(int32_t status, int64_t userId, bool merge = false) {
    LoginDevV2Response r;
    r.set_statuscode(status);
    r.set_userid(userId);
    r.add_functionswitch(static_cast<int32_t>(FunctionName::Ads));
    r.set_ismergeuser(merge);
    return r.SerializeAsString();
}

OuterRequestPacket Decode(const std::vector<uint8_t>& frame) {
    auto p = ProtoData::DecodeOuterRequestPacket(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()));
    // A frame that does not parse becomes an empty packet, so the test fails on a wrong command
    // and does not dereference nothing.
    return p ? *p : OuterRequestPacket();
}

// A mainland channel SDK with a fixed account.
class ChannelSdk : public SDK::SDKDefault {
public:
    // The fixed answers below are compared field by field with the request that the mainland login
    // sends.
    SDK::SDKChannelType GetSDKChannelType() override { return SDK::SDKChannelType::Mainland; }
    std::string GetOpenId(int) override { return "open-1"; }
    // A distinctive text, so that a search through the log lines cannot hit it by chance.
    std::string GetToken(int) override { return "tok-SECRET-1"; }
    int GetChannelID() override { return 9; }
    std::string GetChannelName() override { return "chan"; }
    // This override is what puts the mainland variant in place of the device login.
    std::shared_ptr<LoginProcess> GetLoginProcess() override { return MainlandLoginProcess::Create(); }
};

// An application configuration of the given version and nothing else.
class VersionOnlyConfig : public IConfigSource {
public:
    explicit VersionOnlyConfig(std::string version) : version_(std::move(version)) {}
    std::string AppVer() override { return ""; }
    int32_t PackageResVer() override { return 0; }
    bool IsFirstInstall() override { return false; }
    bool IsOverwriteInstall() override { return false; }
    // The version is the one answer that carries information; the rest are empty, zero or false.
    std::string AppVersion() override { return version_; }
    std::string ResVersion() override { return ""; }
    bool Grade() override { return false; }
    std::string Branch() override { return ""; }
    std::vector<std::string> DataCollectServer() override { return {}; }
    std::vector<std::string> ProxyServer() override { return {}; }
    std::vector<std::string> PaymentServer() override { return {}; }
    std::string SslCertificateServerName() override { return ""; }
    int32_t ConnectionType() override { return 0; }
    bool Gm() override { return false; }
    bool IsDebug() override { return false; }
    bool UsePAD() override { return false; }
    int32_t RuntimeEnv() override { return 0; }

private:
    std::string version_;
};

// Installs the configuration for a scope.
struct ScopedConfig {
    explicit ScopedConfig(std::string version) : config(std::move(version)) { Config::SetSource(&config); }
    // The destructor body runs before the members are destroyed, so Config lets go of the pointer
    // while config still exists.
    ~ScopedConfig() { Config::SetSource(nullptr); }
    VersionOnlyConfig config;
};

class LoginTest : public NetTest {
protected:
    // Puts a default SDK back, so the channel SDK of one test does not decide the login of the
    // next.
    void TearDown() override {
        NetTest::TearDown();
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKDefault>());
    }
    size_t Count(uint32_t id) const {
        size_t n = 0;
        // The comparison adds 1 for a matching id and 0 otherwise.
        for (const auto& e : gameEvents) n += e.first == id;
        return n;
    }
    std::vector<int32_t> Commands(const LoopbackGameServer& s) const {
        std::vector<int32_t> out;
        for (const auto& e : s.Log()) out.push_back(e.command);
        return out;
    }
};

// One line of the matrix: the envelope and body status to send, then whether the login completes,
// whether event 11 is reported and which user id remains.
struct Row {
    const char* name;
    int32_t envelope, body;
    bool completes, event11;
    int64_t userId;
};

// A class of its own, so the parameters apply to the matrix and not to the other login tests.
class ThreadedLoginMatrix : public LoginTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ThreadedLoginMatrix, EnvelopeAndBodyStatusDecideTheLogin) {
    const Row& row = GetParam();
    auto server = Server();
    // The body names user 42 in every row, so a final id of 0 shows that the answer's id was not
    // taken.
    server->SetLoginAnswer(11010, {row.envelope, Body(row.body, 42)});
    auto* m = BH_NetworkManager::Instance();
    auto& login = m->LoginProcess();
    m->Connect(server->Url());
    // Either state may be seen first: a refused login stops at LOGIN_RESPONSE, an accepted one can
    // reach LOGIN_END within the same frame.
    ASSERT_TRUE(PumpUntil([&] {
        return login.LoginState() == LOGIN_STATE::LOGIN_RESPONSE || login.LoginState() == LOGIN_STATE::LOGIN_END;
    }));
    if (row.completes) {
        // An accepted login is followed by two timer messages, which makes three entries in the
        // server's log.
        ASSERT_TRUE(PumpUntil([&] { return server->Log().size() >= 3; }));
    }
    // Extra frames give a wrongly sent message or event time to appear before its absence is
    // checked.
    for (int i = 0; i < 5; ++i) Frame();

    EXPECT_EQ(login.LoginState(), row.completes ? LOGIN_STATE::LOGIN_END : LOGIN_STATE::LOGIN_RESPONSE);
    EXPECT_EQ(login.IsLoginSuccess(), row.completes);
    EXPECT_EQ(login.HasLogined(), row.completes);
    EXPECT_EQ(login.userId(), row.userId);
    // The switch list is stored in the accepted branch alone, so it follows completion even where
    // the user id does not.
    EXPECT_EQ(login.IsFunctionSwitchUnlock(static_cast<int32_t>(FunctionName::Ads)), row.completes);
    EXPECT_EQ(Count(11), row.event11 ? 1u : 0u);
    const auto commands = Commands(*server);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0], 11010);
    if (row.completes) {
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[1], 10000);
        EXPECT_EQ(commands[2], 10002);
        // The login request used sequence number 1, so the first timer message carries 2.
        EXPECT_EQ(server->Log()[1].sequenceId, 2u);
    } else {
        EXPECT_EQ(commands.size(), 1u) << "the timers stay off";
    }
}

// Status 4 passes like 0. With an accepted envelope, a refused body ends without event 11; with a
// refused envelope the event is reported whatever the body says. Body status 5 stores the user id
// just when the envelope is refused, which is why body_5 expects 0 and envelope_rejected_body_5
// expects 42.
INSTANTIATE_TEST_SUITE_P(Statuses, ThreadedLoginMatrix,
                         ::testing::Values(Row{"need_update", 4, 4, true, true, 42},
                                           Row{"success", 0, 0, true, true, 42},
                                           Row{"body_rejected", 0, 1, false, false, 0},
                                           Row{"body_5", 0, 5, false, false, 0},
                                           Row{"envelope_rejected_body_5", 1, 5, false, true, 42},
                                           Row{"envelope_rejected", 1, 0, false, true, 0},
                                           Row{"status_6", 6, 0, false, true, 0},
                                           Row{"status_12", 12, 0, false, true, 0},
                                           Row{"status_minus_1", -1, 0, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one login process over two connections, to show what a close clears and what it leaves.
TEST_F(LoginTest, AcceptedLoginStartsBothTimersInItsFrameAndSurvivesTheClose) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    auto& login = m->LoginProcess();
    // No login has been accepted yet, so the switch list is absent and the answer is false.
    EXPECT_FALSE(login.IsFunctionSwitchUnlock(static_cast<int32_t>(FunctionName::Ads)));
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    // Opening the socket is enough to make the login request leave; the test sends nothing itself.
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    const auto request = Decode(fakes[0]->Sent()[0]);
    EXPECT_EQ(request.command(), 11010);
    EXPECT_EQ(request.sequenceid(), 1u);
    LoginDevV2Request body;
    ASSERT_TRUE(body.ParseFromString(request.serialized()));
    EXPECT_EQ(body.os(), Core::PlatformTool::Instance()->getOSName());
    EXPECT_EQ(body.channel(), Core::PlatformTool::Instance()->getChannelName());
    // The device login sends no account id and no password.
    EXPECT_TRUE(body.accountid().empty());
    EXPECT_TRUE(body.pwd().empty());
    // The request is out and no answer has come, so the state rests at LOGIN_START.
    EXPECT_EQ(login.LoginState(), LOGIN_STATE::LOGIN_START);

    fakes[0]->RaiseFrame(11011, 1, Body(0, 7, true));
    // Stops at the first frame that changes the state. No frame runs afterwards, so the count of
    // three below proves that both timer messages left in that same frame. The limit of 100 keeps
    // a lost answer from looping forever.
    for (int i = 0; i < 100 && login.LoginState() == LOGIN_STATE::LOGIN_START; ++i) Frame();
    // The login completes and the first heartbeat and time sync leave in that frame.
    ASSERT_EQ(fakes[0]->Sent().size(), 3u);
    EXPECT_EQ(Decode(fakes[0]->Sent()[1]).command(), 10000);
    EXPECT_EQ(Decode(fakes[0]->Sent()[2]).command(), 10002);
    EXPECT_TRUE(login.IsLoginSuccess());
    EXPECT_TRUE(login.HasRegisteredFromStore(static_cast<int32_t>(GoStoreTypes::Merge)));

    fakes[0]->RaiseClose();
    // The close takes effect during a later frame, so the test waits until the manager has dropped
    // the socket.
    ASSERT_TRUE(PumpUntil([&] { return !m->CurrentSocket(); }));
    EXPECT_FALSE(login.IsLoginSuccess());
    // Having logged in once and the user id outlive the connection; the state and the success
    // answer do not.
    EXPECT_TRUE(login.HasLogined());
    EXPECT_EQ(login.LoginState(), LOGIN_STATE::LOGIN_READY);
    EXPECT_EQ(login.userId(), 7);

    // A second open sends a second request; its answer overwrites the record.
    m->Connect("wss://a.test/");
    // Each connect makes a new fake socket, so the second connection is fakes[1].
    ASSERT_EQ(fakes.size(), 2u);
    fakes[1]->RaiseOpen();
    ASSERT_TRUE(PumpUntil([&] { return fakes[1]->Sent().size() == 1; }));
    EXPECT_EQ(Decode(fakes[1]->Sent()[0]).command(), 11010);
    // A different user and a cleared merge flag, so a value left over from the first answer would
    // show.
    fakes[1]->RaiseFrame(11011, 1, Body(0, 8, false));
    ASSERT_TRUE(PumpUntil([&] { return login.IsLoginSuccess(); }));
    EXPECT_EQ(login.userId(), 8);
    EXPECT_FALSE(login.HasRegisteredFromStore(static_cast<int32_t>(GoStoreTypes::Merge)));
    // The id that the protocol layer reports follows the login as well.
    EXPECT_EQ(ProtoData::LoginUserId(), 8);
}

TEST_F(LoginTest, TheLoginFrameCarriesTheConfiguredVersion) {
    // Must be in place before the request is encoded and stay until the frame has been read.
    ScopedConfig config("1.1.0.1");
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    const std::vector<uint8_t> frame = fakes[0]->Sent()[0];
    // The raw bytes are searched as well as decoded, to pin the wire form: tag 0x22 is field 4
    // with a length (4 * 8 + 2 = 34), and 0x0c is the length 12.
    const std::string bytes(frame.begin(), frame.end());
    // Field 4, twelve bytes: the second and third parts and the fixed resource version.
    EXPECT_NE(bytes.find(std::string("\x22\x0c", 2) + "1.0.13000000"), std::string::npos);
    EXPECT_EQ(Decode(frame).command(), 11010);
    EXPECT_EQ(Decode(frame).version(), "1.0.13000000");
}

TEST_F(LoginTest, UndecodableAnswersChangeNothingButTheState) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    auto& login = m->LoginProcess();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    // Three bytes with the continuation bit set form an unfinished varint, so the parser finds no
    // complete field tag.
    fakes[0]->RaiseFrame(11011, 1, "\xff\xff\xff");
    ASSERT_TRUE(PumpUntil([&] { return login.LoginState() == LOGIN_STATE::LOGIN_RESPONSE; }));
    // A few more frames, so that a late event or message would be counted below.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Count(11), 0u);
    EXPECT_EQ(login.userId(), 0);
    // The login request remains the one message sent; the timers did not start.
    EXPECT_EQ(fakes[0]->Sent().size(), 1u);
}

TEST_F(LoginTest, MainlandLoginCarriesTheChannelAccountAndNeverLogsItsToken) {
    // Installed before the manager is used in this test; command 12001 below confirms that the
    // mainland login was chosen.
    SDK::SDKMgr::Instance().SetSdk(std::make_shared<ChannelSdk>());
    UseFakes();
    // The request is logged only while this is on; without it the search for the token would have
    // nothing to look through.
    ZBDebug::EnableLog = true;
    engine::ScopedLogCapture log;
    auto* m = BH_NetworkManager::Instance();
    auto& login = m->LoginProcess();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    const auto request = Decode(fakes[0]->Sent()[0]);
    EXPECT_EQ(request.command(), 12001);
    core::LoginDevCnRequest body;
    ASSERT_TRUE(body.ParseFromString(request.serialized()));
    EXPECT_EQ(body.openid(), "open-1");
    // The token has to reach the server, so hiding it from the log must not remove it from the
    // request.
    EXPECT_EQ(body.accesstoken(), "tok-SECRET-1");
    EXPECT_EQ(body.channelcode(), 9);
    EXPECT_EQ(body.channelname(), "chan");
    // Proves that the request was logged at all, which gives the check at the end its meaning.
    EXPECT_TRUE(log.Contains("MainlandLoginProcess EncodeLoginRequest request:"));

    // The device answer's merge flag (field 9) means nothing to the mainland login.
    fakes[0]->RaiseFrame(11011, 1, Body(0, 5, true));
    // The same bytes serve as a mainland answer here, and the user id 9 is read from them.
    fakes[0]->RaiseFrame(12002, 1, Body(0, 9, true));
    ASSERT_TRUE(PumpUntil([&] { return login.IsLoginSuccess(); }));
    EXPECT_EQ(login.userId(), 9);
    EXPECT_FALSE(login.HasRegisteredFromStore(static_cast<int32_t>(GoStoreTypes::Merge)));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("tok-SECRET-1"), std::string::npos) << line.text;
}

// Asks the server to remove an account twice, once after an accepted login and once after a
// refused one, and compares the two statuses.
TEST_F(LoginTest, ThreadedServerRemovesOnlyTheAccountOfTheConnectionsLogin) {
    auto server = Server();
    auto* m = BH_NetworkManager::Instance();
    std::vector<int32_t> statuses;
    m->BHDispatch().SendDataCallBack.Add([&](int32_t c, uint32_t, const OuterResponsePacket& p) {
        if (c != 30110) return;
        auto inner = ProtoData::DecodeOuterResponsePacket(p.serialized());  // the whole frame
        // An inner frame that does not parse is recorded as -100, which matches neither expected
        // status and cannot pass as an answer.
        statuses.push_back(inner ? inner->statuscode() : -100);
    });
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
    auto remove = [&](int64_t id) {
        Com::Orvane::Tessily::Protocol::RemoveUserAccountRequest r;
        r.set_deleteuserid(id);
        m->SendProtoBufMessage(
            ProtoData::EncodeOuterRequestPacket(30109, r.SerializeAsString(), m->GetSequenceId(), false, false));
    };
    // The client names its own login whatever it is asked to name.
    remove(LoopbackGameServer::kDefaultUserId + 1);
    ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 1; }));
    // A connection whose login was refused removes nothing, although the
    // client still names the user of its earlier login.
    m->Close();
    ASSERT_TRUE(PumpUntil([&] { return !m->CurrentSocket(); }));
    // Envelope status 1 with an empty body. An empty protobuf message parses with default values,
    // so the login reaches LOGIN_RESPONSE, is refused, and keeps the earlier user id.
    server->SetLoginAnswer(11010, {1, ""});
    m->Connect(server->Url());
    // Waits for the refusal to be read, so the second removal is sent after the server has
    // decided.
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().LoginState() == LOGIN_STATE::LOGIN_RESPONSE; }));
    remove(LoopbackGameServer::kDefaultUserId);
    ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 2; }));
    // In order: 0 for the accepted connection, 1 for the refused one.
    EXPECT_EQ(statuses, (std::vector<int32_t>{0, 1}));
}

// Pulls the player data on an accepted and on a refused connection. The client sends the same
// request both times, so the difference comes from the server's view of the login.
TEST_F(LoginTest, ThreadedServerGivesPlayerDataOnlyToTheConnectionsLogin) {
    auto server = Server();
    Com::Orvane::Tessily::Protocol::PullAllDataResponse scripted;
    scripted.mutable_userdata()->set_userid(77);  // the server keeps the connection's user
    scripted.mutable_userdata()->set_nick("Robin");
    (*scripted.mutable_properties())[1] = 250;
    server->SetPlayerData(scripted);
    auto* m = BH_NetworkManager::Instance();
    std::vector<std::pair<int32_t, Com::Orvane::Tessily::Protocol::PullAllDataResponse>> answers;
    m->BHDispatch().SendDataCallBack.Add([&](int32_t c, uint32_t, const OuterResponsePacket& p) {
        if (c != 30003) return;
        auto inner = ProtoData::DecodeOuterResponsePacket(p.serialized());  // the whole frame
        Com::Orvane::Tessily::Protocol::PullAllDataResponse r;
        // Stored only if both the inner frame and the message in it parse; otherwise the wait for
        // an answer fails.
        if (inner && r.ParseFromString(inner->serialized())) answers.emplace_back(inner->statuscode(), r);
    });
    auto pull = [&] {
        // The request has no payload and so names no user; the server has to know it from the
        // connection.
        m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(30002, "", m->GetSequenceId(), false, false));
    };
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
    pull();
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].first, 0);
    // The scripted id 77 has been replaced by the user of this connection, while the nick and the
    // property come through unchanged.
    EXPECT_EQ(answers[0].second.userdata().userid(), LoopbackGameServer::kDefaultUserId);
    EXPECT_EQ(answers[0].second.userdata().nick(), "Robin");
    EXPECT_EQ(answers[0].second.properties().at(1), 250);
    // A connection whose login was refused gets no data.
    m->Close();
    // Reconnecting starts after the old socket is gone, so the state awaited below belongs to the
    // new connection.
    ASSERT_TRUE(PumpUntil([&] { return !m->CurrentSocket(); }));
    server->SetLoginAnswer(11010, {1, ""});
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().LoginState() == LOGIN_STATE::LOGIN_RESPONSE; }));
    pull();
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].first, 1);
    // The refusal shows twice: in the frame's status and in the message, which carries no user
    // data.
    EXPECT_EQ(answers[1].second.statuscode(), Com::Orvane::Tessily::Protocol::PullAllDataResponse::TokenExpired);
    EXPECT_FALSE(answers[1].second.has_userdata());
}

// Uses a process without a connection: the setters change the record directly, and a reset touches
// the state alone.
TEST(LoginProcessRecord, StoreFlagsAndResetKeepTheRecord) {
    auto p = LoginProcess::Create();
    p->RefreshLoginData(3);
    p->ResetLoginData();
    // The id survives the reset, as it does when a connection closes.
    EXPECT_EQ(p->userId(), 3);
    EXPECT_EQ(p->LoginState(), LOGIN_STATE::LOGIN_READY);
    EXPECT_FALSE(p->HasClickGoStore(1));
    p->ClickGoStore(1);
    EXPECT_TRUE(p->HasClickGoStore(1));
    p->SetRegisteredFromStore(1, false);
    // A flag stored as false reads the same as one that was never stored.
    EXPECT_FALSE(p->HasRegisteredFromStore(1));
    EXPECT_FALSE(p->IsLoginSuccess());
}

TEST(LoginCoders, DecodersRefuseBytesThatDoNotParse) {
    // The byte 08 announces a varint in field 1, but no value follows.
    EXPECT_FALSE(LoginProcess::DecodeLoginResponse("\x08"));
    // Field 2 claims five bytes and the input ends there.
    EXPECT_FALSE(MainlandLoginProcess::DecodeLoginResponse("\x12\x05"));
    // The decoder does not judge the status; any answer that parses is returned, and accepting it
    // is left to the login.
    auto r = LoginProcess::DecodeLoginResponse(Body(4, 2));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->userid(), 2);
}

}  // namespace login_process_test
}  // namespace
}  // namespace QuorNetwork::testing
