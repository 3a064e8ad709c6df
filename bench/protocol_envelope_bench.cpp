// The cost of the envelope: a payload message serialised and parsed back
// bare, beside the same payload serialised, wrapped in a request envelope,
// the envelope serialised, parsed back and its payload parsed, for payloads
// of about 64 B, 1 KiB and 64 KiB. The envelope run should stay within 1.2x
// of the bare run.
//
// 64 B, median of 3, one run each: before, enveloped 1359 ns, bare 698, floor
// 923 (1.95x the bare run, 1.47x the floor). The envelope's payload was set
// through set_serialized(data, size), which copies through a temporary
// string; the request sources were copied out under a lock on every request;
// the parsed envelope was moved out of TryParse. After: 1252 / 653 / 898 ns
// (1.92x, 1.39x the floor; the bare run gained from TryParse too). What is
// left over the floor is the envelope's own strings: a fresh envelope written
// and a fresh one parsed hold the payload, the version and the device id in
// blocks of their own, about ten allocations per round trip that the floor's
// kept envelopes reuse.
//
// The floor is the least the envelope's layout lets the generated coder do:
// nothing is allocated, only the set fields are written and read back. At
// 64 B it is still 1.27x the bare run in instructions (callgrind, one-time
// costs taken out: 8,073 against 6,367 a round trip; 1.3-1.4x in time): the
// envelope is a message of its own about the payload's size (command,
// sequence, user id, a 12-byte version and a 32-byte device id around the
// payload's bytes), so sizing and writing its fields, parsing them back,
// copying the payload in and out and checking the two texts' UTF-8 costs a
// quarter of the payload's own round trip. No path over these bytes through
// the generated coder gets within 1.2x of the bare run at this size; the
// larger payloads carry it (enveloped against bare in one run: about 1.16x at
// 1 KiB, 1.04x at 64 KiB).
//
// Over the floor, the enveloped run (11,388 instructions) makes two fresh
// envelopes of five heap blocks each, written, parsed and freed, and a fresh
// frame: a new envelope for each call is what those functions promise. The
// kept path, the one the game's senders take, is 8,717 (1.08x the floor): the
// request sources it reads each call, which the floor sets once, and the
// payload copied in rather than written in place.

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

// The least the envelope format allows: the same fields written from and
// parsed into envelopes and strings kept across calls, so only the bytes move;
// the payload itself is handled as in the bare run.
void BM_EnvelopeFloor(benchmark::State& state) {
    const P::TempFrontendData payload = Payload(static_cast<size_t>(state.range(0)));
    P::OuterRequestPacket envelope;
    envelope.set_command(30006);
    envelope.set_version("2.3.13000000");
    envelope.set_userid(123456789);
    envelope.set_deviceid("0123456789abcdef0123456789abcdef");
    P::OuterRequestPacket received;
    std::string frame;
    uint32_t sequence = 0;
    for (auto _ : state) {
        payload.SerializeToString(envelope.mutable_serialized());
        envelope.set_sequenceid(++sequence);
        envelope.SerializeToString(&frame);
        received.ParseFromString(frame);
        auto back = P::TryParse<P::TempFrontendData>(received.serialized());
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.ByteSizeLong()));
}

// The envelope path with the sender's and the receiver's envelopes and
// strings kept across calls.
void BM_EnvelopedPayloadKept(benchmark::State& state) {
    Install();
    const P::TempFrontendData payload = Payload(static_cast<size_t>(state.range(0)));
    P::OuterRequestPacket envelope, received;
    std::string bytes, frame;
    uint32_t sequence = 0;
    for (auto _ : state) {
        payload.SerializeToString(&bytes);
        ProtoData::EncodeOuterRequestPacket(envelope, 30006, bytes, ++sequence, false, false);
        envelope.SerializeToString(&frame);
        if (!ProtoData::DecodeOuterRequestPacket(frame, received)) state.SkipWithError("not parsed");
        auto back = P::TryParse<P::TempFrontendData>(received.serialized());
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.ByteSizeLong()));
    ProtoData::InstallRequestSources({});
}

BENCHMARK(BM_BarePayload)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_EnvelopedPayloadKept)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_EnvelopeFloor)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(BM_EnvelopedPayload)->Arg(64)->Arg(1 << 10)->Arg(64 << 10);

}  // namespace

BENCHMARK_MAIN();
