// Arbitrary bytes through the decoder of the device login answer (11011). An accepted
// answer must write back bytes that decode equal.
// Seeds reach: DeviceLoginAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "net/login/login_process.h"
#include "protocol/core/proto_util.h"

namespace {
volatile size_t g_seen;
[[gnu::noinline]] void DeviceLoginAccepted(size_t n) { g_seen = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto first = QuorNetwork::LoginProcess::DecodeLoginResponse(bytes);
    if (!first) return 0;
    auto again = QuorNetwork::LoginProcess::DecodeLoginResponse(first->SerializeAsString());
    if (!again || !Com::Orvane::Tessily::Protocol::ProtoUtil::Equal(*first, *again)) std::abort();
    if (first->userid() != 0 && first->functionswitch_size() > 0) DeviceLoginAccepted(size);
    return 0;
}
