#include "protocol/core/proto_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "protocol/core/command_table.h"
#include "protocol/core/outer_packet_view.h"
#include "protocol/core/proto_util.h"

namespace QuorNetwork::Sockets {
namespace {
namespace proto_data_test {

using Com::Orvane::Tessily::Protocol::CommandTable;
using Com::Orvane::Tessily::Protocol::NativeUse;
using Com::Orvane::Tessily::Protocol::OuterRequestPacket;
using Com::Orvane::Tessily::Protocol::OuterRequestPacketView;
using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Com::Orvane::Tessily::Protocol::OuterResponsePacketView;
using Com::Orvane::Tessily::Protocol::ProtoUtil;

class ProtoDataTest : public ::testing::Test {
protected:
    void SetUp() override { Install(); }
    void TearDown() override { ProtoData::InstallRequestSources({}); }

    void Install() {
        ProtoData::InstallRequestSources(RequestSources{
            .applicationVersion = [this] { return version; },
            .loginUserId = [this] { return loginUserId.load(); },
            .storedUserId = [this] { return storedUserId.load(); },
            .deviceId = [this] { return deviceId; },
        });
    }

    std::string version = "1.2.3.4";
    std::atomic<int64_t> loginUserId{0};
    std::atomic<int64_t> storedUserId{0};
    std::string deviceId = "d";
};

TEST_F(ProtoDataTest, RequestEnvelopeTakesTheLoginUserIdElseTheStoredOne) {
    struct Case {
        int64_t login, stored;
        bool isLogin;
        int64_t expected;
    };
    for (const Case c : {Case{42, 7, false, 42}, Case{42, 7, true, 42}, Case{0, 7, false, 7}, Case{0, 7, true, 0},
                         Case{0, 0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.login << "/" << c.stored << "/" << c.isLogin);
        loginUserId = c.login;
        storedUserId = c.stored;
        const OuterRequestPacket p = ProtoData::EncodeOuterRequestPacket(11010, "x", 1, false, c.isLogin);
        EXPECT_EQ(p.userid(), c.expected);
        // A user id of 0 is not on the wire at all.
        const std::string frame = p.SerializeAsString();
        EXPECT_EQ(frame.find('\x18') != std::string::npos, c.expected != 0);
    }
}

TEST_F(ProtoDataTest, VersionTextTakesTheSecondToFourthParts) {
    struct Case {
        const char* app;
        bool includeRes;
        const char* expected;
    };
    for (const Case c : {Case{"1.2.3.4", false, "2.3.13000000"}, Case{"1.2.3.4", true, "2.3.4"},
                         Case{"1.2.3.4.5", true, "2.3.4"}, Case{"1.2.3", false, "..13000000"},
                         Case{"", false, "..13000000"}, Case{"1.2.3", true, ".."}}) {
        EXPECT_EQ(ProtoData::GetVersionForServer(c.app, c.includeRes), c.expected) << c.app << " " << c.includeRes;
    }
    version = "7.1";
    EXPECT_EQ(ProtoData::EncodeOuterRequestPacket(10000, "", 1, false, false).version(), "..13000000");
}

TEST_F(ProtoDataTest, HeartbeatEnvelopeHasTheseExactBytes) {
    storedUserId = 7;
    const OuterRequestPacket p = ProtoData::EncodeOuterRequestPacket(10000, "", 1, false, false);
    // command 10000, userId 7, version, sequenceId 1, deviceId; the empty
    // payload is not written.
    const std::string expected = std::string("\x08\x90\x4E\x18\x07\x22\x0C", 7) + "2.3.13000000" +
                                 std::string("\x50\x01\x6A\x01", 4) + "d";
    EXPECT_EQ(p.SerializeAsString(), expected);
}

// A kept envelope written over and read into again says exactly what a fresh
// one says: nothing of an earlier, larger request stays behind, and a changed
// application version is not answered from the last one.
TEST_F(ProtoDataTest, KeptEnvelopesMatchFreshOnesByteForByte) {
    struct Step {
        std::string version, device, payload;
        int64_t login;
        bool includeRes, sources;
    };
    OuterRequestPacket kept, keptBack;
    for (const Step& s : {Step{"1.2.3.4", "device-0123456789abcdef0123456789", std::string(300, 'p'), 42, true, true},
                          Step{"1.2.3.4", "d", "x", 0, false, true}, Step{"9.8.7.6", "d", "", 5, true, true},
                          Step{"9.8.7.6", "", "y", 0, true, false}}) {
        SCOPED_TRACE(s.version + "/" + s.device + "/" + std::to_string(s.payload.size()));
        version = s.version;
        deviceId = s.device;
        loginUserId = s.login;
        if (s.sources) Install(); else ProtoData::InstallRequestSources({});
        const OuterRequestPacket fresh = ProtoData::EncodeOuterRequestPacket(30006, s.payload, 3, s.includeRes, false);
        ProtoData::EncodeOuterRequestPacket(kept, 30006, s.payload, 3, s.includeRes, false);
        const std::string frame = fresh.SerializeAsString();
        EXPECT_EQ(kept.SerializeAsString(), frame);
        EXPECT_EQ(ProtoData::EncodeKeptOuterRequestPacket(30006, s.payload, 3, s.includeRes, false).SerializeAsString(),
                  frame);
        ASSERT_TRUE(ProtoData::DecodeOuterRequestPacket(frame, keptBack));
        EXPECT_EQ(keptBack.SerializeAsString(), frame);
    }
    std::string error;
    EXPECT_FALSE(ProtoData::DecodeOuterRequestPacket(std::string_view("\x0a\x05" "ab", 4), keptBack, &error));
    EXPECT_NE(error.find("OuterRequestPacket"), std::string::npos) << error;
}

TEST_F(ProtoDataTest, WithoutSourcesTheEnvelopeCarriesDefaults) {
    ProtoData::InstallRequestSources({});
    const OuterRequestPacket p = ProtoData::EncodeOuterRequestPacket(33010, "", 9, false, false);
    EXPECT_EQ(p.userid(), 0);
    EXPECT_EQ(p.version(), "..13000000");
    EXPECT_EQ(p.deviceid(), "");
}

TEST_F(ProtoDataTest, EmptyEnvelopeIsAnEmptyFrameAndBack) {
    EXPECT_EQ(OuterResponsePacket().SerializeAsString(), "");
    EXPECT_EQ(OuterRequestPacket().SerializeAsString(), "");
    const auto parsed = ProtoData::DecodeOuterResponsePacket("");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(ProtoUtil::Equal(*parsed, OuterResponsePacket()));
    const auto request = ProtoData::DecodeOuterRequestPacket("");
    ASSERT_TRUE(request);
    EXPECT_TRUE(ProtoUtil::Equal(*request, OuterRequestPacket()));
}

TEST_F(ProtoDataTest, TwoEncodesAreIndependent) {
    std::string payload = "abc";
    OuterRequestPacket a = ProtoData::EncodeOuterRequestPacket(10000, payload, 1, false, false);
    OuterRequestPacket b = ProtoData::EncodeOuterRequestPacket(10000, payload, 1, false, false);
    payload[0] = 'z';
    a.set_serialized("changed");
    a.set_userid(99);
    EXPECT_EQ(b.serialized(), "abc");
    EXPECT_EQ(b.userid(), 0);
}

TEST_F(ProtoDataTest, ThreadedEncodersWhileSourcesChange) {
    storedUserId = 5;
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (uint32_t i = 0; i < 500; ++i) {
                const OuterRequestPacket p = ProtoData::EncodeOuterRequestPacket(33010, "", i, false, false);
                if (p.sequenceid() != i || p.command() != 33010 || (p.userid() != 5 && p.userid() != 0)) bad = true;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        if (i % 2 == 0) {
            ProtoData::InstallRequestSources({});
        } else {
            Install();
        }
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(bad);
}

TEST_F(ProtoDataTest, ResponseEnvelopeAsAServerSendsIt) {
    const OuterResponsePacket r = ProtoData::EncodeOuterResponsePacket(10001, "pl", 4);
    EXPECT_EQ(r.command(), 10001);
    EXPECT_EQ(r.serialized(), "pl");
    EXPECT_EQ(r.sequenceid(), 4u);
    EXPECT_EQ(r.statuscode(), -100);
    EXPECT_EQ(r.nodeid(), "");
    EXPECT_EQ(r.conntag(), "");
    EXPECT_EQ(r.userid(), 0);
    EXPECT_EQ(r.uniqueid(), 0u);
    const auto back = ProtoData::DecodeOuterResponsePacket(r.SerializeAsString());
    ASSERT_TRUE(back);
    EXPECT_TRUE(ProtoUtil::Equal(*back, r));
}

TEST_F(ProtoDataTest, ViewsReadTheFieldsAndAnEmptyPayloadAsNone) {
    OuterResponsePacket r = ProtoData::EncodeOuterResponsePacket(33011, "", 8);
    r.set_nodeid("node");
    r.set_conntag("tag");
    const OuterResponsePacketView view(r);
    EXPECT_FALSE(view.serialized().has_value());
    EXPECT_EQ(view.command(), 33011);
    EXPECT_EQ(view.sequenceId(), 8u);
    EXPECT_EQ(view.statusCode(), -100);
    EXPECT_EQ(view.nodeId(), "node");
    EXPECT_EQ(view.connTag(), "tag");
    r.set_serialized(std::string("\0\1", 2));
    ASSERT_TRUE(view.serialized().has_value());
    EXPECT_EQ(view.serialized()->size(), 2u);
    EXPECT_EQ((*view.serialized())[1], 1);

    loginUserId = 3;
    const OuterRequestPacket p = ProtoData::EncodeOuterRequestPacket(12001, "q", 2, true, false);
    const OuterRequestPacketView request(p);
    EXPECT_EQ(request.userId(), 3);
    EXPECT_EQ(request.version(), "2.3.4");
    EXPECT_EQ(request.serialized()->size(), 1u);
    EXPECT_EQ(request.sequenceId(), 2u);
    EXPECT_EQ(request.port(), 0u);
    EXPECT_EQ(request.token(), "");
}

TEST_F(ProtoDataTest, ACommandOutsideTheTableParsesAndTakesTheDefaultRoute) {
    OuterResponsePacket r;
    r.set_command(123456);
    r.set_statuscode(0);
    const auto back = ProtoData::DecodeOuterResponsePacket(r.SerializeAsString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->command(), 123456);
    EXPECT_EQ(CommandTable::Find(back->command()), nullptr);
    EXPECT_EQ(CommandTable::NativeUseOf(back->command()), NativeUse::None);
    // Command 0 is not written at all.
    EXPECT_EQ(ProtoData::EncodeOuterResponsePacket(0, "", 0).SerializeAsString().substr(0, 1), "\x28");
}

}  // namespace proto_data_test
}  // namespace
}  // namespace QuorNetwork::Sockets
