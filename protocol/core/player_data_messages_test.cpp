// The wire form of the player data, shop and mail messages: the scripts and
// the server read these bytes with their own copies of the schema.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"
#include "protocol/core/testing/golden_tables.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace player_data_messages_test {

using namespace testing;

TEST(PlayerDataMessagesTest, ProfileAndDataRecords) {
    // The case tables are defined at the end of the file in the testing namespace, outside the
    // unnamed one. That gives them external linkage, so code in other translation units can call
    // them too.
    ExpectGolden(PlayerDataMessagesProfileAndDataRecordsCases());
    NewABTestV2Config into;
    into.set_bonus(true);
    // A plain proto3 field has no presence, so a merge copies it only when it differs from its
    // default. Merging can therefore switch a flag on but never off.
    into.MergeFrom(NewABTestV2Config());
    EXPECT_TRUE(into.bonus()) << "a false flag merged in leaves true";
}

TEST(PlayerDataMessagesTest, GameDataPullAndPush) {
    ExpectGolden(PlayerDataMessagesGameDataPullAndPushCases());
}

TEST(PlayerDataMessagesTest, UserDataPropertiesAndLegacyRecords) {
    ExpectGolden(PlayerDataMessagesUserDataPropertiesAndLegacyRecordsCases());
}

TEST(PlayerDataMessagesTest, StoreMailQuestionnaireAndConfigFiles) {
    ExpectGolden(PlayerDataMessagesStoreMailQuestionnaireAndConfigFilesCases());
    // Money in a float loses whole units past 2^24; the wire type stays.
    AfterThirdPayUpdateUserInfoRequest pay;
    // The literal is rounded before the setter sees it: at 2^31 neighbouring floats are 256 apart,
    // so 2^31 + 1 becomes 2^31.
    pay.set_addpayamount(2147483649.0f);
    EXPECT_EQ(pay.addpayamount(), 2147483648.0f);
}

TEST(PlayerDataMessagesTest, CommonMessagesGiftsAndCodes) {
    ExpectGolden(PlayerDataMessagesCommonMessagesGiftsAndCodesCases());
}

// A record read with the type of another generation keeps what does not fit
// as unknown fields and writes it back after the known ones.
TEST(PlayerDataMessagesTest, CrossGenerationReads) {
    // The six fields set here split in two when read as the other type: three land in known fields
    // and three stay unknown.
    StoreListResponse::StoreListData pack;
    pack.set_pack_id("p");
    pack.set_packtype("t");
    pack.set_limitnum(5);
    pack.set_remainingseconds(6);
    pack.set_istimelimit(true);
    pack.set_ismainpack(true);
    // Protobuf matches fields by number and wire type and never by name, so the pack id turns up
    // as a product id and the limit of 5 as a name id.
    auto product = TryParse<NewStoreListResponse::NewStoreListData>(pack.SerializeAsString());
    ASSERT_TRUE(product);
    EXPECT_EQ(product->product_ios_id(), "p");
    EXPECT_EQ(product->namelangid(), 5);
    // A true flag travels as the varint 1, which an integer field accepts unchanged.
    EXPECT_EQ(product->isshow(), 1);
    const pb::UnknownFieldSet& unknown = product->GetReflection()->GetUnknownFields(*product);
    // The count is asserted before the indexed reads below, which need three entries to exist.
    // Unknown fields keep the order in which they arrived, here ascending because the pack was
    // serialized by field number.
    ASSERT_EQ(unknown.field_count(), 3);
    EXPECT_EQ(unknown.field(0).number(), 4);
    EXPECT_EQ(unknown.field(1).number(), 6);
    EXPECT_EQ(unknown.field(2).number(), 12);
    // Going back to the first type recovers the whole record, since the unknown fields were
    // written out with their original numbers and values.
    auto back = TryParse<StoreListResponse::StoreListData>(product->SerializeAsString());
    ASSERT_TRUE(back);
    EXPECT_TRUE(ProtoUtil::Equal(*back, pack)) << back->DebugString();

    // Numbers 4 and 10 of the first A/B test record are unassigned.
    auto first = TryParse<QueryABTestResponse::ABTestConfig>(Bytes({0x08, 0x01, 0x20, 0x07, 0x50, 0x01, 0x28, 0x02}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), 1);
    EXPECT_EQ(first->minlevel(), 2);
    // The tags 0x20 and 0x50 are numbers 4 and 10 as varints (4 * 8 and 10 * 8), and 0x28 is
    // number 5. Number 5 arrived last but is known here, so it moves ahead of 4 and 10, which keep
    // their own order.
    EXPECT_EQ(Hex(first->SerializeAsString()), Hex(Bytes({0x08, 0x01, 0x28, 0x02, 0x20, 0x07, 0x50, 0x01})));

    NewABTestConfig second;
    second.set_maxversion("9.1");
    second.set_language(3);
    // A successful parse does not prove that the type was right: a version text becomes a file
    // name and a language becomes a group id, with no error reported.
    auto third = TryParse<NewABTestV2Config>(second.SerializeAsString());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->testfilename(), "9.1");
    EXPECT_EQ(third->groupid(), 3);
}

TEST(PlayerDataMessagesTest, AdAndOrderIdsAreMaskedInTheTextForm) {
    AdTagDataRequest ad;
    ad.set_adjustid("adj");
    ad.set_google_aid("gaid");
    ad.set_idfa("idfa");
    ad.set_idfv("idfv");
    // The idfv is printed before the idfa although it was set after it, as a message does not
    // remember the order of its setters. Names appear in camel case, so google_aid reads
    // googleAid.
    EXPECT_EQ(ProtoUtil::ToString(ad),
              "{ \"adjustId\": \"***\", \"googleAid\": \"***\", \"idfv\": \"***\", \"idfa\": \"***\" }");

    // The same order id is placed where masking has to find it in different shapes: as a map key,
    // inside a repeated submessage, in a repeated string and in a plain string.
    FetchOfflineOrderAckResponse ack;
    (*ack.mutable_ordersackstatuscode())["GPA.1234"] = 1;
    FetchOfflineOrderResponse orders;
    orders.add_responselist()->set_orderid("GPA.1234");
    FetchOfflineOrderAckRequest ackRequest;
    ackRequest.add_ordersid("GPA.1234");
    AfterThirdPayUpdateUserInfoRequest pay;
    pay.set_order("GPA.1234");
    NewMailResponse mail;
    mail.add_mailsourcedatalist()->set_payorderid("GPA.1234");
    PayItemInfo item;
    item.add_order("GPA.1234");
    for (const pb::Message* m : std::initializer_list<const pb::Message*>{&ack, &orders, &ackRequest, &pay, &mail, &item}) {
        const std::string text = ProtoUtil::ToString(*m);
        EXPECT_EQ(text.find("GPA.1234"), std::string::npos) << text;
        // Guards the check before it: a text that dropped the field altogether would also lack the
        // id.
        EXPECT_NE(text.find("***"), std::string::npos) << text;
    }
    // Here the id is the map key, so the key itself is masked, while the status value 1 stays
    // readable.
    EXPECT_EQ(ProtoUtil::ToString(ack), "{ \"ordersAckStatusCode\": { \"***1\": 1 } }");
}

}  // namespace player_data_messages_test
}  // namespace
namespace testing {

// Each case has a label, a message built by setters and its bytes; the last member is filled where
// a second byte form belongs to the same message. A tag is the field number times 8 plus the wire
// type, written as a varint. Numbers up to 15 fit one byte, while 16 gives 128 and so 0x80 0x01.
std::vector<GoldenCase> PlayerDataMessagesProfileAndDataRecordsCases() {
    // In the monopolyVersion case, 0xB0 0x01 is 176, or field 22. The value's four 0x80 bytes
    // contribute nothing, and the final 0x08 is shifted by 28 bits, which gives 2^31. A present
    // submessage or a repeated element is written even when empty, as a tag and length 0, unlike a
    // plain field at its default.
    return {
        {"field 16 of KeyValues takes a two-byte tag", Make<KeyValues>([](auto& m) { m.set_areaalllevel(5); }),
         Bytes({0x80, 0x01, 0x05}), {}},
        // Property 27 is an int32 in the property maps; the record keeps 64 bits.
        {"monopolyVersion past 2^31", Make<KeyValues>([](auto& m) { m.set_monopolyversion(int64_t{1} << 31); }),
         Bytes({0xB0, 0x01, 0x80, 0x80, 0x80, 0x80, 0x08}), {}},
        // The runtime writes a map entry's key and value even at their defaults.
        {"daily level entry 0 to 0", Make<UserData>([](auto& m) { (*m.mutable_dailyleveldatamap())[0] = 0; }),
         Bytes({0x82, 0x01, 0x00}), {}},
        {"dataType Protobuf is not written", Make<GameDatum>([](auto& m) { m.set_type(1); }), Bytes({0x18, 0x01}), {}},
        {"dataType without a name passes", Make<GameDatum>([](auto& m) { m.set_datatype(7); }), Bytes({0x08, 0x07}), {}},
        {"present empty profile", Make<PullAllDataResponse>([](auto& m) { m.mutable_userdata(); }), Bytes({0x12, 0x00}),
         {}},
        {"empty order text is one element", Make<PayItemInfo>([](auto& m) { m.add_order(""); }), Bytes({0x1A, 0x00}), {}},
        {"questionnaire without answers", Make<Questionnaire>([](auto& m) { m.add_sliders(""); }), Bytes({0x12, 0x00}),
         {}},
    };
}

std::vector<GoldenCase> PlayerDataMessagesGameDataPullAndPushCases() {
    // Field 1 as a packed list of three bytes: 1, then 300 as 0xAC 0x02, which is 44 + 2 * 128.
    // The V1 request shares these bytes because a version of 0 is left out.
    const std::string list = Bytes({0x0A, 0x03, 0x01, 0xAC, 0x02});
    return {
        {"single pull", Make<PullSingleGameDataRequest>([](auto& m) { m.add_datatypelist(1), m.add_datatypelist(300); }),
         list, {}},
        {"V1 single pull at version 0 has the plain bytes",
         Make<PullSingleGameDataV1Request>([](auto& m) { m.add_datatypelist(1), m.add_datatypelist(300); }), list, {}},
        {"unpacked list reads as packed",
         Make<PullSingleGameDataRequest>([](auto& m) { m.add_datatypelist(1), m.add_datatypelist(300); }),
         Bytes({0x08, 0x01, 0x08, 0xAC, 0x02}), list},
        {"empty push element is one element", Make<PushAllDataRequest>([](auto& m) { m.add_batchpushrequestlist(); }),
         Bytes({0x12, 0x00}), {}},
        {"the three push lists stay apart",
         Make<PushAllDataRequest>([](auto& m) {
             // Both elements are empty, so only the tags tell the lists apart: 0x52 is field 10
             // and 0x62 is field 12. The plain list in the case before is field 2, tag 0x12.
             m.add_monopolybatchpushrequestlist();
             m.add_monopolybatchpushrequestlistv1();
         }),
         Bytes({0x52, 0x00, 0x62, 0x00}), {}},
        {"channelCode", Make<PushAllDataRequest>([](auto& m) { m.set_channelcode(1); }), Bytes({0x70, 0x01}), {}},
        {"property entry", Make<PullAllDataResponse>([](auto& m) { (*m.mutable_properties())[3] = 7; }),
         Bytes({0x22, 0x04, 0x08, 0x03, 0x10, 0x07}), {}},
        {"batch status without a name", Make<BatchPushGameDataResponse>([](auto& m) { m.set_statuscode(20); }),
         Bytes({0x08, 0x14}), {}},
    };
}

std::vector<GoldenCase> PlayerDataMessagesUserDataPropertiesAndLegacyRecordsCases() {
    // In the new push, properties are set first but have field number 4 (0x22), so the paid items
    // in field 3 (0x1A) precede them. Indexing the paid item map with 1 is enough to create an
    // entry, whose empty value is written as 0x12 0x00. A status of 0 in a list takes a byte
    // because list elements are not dropped at their default.
    return {
        {"largest old pet key reads back unsigned",
         Make<PullOldGameDataResponse>(
             [](auto& m) { (*m.mutable_oldpets())[std::numeric_limits<uint64_t>::max()] = ""; }),
         Bytes({0x1A, 0x0D, 0x08}) + Repeat(0xFF, 9) + Bytes({0x01, 0x12, 0x00}),
         Bytes({0x1A, 0x0B, 0x08}) + Repeat(0xFF, 9) + Bytes({0x01})},
        {"FailUseServer", Make<PushUserDataResponse>([](auto& m) { m.set_statuscode(20); }), Bytes({0x08, 0x14}), {}},
        {"a Default status is still an element", Make<PushUserStatusRequest>([](auto& m) { m.add_userstatuslist(0); }),
         Bytes({0x0A, 0x01, 0x00}), {}},
        {"paid items before properties in the new push",
         Make<PushUserDataPropertiesNewRequest>([](auto& m) {
             (*m.mutable_properties())[2] = 3;
             (*m.mutable_payiteminfos())[1];
         }),
         Bytes({0x1A, 0x04, 0x08, 0x01, 0x12, 0x00, 0x22, 0x04, 0x08, 0x02, 0x10, 0x03}), {}},
        {"present empty legacy record", Make<PullOldGameDataResponse>([](auto& m) { m.mutable_oldenvdata(); }),
         Bytes({0x32, 0x00}), {}},
    };
}

// Floats use wire type 5 and four little-endian bytes: field 2 gives the tag 2 * 8 + 5 = 0x15, and
// 1.5 is 0x3FC00000, stored as 00 00 C0 3F. The amount 3e9 is a multiple of 256, so a float holds
// it exactly even though it exceeds 2^31.
std::vector<GoldenCase> PlayerDataMessagesStoreMailQuestionnaireAndConfigFilesCases() {
    return {
        {"float tag 0x15", Make<QueryPaymentResponse>([](auto& m) { m.set_amount(1.5f); }),
         Bytes({0x15, 0x00, 0x00, 0xC0, 0x3F}), {}},
        {"amount past 2^31", Make<QueryPaymentResponse>([](auto& m) { m.set_amount(3e9f); }),
         Bytes({0x15, 0x5E, 0xD0, 0x32, 0x4F}), {}},
        {"float tag 0x1D", Make<FetchOfflineOrderResponse>([](auto& m) { m.set_totalpayment(1.5f); }),
         Bytes({0x1D, 0x00, 0x00, 0xC0, 0x3F}), {}},
        {"float tag 0x65", Make<NewStoreListResponse::NewStoreListData>([](auto& m) { m.set_discount(0.5f); }),
         Bytes({0x65, 0x00, 0x00, 0x00, 0x3F}), {}},
        {"isForcedUps alone", Make<NewMailResponse::NewMailSourceData>([](auto& m) { m.set_isforcedups(true); }),
         Bytes({0xA0, 0x01, 0x01}), {}},
        {"purpose without a name passes",
         Make<NewMailResponse::NewMailSourceData>([](auto& m) { m.set_purpose(3); }), Bytes({0x80, 0x01, 0x03}), {}},
        {"questionnaire upload",
         Make<UploadQuestionnaireDataRequest>([](auto& m) { m.mutable_questionnaire()->set_id(1); }),
         Bytes({0x0A, 0x02, 0x08, 0x01}), {}},
        {"empty content is not written", Make<ConfigFile>([](auto& m) { m.set_name("a"); }), Bytes({0x0A, 0x01, 'a'}),
         {}},
        {"user label fields 2 to 5 are kept",
         Make<PullUserLabelResponse>([](auto& m) {
             (*m.mutable_userall())["k"] = "v";
             // Number 3 has no field in this type, so it can only be put into the message as an
             // unknown one. It comes first in the incoming bytes (0x18) and moves behind the map
             // in field 6 (0x32) when written.
             Unknown(m)->AddVarint(3, 1);
         }),
         Bytes({0x18, 0x01, 0x32, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, 'v'}),
         Bytes({0x32, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, 'v', 0x18, 0x01})},
    };
}

std::vector<GoldenCase> PlayerDataMessagesCommonMessagesGiftsAndCodesCases() {
    return {
        {"bpOrder 111 comes after headFrameId",
         Make<CommonMessage>([](auto& m) {
             // Set in the opposite order to the wire: field 11 gives tag 0x58, and field 111 gives
             // 888, written as 0xF8 0x06.
             m.set_bporder(1);
             m.set_headframeid(2);
         }),
         Bytes({0x58, 0x02, 0xF8, 0x06, 0x01}), {}},
        {"consume reply writes its map before its status",
         Make<ConsumeCommonMessageResponse>([](auto& m) {
             // The map is field 1 and the status is field 2, so the entry 5 to 1 is written first
             // although it is set last.
             m.set_statuscode(3);
             (*m.mutable_failedconsumemessages())[5] = 1;
         }),
         Bytes({0x0A, 0x04, 0x08, 0x05, 0x10, 0x01, 0x10, 0x03}), {}},
        {"redeem request tags",
         Make<UseRedeemGiftRequest>([](auto& m) {
             // The fields are numbered 1 to 6 in this order. Texts carry wire type 2 and a length,
             // as in 0x0A 0x01, while the flag and the user id are varints under 0x18 and 0x20.
             m.set_redeemcode("a");
             m.set_country("b");
             m.set_isask(true);
             m.set_userid(1);
             m.set_clientos("c");
             m.set_clientversion("d");
         }),
         Bytes({0x0A, 0x01, 'a', 0x12, 0x01, 'b', 0x18, 0x01, 0x20, 0x01, 0x2A, 0x01, 'c', 0x32, 0x01, 'd'}), {}},
        {"present empty ad tag record", Make<AdTagDataResponse>([](auto& m) { m.mutable_adtagdatalist(); }),
         Bytes({0x12, 0x00}), {}},
    };
}

}  // namespace testing

}  // namespace Com::Orvane::Tessily::Protocol
