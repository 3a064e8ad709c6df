// The schema as a whole: the positions peers find messages and enums at, the
// command numbers, and the descriptor set the scripts load, which must read
// every golden table exactly as the generated classes do.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include "engine/file_reader.h"
#include "protocol/core/command_table.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/core_reflection.h"
#include "protocol/core/core_schema_set.h"
#include "protocol/core/message_registry.h"
#include "protocol/core/proto_util.h"
#include "protocol/core/testing/golden_tables.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace core_schema_test {

using namespace testing;

// Pins positions by number. index() counts from 0 in declaration order, so a message inserted in
// the middle of core.proto moves every later top-level one and fails here. The named list covers
// only part of the 342 messages; one that is not listed is held just by the counts and by its
// listed neighbours.
TEST(CoreSchemaTest, PositionsPeersRelyOn) {
    const pb::FileDescriptor* file = CoreReflection::Descriptor();
    // Both counts are asserted first. A message added at the end moves no position, so only the
    // count shows it, and the enum loop further down relies on the enum count matching its array
    // of names.
    ASSERT_EQ(file->message_type_count(), CoreReflection::kMessageCount);
    ASSERT_EQ(file->enum_type_count(), CoreReflection::kEnumCount);
    // Rows are looked up by name, so their order here is free. UploadQuestionnaireEventResponse at
    // 341 is the last position, as 342 messages are counted from 0.
    const std::vector<std::pair<std::string, int>> named = {{"OuterRequestPacket", 2}, {"OuterResponsePacket", 3}, {"UserData", 31}, {"KeyValues", 44}, {"MailRequest", 71}, {"Questionnaire", 75}, {"TestRequest", 187}, {"NewABTestV2Config", 265}, {"InnerRequestPacket", 324}, {"UploadQuestionnaireEventResponse", 341},
        {"TeamInformation", 89}, {"TeamMemberInformation", 90}, {"CreateTeamRequest", 91}, {"CreateTeamResponse", 92}, {"ApplyToJoinTeamRequest", 93}, {"ApplyToJoinTeamResponse", 94}, {"AcceptJoinTeamApplicationRequest", 95}, {"AcceptJoinTeamApplicationResponse", 96}, {"RefuseJoinApplicationRequest", 97}, {"RefuseJoinApplicationResponse", 98}, {"ChangeTeamProfileRequest", 99}, {"ChangeTeamProfileResponse", 100}, {"KickOutMemberRequest", 101}, {"KickOutMemberResponse", 102}, {"LeaveTeamRequest", 103}, {"LeaveTeamResponse", 104}, {"FetchRecommendTeamListRequest", 105}, {"TeamBriefProfile", 106}, {"FetchRecommendTeamListResponse", 107}, {"SearchTeamRequest", 108}, {"SearchTeamResponse", 109}, {"FetchTeamProfileRequest", 110}, {"FetchTeamProfileResponse", 111}, {"RelationshipWithTeamRequest", 112}, {"RelationshipWithTeamResponse", 113}, {"ChatMessage", 114}, {"LikeContent", 115}, {"EnergyMessage", 116}, {"MemberChangeMessage", 117}, {"JoinRequestMessage", 118}, {"BpMessage", 119}, {"SendChatMessageRequest", 120}, {"SendChatMessageResponse", 121}, {"SendEnergyHelpRequest", 122}, {"SendEnergyHelpResponse", 123}, {"IncreaseTaskProgressRequest", 124}, {"IncreaseTaskProgressResponse", 125}, {"AnnouncementMessage", 126}, {"SendTeamAnnouncementRequest", 127}, {"SendTeamAnnouncementResponse", 128}, {"PublishBpTaskRequest", 129}, {"PublishBpTaskResponse", 130}, {"TeamPackMessage", 131}, {"PublishTeamPackRequest", 132}, {"PublishTeamPackResponse", 133}, {"FetchTeamPackRequest", 134}, {"FetchTeamPackResponse", 135}, {"TeamPackSaveList", 136}, {"PullMessagesRequest", 137}, {"FetchMessageListRequest", 138}, {"FetchMessageListResponse", 139}, {"PullTeamPackRequest", 140}, {"PullTeamPackResponse", 141}, {"LikeMessageRequest", 142}, {"LikeMessageResponse", 143}, {"FetchTeamLikeContentRequest", 144}, {"FetchTeamLikeContentResponse", 145}, {"ActivitiesRequest", 146}, {"ActivitiesResponse", 147}, {"RubberBoatMatchingRequest", 165}, {"RubberBoatMatchingResponse", 166}, {"PullRubberBoatRankRequest", 167}, {"PullRubberBoatRankResponse", 168}, {"PushRubberBoatScoreRequest", 169}, {"PushRubberBoatScoreResponse", 170}, {"RubberBoatAckFinishRequest", 171}, {"RubberBoatAckFinishResponse", 172}, {"TeamWinsUserInfo", 173}, {"FetchTeamWinsInfosRequest", 174}, {"FetchTeamWinsInfosResponse", 175}, {"FetchTeamWinsRankRewardRequest", 176}, {"FetchTeamWinsRankRewardResponse", 177}, {"FetchTeamWinsBoxRewardRequest", 178}, {"FetchTeamWinsBoxRewardResponse", 179}, {"PushTeamWinsScoreRequest", 180}, {"PushTeamWinsScoreResponse", 181}, {"FetchTeamWinsJoinInfoRequest", 189}, {"FetchTeamWinsJoinInfoResponse", 190}, {"CheckPlayerHasGuildRequest", 191}, {"CheckPlayerHasGuildResponse", 192}, {"RejectPlayerJoinGuildRequest", 193}, {"CatDogMatchingRequest", 194}, {"CatDogMatchingResponse", 195}, {"PullCatDogRankRequest", 196}, {"PullCatDogRankResponse", 197}, {"PushCatDogScoreRequest", 198}, {"PushCatDogScoreResponse", 199}, {"CatDogAckFinishRequest", 200}, {"CatDogAckFinishResponse", 201}, {"AcceptBonusActivityInviteRequest", 204}, {"AcceptBonusActivityInviteResponse", 205}, {"PullBonusActivityRankRequest", 206}, {"BonusActivityUserInfo", 207}, {"PullBonusActivityRankResponse", 208}, {"PushBonusActivityScoreRequest", 209}, {"PushBonusActivityScoreResponse", 210}, {"FetchBonusActivityRankRewardRequest", 211}, {"FetchBonusActivityRankRewardResponse", 212}, {"PullRankRequest", 213}, {"GuildRankInfo", 214}, {"PlayerRankInfo", 215}, {"PullRankResponse", 216}, {"PushRankBonusScoreOrLevelRequest", 224}, {"PushRankBonusScoreOrLevelResponse", 225}, {"PullGuildRankAStateRequest", 228}, {"PullGuildRankAStateResponse", 229}, {"PullGuildRankARequest", 230}, {"PullGuildRankAResponse", 231}, {"PushGuildRankARequest", 232}, {"PushGuildRankAResponse", 233}, {"FetchTeamAnnouncementRewardRequest", 238}, {"FetchTeamAnnouncementRewardResponse", 239}, {"ChangeTeamMemberTitleRequest", 247}, {"ChangeTeamMemberTitleResponse", 248}, {"JoinNewBonusActivityRequest", 249}, {"JoinNewBonusActivityResponse", 250}, {"PullNewBonusActivityRankRequest", 251}, {"NewBonusActivityUserInfo", 252}, {"PullNewBonusActivityRankResponse", 253}, {"PushNewBonusActivityScoreRequest", 254}, {"PushNewBonusActivityScoreResponse", 255}, {"AckFinishNewBonusRequest", 256}, {"AckFinishNewBonusResponse", 257}, {"DelNewBonusRequest", 258}, {"WeeklyActivityInfo", 270}, {"WeeklyActivityPlayerInfo", 271}, {"PushWeeklyContestRequest", 272}, {"PushWeeklyContestResponse", 273}, {"InterPushWeeklyContestShowScoreRequest", 274}, {"PullWeeklyContestRequest", 275}, {"PullWeeklyContestResponse", 276}, {"WeeklyContestAckFinishRequest", 277}, {"WeeklyContestAckFinishResponse", 278}, {"SkySailingMatchingRequest", 279}, {"SkySailingMatchingResponse", 280}, {"PullSkySailingRankRequest", 281}, {"PullSkySailingRankResponse", 282}, {"PushSkySailingScoreRequest", 283}, {"PushSkySailingScoreResponse", 284}, {"SkySailingAckFinishRequest", 285}, {"SkySailingAckFinishResponse", 286}, {"PaperAirplaneMatchingRequest", 287}, {"PaperAirplaneMatchingResponse", 288}, {"PullPaperAirplaneRankRequest", 289}, {"PullPaperAirplaneRankResponse", 290}, {"PushPaperAirplaneScoreRequest", 291}, {"PushPaperAirplaneScoreResponse", 292}, {"PaperAirplaneAckFinishRequest", 293}, {"PaperAirplaneAckFinishResponse", 294}, {"NewTeamWinsUserInfo", 299}, {"NewPullTeamWinsInfosRequest", 300}, {"NewPullTeamWinsInfosResponse", 301}, {"NewPullTeamWinsRankRewardRequest", 302}, {"NewPullTeamWinsRankRewardResponse", 303}, {"NewPullTeamWinsBoxRewardRequest", 304}, {"NewPullTeamWinsBoxRewardResponse", 305}, {"NewPushTeamWinsScoreRequest", 306}, {"NewPushTeamWinsScoreResponse", 307}, {"NewPullGuildRankAStateRequest", 308}, {"NewPullGuildRankAStateResponse", 309}, {"NewPullGuildRankARequest", 310}, {"NewPullGuildRankAResponse", 311}, {"NewPushGuildRankARequest", 312}, {"NewPushGuildRankAResponse", 313}};
    for (const auto& [name, position] : named) {
        SCOPED_TRACE(name);
        // Takes the short name without the package and finds top-level messages only; nested types
        // are checked separately below.
        const pb::Descriptor* d = file->FindMessageTypeByName(name);
        // A missing name has to end the test, since the next line reads through the pointer. A
        // wrong position is only recorded, so one run can show all the rows that moved.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->index(), position);
    }
    // A nested index counts within the enclosing message, not within the file, which is why
    // several rows share 0: PullGuildRankAResponse holds GuildRankInfo at 0 and
    // GuildPlayerRankInfo at 1. A map field counts as well, because protobuf makes a nested entry
    // type for it, so adding one can move these positions.
    const std::vector<std::pair<const pb::Descriptor*, int>> nested = {
        {Questionnaire::QuestionAndAnswer::descriptor(), 0},
        {PullRubberBoatRankResponse::Rank::descriptor(), 0},
        {PullGuildRankAResponse::GuildRankInfo::descriptor(), 0},
        {PullGuildRankAResponse::GuildPlayerRankInfo::descriptor(), 1},
        {NewPullGuildRankAResponse::NewGuildPlayerRankInfo::descriptor(), 1},
        {ActivitiesResponse::ActivitiesData::descriptor(), 0},
        {OldTaskData::TaskStateData::descriptor(), 0},
    };
    for (const auto& [d, position] : nested) EXPECT_EQ(d->index(), position) << d->full_name();
    // The 17 names stand in declaration order, one for each top-level enum. A new enum needs both
    // a higher kEnumCount and its name at the matching place, since the loop runs to the file's
    // own count.
    const char* enums[] = {"Command", "PropertyId", "FeatureTypeId", "OuterResponsePacketAction", "LoginOutNewSdkType",
                           "CommonStatusCode", "UpdateNewGameDataType", "Sdk", "TeamTitle", "TeamPlayerActiveStatus",
                           "GuildTaskType", "announcementType", "PackTypeEnum", "PlatWhiteCode", "MessageType",
                           "RankType", "GuildRankAType"};
    for (int i = 0; i < file->enum_type_count(); ++i) EXPECT_EQ(file->enum_type(i)->name(), enums[i]);
    // value_count() counts names rather than distinct numbers, so a second name for an existing
    // number would raise it too.
    EXPECT_EQ(PropertyId_descriptor()->value_count(), 38);
}

// Holds the Command enum against CommandTable and MessageRegistry. The first loop checks the enum
// and fills the set of numbers on the way; the second loop looks the registry up in that set, so
// it has to come after.
TEST(CoreSchemaTest, CommandHoldsEveryNumberOnce) {
    const pb::EnumDescriptor* command = Command_descriptor();
    ASSERT_EQ(command->value_count(), static_cast<int>(CommandTable::kCount));
    std::set<int> numbers;
    for (int i = 0; i < command->value_count(); ++i) {
        // insert() gives false in second when the number is already in the set, so two enum names
        // sharing one number fail, and the later name is printed.
        EXPECT_TRUE(numbers.insert(command->value(i)->number()).second) << command->value(i)->name();
        EXPECT_NE(CommandTable::Find(command->value(i)->number()), nullptr);
    }
    // Checked from the registry to the enum only: a command without a registry entry passes. An
    // exchange must have both numbers in the enum, 11000 and 11001 for the first one, while a push
    // such as 2003 answers with its own number and is looked up twice.
    for (const MessageExchange& e : MessageRegistry::All()) {
        EXPECT_TRUE(numbers.count(e.command)) << e.command;
        EXPECT_TRUE(numbers.count(e.ResponseCommand())) << e.ResponseCommand();
    }
}

// The scripts read the schema from the written descriptor set; every golden
// table of the protocol tests must read and write there as it does here.
TEST(CoreSchemaTest, TheWrittenDescriptorSetReadsTheGoldenBytesAlike) {
    std::string bytes;
    ASSERT_TRUE(engine::FileReader::ReadAll(CoreSchemaSetPath(), bytes)) << CoreSchemaSetPath();
    pb::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(bytes));
    // A pool of its own, apart from the one that holds the generated types: the same full names
    // can be built again without a clash, and what is found in it can only come from the file just
    // read. It is declared before the factory and the messages because it must outlive them.
    pb::DescriptorPool pool;
    // BuildFile() gives null when an import is not in the pool yet, so the set has to list each
    // file after the files it imports.
    for (const pb::FileDescriptorProto& f : set.file()) ASSERT_NE(pool.BuildFile(f), nullptr) << f.name();
    // Makes message classes at run time from the pool's descriptors. It owns the prototypes and
    // must outlive each message created from them.
    pb::DynamicMessageFactory factory(&pool);
    std::vector<GoldenCase> all;
    for (auto table : {PlayerDataMessagesProfileAndDataRecordsCases, PlayerDataMessagesGameDataPullAndPushCases,
                       PlayerDataMessagesUserDataPropertiesAndLegacyRecordsCases,
                       PlayerDataMessagesStoreMailQuestionnaireAndConfigFilesCases,
                       PlayerDataMessagesCommonMessagesGiftsAndCodesCases, TeamMessagesGoldenBytesCases,
                       ActivityMessagesGoldenBytesCases, LoginMessagesGoldenBytesCases}) {
        // table() returns a temporary vector that lives until this loop ends, so its cases can be
        // moved out instead of copied.
        for (GoldenCase& c : table()) all.push_back(std::move(c));
    }
    // Guards against passing on nothing: with empty tables the loop below would compare no case
    // and the test would still succeed.
    ASSERT_GT(all.size(), 50u);
    for (const GoldenCase& c : all) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<pb::Message> generated = c.expected();
        // The lookup goes by full name, package included. The login table also brings types of the
        // core package, such as core.LoginDevCnRequest, so the written set must hold their file as
        // well.
        const pb::Descriptor* d = pool.FindMessageTypeByName(generated->GetDescriptor()->full_name());
        ASSERT_NE(d, nullptr);
        // The two descriptors are separate objects from separate pools, so their positions are
        // compared, not their addresses.
        EXPECT_EQ(d->index(), generated->GetDescriptor()->index());
        // The prototype stays with the factory; New() hands over a fresh message that the
        // unique_ptr owns.
        std::unique_ptr<pb::Message> dynamic(factory.GetPrototype(d)->New());
        std::string error;
        ASSERT_TRUE(ProtoUtil::ParseInto(*dynamic, c.wire, ParseLimits{}, &error)) << error;
        // A dynamic map keeps a repeated key until written (both entries go
        // out; peers keep the later), so its bytes are compared as read back.
        std::unique_ptr<pb::Message> back(generated->New());
        // For the login case with a repeated map key, the entries 1 to 5 and 1 to 7 may both be
        // written by the dynamic message. Reading them into the generated class keeps 7, which
        // gives the single entry the expected message writes.
        ASSERT_TRUE(ProtoUtil::ParseInto(*back, dynamic->SerializeAsString(), ParseLimits{}, &error)) << error;
        // Both sides are now written by the same generated class, so a difference comes from the
        // content and not from how a dynamic message orders or repeats its fields.
        EXPECT_EQ(Hex(back->SerializeAsString()), Hex(generated->SerializeAsString()));
        // The byte comparison alone would miss a field that the written schema lacks: the dynamic
        // message would carry it as unknown, write it out again, and the generated class would
        // read it as usual. The counts show the gap. In the bind reply with bytes 28 01 20 01,
        // field 5 is unknown and the count is 1. Only the outermost message's unknown fields are
        // counted.
        EXPECT_EQ(dynamic->GetReflection()->GetUnknownFields(*dynamic).field_count(),
                  generated->GetReflection()->GetUnknownFields(*generated).field_count());
    }
}

}  // namespace core_schema_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
