// Arbitrary bytes through the decoder of the device login answer (11011).
// Seeds reach: DeviceLoginAccepted
#include <google/protobuf/stubs/logging.h>

#include "net/login/login_process.h"
#include "net/login/testing/login_decoder_fuzz.h"

namespace {
volatile size_t g_seen;
[[gnu::noinline]] void DeviceLoginAccepted(size_t n) { g_seen = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return QuorNetwork::testing::FuzzLoginDecoder(
        data, size, [](const std::string& b) { return QuorNetwork::LoginProcess::DecodeLoginResponse(b); }, DeviceLoginAccepted);
}
