#pragma once
// Request fields that name the acting player. The scripts build these
// requests; before a frame goes out its acting-player ids are set from the
// logged-in id, whatever the script put there, so a script cannot act in
// another player's name. (The server must still take the actor from the
// connection's login.)
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message.h>

namespace Com::Orvane::Tessily::Protocol {

class ActingPlayer {
public:
    // The acting-player fields of a message type, by full name; empty when none.
    static std::span<const std::string_view> FieldsOf(std::string_view fullName);

    // Every request type with acting-player fields, in the order of the lookup table.
    static std::vector<std::string_view> Types();

    // Sets every acting-player field of the message to the logged-in id.
    static void Fill(google::protobuf::Message& request, int64_t loggedInUserId);

    // An outgoing request frame (an OuterRequestPacket) with the acting
    // players of its payload set. A frame whose command carries no such
    // field comes back unchanged; none when the frame or a payload that has
    // such fields does not parse (it is not to be sent).
    static std::optional<std::string> StampFrame(std::string_view frame, int64_t loggedInUserId);
};

}  // namespace Com::Orvane::Tessily::Protocol
