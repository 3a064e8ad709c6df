/*
 * Checks that a request leaves with the logged-in id in its acting-player fields, whatever those
 * fields held before. The first test compares the field lists with the schema, the second walks
 * the whole lookup table, and the third follows single frames in detail. Frame wraps a payload in
 * an envelope, StampFrame rewrites it, and the tests unwrap the result and read the fields back.
 * The logged-in id is 7 and a planted actor id is 99, so a field that was missed shows the wrong
 * number.
 */
#include "protocol/core/acting_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <google/protobuf/descriptor.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/message_registry.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace acting_player_test {

using namespace testing;

// The sequence id is fixed at 3 so that a test can see it survive the stamping.
std::string Frame(int32_t command, const pb::Message& payload) {
    OuterRequestPacket envelope;
    envelope.set_command(command);
    envelope.set_serialized(payload.SerializeAsString());
    envelope.set_sequenceid(3);
    return envelope.SerializeAsString();
}

TEST(ActingPlayerTest, EveryListedFieldIsAnInt64OfARequest) {
    for (const pb::Descriptor* d : {ChangeTeamMemberTitleRequest::descriptor(), NewPushTeamWinsScoreRequest::descriptor(),
                                    FetchTeamAnnouncementRewardRequest::descriptor(), NewPullGuildRankARequest::descriptor()}) {
        ASSERT_FALSE(ActingPlayer::FieldsOf(d->full_name()).empty()) << d->full_name();
    }
    EXPECT_TRUE(ActingPlayer::FieldsOf(KickOutMemberRequest::descriptor()->full_name()).empty())
        << "the member kicked out is not the actor";
    const pb::FileDescriptor* file = OuterRequestPacket::descriptor()->file();
    // Goes over the top-level messages of the schema file, not just the four above, so a list kept
    // under a type whose name does not end in Request fails here. Types without a list run the
    // inner loop zero times.
    for (int i = 0; i < file->message_type_count(); ++i) {
        const pb::Descriptor* d = file->message_type(i);
        for (std::string_view name : ActingPlayer::FieldsOf(d->full_name())) {
            const pb::FieldDescriptor* f = d->FindFieldByName(std::string(name));
            ASSERT_NE(f, nullptr) << d->full_name() << "." << name;
            EXPECT_EQ(f->type(), pb::FieldDescriptor::TYPE_INT64);
            EXPECT_TRUE(d->name().ends_with("Request"));
        }
    }
}

// Each listed type is found by its lookup (the table is searched as sorted)
// and goes out under its command with its actor stamped.
TEST(ActingPlayerTest, EveryListedRequestIsFoundAndStampedInItsFrame) {
    const std::vector<std::string_view> types = ActingPlayer::Types();
    ASSERT_FALSE(types.empty());
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string name(types[i]);
        if (i > 0) {
            // Strictly less, so a type listed twice fails as well as one out of place.
            EXPECT_LT(types[i - 1], types[i]) << "out of order: " << name;
        }
        ASSERT_FALSE(ActingPlayer::FieldsOf(name).empty()) << name << " is listed but not found";
        const pb::Descriptor* d = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
        ASSERT_NE(d, nullptr) << name;
        std::unique_ptr<pb::Message> request(pb::MessageFactory::generated_factory()->GetPrototype(d)->New());
        for (std::string_view field : ActingPlayer::FieldsOf(name)) {
            const pb::FieldDescriptor* f = d->FindFieldByName(std::string(field));
            ASSERT_NE(f, nullptr) << name << "." << field;
            // SetInt64 through reflection is a fatal error on a field of another type or a
            // repeated one, so both are asserted before the call.
            ASSERT_EQ(f->cpp_type(), pb::FieldDescriptor::CPPTYPE_INT64) << name << "." << field;
            ASSERT_FALSE(f->is_repeated()) << name << "." << field;
            request->GetReflection()->SetInt64(request.get(), f, 99);
        }
        // Empty at first, so what is read at the end came through the frame or the copy.
        std::unique_ptr<pb::Message> sent(request->New());
        if (const std::optional<int32_t> command = MessageRegistry::CommandOf(name)) {
            const auto stamped = ActingPlayer::StampFrame(Frame(*command, *request), 7);
            ASSERT_TRUE(stamped) << name;
            auto envelope = TryParse<OuterRequestPacket>(*stamped);
            ASSERT_TRUE(envelope) << name;
            ASSERT_TRUE(sent->ParseFromString(envelope->serialized())) << name;
        } else {
            // A request without a command of its own (the delete of the bonus
            // family) cannot be framed; filled directly it acts for the player too.
            sent->CopyFrom(*request);
            ActingPlayer::Fill(*sent, 7);
        }
        for (std::string_view field : ActingPlayer::FieldsOf(name))
            EXPECT_EQ(sent->GetReflection()->GetInt64(*sent, d->FindFieldByName(std::string(field))), 7)
                << name << "." << field << " was not stamped";
    }
}

TEST(ActingPlayerTest, OutgoingFramesActForTheLoggedInPlayerOnly) {
    ChangeTeamMemberTitleRequest title;
    title.set_changeuserid(9);
    title.set_changetitle(5);
    // changeuserid and opuserid both hold player ids, but opuserid alone names the actor: 99 has
    // to become 7 while 9 stays.
    title.set_opuserid(99);
    const auto stamped = ActingPlayer::StampFrame(Frame(20411, title), 7);
    ASSERT_TRUE(stamped);
    auto envelope = TryParse<OuterRequestPacket>(*stamped);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->sequenceid(), 3u);
    auto sent = TryParse<ChangeTeamMemberTitleRequest>(envelope->serialized());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->opuserid(), 7);
    EXPECT_EQ(sent->changeuserid(), 9) << "the member whose title changes stays";
    EXPECT_EQ(sent->changetitle(), 5);

    NewPushTeamWinsScoreRequest score;
    // userid is left unset and proto3 writes no bytes for it, so the stamp has to add the field,
    // not just overwrite a value already there.
    score.set_score(10);
    const auto scored = ActingPlayer::StampFrame(Frame(32107, score), 7);
    ASSERT_TRUE(scored);
    EXPECT_EQ(TryParse<NewPushTeamWinsScoreRequest>(TryParse<OuterRequestPacket>(*scored)->serialized())->userid(), 7);

    // Frames without acting players pass byte for byte, also under an answer's number.
    KickOutMemberRequest kick;
    // This id names the member kicked out, so 99 must come through under each command below.
    kick.set_userid(99);
    for (int32_t command : {20006, 20412, 1}) {
        const std::string frame = Frame(command, kick);
        EXPECT_EQ(ActingPlayer::StampFrame(frame, 7), frame) << command;
    }
    EXPECT_EQ(ActingPlayer::StampFrame("abc", 7), "abc");

    // A payload that does not parse as its request is not sent.
    OuterRequestPacket broken;
    broken.set_command(20411);
    // 0x0A opens a length-delimited field 1 and 0x05 promises five bytes, but none follow. The
    // envelope around it parses, so the refusal comes from the payload.
    broken.set_serialized(Bytes({0x0A, 0x05}));
    EXPECT_FALSE(ActingPlayer::StampFrame(broken.SerializeAsString(), 7));
}

}  // namespace acting_player_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
