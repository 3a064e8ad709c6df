/*
 * Checks that the message registry, the command table and the compiled protobuf schema agree with
 * one another. The first test walks the whole registry and looks its entries up again from both
 * directions, by command number and by message name. The others pin down what that walk does not
 * spell out: pairings whose names differ from their command's, and messages that belong to no
 * command. The tests share no state, so their order does not matter.
 */
#include "protocol/core/message_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>

#include "protocol/core/command_table.h"
#include "protocol/core/core.pb.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {
namespace message_registry_test {

namespace pb = google::protobuf;

// The registry holds full protobuf names. The trailing dot lets Full append a short name directly.
constexpr std::string_view kPackage = "Com.Orvane.Tessily.Protocol.";

std::string Full(std::string_view shortName) { return std::string(kPackage) + std::string(shortName); }

TEST(MessageRegistryTest, EveryEntryNamesItsCommandsAndRealMessages) {
    // Starting at -1 admits 0 as the lowest number; the strict comparison below then refuses
    // duplicates as well as numbers out of order.
    int32_t last = -1;
    for (const MessageExchange& e : MessageRegistry::All()) {
        SCOPED_TRACE(e.command);
        EXPECT_GT(e.command, last) << "sorted, each number once";
        last = e.command;
        // Compared by address, so the response number must lead to this very entry and not to an
        // equal one. Pushes are held to this too, as the check comes before their branch.
        EXPECT_EQ(MessageRegistry::Find(e.ResponseCommand()), &e);
        EXPECT_EQ(MessageRegistry::TypeOf(e.ResponseCommand()), e.response);
        const CommandInfo* answer = CommandTable::Find(e.ResponseCommand());
        ASSERT_NE(answer, nullptr);
        if (e.IsPush()) {
            // A push whose payload has no class of this schema is listed bare.
            EXPECT_TRUE(answer->unasked);
            if (e.response.empty()) {
                EXPECT_EQ(answer->role, CommandRole::Other);
            } else {
                ASSERT_NE(pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(e.response)), nullptr);
            }
            continue;
        }
        ASSERT_NE(pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(e.response)), nullptr);
        // A message under two commands (the home loads) names the first.
        EXPECT_EQ(MessageRegistry::TypeOf(MessageRegistry::CommandOf(e.response).value_or(-1)), e.response);
        EXPECT_EQ(MessageRegistry::Find(e.command), &e);
        ASSERT_NE(pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(e.request)), nullptr);
        EXPECT_EQ(MessageRegistry::TypeOf(e.command), e.request);
        // A message without a command becomes -1, so the test fails on the comparison instead of
        // reading an empty optional.
        EXPECT_EQ(MessageRegistry::TypeOf(MessageRegistry::CommandOf(e.request).value_or(-1)), e.request);
        const CommandInfo* request = CommandTable::Find(e.command);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->role, CommandRole::Request);
        // A response is numbered one above its request: 11014 is answered by 11015.
        EXPECT_EQ(request->partner, e.command + 1);
        EXPECT_EQ(answer->role, CommandRole::Response);
        // The two commands of an exchange share their stem.
        ASSERT_TRUE(request->name.ends_with("Request") && answer->name.ends_with("Response"));
        // Cuts the 7 letters of Request and the 8 of Response, so CommandPullStatDataRequest
        // leaves CommandPullStatData. The assertion above must come first: on a shorter name the
        // unsigned subtraction would wrap.
        EXPECT_EQ(request->name.substr(0, request->name.size() - 7), answer->name.substr(0, answer->name.size() - 8));
    }
}

// These message names cannot be derived from the command name by dropping its prefix, so a
// registry filled by such a rule would fail here. Under 30052 even the request and the response
// have different stems.
TEST(MessageRegistryTest, PairingsNotMadeByName) {
    const struct {
        int32_t command;
        std::string_view commandName;
        std::string_view request;
        std::string_view response;
    } cases[] = {
        {11014, "CommandBindSdkAckV2Request", "BindSdkV2AckRequest", "BindSdkV2AckResponse"},
        {30300, "CommandPullNewAbTestRequest", "PullAbTestRequest", "PullAbTestResponse"},
        {30302, "CommandPushNewAbTestRequest", "PushAbTestRequest", "PushAbTestResponse"},
        {30610, "CommandPullLevelControlRequest", "GetLevelControlRequest", "GetLevelControlResponse"},
        {30052, "CommandPullCommonMessageHistoryRequest", "PullCommonMessageHistoryRequest",
         "PullCommandMessageHistoryResponse"},
        {30048, "CommandPullConsumeCommonMessageRequest", "ConsumeCommonMessageRequest",
         "ConsumeCommonMessageResponse"},
        {30038, "CommandPullStatDataRequest", "StatDataRequest", "StatDataResponse"},
        {30040, "CommandPullGiftRequest", "GiftRequest", "GiftResponse"},
        {30042, "CommandPullAdTagRequest", "AdTagDataRequest", "AdTagDataResponse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandName);
        EXPECT_EQ(CommandTable::Find(c.command)->name, c.commandName);
        EXPECT_EQ(MessageRegistry::TypeOf(c.command), Full(c.request));
        EXPECT_EQ(MessageRegistry::TypeOf(c.command + 1), Full(c.response));
        EXPECT_EQ(MessageRegistry::CommandOf(Full(c.response)), c.command + 1);
    }
}

TEST(MessageRegistryTest, MessagesWithoutACommandHaveNoEntry) {
    for (std::string_view name :
         {"UserData", "GameDatum", "PayItemInfo", "UnlimitedLevelGoodsInfo", "SuperGoodsInShortBPInfo", "KeyValues",
          "Questionnaire", "Questionnaire.QuestionAndAnswer", "NewABTestV2Config", "OldTaskData", "OldEnvData",
          "NewStoreListRequest", "NewStoreListResponse", "AfterThirdPayUpdateUserInfoRequest",
          "AfterThirdPayUpdateUserInfoResponse", "GmQuestionnaire", "NewABTestConfig", "ConfigFile", "CommonMessage",
          "BuildData", "SendHistoryData", "BaseData", "SendPlayerStrengthRequest", "SendPlayerStrengthResponse",
          "MailResponse.MailSourceData", "InnerRequestPacket", "InternalDelUserRequest", "InternalDelUserResponse",
          "DeletePlayerActorRequest"}) {
        SCOPED_TRACE(name);
        // Proves that the name exists in the schema; otherwise a misspelled one would pass the
        // next check simply by being absent.
        ASSERT_NE(pb::DescriptorPool::generated_pool()->FindMessageTypeByName(Full(name)), nullptr);
        EXPECT_FALSE(MessageRegistry::CommandOf(Full(name)));
    }
    EXPECT_EQ(MessageRegistry::Find(1), nullptr);
    EXPECT_EQ(MessageRegistry::TypeOf(-5), "");
    // Evaluated while compiling, so TypeOf has to stay usable in constant expressions.
    static_assert(MessageRegistry::TypeOf(30002) == "Com.Orvane.Tessily.Protocol.PullAllDataRequest");
}

}  // namespace message_registry_test
}  // namespace
}  // namespace Com::Orvane::Tessily::Protocol
