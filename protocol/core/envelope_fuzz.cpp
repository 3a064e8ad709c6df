// Feeds arbitrary bytes to the decoder of received frames. An accepted frame
// takes the whole-frame substitution of the receive pump, is written again
// and must parse back equal, with an equal hash; the frame kept as payload
// must parse as it did the first time.
// Seeds reach: EnvelopeAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/core/outer_packet_view.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"

namespace {
namespace P = Com::Orvane::Tessily::Protocol;
using QuorNetwork::Sockets::ProtoData;

volatile size_t g_accepted;

// Reached only by a frame that parsed.
[[gnu::noinline]] void EnvelopeAccepted(size_t bytes) { g_accepted = bytes; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string frame(reinterpret_cast<const char*>(data), size);
    auto first = ProtoData::DecodeOuterResponsePacket(frame);
    if (!first) return 0;
    EnvelopeAccepted(size);
    const P::OuterResponsePacket original = *first;
    first->set_serialized(frame);
    const P::OuterResponsePacketView view(*first);
    if (view.serialized().has_value() != !frame.empty()) std::abort();

    const std::string again = first->SerializeAsString();
    P::ParseLimits roomy;
    roomy.maxBytes = again.size();
    auto second = P::TryParse<P::OuterResponsePacket>(again, roomy);
    if (!second || !P::ProtoUtil::Equal(*first, *second)) std::abort();
    if (P::ProtoUtil::Hash(*first) != P::ProtoUtil::Hash(*second)) std::abort();
    auto inner = ProtoData::DecodeOuterResponsePacket(second->serialized());
    if (!inner || !P::ProtoUtil::Equal(*inner, original)) std::abort();
    (void)P::ProtoUtil::ToString(*second);
    return 0;
}
