// Feeds arbitrary bytes to the decoder of request frames. An accepted frame
// must write and parse back equal, keep its secrets out of its text form,
// and rebuild through the encoder with the same command, payload and id.
// Seeds reach: RequestAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"

namespace {
namespace P = Com::Orvane::Tessily::Protocol;
using QuorNetwork::Sockets::ProtoData;

volatile size_t g_accepted;

// Reached only by a frame that parsed.
[[gnu::noinline]] void RequestAccepted(size_t bytes) { g_accepted = bytes; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string frame(reinterpret_cast<const char*>(data), size);
    auto parsed = ProtoData::DecodeOuterRequestPacket(frame);
    if (!parsed) return 0;
    RequestAccepted(size);
    auto back = ProtoData::DecodeOuterRequestPacket(parsed->SerializeAsString());
    if (!back || !P::ProtoUtil::Equal(*parsed, *back)) std::abort();

    const std::string text = P::ProtoUtil::ToString(*parsed);
    if (!parsed->token().empty() && text.find("\"token\": \"***\"") == std::string::npos) std::abort();
    if (!parsed->deviceid().empty() && text.find("\"deviceId\": \"***\"") == std::string::npos) std::abort();

    const P::OuterRequestPacket rebuilt =
        ProtoData::EncodeOuterRequestPacket(parsed->command(), parsed->serialized(), parsed->sequenceid(), false, false);
    if (rebuilt.command() != parsed->command() || rebuilt.serialized() != parsed->serialized() ||
        rebuilt.sequenceid() != parsed->sequenceid()) {
        std::abort();
    }
    return 0;
}
