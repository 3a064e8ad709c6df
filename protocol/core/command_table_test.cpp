/*
 * Holds the command table to the schema's command enum and pins the facts other code relies on:
 * roles, request and answer pairs, unasked values and native use. The table tests walk
 * CommandTable::All and use Find to reach a partner or a neighbour by number. The remaining tests
 * fix the order of messages and enums in the schema, the error codes and the status checks. Many
 * expected numbers are written out by hand, so a change to the schema or the table has to be
 * repeated here.
 */
#include "protocol/core/command_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include <google/protobuf/descriptor.pb.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/core_reflection.h"
#include "protocol/core/error.pb.h"
#include "protocol/core/status_check.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace command_table_test {

// Cuts one suffix so that both names of a pair compare equal; a name with neither comes back
// whole. The result is a view into the caller's characters and must not outlive them.
std::string_view Stem(std::string_view name) {
    for (std::string_view suffix : {"Request", "Response"}) {
        if (name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

TEST(CommandTableTest, TableAndSchemaEnumHoldTheSame514Values) {
    const google::protobuf::EnumDescriptor* e = Command_descriptor();
    ASSERT_EQ(e->value_count(), 514);
    ASSERT_EQ(CommandTable::All().size(), 514u);
    std::set<std::string_view> names;
    // Lower than any command, so the first entry passes the strict comparison.
    int32_t previous = INT_MIN;
    std::map<CommandRole, int> roles;
    for (const CommandInfo& c : CommandTable::All()) {
        EXPECT_GT(c.value, previous) << "sorted, no number twice";
        previous = c.value;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // Both sides hold 514 entries and the table repeats no number, so finding every table
        // number in the enum proves that the two sets are equal.
        const google::protobuf::EnumValueDescriptor* v = e->FindValueByNumber(c.value);
        ASSERT_NE(v, nullptr) << c.value;
        EXPECT_EQ(v->name(), c.name);
        ++roles[c.role];
    }
    // The three roles add up to the total: 242 + 242 + 30 = 514. A new command changes one of
    // these counts as well as both sizes above.
    EXPECT_EQ(roles[CommandRole::Request], 242);
    EXPECT_EQ(roles[CommandRole::Response], 242);
    EXPECT_EQ(roles[CommandRole::Other], 30);
    // Gaps in the numbering have to be missing on both sides, so neither the table nor the enum
    // may fill one alone.
    for (int32_t absent : {1, 2005, 10004, 10005, 10006, 10007, 10008, 35064, 36525, 36527, 36995, 39106}) {
        EXPECT_EQ(CommandTable::Find(absent), nullptr) << absent;
        EXPECT_FALSE(Command_IsValid(absent)) << absent;
    }
}

TEST(CommandTableTest, ResponsesFollowRequestsSaveTheFiveExceptions) {
    std::set<int32_t> noPartner;
    for (const CommandInfo& c : CommandTable::All()) {
        if (c.role == CommandRole::Other) {
            EXPECT_EQ(c.partner, CommandTable::kNoPartner);
            continue;
        }
        if (c.partner == CommandTable::kNoPartner) {
            // Collected instead of failed at once, so that the whole set can be compared with the
            // four known numbers after the loop.
            noPartner.insert(c.value);
            continue;
        }
        const CommandInfo* p = CommandTable::Find(c.partner);
        ASSERT_NE(p, nullptr);
        // The link has to hold both ways, and the partner is the direct neighbour: request 20013
        // goes with 20014, and 20014 points back to 20013.
        EXPECT_EQ(p->partner, c.value);
        EXPECT_EQ(c.role == CommandRole::Request ? c.value + 1 : c.value - 1, c.partner);
        // The one pair whose names do not share a stem; its numbers are still checked above.
        if (c.value != 35038 && c.value != 35039) {
            EXPECT_EQ(Stem(c.name), Stem(p->name)) << c.name;
        }
    }
    EXPECT_EQ(noPartner, (std::set<int32_t>{2017, 36994, 37016, 39107}));
    EXPECT_EQ(CommandTable::Find(35039)->name, "CommandHomeCityMarketBudySearchGoodsResponse");

    struct Case {
        int32_t request;
        std::optional<int32_t> response;
    };
    // The last five give no answer for different reasons: 37016 and 36994 have no partner, and
    // 10001 is itself an answer, so its partner 10000 is not returned.
    for (const Case c : {Case{20013, 20014}, Case{35038, 35039}, Case{37017, 37018}, Case{12001, 12002},
                         Case{37016, std::nullopt}, Case{36994, std::nullopt}, Case{10001, std::nullopt},
                         Case{2002, std::nullopt}, Case{99999, std::nullopt}}) {
        EXPECT_EQ(CommandTable::ResponseOf(c.request), c.response) << c.request;
    }
    // Evaluated by the compiler, so the build fails if the lookup stops being constexpr or the
    // pair changes.
    static_assert(CommandTable::ResponseOf(10000) == 10001, "usable at compile time");
}

TEST(CommandTableTest, UnaskedValuesAreThePushesAndNotices) {
    std::set<int32_t> expected;
    for (int32_t v = 2000; v <= 2017; ++v) {
        // 2005 is one of the gaps in the table, so it cannot be marked.
        if (v != 2005) expected.insert(v);
    }
    expected.insert({35065, 36504, 36508, 36512, 36516, 36520, 36524, 36526, 39107});
    std::set<int32_t> unasked;
    for (const CommandInfo& c : CommandTable::All()) {
        if (c.unasked) unasked.insert(c.value);
    }
    EXPECT_EQ(unasked, expected);
    for (int32_t v : unasked) {
        const CommandInfo* before = CommandTable::Find(v - 1);
        // An unasked value must not also be the paired answer to the request just before it. The
        // neighbour may be missing, as for 2006, where Find(2005) gives null; that counts as no
        // request.
        EXPECT_FALSE(before && before->role == CommandRole::Request && before->partner == v) << v;
    }
}

TEST(CommandTableTest, NativeUseMarksOnlyTheNativeCommands) {
    const std::map<int32_t, NativeUse> expected = {
        {10000, NativeUse::Sent},       {10001, NativeUse::NativeOnly},
        {10002, NativeUse::Sent},       {10003, NativeUse::NativeOnly},
        {11010, NativeUse::Sent},       {11011, NativeUse::NativeOnly},
        {12001, NativeUse::Sent},       {12002, NativeUse::NativeOnly},
        {33010, NativeUse::Sent},       {33011, NativeUse::RaisedOnSocketThread},
        {37002, NativeUse::Sent},       {37014, NativeUse::Sent},
        {37003, NativeUse::NativeThenLua}, {37015, NativeUse::NativeThenLua},
        {2010, NativeUse::HeldWhileLevelRuns},
    };
    for (const CommandInfo& c : CommandTable::All()) {
        const auto it = expected.find(c.value);
        // A command outside the map has to be None, so marking another command for native use
        // needs an entry above, and an entry that is no longer marked fails too.
        EXPECT_EQ(c.nativeUse, it == expected.end() ? NativeUse::None : it->second) << c.value;
    }
}

TEST(CommandTableTest, SchemaDeclaresTheFiveOutOfOrderRuns) {
    const google::protobuf::EnumDescriptor* e = Command_descriptor();
    // Gives the position in the declaration, not the number. The value must exist in the schema,
    // since a missing one would give a null descriptor.
    auto index = [e](int32_t v) { return e->FindValueByNumber(v)->index(); };
    EXPECT_EQ(index(0), 0) << "the default first";
    EXPECT_EQ(index(12001), index(102) + 1);
    // Two checks bracket a run: 21000 comes straight after 20005, and 20006 straight after 21001,
    // where the numbering resumes.
    EXPECT_EQ(index(21000), index(20005) + 1);
    EXPECT_EQ(index(20006), index(21001) + 1);
    EXPECT_EQ(index(20103), index(20007) + 1);
    EXPECT_EQ(index(20008), index(20104) + 1);
    EXPECT_EQ(index(20101), index(20023) + 1);
    EXPECT_EQ(index(20028), index(20102) + 1);
    EXPECT_EQ(index(30412), index(30521) + 1);
}

TEST(CoreReflectionTest, MessagesAndEnumsSitAtTheirPositions) {
    const google::protobuf::FileDescriptor* file = CoreReflection::Descriptor();
    // A second call returns the same pointer, so callers may compare descriptors by address.
    EXPECT_EQ(file, CoreReflection::Descriptor());
    EXPECT_EQ(file->name(), "core.proto");
    EXPECT_EQ(file->package(), "Com.Orvane.Tessily.Protocol");
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file->dependency_count(), 0);
    EXPECT_EQ(file->options().optimize_for(), google::protobuf::FileOptions::SPEED);
    const std::vector<std::string> enums = {
        "Command", "PropertyId", "FeatureTypeId", "OuterResponsePacketAction", "LoginOutNewSdkType",
        "CommonStatusCode", "UpdateNewGameDataType", "Sdk", "TeamTitle", "TeamPlayerActiveStatus",
        "GuildTaskType", "announcementType", "PackTypeEnum", "PlatWhiteCode", "MessageType", "RankType",
        "GuildRankAType"};
    ASSERT_EQ(file->enum_type_count(), CoreReflection::kEnumCount);
    // Indexes the list by the schema's own count, so a new enum needs its name above, in its
    // place, as well as a new kEnumCount.
    for (int i = 0; i < file->enum_type_count(); ++i) EXPECT_EQ(file->enum_type(i)->name(), enums[i]);
    ASSERT_EQ(file->message_type_count(), CoreReflection::kMessageCount);
    EXPECT_EQ(CoreReflection::MessageAt(0), OuterRequestPacket2::descriptor());
    EXPECT_EQ(CoreReflection::MessageAt(1), TempFrontendData::descriptor());
    EXPECT_EQ(CoreReflection::MessageAt(2), OuterRequestPacket::descriptor());
    EXPECT_EQ(CoreReflection::MessageAt(3), OuterResponsePacket::descriptor());
    EXPECT_EQ(CoreReflection::MessageAt(187), TestRequest::descriptor());
    EXPECT_EQ(CoreReflection::MessageAt(324), InnerRequestPacket::descriptor());
    // Sample positions spread over the file. A message inserted in the middle shifts all those
    // after it, and the samples behind that point then fail.
    for (const auto& [at, name] : std::map<int, std::string>{{31, "UserData"}, {44, "KeyValues"},
                                                             {71, "MailRequest"}, {75, "Questionnaire"},
                                                             {89, "TeamInformation"}, {91, "CreateTeamRequest"},
                                                             {265, "NewABTestV2Config"},
                                                             {341, "UploadQuestionnaireEventResponse"}}) {
        EXPECT_EQ(CoreReflection::MessageAt(at)->name(), name) << at;
    }
    // The last message sits at 341, so 342 is the first position past the end.
    EXPECT_EQ(CoreReflection::MessageAt(342), nullptr);
    EXPECT_EQ(CoreReflection::MessageAt(-1), nullptr);
}

TEST(ErrorCodeTest, SeventyCodesInGroupsWithGaps) {
    const google::protobuf::FileDescriptor* file = ErrorReflection::Descriptor();
    EXPECT_EQ(file, ErrorReflection::Descriptor());
    EXPECT_EQ(file->name(), "error.proto");
    EXPECT_EQ(file->package(), "Com.Orvane.Tessily.Protocol");
    EXPECT_EQ(file->message_type_count(), 0);
    ASSERT_EQ(file->enum_type_count(), 1);
    EXPECT_EQ(file->enum_type(0)->value_count(), 70);
    for (int v : {0, 24, 61, 213, 242, 300, 311, 416, 424, 502}) EXPECT_TRUE(ErrorCode_IsValid(v)) << v;
    for (int v : {5, 25, 100, 503}) EXPECT_FALSE(ErrorCode_IsValid(v)) << v;
    // The first five are the common status codes under longer names.
    for (int v = 0; v <= 4; ++v) {
        // Has to be checked along with the name: an unknown number has an empty name, and every
        // string ends with the empty string, so the suffix check alone would pass.
        EXPECT_TRUE(CommonStatusCode_IsValid(v));
        const std::string& common = CommonStatusCode_Name(static_cast<CommonStatusCode>(v));
        EXPECT_TRUE(ErrorCode_Name(static_cast<ErrorCode>(v)).ends_with(common)) << v;
    }
}

TEST(StatusCheckTest, OnlySuccessPassesAndLoginAlsoTakesClientNeedUpdate) {
    struct Case {
        int32_t code;
        bool passes, login;
    };
    // Code 4 is the one case where the two checks differ. -4 and INT_MIN make sure that neither
    // the sign nor an extreme value lets a code through.
    for (const Case c : {Case{0, true, true}, Case{4, false, true}, Case{1, false, false}, Case{2, false, false},
                         Case{3, false, false}, Case{5, false, false}, Case{6, false, false}, Case{12, false, false},
                         Case{-1, false, false}, Case{-4, false, false}, Case{INT_MIN, false, false}}) {
        EXPECT_EQ(StatusCheck::Passes(c.code), c.passes) << c.code;
        EXPECT_EQ(StatusCheck::LoginPasses(c.code), c.login) << c.code;
    }
}

}  // namespace command_table_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
