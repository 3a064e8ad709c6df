#pragma once
// Which message travels under which command: for every exchange the request's
// number with the full names of the request and of its answer (carried under
// the number plus one), and for every server push its number with the message
// it carries. Commands whose payload has no message class, and messages that
// travel under no command, have no entry. Sorted by number.
#include <algorithm>
#include <iterator>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Com::Orvane::Tessily::Protocol {

struct MessageExchange {
    int32_t command;            // the request's number, or the push's
    std::string_view request;   // full name; empty for a push
    std::string_view response;  // full name of the answer; for a push its message, empty when it has no class
    bool push = false;          // sent by the server unasked
    constexpr bool IsPush() const { return push; }
    constexpr int32_t ResponseCommand() const { return IsPush() ? command : command + 1; }
};

class MessageRegistry {
public:
    static constexpr std::span<const MessageExchange> All() { return kExchanges; }

    // The exchange a command belongs to, as its request, its answer or its
    // push; null for a number without an entry.
    static constexpr const MessageExchange* Find(int32_t command) {
        for (int32_t n : {command, command - 1}) {
            const auto* it = std::lower_bound(std::begin(kExchanges), std::end(kExchanges), n,
                                              [](const MessageExchange& e, int32_t v) { return e.command < v; });
            if (it == std::end(kExchanges) || it->command != n) continue;
            if (it->IsPush() ? n == command : true) return &*it;
        }
        return nullptr;
    }

    // The full name of the message carried under a command; empty when none.
    static constexpr std::string_view TypeOf(int32_t command) {
        const MessageExchange* e = Find(command);
        if (e == nullptr) return {};
        if (e->IsPush()) return e->response;
        return e->command == command ? e->request : e->response;
    }

    // The command a message travels under, by its full name; none for a
    // message without a command.
    static constexpr std::optional<int32_t> CommandOf(std::string_view fullName) {
        for (const MessageExchange& e : kExchanges) {
            if (fullName.empty()) break;
            if (!e.IsPush() && e.request == fullName) return e.command;
            if (e.response == fullName) return e.ResponseCommand();
        }
        return std::nullopt;
    }

private:
#define P "Com.Orvane.Tessily.Protocol."
    static constexpr MessageExchange kExchanges[] = {
        // clang-format off
        // A request travelling under another stem's command: CommandPullNewAbTest*
        // carries PullAbTest* and PushAbTest*, CommandPullLevelControl* carries
        // GetLevelControl*, and the history request is answered by
        // PullCommandMessageHistoryResponse.
        {11100, P "PushAllDataRequest", P "PushAllDataResponse"},
        {20300, P "UploadQuestionnaireDataRequest", P "UploadQuestionnaireDataResponse"},
        {20302, P "FetchGmQuestionnaireRequest", P "FetchGmQuestionnaireResponse"},
        {20304, P "ClearUserQuestionnaireDataRequest", P "ClearUserQuestionnaireDataResponse"},
        {30002, P "PullAllDataRequest", P "PullAllDataResponse"},
        {30004, P "PushUserDataRequest", P "PushUserDataResponse"},
        {30006, P "PushGameDataRequest", P "PushGameDataResponse"},
        {30010, P "DailyRewardRequest", P "DailyRewardResponse"},
        {30014, P "QueryABTestRequest", P "QueryABTestResponse"},
        {30018, P "QueryPaymentRequest", P "QueryPaymentResponse"},
        {30020, P "StoreListRequest", P "StoreListResponse"},
        {30022, P "MailRequest", P "MailResponse"},
        {30024, P "NewMailRequest", P "NewMailResponse"},
        {30026, P "FetchOfflineOrderRequest", P "FetchOfflineOrderResponse"},
        {30028, P "PushUserPropertiesRequest", P "PushUserPropertiesResponse"},
        {30030, P "PullOldGameDataRequest", P "PullOldGameDataResponse"},
        {30032, P "FetchOfflineOrderAckRequest", P "FetchOfflineOrderAckResponse"},
        {30034, P "PushUserSpecialPropertiesRequest", P "PushUserSpecialPropertiesResponse"},
        {30038, P "StatDataRequest", P "StatDataResponse"},
        {30040, P "GiftRequest", P "GiftResponse"},
        {30042, P "AdTagDataRequest", P "AdTagDataResponse"},
        {30044, P "SendCommonMessageRequest", P "SendCommonMessageResponse"},
        {30046, P "PullCommonMessageRequest", P "PullCommonMessageResponse"},
        {30048, P "ConsumeCommonMessageRequest", P "ConsumeCommonMessageResponse"},
        {30052, P "PullCommonMessageHistoryRequest", P "PullCommandMessageHistoryResponse"},
        {30111, P "BatchPushGameDataRequest", P "BatchPushGameDataResponse"},
        {30121, P "GetTeamABConfigFilesRequest", P "GetTeamABConfigFilesResponse"},
        {30300, P "PullAbTestRequest", P "PullAbTestResponse"},
        {30302, P "PushAbTestRequest", P "PushAbTestResponse"},
        {30410, P "PushUserStatusRequest", P "PushUserStatusResponse"},
        {30412, P "PullUserLabelRequest", P "PullUserLabelResponse"},
        {30514, P "UseRedeemGiftRequest", P "UseRedeemGiftResponse"},
        {30516, P "PullShareCodeRequest", P "PullShareCodeResponse"},
        {30518, P "UseShareCodeRequest", P "UseShareCodeResponse"},
        {30610, P "GetLevelControlRequest", P "GetLevelControlResponse"},
        {30700, P "PushUserDataPropertiesNewRequest", P "PushUserDataPropertiesNewResponse"},
        {30702, P "PullClientLuaScriptRequest", P "PullClientLuaScriptResponse"},
        {30800, P "PushAbTestV2Request", P "PushAbTestV2Response"},
        {30802, P "PullAbTestV2Request", P "PullAbTestV2Response"},
        {32000, P "PushUserAvatarRequest", P "PushUserAvatarResponse"},
        {33000, P "GetClientConfigFilesRequest", P "GetClientConfigFilesResponse"},
        {40010, P "UploadQuestionnaireEventRequest", P "UploadQuestionnaireEventResponse"},
        {40020, P "PullSingleGameDataRequest", P "PullSingleGameDataResponse"},
        {40022, P "PullSingleGameDataV1Request", P "PullSingleGameDataV1Response"},
        // clang-format on
    };
#undef P
};

}  // namespace Com::Orvane::Tessily::Protocol
