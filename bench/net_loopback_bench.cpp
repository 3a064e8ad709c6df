// Latency-test round trips (33010 -> 33011) over loopback wss through the
// network manager, beside a bare Beast client on the same server; and the
// receive handling of 1 KiB and 64 KiB frames beside a bare envelope parse.
//
// Receive handling, median of 3, one run each: before, 332 / 4635 ns against
// a bare parse of 144 / 1572 ns (2.3x / 2.9x): the payload was copied by the
// parse, then the frame over it, through a temporary string (three copies of
// a 64 KiB frame). Now a frame from 2 KiB on is parsed around its payload and
// the frame copied once; a smaller one is parsed whole into a block that then
// takes the frame (two short copies cost less than finding the payload):
// 280 / 1712 ns against 122 / 1556 ns (2.3x / 1.10x). The 64 KiB frame is
// within 1.2x. What bounds the 1 KiB frame: BM_EnvelopeParseAndFrameCopy (a
// fresh envelope of the fields around the payload and one copy of the frame,
// 122 ns) plus BM_ReceiveHandOff (the queue to the main thread and the
// dispatch alone, 81 ns: three lock pairs, as the bench pumps one frame at a
// time, two moves of the envelope and the handler call): 203 ns, and the
// path is 1.38x of that.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "net/bh_network_manager.h"
#include "net/event_dispatch.h"
#include "net/multithreading_msg_center.h"
#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "protocol/core/proto_data.h"

namespace {
using namespace QuorNetwork;
using QuorNetwork::Sockets::ProtoData;
namespace asio = boost::asio;
namespace beast = boost::beast;

struct Loopback {
    engine::testing::ScratchFolder dir{"tessily_net_bench_"};  // removed when the program ends
    QuorNetwork::TestCertificate cert = QuorNetwork::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
    std::string caFile;
    std::unique_ptr<QuorNetwork::LoopbackGameServer> server;
    Loopback() {
        caFile = dir.path() + "/ca.pem";
        std::ofstream(caFile) << cert.certPem;
        QuorNetwork::LoopbackGameServer::Options o;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        server = std::make_unique<QuorNetwork::LoopbackGameServer>(o);
        AOT::Network::BHWebSocket::WebSocketSettings s;
        s.caFile = caFile;
        s.useSystemRoots = false;
        AOT::Network::BHWebSocket::BHWebSocket::SetDefaultSettings(s);
    }
    static Loopback& Get() {
        static Loopback l;
        return l;
    }
};

void BM_ManagerDelayProbeRoundTrip(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    auto& l = Loopback::Get();
    auto* m = BH_NetworkManager::Instance();
    std::atomic<uint32_t> answered{0};
    auto handler = EventHandler::Make<NetObject, bool>(&answered, "bench", [&](NetObject o, bool) {
        answered.store(o.As<OuterResponsePacket>()->sequenceid(), std::memory_order_release);
    });
    EventDispatch::Instance().AddEvent(EventConst::EVENT_DelayTest_RESPONSE, handler);
    m->Connect(l.server->Url());
    while (!m->IsConnected()) std::this_thread::yield();
    for (auto _ : state) {
        uint32_t seq = m->GetSequenceId();
        m->SendProtoBufMessageNetDelayTest(
            ProtoData::EncodeOuterRequestPacket(33010, ProtoData::EncodeDelayTestRequest(), seq, false, false));
        while (answered.load(std::memory_order_acquire) != seq) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations());
    EventDispatch::Instance().RemoveEvent(EventConst::EVENT_DelayTest_RESPONSE, handler);
    m->Close();
    while (m->CurrentSocket()) {
        m->Update();
        std::this_thread::yield();
    }
}
BENCHMARK(BM_ManagerDelayProbeRoundTrip)->UseRealTime();

void BM_BareBeastRoundTrip(benchmark::State& state) {
    auto& l = Loopback::Get();
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.load_verify_file(l.caFile);
    ctx.set_verify_mode(asio::ssl::verify_peer);
    beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(io, ctx);
    asio::ip::tcp::resolver resolver(io);
    beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", std::to_string(l.server->Port())));
    SSL_set1_host(ws.next_layer().native_handle(), "localhost");
    ws.next_layer().handshake(asio::ssl::stream_base::client);
    beast::websocket::permessage_deflate pmd;
    pmd.client_enable = true;
    ws.set_option(pmd);
    ws.handshake("localhost", "/");
    ws.binary(true);
    beast::flat_buffer buf;
    uint32_t seq = 0;
    for (auto _ : state) {
        ++seq;
        std::string req =
            ProtoData::EncodeOuterRequestPacket(33010, ProtoData::EncodeDelayTestRequest(), seq, false, false)
                .SerializeAsString();
        ws.write(asio::buffer(req));
        buf.clear();
        ws.read(buf);
        auto p = ProtoData::DecodeOuterResponsePacket(beast::buffers_to_string(buf.data()));
        if (!p || p->sequenceid() != seq) state.SkipWithError("wrong answer");
    }
    state.SetItemsProcessed(state.iterations());
    beast::error_code ec;
    ws.close(beast::websocket::close_code::normal, ec);
}
BENCHMARK(BM_BareBeastRoundTrip)->UseRealTime();

std::string Frame(size_t payload) {
    auto p = ProtoData::EncodeOuterResponsePacket(30001, std::string(payload, 'p'), 7);
    p.set_statuscode(0);
    return p.SerializeAsString();
}

// Parse and substitution on the socket side, the queue, and routing to a Lua handler.
void BM_ReceiveHandling(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    const std::string frame = Frame(size_t(state.range(0)));
    MultithreadingMsgCenter<OuterResponsePacket> center("OuterResponsePacket");
    BHDispatchMessage dispatch;
    size_t seen = 0;
    dispatch.SendDataCallBack.Add([&](int32_t, uint32_t, const OuterResponsePacket& p) { seen += p.serialized().size(); });
    for (auto _ : state) {
        auto p = BH_NetworkManager::PrepareReceived(frame);
        center.EnqueueMessageInSubThread(std::move(*p));
        center.SwapQueue();
        center.DequeueMessageInMainThread([&](OuterResponsePacket& q) { dispatch.DispatchNetworkMessage(q); });
    }
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_ReceiveHandling)->Arg(1024)->Arg(65536);

// The hand-off alone: a parsed envelope through the queue and the dispatch,
// as BM_ReceiveHandling moves it, with no parse, copy or allocation.
void BM_ReceiveHandOff(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    auto kept = ProtoData::DecodeOuterResponsePacket(Frame(size_t(state.range(0))));
    MultithreadingMsgCenter<OuterResponsePacket> center("OuterResponsePacket");
    BHDispatchMessage dispatch;
    size_t seen = 0;
    dispatch.SendDataCallBack.Add([&](int32_t, uint32_t, const OuterResponsePacket& p) { seen += p.serialized().size(); });
    for (auto _ : state) {
        center.EnqueueMessageInSubThread(std::move(*kept));
        center.SwapQueue();
        center.DequeueMessageInMainThread([&](OuterResponsePacket& q) {
            dispatch.DispatchNetworkMessage(q);
            kept->Swap(&q);
        });
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_ReceiveHandOff)->Arg(1024);

void BM_BareEnvelopeParse(benchmark::State& state) {
    const std::string frame = Frame(size_t(state.range(0)));
    for (auto _ : state) {
        auto p = ProtoData::DecodeOuterResponsePacket(frame);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_BareEnvelopeParse)->Arg(1024)->Arg(65536);

// The least the receive side can do for a frame the scripts take whole: a
// fresh envelope with the fields around the payload parsed (the frame without
// its payload field, cut once outside the loop) and one copy of the frame as
// its payload.
void BM_EnvelopeParseAndFrameCopy(benchmark::State& state) {
    const std::string frame = Frame(size_t(state.range(0)));
    auto cut = ProtoData::DecodeOuterResponsePacket(frame);
    cut->clear_serialized();
    const std::string rest = cut->SerializeAsString();
    for (auto _ : state) {
        auto p = ProtoData::DecodeOuterResponsePacket(rest);
        p->mutable_serialized()->assign(frame);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_EnvelopeParseAndFrameCopy)->Arg(1024)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
