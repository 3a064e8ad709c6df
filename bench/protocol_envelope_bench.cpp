// The cost of the envelope: a payload message serialised and parsed back
// bare, beside the same payload serialised, wrapped in a request envelope,
// the envelope serialised, parsed back and its payload parsed, for payloads
// of about 64 B, 1 KiB and 64 KiB. The envelope run should stay within 1.2x
// of the bare run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"

namespace {

namespace P = Com::Orvane::Tessily::Protocol;
using QuorNetwork::Sockets::ProtoData;

// A payload of many small fields, as the scripts' messages are.
P::TempFrontendData Payload(size_t bytes) {
    P::TempFrontendData m;
    char key[16];
    for (int i = 0; m.ByteSizeLong() < bytes; ++i) {
        std::snprintf(key, sizeof key, "k%05d", i);
        (*m.mutable_commonfields())[key] = "value-0123456789";
    }
    return m;
}

void Install() {
    ProtoData::InstallRequestSources(QuorNetwork::Sockets::RequestSources{
        .applicationVersion = [] { return std::string("1.2.3.4"); },
        .loginUserId = [] { return int64_t{123456789}; },
        .storedUserId = [] { return int64_t{0}; },
        .deviceId = [] { return std::string("0123456789abcdef0123456789abcdef"); },
    });
}

void BM_BarePayload(benchmark::State& state) {
    const P::TempFrontendData payload = Payload(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const std::string bytes = payload.SerializeAsString();
        auto back = P::TryParse<P::TempFrontendData>(bytes);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.ByteSizeLong()));
}

void BM_EnvelopedPayload(benchmark::State& state) {
    Install();
    const P::TempFrontendData payload = Payload(static_cast<size_t>(state.range(0)));
    uint32_t sequence = 0;
    for (auto _ : state) {
        const std::string bytes = payload.SerializeAsString();
        const P::OuterRequestPacket envelope = ProtoData::EncodeOuterRequestPacket(30006, bytes, ++sequence, false, false);
        const std::string frame = envelope.SerializeAsString();
        auto received = ProtoData::DecodeOuterRequestPacket(frame);
        auto back = P::TryParse<P::TempFrontendData>(received->serialized());
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.ByteSizeLong()));
    ProtoData::InstallRequestSources({});
}

BENCHMARK(BM_BarePayload)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_EnvelopedPayload)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);

}  // namespace

BENCHMARK_MAIN();
