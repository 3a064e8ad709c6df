/*
 * Checks the bounded parse, the byte and text forms, and the equality of protocol messages against
 * wire bytes spelled out by hand. Bytes go in through ParseInto or one of the TryParse overloads,
 * and the message that comes out is compared by field, by its bytes written again, or through
 * Equal and Hash. Failing input is matched on the error text. One test changes the process-wide
 * default limits and puts them back before it ends, because the TryParse overload without limits
 * reads that shared setting.
 */
#include "protocol/core/proto_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wrappers.pb.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace proto_util_test {

using namespace testing;

// The last element of a case is filled in where the bytes written back differ from the bytes read;
// `{}` marks input that comes back unchanged. This pins both directions: what older or looser
// encodings are accepted, and the one form that is sent.
TEST(ProtoUtilTest, GoldenBytesReadAndWriteAsTheWireContractSays) {
    using Path = pb::SourceCodeInfo::Location;  // a packed repeated int32 of the runtime
    // A tag is the field number shifted left by 3, plus the wire type. So 0x28 is field 5 as a
    // varint (5 * 8 + 0) and 0x0A is field 1 as length-delimited (1 * 8 + 2). Field 16 gives 128,
    // which no longer fits the 7 bits of one varint byte and becomes 0x80 0x01. The value 300 is 2
    // * 128 + 44, hence 0xAC 0x02, low group first. A negative int32 is sign-extended to 64 bits,
    // hence its ten bytes.
    const std::vector<GoldenCase> cases = {
        {"empty envelope", Make<OuterResponsePacket>(), "", {}},
        {"message without fields", Make<TestRequest>(), "", {}},
        {"unset sub-message", Make<NotifyWrapRequest>(), "", {}},
        {"field 16 takes a two-byte tag", Make<TestRequest>([](auto& m) { Unknown(m)->AddVarint(16, 5); }),
         Bytes({0x80, 0x01, 0x05}), {}},
        {"negative int32 takes 10 bytes",
         Make<OuterResponsePacket>([](auto& m) { m.set_statuscode(-1); }),
         Bytes({0x28}) + Repeat(0xFF, 9) + Bytes({0x01}), {}},
        {"largest uint32 and uint64",
         Make<InnerRequestPacket>([](auto& m) {
             // 32 set bits fill four groups of 7 and leave 4 bits, so the fifth byte is 0x0F. 64
             // set bits fill nine groups and leave one bit, so the tenth byte is 0x01.
             m.set_sequenceid(4294967295u);
             m.set_uniqueid(18446744073709551615ull);
         }),
         Bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x28}) + Repeat(0xFF, 9) + Bytes({0x01}), {}},
        {"present empty sub-message", Make<NotifyWrapRequest>([](auto& m) { m.mutable_pack(); }),
         Bytes({0x0A, 0x00}), {}},
        {"bool 2 reads true and writes 1",
         Make<InternalUpdatePlayerCacheRequest>([](auto& m) { m.set_updatetownshipguild(true); }),
         Bytes({0x10, 0x02}), Bytes({0x10, 0x01})},
        {"packed list", Make<Path>([](auto& m) { m.add_path(1), m.add_path(300); }),
         Bytes({0x0A, 0x03, 0x01, 0xAC, 0x02}), {}},
        {"unpacked list", Make<Path>([](auto& m) { m.add_path(1), m.add_path(300); }),
         Bytes({0x08, 0x01, 0x08, 0xAC, 0x02}), Bytes({0x0A, 0x03, 0x01, 0xAC, 0x02})},
        {"mixed list", Make<Path>([](auto& m) { m.add_path(1), m.add_path(300); }),
         Bytes({0x08, 0x01, 0x0A, 0x02, 0xAC, 0x02}), Bytes({0x0A, 0x03, 0x01, 0xAC, 0x02})},
        {"known number with a wrong wire type is kept after the known fields",
         Make<OuterResponsePacket>([](auto& m) {
             // Field 1 of this message is a varint (tag 0x08), but the input carries it as
             // length-delimited (tag 0x0A). The parse does not fail or set the command: the field
             // goes to the unknown set, and so moves behind status code 5 when written.
             m.set_statuscode(5);
             Unknown(m)->AddLengthDelimited(1, "");
         }),
         Bytes({0x0A, 0x00, 0x28, 0x05}), Bytes({0x28, 0x05, 0x0A, 0x00})},
        {"a sub-message met twice is merged",
         Make<NotifyWrapRequest>([](auto& m) {
             // The two occurrences hold different fields, 08 05 and 28 03. Had the second replaced
             // the first, command 5 would be lost; merged, they are written as one sub-message of
             // length 4.
             m.mutable_pack()->set_command(5);
             m.mutable_pack()->set_statuscode(3);
         }),
         Bytes({0x0A, 0x02, 0x08, 0x05, 0x0A, 0x02, 0x28, 0x03}), Bytes({0x0A, 0x04, 0x08, 0x05, 0x28, 0x03})},
        {"a duplicate map key keeps the later value",
         Make<TempFrontendData>([](auto& m) { (*m.mutable_commonfields())["k"] = "2"; }),
         Bytes({0x0A, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, '1', 0x0A, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, '2'}),
         Bytes({0x0A, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, '2'})},
        // The runtime writes a map entry's key and value even at their defaults.
        {"a map entry at its defaults is a zero length",
         Make<TempFrontendData>([](auto& m) { (*m.mutable_accountfields())[""] = ""; }), Bytes({0x12, 0x00}), {}},
        {"a map entry's defaults as the runtime writes them",
         Make<TempFrontendData>([](auto& m) { (*m.mutable_accountfields())[""] = ""; }),
         Bytes({0x12, 0x04, 0x0A, 0x00, 0x12, 0x00}), Bytes({0x12, 0x00})},
    };
    ExpectGolden(cases);
}

// Merging copies what the source has set. A scalar left at its default in the source leaves the
// target's value alone, so a merge cannot be used to clear a field.
TEST(ProtoUtilTest, MergeAddsAndNeverResetsAField) {
    OuterResponsePacket into;
    into.set_statuscode(3);
    into.set_nodeid("n");
    OuterResponsePacket from;
    from.set_command(7);
    into.MergeFrom(from);
    EXPECT_EQ(into.statuscode(), 3);
    EXPECT_EQ(into.nodeid(), "n");
    EXPECT_EQ(into.command(), 7);

    // A sub-message has presence of its own, unlike a plain scalar, so even an empty one carries
    // over.
    NotifyWrapRequest wrap;
    NotifyWrapRequest withPack;
    withPack.mutable_pack();
    wrap.MergeFrom(withPack);
    EXPECT_TRUE(wrap.has_pack()) << "merging a present sub-message creates it";

    TempFrontendData map;
    (*map.mutable_commonfields())["a"] = "1";
    TempFrontendData other;
    (*other.mutable_commonfields())["a"] = "2";
    (*other.mutable_commonfields())["b"] = "3";
    // Maps merge key by key: "a" exists on both sides and takes the source's value, "b" is added.
    map.MergeFrom(other);
    EXPECT_EQ(map.commonfields().at("a"), "2");
    EXPECT_EQ(map.commonfields().at("b"), "3");
}

TEST(ProtoUtilTest, EqualAndHashCompareValuesMapsInAnyOrderAndUnknownFields) {
    TempFrontendData ab;
    (*ab.mutable_commonfields())["a"] = "1";
    (*ab.mutable_commonfields())["b"] = "2";
    TempFrontendData ba;
    (*ba.mutable_commonfields())["b"] = "2";
    (*ba.mutable_commonfields())["a"] = "1";
    EXPECT_TRUE(ProtoUtil::Equal(ab, ba));
    EXPECT_EQ(ProtoUtil::Hash(ab), ProtoUtil::Hash(ba));
    EXPECT_EQ(ProtoUtil::CanonicalBytes(ab), ProtoUtil::CanonicalBytes(ba));
    (*ba.mutable_commonfields())["a"] = "x";
    EXPECT_FALSE(ProtoUtil::Equal(ab, ba));

    // Unknown fields count; two parses of the same bytes are equal.
    const auto withUnknown = TryParse<TestRequest>(Bytes({0x08, 0x01}));
    // TestRequest has no fields, so 08 01 (field 1, varint 1) lands wholly in the unknown set. Any
    // difference found below therefore comes from unknown fields alone.
    const auto again = TryParse<TestRequest>(Bytes({0x08, 0x01}));
    ASSERT_TRUE(withUnknown && again);
    EXPECT_FALSE(ProtoUtil::Equal(*withUnknown, TestRequest()));
    EXPECT_TRUE(ProtoUtil::Equal(*withUnknown, *again));
    EXPECT_EQ(ProtoUtil::Hash(*withUnknown), ProtoUtil::Hash(*again));

    // Present-but-empty differs from absent; same bytes of two types differ.
    NotifyWrapRequest present;
    // The only trace of presence is on the wire: a present empty pack writes 0A 00, an absent one
    // writes nothing.
    present.mutable_pack();
    EXPECT_FALSE(ProtoUtil::Equal(present, NotifyWrapRequest()));
    // Both messages serialize to no bytes, so comparing bytes alone would call them equal. The
    // type has to take part in the comparison.
    EXPECT_FALSE(ProtoUtil::Equal(TestRequest(), TestResponse()));
    EXPECT_TRUE(ProtoUtil::Equal(TestRequest(), TestRequest()));
}

// A float holding -0.0 is not written, as 0.0 is not; a -0.0 received reads
// back as -0.0, and equality follows the bits.
TEST(ProtoUtilTest, FloatsFollowTheirBits) {
    pb::FloatValue negativeZero;
    negativeZero.set_value(-0.0f);
    EXPECT_EQ(ProtoUtil::WireBytes(negativeZero), "");
    // Here the dropped -0.0 sits beside a field that is written, so just 08 01 remains. With 1.5
    // the amount follows as tag 0x15 (field 2, four fixed bytes) and 0x3FC00000, lowest byte
    // first.
    QueryPaymentResponse payment;
    payment.set_statuscode(1);
    payment.set_amount(-0.0f);
    EXPECT_EQ(Hex(ProtoUtil::WireBytes(payment)), Hex(Bytes({0x08, 0x01})));
    payment.set_amount(1.5f);
    EXPECT_EQ(Hex(ProtoUtil::WireBytes(payment)), Hex(Bytes({0x08, 0x01, 0x15, 0x00, 0x00, 0xC0, 0x3F})));
    // The final 0x80 is the sign bit, since the four bytes come lowest first. Equality must tell
    // this value from 0.0, which the output of WireBytes could not do: it is empty for both.
    const auto back = TryParse<pb::FloatValue>(Bytes({0x0D, 0x00, 0x00, 0x00, 0x80}));
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::signbit(back->value()));
    EXPECT_FALSE(ProtoUtil::Equal(*back, pb::FloatValue()));

    pb::FloatValue nan;
    nan.set_value(std::nanf(""));
    EXPECT_EQ(ProtoUtil::WireBytes(nan).size(), 5u);
    // A NaN compares unequal to itself with ==, so a comparison by value would make a message
    // differ from its own copy. Comparing bits keeps the copy equal.
    pb::FloatValue nan2 = nan;
    EXPECT_TRUE(ProtoUtil::Equal(nan, nan2));
}

// One input that must be refused. An empty `limits` takes the defaults written in ParseLimits, not
// the process-wide setting, so these cases do not depend on what SetDefaultLimits was last given.
struct MalformedCase {
    const char* name;
    // Points at a default instance, which is not owned here; it serves only as the pattern from
    // which New makes a message of the same type.
    const pb::Message* type;
    std::string bytes;
    ParseLimits limits;
    // A part of the expected error, not the whole of it.
    const char* error;
};

TEST(ProtoUtilTest, MalformedInputFailsWithTheFieldNamedAndNothingHandedOut) {
    const OuterResponsePacket& envelope = OuterResponsePacket::default_instance();
    // 0x0B opens a group of field 1 and 0x0C closes it, so this is 150 well-formed levels. It
    // fails on depth alone, while 50 levels further down parse and are written back unchanged.
    const std::string deep = Repeat(0x0B, 150) + Repeat(0x0C, 150);
    // Several inputs hold two faults or a near miss, to fix which one is reported. The five bytes
    // against a limit of 4 end in a tag without a value, yet the size is what the error names,
    // because it is checked before reading. In the nested case the inner length 5 is measured
    // against the sub-message's own 3 bytes, of which 1 is left, and the path names both fields.
    const std::vector<MalformedCase> cases = {
        {"truncated value", &envelope, Bytes({0x08}), {}, "OuterResponsePacket.command: truncated varint"},
        {"truncated tag", &envelope, Bytes({0x28, 0x05, 0x80}), {}, "truncated or malformed tag at byte 2"},
        {"11-byte varint", &envelope, Bytes({0x08}) + Repeat(0xFF, 10) + Bytes({0x01}), {},
         "OuterResponsePacket.command: truncated varint, or one longer than 10 bytes"},
        {"length past the end", &envelope, Bytes({0x12, 0x05, 'a'}), {},
         "OuterResponsePacket.serialized: length 5 runs past the end of its input (1 bytes left)"},
        {"oversized length", &envelope, Bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), {},
         "OuterResponsePacket.serialized: length 4294967295 runs past the end"},
        {"field 0", &envelope, Bytes({0x00, 0x01}), {}, "OuterResponsePacket: field number 0 at byte 0"},
        {"wire type 6", &envelope, Bytes({0x0E}), {}, "OuterResponsePacket.command: wire type 6 is not valid"},
        {"wire type 7", &envelope, Bytes({0x0F}), {}, "OuterResponsePacket.command: wire type 7 is not valid"},
        {"end of a group never opened", &envelope, Bytes({0x0C}), {}, "end of a group that was not opened"},
        {"group never closed", &envelope, Bytes({0x0B}), {}, "the group is not closed"},
        {"a broken field after text that is not UTF-8", &envelope, Bytes({0x22, 0x01, 0xFF, 0x08}), {},
         "OuterResponsePacket.command: truncated varint"},
        {"deep nesting", &TestRequest::default_instance(), deep, {}, "nested deeper than 100"},
        {"nesting limit on a sub-message", &NotifyWrapRequest::default_instance(), Bytes({0x0A, 0x00}),
         ParseLimits{.maxBytes = 16, .maxDepth = 0}, "NotifyWrapRequest.pack: nested deeper than 0"},
        {"more bytes than the limit", &envelope, Bytes({0x08, 0x01, 0x28, 0x02, 0x30}),
         ParseLimits{.maxBytes = 4, .maxDepth = 100}, "OuterResponsePacket: 5 bytes exceed the limit of 4"},
        {"a broken field inside a sub-message", &NotifyWrapRequest::default_instance(),
         Bytes({0x0A, 0x03, 0x12, 0x05, 'a'}), {},
         "NotifyWrapRequest.pack.serialized: length 5 runs past the end of its input (1 bytes left)"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<pb::Message> fresh(c.type->New());
        std::string error;
        EXPECT_FALSE(ProtoUtil::ParseInto(*fresh, c.bytes, c.limits, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // The typed form hands out nothing, though fields before the fault read.
    std::string error;
    // Command 7 reads well before field 2 claims 5 bytes and has 1. TryParse still returns an
    // empty optional, so the command cannot be mistaken for a result.
    EXPECT_FALSE(TryParse<OuterResponsePacket>(Bytes({0x08, 0x07, 0x12, 0x05, 'a'}), &error));
    EXPECT_FALSE(error.empty());
    // Within the limits the same shapes parse.
    const auto shallow = TryParse<TestRequest>(Repeat(0x0B, 50) + Repeat(0x0C, 50));
    ASSERT_TRUE(shallow);
    EXPECT_EQ(shallow->SerializeAsString(), Repeat(0x0B, 50) + Repeat(0x0C, 50));
    // Four bytes under a limit of 4 parse: the bound is inclusive. The depth is not named and
    // stays at 100.
    EXPECT_TRUE(TryParse<OuterResponsePacket>(Bytes({0x08, 0x01, 0x28, 0x02}), ParseLimits{.maxBytes = 4}));
}

// Text that is not UTF-8 reads as the peers read it: each malformed sequence
// becomes one U+FFFD, in a message, inside nested records and map entries,
// and every other field arrives as sent.
TEST(ProtoUtilTest, TextThatIsNotUtf8ReadsWithReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string text;
        std::string reads;
    };
    // A cut character whose bytes so far are a valid beginning counts as one sequence: E2 82 gives
    // one U+FFFD. In E0 80 80 and ED A0 80 the second byte may not follow the first, so each of
    // the three bytes is replaced separately. The literal "a\x80" is split from "b" because b is a
    // hex digit and would be read into the escape.
    const std::vector<Case> cases = {
        {"a lone continuation byte", "a\x80" "b", "a" + r + "b"},
        {"a byte no character starts with", "\xFF\xC0", r + r},
        {"a cut three-byte character", "\xE2\x82", r},
        {"a cut four-byte character before a letter", "\xF0\x9F\x98" "x", r + "x"},
        {"an overlong form", "\xE0\x80\x80", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"valid text beside it", "\xC3\xA9\xFF\xE2\x82\xAC", "\xC3\xA9" + r + "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FetchMessageListResponse sent;
        sent.set_statuscode(20);
        ChatMessage* line = sent.add_chatmessages();
        line->set_messageid(7);
        line->set_content("x");
        line->mutable_likecontent()->set_haslike(true);
        std::string wire = sent.SerializeAsString();
        // 0x32 is field 6, length-delimited. The malformed text is spliced into finished wire
        // bytes, so the fields around it are encoded normally and can be checked afterwards.
        const std::string marker = Bytes({0x32, 0x01, 'x'});  // content, one byte
        const size_t at = wire.find(marker);
        ASSERT_NE(at, std::string::npos);
        // The chat line and its record grow by the text's extra bytes.
        const int extra = static_cast<int>(c.text.size()) - 1;
        wire.replace(at, marker.size(), Bytes({0x32, static_cast<int>(c.text.size())}) + c.text);
        // Bytes 0 and 1 are the status code, byte 2 the tag of the chat message and byte 3 its
        // length. Adding to that one byte works while the length stays below 128; a longer sample
        // text or more fields would need a two-byte length.
        wire[3] = static_cast<char>(wire[3] + extra);
        std::string error;
        const auto got = TryParse<FetchMessageListResponse>(wire, &error);
        ASSERT_TRUE(got) << error;
        ASSERT_EQ(got->chatmessages_size(), 1);
        EXPECT_EQ(Hex(got->chatmessages(0).content()), Hex(c.reads));
        EXPECT_EQ(got->statuscode(), 20);
        EXPECT_EQ(got->chatmessages(0).messageid(), 7);
        EXPECT_TRUE(got->chatmessages(0).likecontent().haslike());
    }

    // A map's text value and a top-level text field; unknown fields kept.
    OuterRequestPacket request;
    (*request.mutable_tempfrontenddata()->mutable_accountfields())["k"] = "Z";
    std::string wire = request.SerializeAsString();
    // One byte replaces one byte, so no enclosing length changes. 0x12 is the value of the map
    // entry, field 2.
    wire.replace(wire.find(Bytes({0x12, 0x01, 'Z'})), 3, Bytes({0x12, 0x01, 0xFF}));
    const auto fields = TryParse<OuterRequestPacket>(wire);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->tempfrontenddata().accountfields().at("k"), r);

    // 0x78 is field 15, which this message does not know. The replaced text is what gets written
    // back: its length goes from 1 to 3, while field 15 is kept as it came.
    const auto node = TryParse<OuterResponsePacket>(Bytes({0x22, 0x01, 0xFF, 0x28, 0x05, 0x78, 0x01}));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeid(), r);
    EXPECT_EQ(node->statuscode(), 5);
    EXPECT_EQ(Hex(node->SerializeAsString()), Hex(Bytes({0x22, 0x03, 0xEF, 0xBF, 0xBD, 0x28, 0x05, 0x78, 0x01})));
}

TEST(ProtoUtilTest, DefaultLimitsAreASettingThatAdmitsTheLargestHomeAnswer) {
    // The setting outlives this test, so the old value is held for restoring at the end.
    const ParseLimits saved = ProtoUtil::DefaultLimits();
    EXPECT_EQ(saved.maxDepth, 100);
    // A home block answer of 64 blocks of 16 KiB, inside its envelope.
    HomeLoadDataResponse home;
    for (int i = 0; i < 64; ++i) {
        auto* block = home.add_datas();
        block->set_tp(static_cast<int32_t>(HomeSystemType::HST_World1SceneData));
        block->set_id(1000000000000 + i);
        block->set_data(std::string(16 << 10, static_cast<char>(i)));
    }
    const std::string frame =
        QuorNetwork::Sockets::ProtoData::EncodeOuterResponsePacket(37003, home.SerializeAsString(), 9).SerializeAsString();
    // 64 << 14 is 1,048,576, the blocks alone. The envelope adds a little, so one frame fits under
    // the 2,097,152 of kMaxFrameBytes and two in a row exceed it.
    ASSERT_GT(frame.size(), 64u << 14);
    const auto envelope = TryParse<OuterResponsePacket>(frame);
    ASSERT_TRUE(envelope);
    std::string error;
    const auto blocks = DecodeHomeLoadDataResponse(envelope->serialized(), &error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->blocks.size(), 64u);
    EXPECT_TRUE(blocks->errors.empty());
    // Twice that is refused.
    EXPECT_FALSE(TryParse<OuterResponsePacket>(frame + frame));

    // The check that follows must stay an EXPECT: a failing ASSERT would leave the test before the
    // restore, and later parses with default limits would be held to 1 byte.
    ProtoUtil::SetDefaultLimits(ParseLimits{.maxBytes = 1, .maxDepth = 100});
    EXPECT_FALSE(TryParse<OuterResponsePacket>(Bytes({0x08, 0x01})));
    ProtoUtil::SetDefaultLimits(saved);
    EXPECT_TRUE(TryParse<OuterResponsePacket>(Bytes({0x08, 0x01})));
}

TEST(ProtoUtilTest, TextFormIsJsonWithSecretsMasked) {
    OuterRequestPacket request;
    request.set_command(10000);
    request.set_userid(7);
    request.set_token("tok-secret");
    request.set_deviceid("device-secret");
    request.set_serialized("ab");
    (*request.mutable_tempfrontenddata()->mutable_accountfields())["accessToken"] = "access-secret";
    (*request.mutable_tempfrontenddata()->mutable_accountfields())["name"] = "shown";
    const std::string text = ProtoUtil::ToString(request);
    for (const char* part : {"\"command\": 10000", "\"userId\": \"7\"", "\"token\": \"***\"", "\"deviceId\": \"***\"",
                             "\"serialized\": \"YWI=\"", "\"accessToken\": \"***\"", "\"name\": \"shown\""}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    // The sample secrets all contain the word "secret", so this one search finds a leak through
    // any field, including the map entry, which is masked by its key.
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(request.token(), "tok-secret") << "the message itself is left alone";

    KickNotify kick;
    kick.set_reason(3);
    kick.set_targetdeviceid("other-secret");
    EXPECT_EQ(ProtoUtil::ToString(kick), "{ \"reason\": 3, \"targetDeviceId\": \"***\" }");
    EXPECT_EQ(ProtoUtil::ToString(TestRequest()), "{ }");
    // Unknown fields are not shown.
    EXPECT_EQ(ProtoUtil::ToString(*TryParse<TestRequest>(Bytes({0x08, 0x01}))), "{ }");

    // One line: 64-bit numbers quoted, enums by name (a number without a
    // name as the number), lists and nested objects spaced alike, text kept.
    ApplyToJoinTeamRequest apply;
    apply.set_teamid(7);
    CreateTeamResponse created;
    created.set_statuscode(20);
    created.mutable_teamprofile()->add_vicecaptainlist(1);
    created.mutable_teamprofile()->add_vicecaptainlist(300);
    // The name holds a comma, a colon and braces, so spacing that is applied to the JSON without
    // regard to quoted text would alter it.
    created.mutable_teamprofile()->set_name("a, b: {c}");
    PullMessagesRequest pull;
    pull.set_type(PullMessagesRequest::BPMessage);
    pull.set_limit(20);
    PullMessagesRequest unnamed;
    unnamed.set_type(static_cast<PullMessagesRequest::Type>(9));
    const std::pair<const pb::Message*, std::string> texts[] = {
        {&apply, "{ \"teamId\": \"7\" }"},
        {&created, "{ \"statusCode\": 20, \"teamProfile\": { \"name\": \"a, b: {c}\", \"ViceCaptainList\": [ \"1\", \"300\" ] } }"},
        {&pull, "{ \"type\": \"BPMessage\", \"limit\": 20 }"},
        {&unnamed, "{ \"type\": 9 }"},
    };
    for (const auto& [m, text] : texts) EXPECT_EQ(ProtoUtil::ToString(*m), text);

    // Payloads that may hold a secret are hidden whole: the logins and their
    // answers, messages with a hidden field, commands of unknown messages.
    LoginDevV2Request login;
    login.set_accountid("account-secret");
    login.set_traceid("trace-secret");
    struct Case {
        int32_t command;
        bool hidden;
    };
    // The command alone decides. The same login bytes are sent under each number, and for 10000
    // and 37003 they are shown, so a new command whose payload holds a masked field belongs among
    // the hidden ones here.
    for (const Case c : {Case{11010, true}, Case{11011, true}, Case{12001, true}, Case{30001, true},
                         Case{30002, true} /* PullAllDataRequest.deviceId */, Case{30008, true}, Case{99999, true},
                         Case{10000, false}, Case{37003, false}}) {
        OuterRequestPacket envelope;
        envelope.set_command(c.command);
        envelope.set_serialized(login.SerializeAsString());
        OuterResponsePacket answer;
        answer.set_command(c.command);
        answer.set_serialized(login.SerializeAsString());
        for (const pb::Message* m : {static_cast<const pb::Message*>(&envelope), static_cast<const pb::Message*>(&answer)}) {
            const std::string shown = ProtoUtil::ToString(*m);
            EXPECT_EQ(shown.find("\"serialized\": \"***\"") != std::string::npos, c.hidden) << c.command << " " << shown;
            EXPECT_EQ(shown.find("\"command\": " + std::to_string(c.command)) != std::string::npos, true) << shown;
        }
    }
    OuterResponsePacket bare;
    bare.set_serialized("x");
    EXPECT_EQ(ProtoUtil::ToString(bare), "{ \"serialized\": \"***\" }") << "command 0 names no known message";

    for (const char* name : {"google_aid", "googleAid", "openID", "pwd", "IDFA"}) {
        EXPECT_TRUE(ProtoUtil::IsMaskedField(name)) << name;
    }
    // Names match as a whole: "tokens" is shown although "token" is masked.
    for (const char* name : {"nodeId", "tokens", "userId"}) EXPECT_FALSE(ProtoUtil::IsMaskedField(name)) << name;
}

}  // namespace proto_util_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
