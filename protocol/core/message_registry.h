/*
 * Answers, at compile time or at run time, which message type a command number carries and which
 * number a type travels under. Everything is read from one constant table, so there is no state to
 * set up and lookups allocate nothing. Lookups by number share one binary search, which finds an
 * exchange under its own number or the one after it, and so depend on the table staying sorted.
 * The lookup by name walks the table from the start, so where a type occurs in several rows the
 * first one decides.
 */
#pragma once
// Which message travels under which command: for every exchange the request's
// number with the full names of the request and of its answer (carried under
// the number plus one), and for every server push its number with the message
// it carries. Commands whose payload has no message class, and messages that
// travel under no command, have no entry. Sorted by number.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace Com::Orvane::Tessily::Protocol {

// One row of the table. The default for push lets an exchange be written with three values, while
// a push has to add true. The names are views of string literals, so they stay valid for the whole
// run and copying a row is cheap.
struct MessageExchange {
    int32_t command;            // the request's number, or the push's
    std::string_view request;   // full name; empty for a push
    std::string_view response;  // full name of the answer; for a push its message, empty when it has no class
    bool push = false;          // sent by the server unasked
    constexpr bool IsPush() const { return push; }
    // The answer number is derived, not stored: 11000 is answered under 11001. A push has no
    // answer, so 2017 gives 2017 again.
    constexpr int32_t ResponseCommand() const { return IsPush() ? command : command + 1; }
};

// Holds only static members and is used without an object.
class MessageRegistry {
public:
    // The order is that of the table, and the positions IndexOf() returns count in it. The span
    // points at static data and does not expire.
    static constexpr std::span<const MessageExchange> All() { return kExchanges; }

    // The exchange a command belongs to, as its request, its answer or its
    // push; null for a number without an entry.
    static constexpr const MessageExchange* Find(int32_t command) {
        const int i = IndexOf(command);
        // Points into the static table, so the caller neither frees it nor has to watch its
        // lifetime. The same row comes back for a request and its answer: 11000 and 11001 both
        // give the 11000 row, and the caller tells them apart by comparing the command.
        return i < 0 ? nullptr : &kExchanges[i];
    }

    // Its position in All(), or -1. Positions rather than pointers keep the
    // lookups constant under the sanitizers too.
    static constexpr int IndexOf(int32_t command) {
        // The number itself is tried first, then the one before it, for the case that the command
        // is an answer. For 11001 the first pass lands on 11002 and goes on; the second finds
        // 11000. The order matters where numbers touch: 2004 must find its own row before 2003 is
        // considered.
        for (int32_t n : {command, command - 1}) {
            size_t lo = 0;
            size_t hi = std::size(kExchanges);
            // Narrows a half-open range: rows before lo have a smaller command than n, rows from
            // hi on have an equal or larger one. When the two meet, lo is the first row not below
            // n, or the table's size when there is none. An unsorted row would break this and
            // could hide entries that are present.
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (kExchanges[mid].command < n) {
                    lo = mid + 1;
                } else {
                    // mid stays a candidate, as its command may be n itself; the range still
                    // shrinks because mid is below hi.
                    hi = mid;
                }
            }
            // The size is tested before the row is read, because a number above the last row
            // leaves lo one past the end. For 40023 that happens in the first pass, and the second
            // then finds 40022.
            if (lo == std::size(kExchanges) || kExchanges[lo].command != n) continue;
            // An exchange matches in both passes, a push only under its own number. So 2005 finds
            // the push 2004 in the second pass, is turned down as its answer, and ends at -1.
            if (kExchanges[lo].IsPush() ? n == command : true) return static_cast<int>(lo);
        }
        return -1;
    }

    // The full name of the message carried under a command; empty when none.
    static constexpr std::string_view TypeOf(int32_t command) {
        const int i = IndexOf(command);
        // An unknown number gives an empty name, and so does a push without a message class, such
        // as 2003. A caller that has to tell these apart needs Find(), which gives null only for
        // the unknown number.
        if (i < 0) return {};
        const MessageExchange& e = kExchanges[i];
        // Has to come before the comparison below: a push matches by its own number, so 2017 would
        // otherwise return its empty request instead of core.FetchOfflineOrderV3Response.
        if (e.IsPush()) return e.response;
        // IndexOf() matched either the command or the one before it, so a row with another number
        // means that the command is the answer: 11001 gives the LoginDevResponse name.
        return e.command == command ? e.request : e.response;
    }

    // The command a message travels under, by its full name; none for a
    // message without a command.
    static constexpr std::optional<int32_t> CommandOf(std::string_view fullName) {
        // A linear scan, as the table is not sorted by name. The first hit wins:
        // HomeLoadDataRequest stands under 37002 and 37014 and gives 37002, and
        // core.FetchOfflineOrderV3Response gives the push 2017, not 32003, the answer to 32002.
        for (const MessageExchange& e : kExchanges) {
            // Without this an empty name would equal the empty response of the first push and come
            // back as 2003.
            if (fullName.empty()) break;
            if (!e.IsPush() && e.request == fullName) return e.command;
            // Serves answers and pushes alike, since ResponseCommand() adds one only for an
            // exchange.
            if (e.response == fullName) return e.ResponseCommand();
        }
        return std::nullopt;
    }

private:
// Adjacent string literals are joined by the compiler, so each name becomes one full name with its
// package. Rows of the core package are spelled out without it. The macro is undefined right after
// the table so that such a short name does not reach the files that include this header.
#define P "Com.Orvane.Tessily.Protocol."
    // New rows go in at their sorted place. An exchange also takes up the number after its own, so
    // the next row must start at least two higher; a row placed directly after it would be found
    // first and hide the answer. Pushes take up one number and may touch, as 2003 and 2004 do.
    // Names are compared as text, so a misspelt one still compiles and simply never matches the
    // real type.
    static constexpr MessageExchange kExchanges[] = {
        // clang-format off
        // A request travelling under another stem's command: CommandPullNewAbTest*
        // carries PullAbTest* and PushAbTest*, CommandPullLevelControl* carries
        // GetLevelControl*, and the history request is answered by
        // PullCommandMessageHistoryResponse.
        {2003, "", "", true},
        {2004, "", "", true},
        {2006, "", "", true},
        {2007, "", "", true},
        {2008, "", "", true},
        {2009, "", "", true},
        {2010, "", "", true},
        {2011, "", "", true},
        {2012, "", "", true},
        {2014, "", "", true},
        {2015, "", "", true},
        {2017, "", "core.FetchOfflineOrderV3Response", true},
        {11000, P "LoginDevRequest", P "LoginDevResponse"},
        {11002, P "LogoutSdkRequest", P "LogoutSdkResponse"},
        {11004, P "LoginSdkRequest", P "LoginSdkResponse"},
        {11010, P "LoginDevV2Request", P "LoginDevV2Response"},
        {11012, P "BindSdkV2Request", P "BindSdkV2Response"},
        {11014, P "BindSdkV2AckRequest", P "BindSdkV2AckResponse"},
        {11016, P "SpecailSDkQueryRequest", P "SpecailSDkQueryResponse"},
        {11100, P "PushAllDataRequest", P "PushAllDataResponse"},
        {12001, "core.LoginDevCnRequest", "core.LoginDevCnResponse"},
        {20000, P "CreateTeamRequest", P "CreateTeamResponse"},
        {20002, P "ApplyToJoinTeamRequest", P "ApplyToJoinTeamResponse"},
        {20004, P "AcceptJoinTeamApplicationRequest", P "AcceptJoinTeamApplicationResponse"},
        {20006, P "KickOutMemberRequest", P "KickOutMemberResponse"},
        {20008, P "LeaveTeamRequest", P "LeaveTeamResponse"},
        {20010, P "FetchRecommendTeamListRequest", P "FetchRecommendTeamListResponse"},
        {20013, P "SearchTeamRequest", P "SearchTeamResponse"},
        {20015, P "FetchTeamProfileRequest", P "FetchTeamProfileResponse"},
        {20018, P "SendChatMessageRequest", P "SendChatMessageResponse"},
        {20020, P "SendEnergyHelpRequest", P "SendEnergyHelpResponse"},
        {20022, P "IncreaseTaskProgressRequest", P "IncreaseTaskProgressResponse"},
        {20028, P "LikeMessageRequest", P "LikeMessageResponse"},
        {20030, P "FetchTeamLikeContentRequest", P "FetchTeamLikeContentResponse"},
        {20042, P "FetchTeamAnnouncementRewardRequest", P "FetchTeamAnnouncementRewardResponse"},
        {20101, P "FetchMessageListRequest", P "FetchMessageListResponse"},
        {20103, P "ChangeTeamProfileRequest", P "ChangeTeamProfileResponse"},
        {20300, P "UploadQuestionnaireDataRequest", P "UploadQuestionnaireDataResponse"},
        {20302, P "FetchGmQuestionnaireRequest", P "FetchGmQuestionnaireResponse"},
        {20304, P "ClearUserQuestionnaireDataRequest", P "ClearUserQuestionnaireDataResponse"},
        {20401, P "RelationshipWithTeamRequest", P "RelationshipWithTeamResponse"},
        {20405, P "PublishBpTaskRequest", P "PublishBpTaskResponse"},
        {20409, P "FetchTeamPackRequest", P "FetchTeamPackResponse"},
        {20411, P "ChangeTeamMemberTitleRequest", P "ChangeTeamMemberTitleResponse"},
        {21000, P "RefuseJoinApplicationRequest", P "RefuseJoinApplicationResponse"},
        {30000, P "LoginRequest", P "LoginResponse"},
        {30002, P "PullAllDataRequest", P "PullAllDataResponse"},
        {30004, P "PushUserDataRequest", P "PushUserDataResponse"},
        {30006, P "PushGameDataRequest", P "PushGameDataResponse"},
        {30008, P "BindSdkRequest", P "BindSdkResponse"},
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
        {30036, P "ActivitiesRequest", P "ActivitiesResponse"},
        {30038, P "StatDataRequest", P "StatDataResponse"},
        {30040, P "GiftRequest", P "GiftResponse"},
        {30042, P "AdTagDataRequest", P "AdTagDataResponse"},
        {30044, P "SendCommonMessageRequest", P "SendCommonMessageResponse"},
        {30046, P "PullCommonMessageRequest", P "PullCommonMessageResponse"},
        {30048, P "ConsumeCommonMessageRequest", P "ConsumeCommonMessageResponse"},
        {30052, P "PullCommonMessageHistoryRequest", P "PullCommandMessageHistoryResponse"},
        {30054, P "RubberBoatMatchingRequest", P "RubberBoatMatchingResponse"},
        {30056, P "PushRubberBoatScoreRequest", P "PushRubberBoatScoreResponse"},
        {30058, P "PullRubberBoatRankRequest", P "PullRubberBoatRankResponse"},
        {30060, P "RubberBoatAckFinishRequest", P "RubberBoatAckFinishResponse"},
        {30062, P "CatDogMatchingRequest", P "CatDogMatchingResponse"},
        {30064, P "PushCatDogScoreRequest", P "PushCatDogScoreResponse"},
        {30066, P "PullCatDogRankRequest", P "PullCatDogRankResponse"},
        {30068, P "CatDogAckFinishRequest", P "CatDogAckFinishResponse"},
        {30101, P "FetchTeamWinsInfosRequest", P "FetchTeamWinsInfosResponse"},
        {30103, P "FetchTeamWinsRankRewardRequest", P "FetchTeamWinsRankRewardResponse"},
        {30105, P "FetchTeamWinsBoxRewardRequest", P "FetchTeamWinsBoxRewardResponse"},
        {30107, P "PushTeamWinsScoreRequest", P "PushTeamWinsScoreResponse"},
        {30109, P "RemoveUserAccountRequest", P "RemoveUserAccountResponse"},
        {30111, P "BatchPushGameDataRequest", P "BatchPushGameDataResponse"},
        {30121, P "GetTeamABConfigFilesRequest", P "GetTeamABConfigFilesResponse"},
        {30123, P "FetchTeamWinsJoinInfoRequest", P "FetchTeamWinsJoinInfoResponse"},
        {30125, P "AcceptBonusActivityInviteRequest", P "AcceptBonusActivityInviteResponse"},
        {30127, P "PullBonusActivityRankRequest", P "PullBonusActivityRankResponse"},
        {30129, P "PushBonusActivityScoreRequest", P "PushBonusActivityScoreResponse"},
        {30131, P "FetchBonusActivityRankRewardRequest", P "FetchBonusActivityRankRewardResponse"},
        {30300, P "PullAbTestRequest", P "PullAbTestResponse"},
        {30302, P "PushAbTestRequest", P "PushAbTestResponse"},
        {30400, P "PushRankBonusScoreOrLevelRequest", P "PushRankBonusScoreOrLevelResponse"},
        {30410, P "PushUserStatusRequest", P "PushUserStatusResponse"},
        {30412, P "PullUserLabelRequest", P "PullUserLabelResponse"},
        {30510, P "PullGuildRankARequest", P "PullGuildRankAResponse"},
        {30514, P "UseRedeemGiftRequest", P "UseRedeemGiftResponse"},
        {30516, P "PullShareCodeRequest", P "PullShareCodeResponse"},
        {30518, P "UseShareCodeRequest", P "UseShareCodeResponse"},
        {30520, P "PullGuildRankAStateRequest", P "PullGuildRankAStateResponse"},
        {30600, P "JoinNewBonusActivityRequest", P "JoinNewBonusActivityResponse"},
        {30602, P "PullNewBonusActivityRankRequest", P "PullNewBonusActivityRankResponse"},
        {30604, P "PushNewBonusActivityScoreRequest", P "PushNewBonusActivityScoreResponse"},
        {30606, P "AckFinishNewBonusRequest", P "AckFinishNewBonusResponse"},
        {30610, P "GetLevelControlRequest", P "GetLevelControlResponse"},
        {30700, P "PushUserDataPropertiesNewRequest", P "PushUserDataPropertiesNewResponse"},
        {30702, P "PullClientLuaScriptRequest", P "PullClientLuaScriptResponse"},
        {30800, P "PushAbTestV2Request", P "PushAbTestV2Response"},
        {30802, P "PullAbTestV2Request", P "PullAbTestV2Response"},
        {30900, P "PullWeeklyContestRequest", P "PullWeeklyContestResponse"},
        {30902, P "PushWeeklyContestRequest", P "PushWeeklyContestResponse"},
        {30904, P "WeeklyContestAckFinishRequest", P "WeeklyContestAckFinishResponse"},
        {31000, P "SkySailingMatchingRequest", P "SkySailingMatchingResponse"},
        {31002, P "PushSkySailingScoreRequest", P "PushSkySailingScoreResponse"},
        {31004, P "PullSkySailingRankRequest", P "PullSkySailingRankResponse"},
        {31006, P "SkySailingAckFinishRequest", P "SkySailingAckFinishResponse"},
        {31010, P "PaperAirplaneMatchingRequest", P "PaperAirplaneMatchingResponse"},
        {31012, P "PushPaperAirplaneScoreRequest", P "PushPaperAirplaneScoreResponse"},
        {31014, P "PullPaperAirplaneRankRequest", P "PullPaperAirplaneRankResponse"},
        {31016, P "PaperAirplaneAckFinishRequest", P "PaperAirplaneAckFinishResponse"},
        {32000, P "PushUserAvatarRequest", P "PushUserAvatarResponse"},
        {32002, "core.FetchOfflineOrderV3Request", "core.FetchOfflineOrderV3Response"},
        {32101, P "NewPullTeamWinsInfosRequest", P "NewPullTeamWinsInfosResponse"},
        {32103, P "NewPullTeamWinsRankRewardRequest", P "NewPullTeamWinsRankRewardResponse"},
        {32105, P "NewPullTeamWinsBoxRewardRequest", P "NewPullTeamWinsBoxRewardResponse"},
        {32107, P "NewPushTeamWinsScoreRequest", P "NewPushTeamWinsScoreResponse"},
        {32502, P "NewPullGuildRankARequest", P "NewPullGuildRankAResponse"},
        {32504, P "NewPullGuildRankAStateRequest", P "NewPullGuildRankAStateResponse"},
        {33000, P "GetClientConfigFilesRequest", P "GetClientConfigFilesResponse"},
        {37002, P "HomeLoadDataRequest", P "HomeLoadDataResponse"},
        {37014, P "HomeLoadDataRequest", P "HomeLoadDataResponse"},
        {37100, P "DeleteStateCancelRequest", P "DeleteStateCancelResponse"},
        {40010, P "UploadQuestionnaireEventRequest", P "UploadQuestionnaireEventResponse"},
        {40020, P "PullSingleGameDataRequest", P "PullSingleGameDataResponse"},
        {40022, P "PullSingleGameDataV1Request", P "PullSingleGameDataV1Response"},
        // clang-format on
    };
#undef P
};

}  // namespace Com::Orvane::Tessily::Protocol
