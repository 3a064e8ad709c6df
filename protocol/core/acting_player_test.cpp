#include "protocol/core/acting_player.h"

#include <gtest/gtest.h>

#include <string>

#include <google/protobuf/descriptor.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/message_registry.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace acting_player_test {

using namespace testing;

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

TEST(ActingPlayerTest, OutgoingFramesActForTheLoggedInPlayerOnly) {
    ChangeTeamMemberTitleRequest title;
    title.set_changeuserid(9);
    title.set_changetitle(5);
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
    score.set_score(10);
    const auto scored = ActingPlayer::StampFrame(Frame(32107, score), 7);
    ASSERT_TRUE(scored);
    EXPECT_EQ(TryParse<NewPushTeamWinsScoreRequest>(TryParse<OuterRequestPacket>(*scored)->serialized())->userid(), 7);

    // Frames without acting players pass byte for byte, also under an answer's number.
    KickOutMemberRequest kick;
    kick.set_userid(99);
    for (int32_t command : {20006, 20412, 1}) {
        const std::string frame = Frame(command, kick);
        EXPECT_EQ(ActingPlayer::StampFrame(frame, 7), frame) << command;
    }
    EXPECT_EQ(ActingPlayer::StampFrame("abc", 7), "abc");

    // A payload that does not parse as its request is not sent.
    OuterRequestPacket broken;
    broken.set_command(20411);
    broken.set_serialized(Bytes({0x0A, 0x05}));
    EXPECT_FALSE(ActingPlayer::StampFrame(broken.SerializeAsString(), 7));
}

}  // namespace acting_player_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
