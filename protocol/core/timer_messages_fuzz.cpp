// Arbitrary bytes through the heartbeat, time-sync and latency-test
// decoders. An accepted message must write back bytes that decode equal.
// Seeds reach: HeartbeatAccepted TimeSyncAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"

namespace {
using QuorNetwork::Sockets::ProtoData;
namespace P = Com::Orvane::Tessily::Protocol;

// Writing to a volatile gives the two markers below an effect that must be kept, and noinline
// leaves each a function of its own that a run can be seen to reach.
volatile size_t g_seen;
[[gnu::noinline]] void HeartbeatAccepted(size_t n) { g_seen = n; }
[[gnu::noinline]] void TimeSyncAccepted(size_t n) { g_seen = n; }

// False means the decoder refused the bytes, which is no failure. Bytes it accepts but cannot
// reproduce abort, which the fuzzer reports as a crash.
template <class T, class Decode>
bool RoundTrip(const std::string& bytes, Decode decode) {
    auto first = decode(bytes);
    if (!first) return false;
    auto again = decode(first->SerializeAsString());
    if (!again || !P::ProtoUtil::Equal(*first, *again)) std::abort();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (RoundTrip<P::HeartbeatResponse>(bytes, [](const std::string& b) { return ProtoData::DecodeHeartbeatResponse(b); })) {
        // RoundTrip returns only a verdict, so the message is decoded once more. It has just been
        // accepted, hence no test before the dereference.
        auto r = ProtoData::DecodeHeartbeatResponse(bytes);
        if (r->configs_size() > 0) HeartbeatAccepted(size);
    }
    if (RoundTrip<P::TimeSynResponse>(bytes, [](const std::string& b) { return ProtoData::DecodeTimeSyncResponse(b); })) {
        auto r = ProtoData::DecodeTimeSyncResponse(bytes);
        if (r->serverunixmilli() > 0) TimeSyncAccepted(size);
    }
    // The result is dropped because the check is the abort inside.
    RoundTrip<P::TestResponse>(bytes, [](const std::string& b) { return ProtoData::DecodeDelayTestResponse(b); });
    return 0;
}
