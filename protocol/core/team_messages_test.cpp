// The wire form of the team and rank messages: the scripts and the server
// read these bytes with their own copies of the schema.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"
#include "protocol/core/testing/golden_tables.h"
#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace team_messages_test {

using namespace testing;

// The rows come from a function at the end of the file, outside the anonymous namespace, because
// golden_tables.h declares it with external linkage. Moved in here beside the test, it would no
// longer match that declaration.
TEST(TeamMessagesTest, GoldenBytes) {
    // A mismatch in one row lets the next rows run, but bytes that do not parse hit the
    // ASSERT_TRUE in ExpectGolden, which returns from it: the rows behind that one are then not
    // checked at all.
    ExpectGolden(TeamMessagesGoldenBytesCases());
}

// Bytes of one generation read with the other's type keep what does not
// fit as unknown fields, written after the known ones.
TEST(TeamMessagesTest, CrossGenerationReads) {
    // A tag is the field number times 8 plus the wire type, 0 for a varint. So 64 1 is field 8
    // with value 1, 72 5 is field 9 with value 5, and 8 1 is field 1, the userid. The known field
    // comes last on purpose: the order of the output can then be told from that of the input.
    auto old = TryParse<TeamWinsUserInfo>(Bytes({64, 1, 72, 5, 8, 1}));
    // Asserted, not expected: the lines below dereference the result, so a failed parse has to end
    // the test here.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->userid(), 1);
    EXPECT_EQ(old->GetReflection()->GetUnknownFields(*old).field_count(), 2);
    // In goes 64 1, 72 5, 8 1 and out comes 8 1, 64 1, 72 5: the userid moves to the front, and
    // the two unknown fields keep the order they arrived in.
    EXPECT_EQ(Hex(old->SerializeAsString()), Hex(Bytes({8, 1, 64, 1, 72, 5})));

    // The other direction: bytes of TeamWinsUserInfo read as NewTeamWinsUserInfo. It works only
    // while both types give userid and headframeid the same numbers and wire types, so renumbering
    // either field in one type alone breaks the reading.
    TeamWinsUserInfo first;
    first.set_userid(1);
    first.set_headframeid(2);
    auto fresh = TryParse<NewTeamWinsUserInfo>(first.SerializeAsString());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->headframeid(), 2);
    // Nothing in the bytes of the first type sets this flag, so it reads as its default. A missing
    // flag and one sent as false look the same to the reader.
    EXPECT_FALSE(fresh->isjoin());

    // Setting only the status makes the expected output short: 16 1 is field 2 as a varint holding
    // true.
    NewPullGuildRankAStateResponse state;
    state.set_status(true);
    auto previous = TryParse<PullGuildRankAStateResponse>(state.SerializeAsString());
    ASSERT_TRUE(previous);
    // The bytes are compared, not an accessor, so the check holds whether the older type knows
    // field 2 or carries it along as unknown. What it proves is that nothing is lost on the way
    // through.
    EXPECT_EQ(Hex(previous->SerializeAsString()), Hex(Bytes({16, 1})));
}

// Covers the two ways a message is copied, MergeFrom and the copy constructor, on lists and on a
// map of messages. Each time the copy is changed and the source is read: with shared elements the
// change would show there.
TEST(TeamMessagesTest, MergedListsAreDeepCopies) {
    FetchMessageListResponse source;
    source.add_chatmessages()->set_content("a");
    (*source.add_teampackmessagelist()->mutable_params()) = "p";
    // The target starts empty, so its lists hold just the merged elements and index 0 is the copy
    // of the source's first one. Merging appends to a list, so with elements already there the
    // indexes below would point at those.
    FetchMessageListResponse merged;
    merged.MergeFrom(source);
    merged.mutable_chatmessages(0)->set_content("b");
    merged.mutable_teampackmessagelist(0)->set_params("q");
    EXPECT_EQ(source.chatmessages(0).content(), "a");
    EXPECT_EQ(source.teampackmessagelist(0).params(), "p");

    // Indexing the mutable map creates the entry for key 1 when it is missing. In the copy the
    // entry is already there, so the same expression changes the copied message and does not add a
    // second one.
    TeamPackSaveList saved;
    (*saved.mutable_teampackmap())[1].set_params("p");
    TeamPackSaveList copy(saved);
    (*copy.mutable_teampackmap())[1].set_params("q");
    // Unlike indexing, at() creates nothing and needs the key to be present, which suits a read of
    // a const map.
    EXPECT_EQ(saved.teampackmap().at(1).params(), "p");
}

// Each reply reads its status with its own enum: one name can carry another
// number elsewhere (FailHasJoinedTeam is 20 in one reply and 21 in another).
TEST(TeamMessagesTest, EnumsHoldTheirOwnNamesAndNumbers) {
    // One entry per enum: its name below the package, with the enclosing message in front for a
    // nested one, then its values in the order the schema declares them. Names are compared letter
    // by letter, so spellings such as RepeateApply or TeamPackGIftNotOpen must stay as the schema
    // has them. A value added to the schema needs its pair here at the same position.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> enums = {
        {"CreateTeamResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailHasJoinedTeam", 20}, {"NotRequireLevel", 21}}},
        {"ApplyToJoinTeamResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailHasJoinedTeam", 20}, {"FailTeamNotExistent", 21}, {"FailTeamIsFull", 22}, {"FailNotMeetLevelRequired", 23}, {"SuccessWaitingResponse", 24}, {"FailBeRefuseRecently", 25}, {"RepeateApply", 26}, {"WasKickRecently", 27}}},
        {"AcceptJoinTeamApplicationResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"FailNotLeader", 20}, {"FailHasJoinedTeam", 21}, {"FailTeamIsFull", 22}, {"FailNotMeetLevelRequired", 23}, {"FailJoinRequestNotExistent", 24}, {"ApplicationCanceled", 25}, {"ApplicationHasBeenApprovedByOthers", 26}}},
        {"RefuseJoinApplicationResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"FailNotLeader", 20}, {"FailJoinRequestNotExistent", 21}, {"ApplicationCanceled", 22}}},
        {"ChangeTeamProfileResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"FailNotLeader", 20}}},
        {"KickOutMemberResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"FailNotLeader", 20}, {"FailNotMember", 21}, {"FailSameUser", 22}}},
        {"LeaveTeamResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}}},
        {"FetchRecommendTeamListResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}}},
        {"SearchTeamResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}}},
        {"FetchTeamProfileResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}, {"FailTeamNotExistent", 21}, {"FirstFetchTeamProfile", 22}, {"LastUserServerLeaveTeam", 23}}},
        {"RelationshipWithTeamResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}}},
        {"ChangeTeamMemberTitleResponse.StatusCode", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"ChangeUserNoThisTitle", 12}, {"TitleNotChanged", 13}, {"TitleIsFull", 14}, {"FailNotJoinedTeam", 21}}},
        {"FetchMessageListResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotQualified", 11}, {"FailNotJoinedTeam", 20}, {"FailNotLeader", 21}}},
        {"SendChatMessageResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"InCD", 4}, {"FailNotJoinedTeam", 20}}},
        {"SendEnergyHelpResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}, {"FailInCD", 21}}},
        {"IncreaseTaskProgressResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}, {"FailHasDonated", 21}, {"FailEnergyHelpCompleted", 22}, {"FailOverMaxHelpTimes", 23}, {"FailEnergyHelpNotExistent", 24}, {"FailEnergyRequesterNotExistent", 25}, {"FailHelpMySelf", 26}}},
        {"SendTeamAnnouncementResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}, {"FailAlreadySendAnnouncement", 21}}},
        {"PublishBpTaskResponse.StatusCode", {{"Success", 0}, {"Internal_Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"PublishAlready", 4}, {"FailNotJoinedTeam", 20}, {"NotPayed", 21}}},
        {"FetchTeamAnnouncementRewardResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FailNotJoinedTeam", 20}, {"FailHasReward", 21}, {"FailAnnouncementNotExistent", 24}}},
        {"PublishTeamPackResponse.StatusCode", {{"Success", 0}, {"Internal_Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"PublishAlready", 4}, {"TeamPackGIftNotOpen", 5}, {"FailNotJoinedTeam", 20}, {"NotPayed", 21}}},
        {"FetchTeamPackResponse.StatusCode", {{"Success", 0}, {"Internal_Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"FetchAlready", 4}, {"FailNotJoinedTeam", 20}}},
        {"PullTeamPackResponse.StatusCode", {{"Success", 0}, {"Error", 1}, {"FailNotJoinedTeam", 20}}},
        {"FetchTeamWinsInfosResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailJoinCountLimit", 5}}},
        {"FetchTeamWinsRankRewardResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailNotReach", 5}, {"FailAlreadyReward", 6}}},
        {"FetchTeamWinsBoxRewardResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailNotReach", 6}, {"FailAlreadyReward", 7}}},
        {"PushTeamWinsScoreResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailCheat", 5}, {"FailNotInTime", 6}}},
        {"FetchTeamWinsJoinInfoResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}}},
        {"NewPullTeamWinsInfosResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailJoinCountLimit", 5}}},
        {"NewPullTeamWinsRankRewardResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailNotReach", 5}, {"FailAlreadyReward", 6}}},
        {"NewPullTeamWinsBoxRewardResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailNotReach", 6}, {"FailAlreadyReward", 7}}},
        {"NewPushTeamWinsScoreResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"NotJoinTeam", 4}, {"FailCheat", 5}, {"FailNotInTime", 6}}},
        {"PullRankResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}}},
        {"PushRankBonusScoreOrLevelResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}}},
        {"PullGuildRankAStateResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"GuildNotActivity", 4}, {"GuildNot", 5}, {"LeaveGuild", 6}, {"ActivityNotOpen", 7}, {"ActivityNoInvalid", 8}}},
        {"PullGuildRankAResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"GuildNotActivity", 4}, {"GuildNot", 5}}},
        {"PushGuildRankAResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"ActivityOpening", 4}, {"ActivityNotOpen", 5}, {"LeaveGuild", 6}, {"GuildNotActivity", 7}, {"GuildNot", 8}}},
        {"NewPullGuildRankAStateResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"GuildNotActivity", 4}, {"GuildNot", 5}, {"LeaveGuild", 6}, {"ActivityNotOpen", 7}, {"ActivityNoInvalid", 8}, {"GuildNotScore", 9}, {"GuildNumberLack", 10}}},
        {"NewPullGuildRankAResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"GuildNotActivity", 4}, {"GuildNot", 5}, {"GuildNotScore", 6}, {"GuildNumberLack", 7}, {"UserNotActivity", 8}, {"LeaveGuild", 9}}},
        {"NewPushGuildRankAResponse.Code", {{"Success", 0}, {"Error", 1}, {"TokenExpired", 2}, {"ParameterInvalid", 3}, {"ActivityOpening", 4}, {"ActivityNotOpen", 5}, {"LeaveGuild", 6}, {"GuildNotActivity", 7}, {"GuildNot", 8}}},
        {"MessageType", {{"All", 0}, {"Energy", 1}, {"Chat", 2}, {"Team", 3}, {"TeamKick", 4}, {"TeamTownShipProduct", 5}, {"TeamTownShipKick", 6}}},
        {"announcementType", {{"Unused", 0}, {"LevelUp", 1}, {"ActivityAnnouncement", 2}, {"BranchRoom", 3}, {"LevelStreak", 4}}},
        {"PackTypeEnum", {{"Common", 0}, {"TeamGifPack", 1}, {"DecorActivity", 2}}},
        {"RankType", {{"guildGlobal", 0}, {"guildRegion", 1}, {"playerGlobal", 2}, {"playerRegion", 3}, {"monopolyGlobal", 4}, {"monopolyRegion", 5}, {"HomeProsperityGlobal", 6}, {"HomeProsperityRegion", 7}, {"guildProsperityGlobal", 8}, {"guildProsperityRegion", 9}, {"monopolyGlobal_v1", 10}, {"monopolyRegion_v1", 11}}},
        {"GuildTaskType", {{"OCCUPIED", 0}, {"ENERGY", 1}, {"TEAM", 2}, {"BP", 3}, {"Announcement", 4}}},
        {"TeamInformation.Status", {{"Open", 0}, {"Closed", 1}}},
        {"TeamInformation.Scale", {{"Thirty", 0}}},
        {"TeamTitle", {{"Member", 0}, {"ViceCaptain", 5}, {"Captain", 10}}},
        {"TeamPlayerActiveStatus", {{"Active", 0}, {"Recent", 1}, {"WeekActive", 2}, {"MonthActive", 3}, {"YearActive", 4}}},
        {"MemberChangeMessage.Type", {{"Join", 0}, {"Exit", 1}, {"Promotion", 2}}},
        {"PullMessagesRequest.Mode", {{"FirstN", 0}, {"LastN", 1}, {"Normal", 2}}},
        {"PullMessagesRequest.Type", {{"ChatMessage", 0}, {"EnergyMessage", 1}, {"MemberChangeMessage", 2}, {"JoinRequestMessage", 3}, {"BPMessage", 4}, {"AnnouncementMessage", 5}, {"TeamPackMessage", 6}}},
        {"SendChatMessageRequest.chatMessageType", {{"ChatMessage", 0}, {"Expression", 1}}},
        {"GuildRankAType", {{"guild", 0}, {"player", 1}}},
    };
    // The pool of the schemas compiled into this program, so the check runs against the generated
    // code itself and needs no .proto file at run time.
    const google::protobuf::DescriptorPool* pool = google::protobuf::DescriptorPool::generated_pool();
    for (const auto& [name, values] : enums) {
        // Adds the enum's name to each failure reported in this pass of the loop. Without it a
        // wrong number would not tell which reply it belongs to.
        SCOPED_TRACE(name);
        // The lookup wants the full name. "TeamTitle" becomes
        // "Com.Orvane.Tessily.Protocol.TeamTitle", and "TeamInformation.Scale" becomes
        // "Com.Orvane.Tessily.Protocol.TeamInformation.Scale". An unknown name gives null, which
        // the next line turns into a failure before the pointer is used.
        const google::protobuf::EnumDescriptor* e = pool->FindEnumTypeByName("Com.Orvane.Tessily.Protocol." + name);
        ASSERT_NE(e, nullptr);
        // The counts must agree before the loop starts, since the loop runs over the schema's
        // values and indexes the table with the same i. It also catches a value that was added to
        // the schema but not to the table. As an ASSERT it ends the whole test, so later enums are
        // not looked at.
        ASSERT_EQ(e->value_count(), static_cast<int>(values.size()));
        // Here i is the position in the declaration, not the number of the value: in TeamTitle,
        // position 1 is ViceCaptain with number 5, and position 2 is Captain with number 10.
        for (int i = 0; i < e->value_count(); ++i) {
            // Pairs are matched by position, so swapping two values in the schema fails even when
            // their names and numbers stay the same.
            EXPECT_EQ(e->value(i)->name(), values[i].first);
            EXPECT_EQ(e->value(i)->number(), values[i].second);
        }
    }
}

}  // namespace team_messages_test
}  // namespace
namespace testing {

// Each row gives a name, a maker of the message, the bytes received and, last, the bytes written.
// The last part is {} when the message writes exactly what was received; it is filled in when the
// input is a legal form the writer itself does not choose, such as an unpacked list, fields out of
// order or a field met twice.
std::vector<GoldenCase> TeamMessagesGoldenBytesCases() {
    // In the first row -1 is widened to 64 bits before it is written as a varint. Each byte
    // carries seven bits, so nine bytes of 255 hold 63 of them and the closing 1 holds the last:
    // ten bytes after the tag 8.
    return {
        {"negative status takes ten bytes", Make<CreateTeamResponse>([](auto& m) { m.set_statuscode(-1); }),
         Bytes({8}) + Repeat(255, 9) + Bytes({1}), {}},
        {"a profile met twice is merged",
         Make<CreateTeamRequest>([](auto& m) {
             // The input holds field 1 twice, once with the id (8 5) and once with the badge (24
             // 3). A second occurrence of a single message field is merged into the first and does
             // not replace it, so one profile of four bytes is written: 10 4, then 8 5 24 3.
             m.mutable_teamprofile()->set_id(5);
             m.mutable_teamprofile()->set_badge(3);
         }),
         Bytes({10, 2, 8, 5, 10, 2, 24, 3}), Bytes({10, 4, 8, 5, 24, 3})},
        {"packed vice captains",
         Make<TeamInformation>([](auto& m) { m.add_vicecaptainlist(1), m.add_vicecaptainlist(300); }),
         Bytes({122, 3, 1, 172, 2}), {}},
        {"unpacked vice captains read as packed",
         Make<TeamInformation>([](auto& m) { m.add_vicecaptainlist(1), m.add_vicecaptainlist(300); }),
         Bytes({120, 1, 120, 172, 2}), Bytes({122, 3, 1, 172, 2})},
        {"field 16 of the profile", Make<TeamInformation>([](auto& m) { m.set_maxteamcount(30); }),
         Bytes({128, 1, 30}), {}},
        {"member home flag", Make<TeamMemberInformation>([](auto& m) { m.set_ishome(true); }), Bytes({144, 1, 1}), {}},
        {"an unknown field of an empty request is kept",
         Make<LeaveTeamRequest>([](auto& m) { Unknown(m)->AddVarint(1, 1); }), Bytes({8, 1}), {}},
        {"search", Make<SearchTeamRequest>([](auto& m) {
             // A string is written as tag, length and raw bytes: 10 is field 1 with wire type 2,
             // then 2 for the length, then 97 98 for "ab". The index follows as field 2, tag 16.
             m.set_name("ab");
             m.set_index(1);
         }),
         Bytes({10, 2, 97, 98, 16, 1}), {}},
        {"pull entry", Make<PullMessagesRequest>([](auto& m) {
             // Enums travel as their numbers: BPMessage is 4 and LastN is 1, which gives 8 4 and
             // 16 1.
             m.set_type(PullMessagesRequest::BPMessage);
             m.set_mode(PullMessagesRequest::LastN);
             // The limit is field 4, so its tag is 32 and not the 24 that would come next after
             // the mode. 20 fits in one byte.
             m.set_limit(20);
         }),
         Bytes({8, 4, 16, 1, 32, 20}), {}},
        {"a type without a name is kept",
         Make<PullMessagesRequest>([](auto& m) { m.set_type(static_cast<PullMessagesRequest::Type>(9)); }),
         Bytes({8, 9}), {}},
        {"status map entry", Make<SendEnergyHelpResponse>([](auto& m) { (*m.mutable_consumemessagesstatuslis())[5] = 1; }),
         Bytes({34, 4, 8, 5, 16, 1}), {}},
        // A map entry leaves out a key or a value at its default; the runtime's
        // form, with both written, reads alike.
        {"status map entry 7 to 0",
         Make<SendEnergyHelpResponse>([](auto& m) { (*m.mutable_consumemessagesstatuslis())[7] = 0; }),
         Bytes({34, 2, 8, 7}), {}},
        {"status map entry 0 to 0",
         Make<SendEnergyHelpResponse>([](auto& m) { (*m.mutable_consumemessagesstatuslis())[0] = 0; }), Bytes({34, 0}),
         {}},
        {"status map entry 0 to 0 as the runtime writes it",
         Make<SendEnergyHelpResponse>([](auto& m) { (*m.mutable_consumemessagesstatuslis())[0] = 0; }),
         Bytes({34, 4, 8, 0, 16, 0}), Bytes({34, 0})},
        {"a duplicate key keeps the later value",
         Make<SendEnergyHelpResponse>([](auto& m) { (*m.mutable_consumemessagesstatuslis())[5] = 2; }),
         Bytes({34, 4, 8, 5, 16, 1, 34, 4, 8, 5, 16, 2}), Bytes({34, 4, 8, 5, 16, 2})},
        {"saved pack", Make<TeamPackSaveList>([](auto& m) { (*m.mutable_teampackmap())[7]; }),
         Bytes({10, 4, 8, 7, 18, 0}), {}},
        {"gift expiry in the request",
         Make<PublishTeamPackRequest>([](auto& m) { m.set_expireshowgifttimeunix(1); }), Bytes({40, 1}), {}},
        {"gift expiry in the record", Make<TeamPackMessage>([](auto& m) { m.set_expireshowgifttimeunix(1); }),
         Bytes({88, 1}), {}},
        {"team wins score", Make<PushTeamWinsScoreRequest>([](auto& m) {
             // The setters run in the order of the field numbers 1 to 4, but that is only for
             // reading: the writer sorts by field number however the message was filled.
             m.set_score(120);
             m.set_activityid(7);
             m.set_level(35);
             // 300 is picked because it needs two varint bytes. Its low seven bits are 44, written
             // as 172 because 128 marks that more follows; the next byte is 2, and 2 times 128
             // plus 44 is 300.
             m.set_totalscore(300);
         }),
         Bytes({8, 120, 16, 7, 24, 35, 32, 172, 2}), {}},
        {"new board request", Make<NewPullGuildRankARequest>([](auto& m) { m.set_userid(7); }), Bytes({8, 7}), {}},
        {"old board request", Make<PullGuildRankARequest>([](auto& m) { m.set_userid(7); }), Bytes({16, 7}), {}},
        {"the six board lists by tag",
         Make<PullRankResponse>([](auto& m) {
             // An added element with nothing set still counts: it is written as its tag and a
             // length of 0. The tags 18, 26, 42, 50, 58 and 66 are fields 2, 3, 5, 6, 7 and 8 with
             // wire type 2; none of the six lists uses field 4.
             m.add_guildrank();
             m.add_playerrank();
             m.add_monopolyrank();
             m.add_homeprosperityrank();
             m.add_guildprosperityrank();
             m.add_monopolyrankv1();
         }),
         Bytes({18, 0, 26, 0, 42, 0, 50, 0, 58, 0, 66, 0}), {}},
        {"two empty team profiles", Make<SearchTeamResponse>([](auto& m) { m.add_teams(), m.add_teams(); }),
         Bytes({18, 0, 18, 0}), {}},
        {"member fields 15 to 18", Make<TeamMemberInformation>([](auto& m) {
             // Field 15 is the last whose tag fits in one byte: 15 times 8 is 120. Field 16 gives
             // 128, which as a varint is 128 1, and fields 17 and 18 give 136 1 and 144 1. In 128
             // 1 4 only the 4 is the value.
             m.set_title(10);
             m.set_playeractivestatus(4);
             m.set_homeprosperity(1);
             m.set_ishome(true);
         }),
         Bytes({120, 10, 128, 1, 4, 136, 1, 1, 144, 1, 1}), {}},
        {"member statuses unpacked", Make<TeamMemberInformation>([](auto& m) {
             // The input repeats tag 104, field 13 as a varint, once for each number. The reader
             // takes this form too, but the writer packs the list: tag 106, a length of 2, then
             // both numbers.
             m.add_playerstatuslist(2), m.add_playerstatuslist(3);
         }),
         Bytes({104, 2, 104, 3}), Bytes({106, 2, 2, 3})},
        {"brief profile", Make<TeamBriefProfile>([](auto& m) { m.set_id(1), m.set_curnum(20); }), Bytes({8, 1, 40, 20}),
         {}},
        {"applications unpacked, then the joined flag", Make<FetchTeamProfileResponse>([](auto& m) {
             // The applications, field 4, arrive before the flag, field 3. Two things differ on
             // the way out: the flag comes first, as 24 1, and the list is packed into 34 2 3 4.
             m.add_applicationinfolist(3), m.add_applicationinfolist(4);
             m.set_usedtojoinedteam(true);
         }),
         Bytes({32, 3, 32, 4, 24, 1}), Bytes({24, 1, 34, 2, 3, 4})},
        {"guild check", Make<CheckPlayerHasGuildRequest>([](auto& m) { m.set_check(true), m.set_nowguildabtag("B"); }),
         Bytes({24, 1, 34, 1, 66}), {}},
        {"helpers unpacked", Make<EnergyMessage>([](auto& m) { m.add_helpersid(1), m.add_helpersid(300); }),
         Bytes({72, 1, 72, 172, 2}), Bytes({74, 3, 1, 172, 2})},
        {"task help", Make<IncreaseTaskProgressRequest>([](auto& m) { m.set_messageid(7), m.set_tasktype(1); }),
         Bytes({8, 7, 16, 1}), {}},
        {"published empty pack", Make<PublishTeamPackResponse>([](auto& m) {
             // The status is set as a plain number, not through the enum; 4 is PublishAlready in
             // this reply's StatusCode.
             m.set_statuscode(4);
             // Calling the mutable accessor is enough to make the submessage present. It writes 18
             // 0, though nothing in it is set; without the call, the reply would end after the
             // status.
             m.mutable_message();
         }),
         Bytes({8, 4, 18, 0}), {}},
        {"rewards packed and single, mixed", Make<TeamWinsUserInfo>([](auto& m) {
             // Packed and single forms of one list may be mixed, and the numbers are appended as
             // they arrive: 1 and 300 from the packed part, then 5 from 24 5. In the packed output
             // the length 4 counts bytes, not numbers, as 300 takes two.
             m.add_haverewardlist(1), m.add_haverewardlist(300), m.add_haverewardlist(5);
         }),
         Bytes({26, 3, 1, 172, 2, 24, 5}), Bytes({26, 4, 1, 172, 2, 5})},
        {"new team wins score", Make<NewPushTeamWinsScoreRequest>([](auto& m) {
             // This request is not the older PushTeamWinsScoreRequest with fields added. Tag 16 is
             // the version here and the activity id there, so bytes of one read as the other would
             // parse without an error and mean something else.
             m.set_score(120), m.set_version(3), m.set_level(35);
             // Tag 32 differs in the same way: it carries the guild id here and the total score in
             // the older request.
             m.set_guildid(300), m.set_userid(42), m.set_activityorder(2);
         }),
         Bytes({8, 120, 16, 3, 24, 35, 32, 172, 2, 40, 42, 48, 2}), {}},
        {"guild rank rows before the rank", Make<PullGuildRankAResponse>([](auto& m) {
             // The message owns the new row; the pointer is only a way to fill it in place.
             auto* row = m.add_ranklist();
             row->set_teamid(3), row->set_ranking(1);
             // Tag 32 occurs twice in these bytes. Inside the row it is the ranking, outside it is
             // the user's rank, and only the row's length, the 4 after 18, tells the two apart.
             m.set_userrank(2);
         }),
         Bytes({18, 4, 24, 3, 32, 1, 32, 2}), {}},
        {"new guild rank rows alike", Make<NewPullGuildRankAResponse>([](auto& m) {
             // The expected bytes equal those of the older reply above, which pins both types to
             // the same numbers for these fields. Changing one of them in a single type makes its
             // row fail.
             auto* row = m.add_ranklist();
             row->set_teamid(3), row->set_ranking(1);
             m.set_userrank(2);
         }),
         Bytes({18, 4, 24, 3, 32, 1, 32, 2}), {}},
    };
}

}  // namespace testing

}  // namespace Com::Orvane::Tessily::Protocol
