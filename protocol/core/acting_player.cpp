/*
 * Writes the logged-in user's id into the request field that names the acting player, for a fixed
 * table of request types. StampFrame opens the outer envelope, finds the inner type by its
 * command, has Fill set the field and encodes both layers again. FieldsOf and Types read the same
 * table, so a type listed there is covered by all of them.
 */
#include "protocol/core/acting_player.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <google/protobuf/descriptor.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/message_registry.h"
#include "protocol/core/proto_util.h"

namespace Com::Orvane::Tessily::Protocol {
namespace {

namespace pb = google::protobuf;

struct Entry {
    // The views point at string literals, so those handed out by FieldsOf and Types stay valid for
    // the whole run.
    std::string_view type;
    // Sized for one name per type; a type with two such fields needs a larger array, which leaves
    // empty names in the other entries.
    std::array<std::string_view, 1> fields;
};

// Joined to each literal at compile time, so the keys equal the descriptors' full names.
#define P "Com.Orvane.Tessily.Protocol."
// Sorted by type name.
constexpr Entry kEntries[] = {
    {P "AckFinishNewBonusRequest", {"userId"}},
    {P "CatDogAckFinishRequest", {"userId"}},
    {P "CatDogMatchingRequest", {"userId"}},
    {P "ChangeTeamMemberTitleRequest", {"opUserId"}},
    {P "DelNewBonusRequest", {"userId"}},
    {P "FetchTeamAnnouncementRewardRequest", {"playerId"}},
    {P "JoinNewBonusActivityRequest", {"userId"}},
    {P "NewPullGuildRankARequest", {"userId"}},
    {P "NewPullGuildRankAStateRequest", {"userId"}},
    {P "NewPullTeamWinsBoxRewardRequest", {"userId"}},
    {P "NewPullTeamWinsInfosRequest", {"userId"}},
    {P "NewPullTeamWinsRankRewardRequest", {"userId"}},
    {P "NewPushGuildRankARequest", {"userId"}},
    {P "NewPushTeamWinsScoreRequest", {"userId"}},
    {P "PaperAirplaneAckFinishRequest", {"userId"}},
    {P "PaperAirplaneMatchingRequest", {"userId"}},
    {P "PullCatDogRankRequest", {"userId"}},
    {P "PullNewBonusActivityRankRequest", {"userId"}},
    {P "PullPaperAirplaneRankRequest", {"userId"}},
    {P "PullRubberBoatRankRequest", {"userId"}},
    {P "PullSkySailingRankRequest", {"userId"}},
    {P "PullWeeklyContestRequest", {"userId"}},
    {P "PushCatDogScoreRequest", {"userId"}},
    {P "PushNewBonusActivityScoreRequest", {"userId"}},
    {P "PushPaperAirplaneScoreRequest", {"userId"}},
    {P "PushRubberBoatScoreRequest", {"userId"}},
    {P "PushSkySailingScoreRequest", {"userId"}},
    {P "PushWeeklyContestRequest", {"userId"}},
    {P "RemoveUserAccountRequest", {"deleteUserId"}},
    {P "RubberBoatAckFinishRequest", {"userId"}},
    {P "RubberBoatMatchingRequest", {"userId"}},
    {P "SkySailingAckFinishRequest", {"userId"}},
    {P "SkySailingMatchingRequest", {"userId"}},
    {P "WeeklyContestAckFinishRequest", {"userId"}},
};
#undef P

// Binary search, so the table must stay in byte order: an entry out of place can be missed without
// an error, and its requests would pass unstamped.
const Entry* Find(std::string_view type) {
    const auto* it = std::lower_bound(std::begin(kEntries), std::end(kEntries), type,
                                      [](const Entry& e, std::string_view t) { return e.type < t; });
    // lower_bound gives the first entry not less than `type`, which may be a different one, hence
    // the comparison.
    return it != std::end(kEntries) && it->type == type ? &*it : nullptr;
}

}  // namespace

std::span<const std::string_view> ActingPlayer::FieldsOf(std::string_view fullName) {
    const Entry* e = Find(fullName);
    if (e == nullptr) return {};
    return e->fields;
}

std::vector<std::string_view> ActingPlayer::Types() {
    std::vector<std::string_view> types;
    for (const Entry& e : kEntries) types.push_back(e.type);
    return types;
}

// Overwrites whatever id the caller had put there; a type outside the table is left as it is.
void ActingPlayer::Fill(pb::Message& request, int64_t loggedInUserId) {
    const pb::Descriptor* d = request.GetDescriptor();
    for (std::string_view name : FieldsOf(d->full_name())) {
        const pb::FieldDescriptor* f = d->FindFieldByName(std::string(name));
        // Reflection's SetInt64 is fatal on a field of another type or a repeated one, so a table
        // entry that does not fit the schema is skipped.
        if (f == nullptr || f->is_repeated() || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_INT64) continue;
        request.GetReflection()->SetInt64(&request, f, loggedInUserId);
    }
}

// Returns the frame unchanged when there is nothing to stamp, the re-encoded frame after stamping,
// and nullopt when a listed request's payload does not parse.
std::optional<std::string> ActingPlayer::StampFrame(std::string_view frame, int64_t loggedInUserId) {
    auto envelope = TryParse<OuterRequestPacket>(frame);
    if (!envelope) return std::string(frame);  // not an envelope: no peer reads it either
    const std::string_view type = MessageRegistry::TypeOf(envelope->command());
    // The order matters: Find's result is dereferenced only once TypeOf has given a name. The last
    // test leaves a command alone when the registry resolves it to an entry with a different
    // command.
    if (type.empty() || FieldsOf(type).empty() || MessageRegistry::Find(envelope->command())->command != envelope->command()) {
        return std::string(frame);
    }
    const pb::Descriptor* d = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(type));
    if (d == nullptr) return std::string(frame);
    // New hands over ownership, while the prototype stays with the factory.
    std::unique_ptr<pb::Message> request(pb::MessageFactory::generated_factory()->GetPrototype(d)->New());
    if (!ProtoUtil::ParseInto(*request, envelope->serialized(), ProtoUtil::DefaultLimits(), nullptr)) return std::nullopt;
    Fill(*request, loggedInUserId);
    // The inner message goes in first, then the envelope is encoded; its other fields, such as the
    // command, are kept.
    envelope->set_serialized(ProtoUtil::WireBytes(*request));
    return ProtoUtil::WireBytes(*envelope);
}

}  // namespace Com::Orvane::Tessily::Protocol
