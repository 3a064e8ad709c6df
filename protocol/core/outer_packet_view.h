#pragma once
// Read-only views of the envelopes under the schema's own field names. The
// payload reads as none when it is empty, never as an empty array.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/core/core.pb.h"

namespace Com::Orvane::Tessily::Protocol {

using PayloadView = std::optional<std::span<const uint8_t>>;

inline PayloadView PayloadOf(const std::string& bytes) {
    if (bytes.empty()) return std::nullopt;
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Views borrow their envelope, which must outlive them and not change while
// a payload span is held.
class OuterRequestPacketView {
public:
    explicit OuterRequestPacketView(const OuterRequestPacket& p) : p_(p) {}
    int32_t command() const { return p_.command(); }
    PayloadView serialized() const { return PayloadOf(p_.serialized()); }
    int64_t userId() const { return p_.userid(); }
    const std::string& version() const { return p_.version(); }
    const std::string& ip() const { return p_.ip(); }
    uint32_t port() const { return p_.port(); }
    int32_t areaId() const { return p_.areaid(); }
    int32_t tag() const { return p_.tag(); }
    const std::string& token() const { return p_.token(); }
    uint32_t sequenceId() const { return p_.sequenceid(); }
    uint64_t uniqueId() const { return p_.uniqueid(); }

private:
    const OuterRequestPacket& p_;
};

class OuterResponsePacketView {
public:
    explicit OuterResponsePacketView(const OuterResponsePacket& p) : p_(p) {}
    int32_t command() const { return p_.command(); }
    PayloadView serialized() const { return PayloadOf(p_.serialized()); }
    uint32_t sequenceId() const { return p_.sequenceid(); }
    const std::string& nodeId() const { return p_.nodeid(); }
    int32_t statusCode() const { return p_.statuscode(); }
    int64_t userId() const { return p_.userid(); }
    uint64_t uniqueId() const { return p_.uniqueid(); }
    const std::string& connTag() const { return p_.conntag(); }

private:
    const OuterResponsePacket& p_;
};

}  // namespace Com::Orvane::Tessily::Protocol
