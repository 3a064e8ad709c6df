// The wire form of the login, SDK binding and account removal messages.
#include <gtest/gtest.h>

#include <string>

#include "protocol/core/acting_player.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/core_cn.pb.h"
#include "protocol/core/proto_util.h"
#include "protocol/core/testing/golden_tables.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace login_messages_test {

using namespace testing;

TEST(LoginMessagesTest, GoldenBytes) { ExpectGolden(LoginMessagesGoldenBytesCases()); }

// Checks that one reply's bytes are refused by another reply's class, that secret fields do not
// show in the text form, and that account removal is listed with ActingPlayer.
TEST(LoginMessagesTest, RepliesOfOneFamilyDoNotReadAsAnother) {
    BindSdkResponse bind;
    // Goes out as 32 01 76. Read as a map entry, the one byte 76 is a tag with wire type 6, which
    // protobuf does not define, so the parse fails.
    bind.set_version("v");
    EXPECT_FALSE(TryParse<PullAllDataResponse>(bind.SerializeAsString()))
        << "field 6 is a text here and a map entry there";

    // Secrets stay out of the text form.
    LoginSdkRequest sdk;
    // The values share the word "secret", so one search covers them all; the endings tell in the
    // failure text which field showed up.
    sdk.set_accesstoken("secret-a");
    sdk.set_openid("secret-o");
    LoginResponse login;
    login.set_token("secret-t");
    LoginDevResponse dev;
    dev.set_pwd("secret-p");
    // The element type is spelled out because three different pointer types in bare braces give
    // the loop no common type to deduce.
    for (const pb::Message* m : std::initializer_list<const pb::Message*>{&sdk, &login, &dev}) {
        EXPECT_EQ(ProtoUtil::ToString(*m).find("secret"), std::string::npos) << ProtoUtil::ToString(*m);
    }
    EXPECT_FALSE(ActingPlayer::FieldsOf(RemoveUserAccountRequest::descriptor()->full_name()).empty())
        << "an account is removed only for the logged-in player";
}

}  // namespace login_messages_test
}  // namespace

namespace testing {

// Lies outside the unnamed namespace because the schema test reads the same table. A row's last
// value is filled where writing gives other bytes than were read: unpacked switches, unassigned
// numbers and a repeated map key.
std::vector<GoldenCase> LoginMessagesGoldenBytesCases() {
    // Switches arrive as 18 01 18 03, a tag before each value, and leave packed as 1A 02 01 03.
    // Channel code -1 is extended to 64 bits, which at seven bits a byte takes nine FF and a final
    // 01.
    return {
        {"native login with channel and OS only", Make<LoginDevV2Request>([](auto& m) {
             m.set_channel("c");
             m.set_os("Android");
         }),
         Bytes({0x0A, 0x01, 'c', 0x12, 0x07, 'A', 'n', 'd', 'r', 'o', 'i', 'd'}), {}},
        {"unpacked switches read as packed",
         Make<LoginDevV2Response>([](auto& m) { m.add_functionswitch(1), m.add_functionswitch(3); }),
         Bytes({0x18, 0x01, 0x18, 0x03}), Bytes({0x1A, 0x02, 0x01, 0x03})},
        {"bind confirmation flag", Make<BindSdkRequest>([](auto& m) { m.set_isack(true); }), Bytes({0x30, 0x01}), {}},
        {"unassigned numbers of the bind reply are kept",
         Make<BindSdkV2Response>([](auto& m) {
             m.set_bindsuccess(true);
             // Tag 28 is field 5 and tag 20 is field 4. Unknown fields are written after the known
             // ones, so the order turns round on writing.
             Unknown(m)->AddVarint(5, 1);
         }),
         Bytes({0x28, 0x01, 0x20, 0x01}), Bytes({0x20, 0x01, 0x28, 0x01})},
        {"already logged out", Make<LogoutSdkResponse>([](auto& m) { m.set_statuscode(LogoutSdkResponse::AlreadyLogout); }),
         Bytes({0x08, 0x07}), {}},
        {"query reply field 12", Make<SpecailSDkQueryResponse>([](auto& m) { m.add_gamedata(); }), Bytes({0x62, 0x00}),
         {}},
        {"token login server time", Make<LoginResponse>([](auto& m) { m.set_serverunixmilli(1); }), Bytes({0x28, 0x01}),
         {}},
        {"empty cancel", Make<DeleteStateCancelRequest>(), "", {}},
        {"empty mainland login", Make<core::LoginDevCnRequest>(), "", {}},
        {"negative channel code takes ten bytes", Make<core::LoginDevCnRequest>([](auto& m) { m.set_channelcode(-1); }),
         Bytes({112}) + Repeat(0xFF, 9) + Bytes({0x01}), {}},
        {"channel name tag", Make<core::LoginDevCnRequest>([](auto& m) { m.set_channelname("c"); }),
         Bytes({106, 1, 'c'}), {}},
        {"a repeated map key keeps the later value",
         Make<LoginSdkResponse>([](auto& m) { (*m.mutable_properties())[1] = 7; }),
         Bytes({0x42, 0x04, 0x08, 0x01, 0x10, 0x05, 0x42, 0x04, 0x08, 0x01, 0x10, 0x07}),
         Bytes({0x42, 0x04, 0x08, 0x01, 0x10, 0x07})},
        {"a zero total payment is not written",
         Make<core::FetchOfflineOrderV3Response>([](auto& m) {
             m.set_statuscode(1);
             // Zero is the field's default, so setting it adds nothing after 08 01.
             m.set_totalpayment(0.0f);
         }),
         Bytes({0x08, 0x01}), {}},
    };
}

}  // namespace testing
}  // namespace Com::Orvane::Tessily::Protocol
