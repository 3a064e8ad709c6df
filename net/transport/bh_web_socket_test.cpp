/*
 * Drives the WebSocket adapter against a loopback server over real connections and checks what it
 * raises. A test usually sets the server's faults, makes a socket owned by shared_ptr, attaches a
 * Probe, connects, sends requests and waits until the expected events have been noted. Those
 * events come in on the socket thread, so they cross to the test thread through the Probe's mutex
 * and condition variable. To show that nothing more arrives, a test first drains the socket thread
 * and then counts. Address parsing, event records and byte-order helpers are checked without a
 * connection.
 */
#include "net/transport/bh_web_socket.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>

#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

#include "net/testing/net_fixture.h"
#include "net/transport/converter.h"
#include "net/transport/socket_thread.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"

namespace QuorNetwork::testing {
namespace {
namespace bh_web_socket_test {

using namespace AOT::Network::BHWebSocket;
using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Sockets::ProtoData;

// Records what one adapter raises, for a test thread to wait on.
struct Probe {
    // Guards the counters and lists below: the socket thread writes them in Note, the test thread
    // reads them in Wait.
    std::mutex m;
    std::condition_variable cv;
    int opens = 0;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<CloseEventArgs> closes;
    std::vector<std::string> errors;
    std::shared_ptr<IWebSocket> watched;

    // Keeps the socket; detaching it at the end waits for a raise in progress.
    ~Probe() {
        // The handlers hold a bare `this`, so they must be gone before the members are destroyed.
        // The test is null when a test ended before Watch.
        if (watched) watched->ResetCallBack();
    }
    // Call it before ConnectAsync, or an early event is missed. One probe serves one socket: a
    // second call would replace `watched`, and the first socket would keep handlers that point at
    // this probe.
    void Watch(const std::shared_ptr<IWebSocket>& socket) {
        watched = socket;
        IWebSocket& s = *socket;
        s.OnOpen.Add([this](IWebSocket*, const OpenEventArgs&) { Note([&] { ++opens; }); });
        s.OnMessage.Add([this](IWebSocket*, const MessageEventArgs& e) { Note([&] { messages.push_back(e.RawData()); }); });
        s.OnClose.Add([this](IWebSocket*, const CloseEventArgs& e) { Note([&] { closes.push_back(e); }); });
        s.OnError.Add([this](IWebSocket*, const ErrorEventArgs& e) { Note([&] { errors.push_back(e.Message); }); });
    }
    // The change is made under the lock that Wait holds while it tests its predicate, so a waiter
    // cannot miss it. Notifying after the unlock spares the woken thread from blocking on the
    // mutex again.
    template <class F>
    void Note(F f) {
        {
            std::lock_guard<std::mutex> l(m);
            f();
        }
        cv.notify_all();
    }
    // The time-out only stops a test that would hang.
    bool Wait(const std::function<bool()>& p, int ms = 120000) {
        // The predicate runs with `m` held, so it must not lock `m` itself. The result is the
        // predicate's last value, false when the time ran out first.
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::milliseconds(ms), p);
    }
    // Takes no lock, because it is meant for predicates inside Wait, where the mutex is already
    // held.
    bool Ended() { return !closes.empty() || !errors.empty(); }
};

// Runs what the socket thread has queued so far: every callback of the work
// queued before has run once this returns.
void DrainSocketThread() {
    // The handler refers to this local by reference; the wait below keeps it alive until the
    // handler has run. Calling this from the socket thread would block the very loop that has to
    // run the handler.
    std::promise<void> done;
    boost::asio::post(QuorNetwork::SocketThread::Context(), [&] { done.set_value(); });
    done.get_future().wait();
}

// Builds the bytes of one request envelope. The answer carries the same `seq` as its sequenceid,
// which is how the tests match answers to requests.
std::vector<uint8_t> Request(int32_t command, uint32_t seq, const std::string& payload = "") {
    std::string b = ProtoData::EncodeOuterRequestPacket(command, payload, seq, false, false).SerializeAsString();
    return {b.begin(), b.end()};
}

// EXPECT is used since ASSERT needs a function that returns void. After a failed decode the
// default packet lets the caller's own checks fail as well, rather than reading an empty optional.
OuterResponsePacket Parse(const std::vector<uint8_t>& m) {
    auto p = ProtoData::DecodeOuterResponsePacket(std::string_view(reinterpret_cast<const char*>(m.data()), m.size()));
    EXPECT_TRUE(p.has_value());
    return p.value_or(OuterResponsePacket{});
}

using ThreadedWebSocketTest = NetTest;

TEST_F(ThreadedWebSocketTest, VerifiedTlsRoundTripThenCloseWithNormalCode) {
    auto server = Server();
    // The same server is reached once by name and once by IP address, so the host check has to
    // pass for both forms.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        Probe p;
        auto ws = std::make_shared<BHWebSocket>(server->Url(host));
        p.Watch(ws);
        // There is no separate idle state: a socket that was never started already reports
        // Connecting.
        EXPECT_EQ(ws->ReadyState(), WebSocketState::Connecting);
        ws->ConnectAsync();
        // Waiting for an end as well makes a refused connection fail at once, with its error
        // printed, instead of using up the whole time-out.
        ASSERT_TRUE(p.Wait([&] { return p.opens == 1 || p.Ended(); })) << host;
        ASSERT_EQ(p.opens, 1) << (p.errors.empty() ? "" : p.errors[0]);
        EXPECT_TRUE(ws->IsConnected());
        ws->SendAsync(Request(33010, 7));
        ws->SendAsync(std::string("text is never sent"));
        ASSERT_TRUE(p.Wait([&] { return p.messages.size() == 1; }));
        auto r = Parse(p.messages[0]);
        EXPECT_EQ(r.command(), 33011);
        EXPECT_EQ(r.sequenceid(), 7u);
        ws->CloseAsync();
        ASSERT_TRUE(p.Wait([&] { return p.Ended(); }));
        ASSERT_EQ(p.closes.size(), 1u);
        EXPECT_EQ(p.closes[0].Code, 1000);
        // The reason quotes the state and both limits in seconds, so this text depends on the
        // fixture's settings: 3000 ms prints as 3.
        EXPECT_NE(p.closes[0].Reason->find("State:Closing  connectTimeout:3 requestTimeout:3 Code:1000"), std::string::npos)
            << *p.closes[0].Reason;
        EXPECT_EQ(ws->ReadyState(), WebSocketState::Closed);
        ws->CloseAsync();  // already closed: nothing new
        // An event raised by the second close would be queued by now; without the drain it could
        // arrive after the count was read.
        DrainSocketThread();
        EXPECT_EQ(p.closes.size(), 1u);
    }
    // One binary request for each of the two hosts makes 2; the text given to SendAsync adds no
    // entry.
    EXPECT_EQ(server->Log().size(), 2u);
}

TEST_F(ThreadedWebSocketTest, UntrustedCertificateAndWrongHostAreRefusedBeforeAnythingIsSent) {
    // A server whose certificate is not in the CA file, and one whose
    // certificate names another host.
    auto stranger = TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
    auto otherHost = TestCertificate::Make("elsewhere.test", {"elsewhere.test"}, {});
    struct Case {
        const char* name;
        TestCertificate served;
        // When true the served certificate goes into the CA file, so the chain is accepted and
        // only the host name can fail.
        bool trustServed;
        const char* expect;
    };
    for (const Case& c : {Case{"untrusted", stranger, false, "certificate"},
                          Case{"wrong host", otherHost, true, "hostname mismatch"}}) {
        LoopbackGameServer::Options o;
        o.certPem = c.served.certPem;
        o.keyPem = c.served.keyPem;
        LoopbackGameServer server(o);
        auto s = settings;
        if (c.trustServed) {
            s.caFile = (dir / "other.pem").string();
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the adapter is made.
            std::ofstream(s.caFile) << c.served.certPem;
        }
        Probe p;
        auto ws = std::make_shared<BHWebSocket>(server.Url("localhost"), s);
        p.Watch(ws);
        ws->ConnectAsync();
        // Sent before the connection is open on purpose: the empty log below shows that a request
        // waiting for the handshake does not leave when the handshake fails.
        ws->SendAsync(Request(10000, 1));
        ASSERT_TRUE(p.Wait([&] { return p.Ended() || p.opens; })) << c.name;
        EXPECT_EQ(p.opens, 0) << c.name;
        ASSERT_EQ(p.errors.size(), 1u) << c.name;
        EXPECT_NE(p.errors[0].find("TLS handshake failed"), std::string::npos) << p.errors[0];
        EXPECT_NE(p.errors[0].find(c.expect), std::string::npos) << p.errors[0];
        // The refusal comes during TLS, before the HTTP upgrade, so the server sees neither the
        // request target nor a frame.
        EXPECT_EQ(server.Upgrades(), 0) << c.name;
        EXPECT_TRUE(server.Log().empty()) << c.name;
    }
}

TEST_F(ThreadedWebSocketTest, PlainAddressesNeedTheSettingAndBadAddressesThrow) {
    // The constructor itself throws, so nothing is dialled.
    EXPECT_THROW(BHWebSocket("ws://127.0.0.1:1/"), std::invalid_argument);
    // These cover no scheme, a foreign scheme, an empty host, port 0, a port above 65535, trailing
    // characters after the port and a space in the host.
    for (const char* bad : {"", "http://x/", "wss://", "wss://h:0/", "wss://h:99999/", "wss://h:12a/", "wss://a b/"})
        EXPECT_THROW(BHWebSocket(std::string(bad)), std::invalid_argument) << bad;
    auto s = settings;
    s.allowInsecure = true;
    auto server = Server(false);
    Probe p;
    auto ws = std::make_shared<BHWebSocket>(server->Url("127.0.0.1"), s);
    p.Watch(ws);
    ws->ConnectAsync();
    ASSERT_TRUE(p.Wait([&] { return p.opens == 1; }));
    EXPECT_EQ(ws->IPAddress(), server->Url("127.0.0.1"));
    EXPECT_EQ(ws->Address(), server->Url("127.0.0.1"));
    EXPECT_EQ(ws->TAG(), "BH_NetworkManager");
}

TEST_F(ThreadedWebSocketTest, AddressesPrintWithoutUserInfoOrQuery) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"wss://user:pw@gw.example:8443/ws?token=abc", "wss://gw.example:8443/ws"},
                          Case{"ws://10.0.0.1/", "ws://10.0.0.1:80/"},
                          Case{"wss://[::1]:9/a", "wss://[::1]:9/a"},
                          Case{"nonsense?secret=1", "nonsense"},
                          Case{"ftp://u:p@host/x?q", "ftp://host/x"}})
        EXPECT_EQ(PrintableAddress(c.in), c.out) << c.in;
}

TEST_F(ThreadedWebSocketTest, SlowPartialAndFragmentedAnswersArriveWholeOnce) {
    auto server = Server();
    struct Case {
        const char* name;
        ServerFaults f;
    };
    ServerFaults bytes, fragments;
    bytes.byteAtATime = true;
    bytes.fragmentDelayMs = 1;
    fragments.fragmentSize = 3;
    for (const Case& c : {Case{"byte at a time", bytes}, Case{"fragments", fragments}}) {
        // One server serves both cases, so the faults are replaced before the new socket connects.
        server->SetFaults(c.f);
        Probe p;
        auto ws = std::make_shared<BHWebSocket>(server->Url());
        p.Watch(ws);
        ws->ConnectAsync();
        ASSERT_TRUE(p.Wait([&] { return p.opens == 1; })) << c.name;
        ws->SendAsync(Request(30000, 1, std::string(40, 'a')));
        ws->SendAsync(Request(30000, 2, ""));
        ASSERT_TRUE(p.Wait([&] { return p.messages.size() == 2; })) << c.name;
        EXPECT_EQ(Parse(p.messages[0]).serialized(), std::string(40, 'a'));
        EXPECT_EQ(Parse(p.messages[1]).sequenceid(), 2u);
        // The next answer is the next message: nothing came between.
        ws->SendAsync(Request(30000, 3, ""));
        // The wait accepts more than three so that a surplus message reaches the exact count below
        // and is reported there.
        ASSERT_TRUE(p.Wait([&] { return p.messages.size() >= 3; })) << c.name;
        EXPECT_EQ(p.messages.size(), 3u) << c.name;
        EXPECT_EQ(Parse(p.messages[2]).sequenceid(), 3u) << c.name;
    }
}

TEST_F(ThreadedWebSocketTest, OversizedAnswersCloseWith1009ThatThePeerReceivesAndSilenceEndsTheConnection) {
    const size_t limit = Com::Orvane::Tessily::Protocol::ProtoUtil::DefaultLimits().maxBytes;
    struct Case {
        const char* name;
        ServerFaults f;
        bool deflate;
        bool closed;  // reported as a close (else an error)
    };
    ServerFaults header, big, silent;
    header.oversizedAfterFirst = true;
    // One byte past the limit is the smallest message that has to be refused.
    big.bigAnswerBytes = limit + 1;
    silent.silent = true;
    auto s = settings;
    s.requestTimeout = std::chrono::milliseconds(600);
    // Several pings fit into the 600 ms limit, so the silence case ends although the client kept
    // sending.
    s.pingInterval = std::chrono::milliseconds(100);
    for (const Case& c : {Case{"announced length", header, true, true}, Case{"deflated message", big, true, true},
                          Case{"plain message", big, false, true}, Case{"silence", silent, true, false}}) {
        SCOPED_TRACE(c.name);
        LoopbackGameServer::Options o;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        // With deflate the bytes on the wire can be far fewer than the limit, so the size has to
        // be judged on the inflated message; the plain case covers the direct path.
        o.deflate = c.deflate;
        LoopbackGameServer server(o);
        server.SetFaults(c.f);
        Probe p;
        // Only the silence case needs the short limit; deflating and reading
        // a message past the limit can take longer than that under the race
        // detector on a loaded machine.
        auto cs = s;
        if (c.closed) cs.requestTimeout = std::chrono::milliseconds(10000);
        auto ws = std::make_shared<BHWebSocket>(server.Url(), cs);
        p.Watch(ws);
        ws->ConnectAsync();
        ASSERT_TRUE(p.Wait([&] { return p.opens == 1; }));
        ws->SendAsync(Request(30000, 1, "x"));
        // Longer than the 10 s silence limit of the close cases, so a close that never comes shows
        // up as that limit's error and not just as a failed wait.
        ASSERT_TRUE(p.Wait([&] { return p.Ended(); }, 15000));
        EXPECT_FALSE(ws->IsConnected());
        // Silence is reported through OnError, so the checks of the close code and of the peer's
        // record do not apply.
        if (!c.closed) {
            ASSERT_EQ(p.errors.size(), 1u);
            EXPECT_NE(p.errors[0].find("silence limit"), std::string::npos) << p.errors[0];
            continue;
        }
        ASSERT_EQ(p.closes.size(), 1u) << (p.errors.empty() ? "" : p.errors[0]);
        EXPECT_EQ(p.closes[0].StatusCode(), CloseStatusCode::TooBig);
        EXPECT_NE(p.closes[0].Reason->find("larger than the limit of " + std::to_string(limit) + " bytes"),
                  std::string::npos)
            << *p.closes[0].Reason;
        // The peer reads the 1009 in a closing handshake, not a reset.
        ASSERT_TRUE(server.WaitForEnds(1));
        // Read only after WaitForEnds, since the client's OnClose can come before the server has
        // recorded its side.
        const auto end = server.Ends()[0];
        EXPECT_EQ(end.receivedCode, 1009);
        EXPECT_EQ(end.error, "");
    }
}

TEST_F(ThreadedWebSocketTest, AnOversizedRequestIsClosedWith1009ByTheServer) {
    const size_t limit = Com::Orvane::Tessily::Protocol::ProtoUtil::DefaultLimits().maxBytes;
    auto server = Server();
    Probe p;
    // Nothing comes back until the server has read past its limit: under the
    // race detector on a loaded machine that takes longer than the fixture's
    // silence limit.
    auto s = settings;
    s.requestTimeout = std::chrono::milliseconds(30000);
    auto ws = std::make_shared<BHWebSocket>(server->Url(), s);
    p.Watch(ws);
    ws->ConnectAsync();
    ASSERT_TRUE(p.Wait([&] { return p.opens == 1; }));
    // The payload alone fills the limit, and the envelope's own fields push the frame past it.
    ws->SendAsync(Request(30000, 1, std::string(limit, 'a')));
    ASSERT_TRUE(p.Wait([&] { return p.Ended(); }));
    ASSERT_EQ(p.closes.size(), 1u) << (p.errors.empty() ? "" : p.errors[0]);
    EXPECT_EQ(p.closes[0].Code, 1009);
    ASSERT_TRUE(server->WaitForEnds(1));
    // Here the server is the side that refuses, so its sent code is checked, where the previous
    // test looked at the code it received.
    EXPECT_EQ(server->Ends()[0].sentCode, 1009) << server->Ends()[0].error;
    EXPECT_TRUE(server->Log().empty());
}

TEST_F(ThreadedWebSocketTest, ServerCloseCodeAndDropReachTheOwner) {
    auto server = Server();
    ServerFaults close;
    close.closeCode = 4000;
    server->SetFaults(close);
    Probe p;
    auto ws = std::make_shared<BHWebSocket>(server->Url());
    p.Watch(ws);
    ws->ConnectAsync();
    ASSERT_TRUE(p.Wait([&] { return p.opens == 1; }));
    ws->SendAsync(Request(30000, 1));
    ASSERT_TRUE(p.Wait([&] { return p.Ended(); }));
    ASSERT_EQ(p.closes.size(), 1u);
    EXPECT_EQ(p.closes[0].Code, 4000);
    // 4000 lies in the range left to applications and has no enumerator; Code keeps the number
    // while StatusCode gives Unknown.
    EXPECT_EQ(p.closes[0].StatusCode(), CloseStatusCode::Unknown);
    // The answer that preceded the close is still delivered.
    EXPECT_EQ(p.messages.size(), 1u);

    ServerFaults drop;
    drop.dropAfterFrames = 1;
    server->SetFaults(drop);
    Probe p2;
    auto ws2 = std::make_shared<BHWebSocket>(server->Url());
    p2.Watch(ws2);
    ws2->ConnectAsync();
    ASSERT_TRUE(p2.Wait([&] { return p2.opens == 1; }));
    ws2->SendAsync(Request(30000, 1));
    ASSERT_TRUE(p2.Wait([&] { return p2.Ended(); }));
    // A connection cut without a closing handshake may surface as a close or as an error, but as
    // exactly one of them.
    EXPECT_EQ(p2.closes.size() + p2.errors.size(), 1u);
    EXPECT_FALSE(ws2->IsConnected());
}

TEST_F(ThreadedWebSocketTest, ResetCallBackAndAbortStopEvents) {
    auto server = Server();
    Probe p;
    auto ws = std::make_shared<BHWebSocket>(server->Url());
    p.Watch(ws);
    ws->ConnectAsync();
    ASSERT_TRUE(p.Wait([&] { return p.opens == 1; }));
    // Detached before the close, so the close that follows has no handler left to reach.
    ws->ResetCallBack();
    ws->CloseAsync();
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    // With the handlers gone no event can wake the probe, so the state is polled.
    while (ws->ReadyState() != WebSocketState::Closed && std::chrono::steady_clock::now() < guard)
        std::this_thread::yield();
    ASSERT_EQ(ws->ReadyState(), WebSocketState::Closed);
    DrainSocketThread();
    EXPECT_TRUE(p.closes.empty());

    // A close that the server never answers ends by abort within the close time-out.
    ServerFaults silent;
    silent.silent = true;
    server->SetFaults(silent);
    Probe p2;
    auto ws2 = std::make_shared<BHWebSocket>(server->Url());
    p2.Watch(ws2);
    ws2->ConnectAsync();
    ASSERT_TRUE(p2.Wait([&] { return p2.opens == 1; }));
    ws2->SendAsync(Request(30000, 1));
    // Closing waits until the server has logged the request, so the close meets a server that has
    // already fallen silent.
    ASSERT_TRUE(server->WaitForLog(1));
    ws2->CloseAsync();
    ASSERT_TRUE(p2.Wait([&] { return p2.Ended(); }, 4000));
    // The owner asked for this close, so even its forced end arrives as OnClose and not as
    // OnError.
    ASSERT_EQ(p2.closes.size(), 1u);
}

TEST(WebSocketRecords, CloseCodesAndMessageConversions) {
    struct Case {
        uint16_t code;
        CloseStatusCode status;
    };
    // 1012 shows that a code inside the standard range is Unknown too when the enumeration lacks
    // it, and 0 is the value of a default record.
    for (const Case& c : {Case{1006, CloseStatusCode::Abnormal}, Case{1015, CloseStatusCode::TlsHandshakeFailure},
                          Case{4000, CloseStatusCode::Unknown}, Case{1012, CloseStatusCode::Unknown},
                          Case{0, CloseStatusCode::Unknown}})
        EXPECT_EQ(CloseEventArgs(c.code).StatusCode(), c.status) << c.code;
    EXPECT_FALSE(CloseEventArgs(CloseStatusCode::Away).Reason.has_value());

    // Each record is given one form and asked for the other. The conversion leaves the opcode
    // alone, so IsText and IsBinary still tell what arrived.
    MessageEventArgs fromText(Opcode::Text, std::string("abc"));
    EXPECT_EQ(fromText.RawData(), (std::vector<uint8_t>{0x61, 0x62, 0x63}));
    EXPECT_TRUE(fromText.IsText());
    MessageEventArgs fromBytes(Opcode::Binary, std::vector<uint8_t>{0x61, 0x62, 0x63});
    EXPECT_EQ(fromBytes.Data(), "abc");
    EXPECT_TRUE(fromBytes.IsBinary());
}

TEST(ConverterTest, SwapsReverseTheBytesAndLittleEndianKeepsTheValue) {
    using Sockets::Converter;
    EXPECT_EQ(Converter::swapByteOrder(uint16_t{0x1234}), 0x3412);
    EXPECT_EQ(Converter::swapByteOrder(uint32_t{0x12345678}), 0x78563412u);
    EXPECT_EQ(Converter::swapByteOrder(int32_t{1}), int32_t(0x01000000));
    // GetBigEndian swaps whatever the host's order is: the lowest byte of 1 moves to the top,
    // giving 1 << 56.
    EXPECT_EQ(Converter::GetBigEndian(int64_t{1}), int64_t(1) << 56);
    EXPECT_EQ(Converter::GetLittleEndian(int64_t{-5}), -5);
    EXPECT_EQ(Converter::swapByteOrder(Converter::swapByteOrder(1.5)), 1.5);
    // 1.5 has the bits 0x3FF8000000000000; reversed they are 0xF83F, a tiny number and not a NaN,
    // so comparing by value is meaningful.
    EXPECT_NE(Converter::swapByteOrder(1.5), 1.5);
}

}  // namespace bh_web_socket_test
}  // namespace
}  // namespace QuorNetwork::testing
