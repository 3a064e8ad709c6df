/*
 * Pins the wire bytes, field presence and descriptor names of the login and validator schemas, so
 * that a change to a field number, type or name shows up as a failed comparison. Expected bytes
 * are spelled out by hand through Bytes and set against what the generated classes serialise. Some
 * cases also go the other way, parsing the bytes and checking what survives.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/unknown_field_set.h>

#include "net/schemas/login.pb.h"
#include "net/schemas/validator.pb.h"
#include "protocol/core/core.pb.h"

namespace {
namespace login_schema_test {

// Taking ints lets values above 0x7F and characters such as 'a' stand in one list without casts,
// and zero bytes are kept.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

TEST(LoginSchema, RequestRuleIsStringNotEmptyAndParsesWithAndWithoutTheExtension) {
    const auto* req = login::ActorLoginRequest::descriptor()->FindFieldByName("req");
    ASSERT_NE(req, nullptr);
    const auto& options = req->options();
    ASSERT_TRUE(options.HasExtension(validator::field));
    const auto& rule = options.GetExtension(validator::field);
    EXPECT_TRUE(rule.has_string_not_empty() && rule.string_not_empty());
    EXPECT_FALSE(rule.has_msg_exists());
    // The tag is 65020 << 3 | 2 = 520162, which as a varint is E2 DF 1F. Then come the length 2,
    // the tag 70 (field 14, varint) and 01 for true.
    const std::string wire = Bytes({0xE2, 0xDF, 0x1F, 0x02, 0x70, 0x01});
    EXPECT_EQ(options.SerializeAsString(), wire);

    // With the extension known, the bytes are one given rule; without it
    // (a plain FieldOptions parse through a pool that lacks it) they stay
    // an undefined field and write back unchanged.
    google::protobuf::FieldOptions known;
    ASSERT_TRUE(known.ParseFromString(wire));
    EXPECT_TRUE(known.GetExtension(validator::field).string_not_empty());
    // No unknown fields means the parser took the bytes as the extension itself.
    EXPECT_EQ(known.unknown_fields().field_count(), 0);
    google::protobuf::DescriptorProto plain;  // any message with no field 65020
    ASSERT_TRUE(plain.ParseFromString(wire));
    // The whole rule counts as one length-delimited unknown field, because its inner bytes are not
    // looked into.
    ASSERT_EQ(plain.unknown_fields().field_count(), 1);
    EXPECT_EQ(plain.unknown_fields().field(0).number(), 65020);
    EXPECT_EQ(plain.SerializeAsString(), wire);
}

TEST(LoginSchema, GoldenBytes) {
    // Several cases show that presence is tracked: a field set to 0, false or empty text is still
    // written, while a cleared one leaves nothing. Tags above field 15 take two bytes: 80 01 is
    // 128, or 16 << 3, and E0 02 is 352, or 44 << 3.
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"empty validator", validator::FieldValidator().SerializeAsString(), ""},
        {"int_gt given as 0", [] { validator::FieldValidator v; v.set_int_gt(0); return v.SerializeAsString(); }(),
         Bytes({0x10, 0x00})},
        {"empty regex", [] { validator::FieldValidator v; v.set_regex(""); return v.SerializeAsString(); }(),
         Bytes({0x0A, 0x00})},
        {"email", [] { validator::FieldValidator v; v.set_email(true); return v.SerializeAsString(); }(),
         Bytes({0xE0, 0x02, 0x01})},
        {"repeated_count_max", [] { validator::FieldValidator v; v.set_repeated_count_max(3); return v.SerializeAsString(); }(),
         Bytes({0x80, 0x01, 0x03})},
        {"required false", [] { validator::OneofValidator v; v.set_required(false); return v.SerializeAsString(); }(),
         Bytes({0x08, 0x00})},
        {"required cleared", [] { validator::OneofValidator v; v.set_required(true); v.clear_required(); return v.SerializeAsString(); }(),
         ""},
        {"present empty req", [] { login::ActorLoginRequest r; r.mutable_req(); return r.SerializeAsString(); }(),
         Bytes({0x0A, 0x00})},
        {"login error", [] { login::LoginSystem::LoginResponse r; r.set_statuscode(login::LoginSystem::LoginResponse::Error); return r.SerializeAsString(); }(),
         Bytes({0x08, 0x01})},
        {"two accounts in list order",
         [] {
             // Each account is field 2 with length 3, holding field 1 with length 1 and its
             // letter. Repeated entries keep the order in which they were added.
             login::LoginSystem::AccountInfoByUserIdResponse r;
             r.add_accounts()->set_sdkid("a");
             r.add_accounts()->set_sdkid("b");
             return r.SerializeAsString();
         }(),
         Bytes({0x12, 0x03, 0x0A, 0x01, 'a', 0x12, 0x03, 0x0A, 0x01, 'b'})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    login::LoginSystem::AccountInfoByUserIdResponse accounts;
    ASSERT_TRUE(accounts.ParseFromString(Bytes({0x12, 0x03, 0x0A, 0x01, 'a', 0x12, 0x03, 0x0A, 0x01, 'b'})));
    ASSERT_EQ(accounts.accounts_size(), 2);
    EXPECT_EQ(accounts.accounts(0).sdkid(), "a");
    EXPECT_EQ(accounts.accounts(1).sdkid(), "b");

    validator::FieldValidator back;
    ASSERT_TRUE(back.ParseFromString(Bytes({0x10, 0x00})));
    // An explicit 0 read from the wire still counts as given, so a rule of "greater than 0"
    // differs from no rule.
    EXPECT_TRUE(back.has_int_gt());
}

TEST(LoginSchema, NamesStandApartFromTheCoreAndOpenValuesSurvive) {
    EXPECT_EQ(login::LoginSystem::BindSdkRequest::descriptor()->full_name(), "login.LoginSystem.BindSdkRequest");
    EXPECT_NE(login::LoginSystem::BindSdkRequest::descriptor()->full_name(),
              Com::Orvane::Tessily::Protocol::BindSdkRequest::descriptor()->full_name());
    // The descriptor records the names without a directory, as the schemas import each other, not
    // the path of the generated header.
    EXPECT_EQ(login::ActorLoginRequest::descriptor()->file()->name(), "login.proto");
    EXPECT_EQ(login::ActorLoginRequest::descriptor()->file()->dependency(0)->name(), "validator.proto");
    // The lookup needs the exact spelling and gives null otherwise, so this pins the name as it
    // stands.
    EXPECT_NE(login::LoginSystem::descriptor()->FindNestedTypeByName("AccountInfoByAccountIddResponse"), nullptr);
    const auto* service = login::ActorLoginRequest::descriptor()->file()->FindServiceByName("LoginService");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->method_count(), 5);

    login::LoginSystem::BindSdkResponse r;
    // Status 9 must stay in the field as a number and be written back, not be dropped or replaced
    // by a default.
    ASSERT_TRUE(r.ParseFromString(Bytes({0x08, 0x09})));
    EXPECT_EQ(static_cast<int>(r.statuscode()), 9);
    EXPECT_EQ(r.SerializeAsString(), Bytes({0x08, 0x09}));

    login::LoginSystem::LoginRequest q;
    // Field 2 arrives before field 1. The parser takes fields in either order, while the writer
    // puts them out by number, so the bytes come back rearranged.
    ASSERT_TRUE(q.ParseFromString(Bytes({0x10, 0x05, 0x0A, 0x01, 'd'})));
    EXPECT_EQ(q.deviceid(), "d");
    EXPECT_EQ(q.SerializeAsString(), Bytes({0x0A, 0x01, 'd', 0x10, 0x05}));
}

}  // namespace login_schema_test
}  // namespace
