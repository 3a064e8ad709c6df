#pragma once
// What every protocol message offers beyond its generated class: a bounded
// parse of outside bytes, value equality and a hash that agree with each
// other, and a text form for logs that hides secrets.
//
// Where the runtime and the wire contract part ways:
// - WireBytes writes what the contract writes: a map entry leaves out a key
//   or a scalar value at its default, and a float holding -0.0 is not
//   written; the client's sends go through it;
// - maps are written in the runtime's order, not in insertion order: the
//   runtime's map keeps none (peers read a map in any order; Equal and Hash
//   ignore it);
// - unknown fields are written back in the order they were read;
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

namespace Com::Orvane::Tessily::Protocol {

// The default bound of outside bytes, and so the largest frame either side
// of the game-server connection takes: the largest answer the protocol
// carries, a home block answer of 64 blocks of 16 KiB with its envelope,
// fits with room to spare.
inline constexpr size_t kMaxFrameBytes = 2u << 20;

struct ParseLimits {
    // Outside bytes beyond this many are refused before any is read. The
    // process-wide default is also the WebSocket message limit.
    size_t maxBytes = kMaxFrameBytes;
    // Sub-messages, map entries and groups nested deeper than this fail.
    int maxDepth = 100;
};

class ProtoUtil {
public:
    // The limits decoders use when given none; a process-wide setting.
    static ParseLimits DefaultLimits();
    static void SetDefaultLimits(const ParseLimits& limits);

    // Parses bytes into `fresh`, clearing it first. Text that is not UTF-8
    // reads with each malformed sequence as U+FFFD. On failure returns
    // false and, when asked, an error naming the message, the field and the
    // fault; `fresh` is then left in an unspecified state, so callers parse
    // into a message nobody else sees (TryParse does).
    static bool ParseInto(google::protobuf::Message& fresh, std::string_view bytes, const ParseLimits& limits,
                          std::string* error);

    // Equal values: the same type, the same fields (maps in any order), the
    // same unknown fields in the same order; floats by their bits.
    static bool Equal(const google::protobuf::Message& a, const google::protobuf::Message& b);
    // Equal messages hash alike.
    static size_t Hash(const google::protobuf::Message& m);

    // The message as one line of proto3 JSON for diagnostics, with every
    // listed secret field shown as "***". Nothing reads it back.
    static std::string ToString(const google::protobuf::Message& m);
    // Whether a field of this name is hidden by ToString (case and
    // underscores aside: "google_aid" and "googleAid" are one name).
    static bool IsMaskedField(std::string_view fieldName);
    static constexpr std::string_view kMask = "***";

    // The message's bytes on the wire.
    static std::string WireBytes(const google::protobuf::Message& m);

    // The bytes Equal and Hash compare: the wire form with map entries in
    // key order.
    static std::string CanonicalBytes(const google::protobuf::Message& m);
};

// A message parsed from outside bytes, or none when they do not parse; a
// failed parse hands out nothing half-filled.
template <class T>
std::optional<T> TryParse(std::string_view bytes, const ParseLimits& limits, std::string* error = nullptr) {
    std::optional<T> out(std::in_place);
    if (!ProtoUtil::ParseInto(*out, bytes, limits, error)) out.reset();
    return out;  // one object returned on every path: built in the caller's place
}

template <class T>
std::optional<T> TryParse(std::string_view bytes, std::string* error = nullptr) {
    return TryParse<T>(bytes, ProtoUtil::DefaultLimits(), error);
}

}  // namespace Com::Orvane::Tessily::Protocol
