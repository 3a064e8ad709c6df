/*
 * Drives the manager from the test thread and checks what comes out: game events 13 and 14,
 * "network" analytics records, the frames sent and what reaches the dispatchers. The first tests
 * use fake sockets that open, close or fail on command, so notices and frames interleave in a
 * fixed order; the later ones talk to a loopback server and pump frames until a condition holds.
 * Socket notices show on the main thread only once frames run, which is why many checks follow
 * Frame, Frames or PumpUntil. The closing test needs no manager: it compares the static frame
 * reader with a full protobuf parse.
 */
#include "net/bh_network_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/object.h"
#include "engine/platform_facts.h"
#include "net/testing/fake_web_socket.h"
#include "net/testing/net_fixture.h"
#include "engine/log_console.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork::testing {
namespace {
namespace bh_network_manager_test {

using namespace AOT::Network::BHWebSocket;
using Sockets::ProtoData;

// Adds to the base fixture a recorder of the connection's analytics, so a test can check which
// connection steps were reported and with which address.
class ThreadedManagerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        DataCollectManager::Init();
        // The callback captures this fixture in a static manager, so it must be taken out again
        // before the fixture dies; TearDown does that.
        DataCollectManager::Instance()->SetSendCommonEvent(
            [this](const std::string& name, const DataCollectManager::Record& r, bool, const auto*, const auto*) {
                if (name == "network")
                    records.push_back(r["action"].get<std::string>() + "|" + r["addressable"].get<std::string>());
            });
    }
    // The base goes first, so records reported during its teardown still land in a live vector;
    // the callback is removed afterwards.
    void TearDown() override {
        NetTest::TearDown();
        DataCollectManager::Instance()->SetSendCommonEvent(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<std::string> records;
};

TEST_F(ThreadedManagerTest, ConnectStartsAtOnceAndOpenRestartsTheSequenceIds) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "BH_NetworkManager");
    // Without a function from Init the manager answers 0 instead of calling an empty
    // std::function, which would throw.
    EXPECT_EQ(m->GetValidTime(), 0);
    m->Init([] { return 1234; });
    EXPECT_EQ(m->GetValidTime(), 1234);

    m->Connect("wss://user:pw@gw.test:9/ws?token=secret");
    ASSERT_EQ(fakes.size(), 1u);
    EXPECT_EQ(fakes[0]->connects, 1);
    // No frame has run yet: Connect makes the socket and files this record before it returns. The
    // address has lost its credentials and query, as has the one GetCurIpAddress gives.
    EXPECT_EQ(records, (std::vector<std::string>{"connectStart|wss://gw.test:9/ws"}));
    EXPECT_EQ(m->GetCurIpAddress(), "wss://gw.test:9/ws");

    fakes[0]->RaiseOpen();
    // The open itself restarts the count, ahead of any frame. The login request goes out only as
    // frames run, so 1 and 2 are still free to be taken here.
    EXPECT_EQ(m->GetSequenceId(), 1u);
    EXPECT_EQ(m->GetSequenceId(), 2u);
    Frames(2);
    // Event 13 carries the result of a connect as a bool, event 14 the reason of a disconnect as
    // text.
    EXPECT_EQ(EventValues<bool>(13), (std::vector<bool>{true}));
    EXPECT_EQ(records.back(), "connectSuccess|wss://gw.test:9/ws");

    fakes[0]->RaiseClose();
    Frames(2);
    // A close nobody asked for gives an empty reason, then event 13 again with false, and the
    // login returns to its ready state.
    EXPECT_EQ(EventValues<std::string>(14), (std::vector<std::string>{""}));
    EXPECT_EQ(EventValues<bool>(13), (std::vector<bool>{true, false}));
    EXPECT_EQ(m->LoginProcess().LoginState(), LOGIN_STATE::LOGIN_READY);
    EXPECT_EQ(m->GetCurIpAddress(), "wss://gw.test:9/ws");  // kept until the next connect

    // The old socket has ended, so this connect has nothing to wait for and its fake exists as
    // soon as the call returns.
    m->Connect("wss://gw.test:9/ws");
    fakes[1]->RaiseOpen();
    // 1 again, although the first connection had already handed out 1 and 2: numbers are unique
    // within a connection, not across them.
    EXPECT_EQ(m->GetSequenceId(), 1u);
}

// The reason "kick" reaches event 14 only if the first Close asked for it and the socket then ends
// by a close. A later Close neither adds nor removes it, and an end by error drops it.
TEST_F(ThreadedManagerTest, KickIsTakenOnlyFromTheFirstCloseAndOnlyForACloseNotice) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    struct Case {
        bool first, second;
        bool endWithError;
        std::string disconnected;
    };
    // In order: kick then plain gives "kick"; plain then kick gives ""; kick then plain, but ended
    // by an error, gives "". The passes share one manager, so the second would also fail if the
    // kick of the first were carried over.
    for (const Case& c : {Case{true, false, false, "kick"}, Case{false, true, false, ""},
                          Case{true, false, true, ""}}) {
        // Events pile up over the passes; without this the second pass would also read the reasons
        // of the first.
        gameEvents.clear();
        m->Connect("wss://gw.test/");
        auto s = fakes.back();
        s->RaiseOpen();
        m->Close(c.first);
        m->Close(c.second);
        // The second Close finds the socket already closing and does not close it again.
        EXPECT_EQ(s->closes, 1);
        if (c.endWithError) s->RaiseError();
        else s->RaiseClose();
        Frames(2);
        // The open's login request finds the socket closing and reports it first.
        EXPECT_EQ(EventValues<std::string>(14), (std::vector<std::string>{"", c.disconnected}));
    }
}

// Two connects made while a socket is open queue up behind it. They are served one per ended
// socket, and the address is the latest one asked for, not the one each call brought.
TEST_F(ThreadedManagerTest, RacingConnectsWaitForTheOldSocketInTurn) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    fakes[0]->RaiseFrame(30001, 1, "old");  // unread when the old socket ends
    m->Connect("wss://b.test/");
    m->Connect("wss://c.test/");
    // Each of the two connects closes the old socket itself, unlike a repeated Close, which does
    // so once.
    EXPECT_EQ(fakes[0]->closes, 2);
    EXPECT_EQ(m->WaitingConnects(), 2u);
    // Frames alone do not move the queue while the old socket has not ended; no second socket is
    // made.
    Frames(3);
    EXPECT_EQ(fakes.size(), 1u);

    std::vector<std::string> lua;
    m->BHDispatch().SendDataCallBack.Add(
        [&](int32_t, uint32_t seq, const OuterResponsePacket&) { lua.push_back(std::to_string(seq)); });
    fakes[0]->RaiseClose();
    Frame();
    // One end releases one waiting connect. It goes to c, because a waiting entry holds only its
    // start time and abort flag while the address is shared, so the call for c has replaced b.
    ASSERT_EQ(fakes.size(), 2u);
    EXPECT_EQ(m->WaitingConnects(), 1u);
    EXPECT_EQ(fakes[1]->Address(), "wss://c.test/");

    // A late frame of the replaced socket reaches nobody.
    fakes[0]->RaiseFrame(30001, 1, "late");
    fakes[1]->RaiseOpen();
    Frames(3);
    EXPECT_TRUE(lua.empty());
    // The old connection's close notices were still queued when the new
    // socket was made, so they were dropped: two opens, no close.
    EXPECT_EQ(EventValues<bool>(13), (std::vector<bool>{true, true}));

    fakes[1]->RaiseClose();
    Frame();
    // The second waiting connect had to wait for fakes[1] in its turn, and starts on the first
    // frame after that one ends.
    ASSERT_EQ(fakes.size(), 3u);
    EXPECT_EQ(m->WaitingConnects(), 0u);
}

TEST_F(ThreadedManagerTest, AnOldSocketThatNeverEndsIsAbortedAfterTheWaitLimit) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    // A static shared by every test in the process, hence the reset on the last line. The checks
    // between are EXPECT, which carry on after a failure, so the reset is still reached.
    BH_NetworkManager::OldSocketWaitMs = 500;
    // The fake stays closing: only the abort ends it.
    m->Connect("wss://b.test/");
    // The limit has to fall in the second batch: after 20 frames the wait is still within 500 ms,
    // after 40 it is over.
    Frames(20);
    EXPECT_EQ(fakes[0]->aborts, 0);
    Frames(20);
    // One abort, not one for each frame past the limit: the waiting entry remembers that it has
    // aborted.
    EXPECT_EQ(fakes[0]->aborts, 1);
    Frame();
    // The abort ends the old socket, and by the next frame at the latest the waiting connect has
    // made its own.
    EXPECT_EQ(fakes.size(), 2u);
    BH_NetworkManager::OldSocketWaitMs = 12000;
}

// The fixture's end waits until the manager has no socket, then the manager
// goes: a close notice still being raised on the socket's thread must be
// waited for, not left writing into a manager that is gone.
TEST_F(ThreadedManagerTest, AManagerGoingAsItsSocketIsSeenClosedWaitsForTheCloseNotice) {
    UseFakes();
    // The window between the socket slot going empty and the notice returning is tiny, so the race
    // is run many times. Even passes end by a close, odd ones by an error, since both paths report
    // into the manager.
    for (int i = 0; i < 3000; ++i) {
        auto* m = BH_NetworkManager::Instance();
        m->Connect("wss://gw.test/");
        auto s = fakes.back();
        s->RaiseOpen();
        // The thread holds its own reference to the socket, so the fake stays alive while the
        // manager that used it is destroyed.
        std::thread notice([s, error = i % 2 == 1] { error ? s->RaiseError() : s->RaiseClose(); });
        while (m->CurrentSocket()) std::this_thread::yield();
        // The empty slot only shows that the notice has begun, not that it has returned, so
        // destruction here can overlap it and has to wait for it.
        engine::Object::DestroyImmediate(m->gameObject());
        // Joined before the assertion: a failed ASSERT returns from the test, and destroying a
        // std::thread that is still joinable terminates the process.
        notice.join();
        // The instance must be gone, so that the next pass gets a fresh manager instead of this
        // one.
        ASSERT_FALSE(BH_NetworkManager::HasInstance());
    }
}

// The game may tear the manager down from inside a close notice, on the thread raising it.
TEST_F(ThreadedManagerTest, AManagerGoingFromInsideItsSocketsCloseNoticeReturns) {
    // Here the destroying thread is the one raising the notice. Waiting for that notice to finish,
    // as another thread must, would be waiting for itself and never return.
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://gw.test/");
    auto s = fakes.back();
    s->RaiseOpen();
    int closes = 0;
    s->OnClose.Add([&](IWebSocket*, const CloseEventArgs&) {
        ++closes;
        // The pointer m dangles once the manager is destroyed, so the instance is checked before
        // it is used.
        if (BH_NetworkManager::HasInstance()) engine::Object::DestroyImmediate(m->gameObject());
    });
    s->RaiseClose();
    EXPECT_FALSE(BH_NetworkManager::HasInstance());
    // This close must not reach even the handler added above, so the count stays at 1.
    s->RaiseClose();
    EXPECT_EQ(closes, 1) << "no notice after the socket was let go";
}

// A send needs an open socket. With none, or one still connecting, the bytes are not sent, and
// event 14 and a connectFailed record come at once, without a frame.
TEST_F(ThreadedManagerTest, SendingWithoutAConnectionReportsDisconnected) {
    UseFakes();
    auto* m = BH_NetworkManager::Instance();
    m->SendByteMessage("abc");
    EXPECT_EQ(EventValues<std::string>(14), (std::vector<std::string>{""}));
    // With no socket there is no address to report, so a fixed text stands in its place.
    EXPECT_EQ(records, (std::vector<std::string>{"connectFailed|webSocket nil"}));
    m->Connect("wss://a.test/");
    m->SendByteMessage("abc");  // connecting: not sent
    // The address is now the socket's, written with the default wss port 443.
    EXPECT_EQ(records.back(), "connectFailed|wss://a.test:443/");
    fakes[0]->RaiseOpen();
    m->SendByteMessage("abc");
    // Only this send got through. The login request is not counted because no frame has run since
    // the open.
    EXPECT_EQ(fakes[0]->Sent().size(), 1u);
    // Two refused sends, two events; the one that succeeded adds none.
    EXPECT_EQ(EventValues<std::string>(14).size(), 2u);
}

TEST_F(ThreadedManagerTest, ReachabilityAndTimersFollowTheFrames) {
    UseFakes();
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto* m = BH_NetworkManager::Instance();
    // The cached state is answered, not the platform's: it reads "none" until the first frame
    // fills it, even though the network was set before.
    EXPECT_EQ(m->CheckNet(), "none");
    Frame();
    EXPECT_EQ(m->CheckNet(), "wifi");
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // One second after the change the cache still says wifi; after two more, 3 s in all, it has
    // been read again. The refresh interval lies between those bounds.
    Frame(1.0f);
    EXPECT_EQ(m->CheckNet(), "wifi");
    Frame(2.0f);
    EXPECT_EQ(m->CheckNet(), "Cellular Data");

    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    Frames(3);
    EXPECT_EQ(SentCommands(*fakes[0]), (std::vector<int32_t>{11010}));  // the login only: not enabled
    m->EnableUpdateNetTimes();
    Frame();
    ASSERT_EQ(fakes[0]->Sent().size(), 3u);  // heartbeat, then time sync, in the same frame
    // Kept in a local because the string_views below point into its bytes.
    auto sent = fakes[0]->Sent();
    auto first = ProtoData::DecodeOuterRequestPacket(
        std::string_view(reinterpret_cast<const char*>(sent[1].data()), sent[1].size()));
    auto second = ProtoData::DecodeOuterRequestPacket(
        std::string_view(reinterpret_cast<const char*>(sent[2].data()), sent[2].size()));
    EXPECT_EQ(first->command(), 10000);
    // The login took number 1, so the heartbeat gets 2 and the time sync 3: timers draw on the
    // same counter as other requests.
    EXPECT_EQ(first->sequenceid(), 2u);
    EXPECT_EQ(second->command(), 10002);
    EXPECT_EQ(second->sequenceid(), 3u);
}

// Nothing of a dropped connection may leak into the next: sends made while down are reported and
// lost, not queued, and numbering starts over.
TEST_F(ThreadedManagerTest, ServerDropThenReconnectStartsCleanOverVerifiedTls) {
    auto server = Server();
    auto* m = BH_NetworkManager::Instance();
    std::vector<std::pair<uint32_t, std::string>> lua;
    m->BHDispatch().SendDataCallBack.Add([&](int32_t, uint32_t seq, const OuterResponsePacket& p) {
        // For commands that are not native only, serialized() holds the complete received frame,
        // so the envelope is decoded a second time to get at the payload.
        auto inner = ProtoData::DecodeOuterResponsePacket(p.serialized());  // the whole frame
        lua.emplace_back(seq, inner ? inner->serialized() : "?");
    });
    auto send = [&](const std::string& payload) {
        m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(30000, payload, m->GetSequenceId(), false, false));
    };
    // A refused login keeps the timers off, so the log holds only what is sent here.
    server->SetLoginAnswer(11010, {1, ""});
    ServerFaults drop;
    // The login request counts as a frame: login, old1 and old2 are the first three, so the drop
    // falls on old3.
    drop.dropAfterFrames = 4;
    server->SetFaults(drop);

    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return EventValues<bool>(13).size() == 1; }));
    ASSERT_TRUE(EventValues<bool>(13)[0]);
    send("old1");
    send("old2");
    send("old3");  // the server drops the connection on this one
    ASSERT_TRUE(PumpUntil([&] { return EventValues<bool>(13).size() == 2; }));
    EXPECT_FALSE(m->IsConnected());
    EXPECT_EQ(m->CurrentSocket(), nullptr);
    EXPECT_EQ(EventValues<std::string>(14), (std::vector<std::string>{""}));
    send("lost");
    send("lost");
    // One event from the drop plus one for each of the two lost sends. Those also used up numbers
    // 5 and 6, which the next open wipes out.
    EXPECT_EQ(EventValues<std::string>(14).size(), 3u);  // every send while down

    // Lifted before reconnecting, or the second connection would be subject to the drop as well.
    server->SetFaults({});
    // Whether the answers to old1 and old2 beat the drop is a matter of timing, so answers are
    // counted from here rather than from zero.
    const size_t luaBefore = lua.size();
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return EventValues<bool>(13).size() == 3; }));
    send("new1");
    send("new2");
    ASSERT_TRUE(PumpUntil([&] { return lua.size() == luaBefore + 2; }));
    // Extra frames give a stray third answer the chance to show up.
    Frames(3);
    EXPECT_EQ(lua.size(), luaBefore + 2);
    EXPECT_EQ(lua[luaBefore], (std::pair<uint32_t, std::string>{2, "new1"}));
    EXPECT_EQ(lua[luaBefore + 1], (std::pair<uint32_t, std::string>{3, "new2"}));
    for (const auto& [seq, payload] : lua) EXPECT_NE(payload, "old3");

    std::vector<std::string> log;
    for (const auto& e : server->Log())
        log.push_back(std::to_string(e.connection) + ":" + std::to_string(e.command) + "#" + std::to_string(e.sequenceId));
    // Entries read connection:command#sequence. old3 is logged as 1:30000#4 because the server
    // drops after reading it; neither "lost" send appears, and both connections begin with their
    // login as #1.
    EXPECT_EQ(log, (std::vector<std::string>{"1:11010#1", "1:30000#2", "1:30000#3", "1:30000#4", "2:11010#1",
                                             "2:30000#2", "2:30000#3"}));
}

TEST_F(ThreadedManagerTest, AHomeSizedAnswerArrivesWholeAndALargerOneClosesWith1009) {
    const size_t limit = Com::Orvane::Tessily::Protocol::ProtoUtil::DefaultLimits().maxBytes;
    // Noise does not compress, and a megabyte each way may take a while
    // under the sanitizers: no deflate, and room before the silence limit.
    LoopbackGameServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    o.deflate = false;
    auto server = std::make_unique<LoopbackGameServer>(o);
    auto s = settings;
    s.deflate = false;
    s.requestTimeout = std::chrono::milliseconds(30000);
    // Set before Connect, which makes the socket that is to use these settings.
    BHWebSocket::SetDefaultSettings(s);
    auto* m = BH_NetworkManager::Instance();
    std::vector<OuterResponsePacket> homes;
    m->BHDispatch().SendDataCallBack.Add([&](int32_t c, uint32_t, const OuterResponsePacket& p) {
        if (c == 37003) homes.push_back(p);
    });
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
    // The largest answer: 64 blocks of 16 KiB that do not compress, from
    // the server's home store.
    Com::Orvane::Tessily::Protocol::HomeLoadDataResponse home;
    Com::Orvane::Tessily::Protocol::HomeLoadDataRequest ask;
    auto& ids = (*ask.mutable_tpids())[10001];
    uint32_t noise = 12345;
    for (int i = 0; i < 64; ++i) {
        auto* block = home.add_datas();
        block->set_tp(10001);
        block->set_id(i + 1);
        std::string data(16 << 10, '\0');
        // A linear congruential generator with a fixed start gives the same bytes on every run.
        // The top eight bits are taken because the low bits of such a generator repeat after short
        // periods; the unsigned overflow is well defined.
        for (char& ch : data) ch = static_cast<char>((noise = noise * 1103515245u + 12345u) >> 24);
        block->set_data(data);
        server->SetHomeBlock(LoopbackGameServer::kDefaultUserId, 10001, i + 1, data);
        // Ids run from 1 to 64 and match the blocks stored above. 64 blocks of 16384 bytes make
        // 1048576 bytes of data.
        ids.add_ids(i + 1);
    }
    m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(37002, ask.SerializeAsString(), m->GetSequenceId(), false, false));
    // A lost connection also ends the wait, so a refused answer fails at once with its close code
    // instead of running into the timeout.
    ASSERT_TRUE(PumpUntil([&] { return homes.size() == 1 || !m->IsConnected(); }));
    ASSERT_EQ(homes.size(), 1u) << "closed: " << m->LastConnectionEnd().code << " " << m->LastConnectionEnd().reason;
    const auto inner = ProtoData::DecodeOuterResponsePacket(homes[0].serialized());  // the whole frame
    ASSERT_TRUE(inner);
    std::string error;
    const auto blocks = Com::Orvane::Tessily::Protocol::DecodeHomeLoadDataResponse(inner->serialized(), &error);
    ASSERT_TRUE(blocks) << error;
    ASSERT_EQ(blocks->blocks.size(), 64u);
    // The last block, id 64, is compared byte for byte: it would be the first to suffer if the
    // tail were cut.
    EXPECT_EQ(blocks->blocks[63].data, home.datas(63).data());

    // Beyond the limit the client closes with 1009, logs the limit, and the server reads that code.
    engine::ScopedLogCapture log;
    ServerFaults big;
    big.bigAnswerBytes = limit + 1;
    server->SetFaults(big);
    m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(30000, "x", m->GetSequenceId(), false, false));
    // No connection of this manager had ended before, so serial 1 is this one. The end is recorded
    // on the socket thread, before any event reaches the main thread.
    ASSERT_TRUE(PumpUntil([&] { return m->LastConnectionEnd().serial == 1; }));
    const auto end = m->LastConnectionEnd();
    EXPECT_TRUE(end.opened);
    // Refusing an oversized message is a close made by the client with a reason of its own, not an
    // error.
    EXPECT_FALSE(end.error);
    EXPECT_EQ(end.code, 1009);
    EXPECT_EQ(end.reason, "message larger than the limit of " + std::to_string(limit) + " bytes");
    EXPECT_TRUE(log.Contains("larger than the limit of " + std::to_string(limit) + " bytes"));
    ASSERT_TRUE(server->WaitForEnds(1));
    // 1009 is the WebSocket code for a message too big. Reading it on the server's side shows that
    // the close frame really went out.
    EXPECT_EQ(server->Ends()[0].receivedCode, 1009);
    EXPECT_EQ(server->Ends()[0].error, "");
}

// A frame that cannot be read costs only itself: it is logged and dropped, while the connection
// stays up and the real answer behind it is delivered.
TEST_F(ThreadedManagerTest, GarbageIsDroppedAndTheConnectionStays) {
    auto server = Server();
    ServerFaults garbage;
    garbage.garbageFirst = true;
    server->SetFaults(garbage);
    auto* m = BH_NetworkManager::Instance();
    std::vector<uint32_t> lua;
    m->BHDispatch().SendDataCallBack.Add(
        [&](int32_t, uint32_t seq, const OuterResponsePacket&) { lua.push_back(seq); });
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->IsConnected(); }));
    m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(30000, "", m->GetSequenceId(), false, false));
    ASSERT_TRUE(PumpUntil([&] { return lua.size() == 1; }));
    EXPECT_TRUE(m->IsConnected());
    EXPECT_TRUE(log_.Contains("[BH_NetworkManager] dropped a frame of 21 bytes"));
}

TEST_F(ThreadedManagerTest, TeamFeedPushReachesTheScriptsOnlyWhenAskedForWhileALevelRuns) {
    auto server = Server();
    auto* m = BH_NetworkManager::Instance();
    bool levelRunning = true;
    // The probe is static and refers to a local of this test, so it is cleared on the last line.
    BHDispatchMessage::SetLevelRunningProbe([&] { return levelRunning; });
    std::vector<int32_t> lua;
    std::vector<std::string> released;
    m->BHDispatch().SendDataCallBack.Add([&](int32_t command, uint32_t, const OuterResponsePacket&) { lua.push_back(command); });
    m->BHDispatch().SendExitDataCallBack.Add([&](const std::vector<OuterResponsePacket>& held, int32_t n) {
        for (const auto& p : held) {
            auto frame = ProtoData::DecodeOuterResponsePacket(p.serialized());  // the whole frame
            auto feed = frame ? Com::Orvane::Tessily::Protocol::TryParse<
                                    Com::Orvane::Tessily::Protocol::FetchMessageListResponse>(frame->serialized())
                              : std::nullopt;
            released.push_back(std::to_string(n) + ":" + (feed && feed->chatmessages_size() == 1
                                                               ? feed->chatmessages(0).content()
                                                               : std::string("?")));
        }
    });
    m->Connect(server->Url());
    ASSERT_TRUE(PumpUntil([&] { return m->IsConnected(); }));

    Com::Orvane::Tessily::Protocol::FetchMessageListResponse feed;
    feed.add_chatmessages()->set_content("hello");
    server->Push(ProtoData::EncodeOuterResponsePacket(2010, feed.SerializeAsString(), 0));
    // Pushed after the feed, so once 2008 has reached the scripts the feed has had its turn and
    // was held back, not merely late.
    server->Push(ProtoData::EncodeOuterResponsePacket(2008, "", 0));
    ASSERT_TRUE(PumpUntil([&] { return lua.size() == 1; }));
    Frames(3);
    EXPECT_EQ(lua, (std::vector<int32_t>{2008})) << "the feed push waits while the level runs";
    EXPECT_EQ(m->BHDispatch().HeldTeamCount(), 1u);
    EXPECT_TRUE(released.empty());

    // Releases what is held at once, with no frame and although the level still runs. It goes out
    // through the exit callback, so the count of ordinary deliveries stays at 1.
    m->BHDispatch().PushTeamMassage();
    EXPECT_EQ(released, (std::vector<std::string>{"1:hello"}));
    EXPECT_EQ(lua.size(), 1u);
    BHDispatchMessage::SetLevelRunningProbe(nullptr);
}

// A received frame reads as a full parse of it would: its envelope, with the
// whole frame as the payload unless the command is native only (then its
// last payload field), and the same frames refused.
TEST(PrepareReceivedTest, ReadsEveryFrameAsAFullParseWould) {
    engine::ScopedLogCapture log;
    auto envelope = [](int32_t command, const std::string& payload) {
        OuterResponsePacket p;
        p.set_command(command);
        p.set_serialized(payload);
        p.set_sequenceid(77);
        p.set_nodeid("node-0123456789-0123456789");
        p.set_statuscode(3);
        p.set_userid(123456789);
        p.set_conntag("tag");
        return p.SerializeAsString();
    };
    struct Case {
        std::string name;
        std::string frame;
    };
    std::vector<Case> cases = {{"no payload", envelope(10003, "")}, {"empty frame", ""}};
    // Each kind of frame small (parsed whole) and large (parsed around its payload).
    for (const std::string& payload : {std::string("payload"), std::string(5000, 'x')}) {
        const std::string size = payload.size() > 100 ? " large" : " small";
        const std::string lua = envelope(30001, payload);
        const std::string native = envelope(10001, payload);
        const std::string more = std::string(3000, 'm');
        // The appended bytes are protobuf wire data, a tag being field number times 8 plus wire
        // type: \x12 is field 2 with a length, \x10 field 2 as a varint. The length \xb8\x17 is 56
        // + 23 * 128 = 3000. \x80 announces a further tag byte that never comes, and \x0c ends a
        // group that was never begun.
        const std::vector<Case> kinds = {
            {"scripts", lua},
            {"native", native},
            // Field 2 once more (the last wins), as a varint (an unknown field), and unknown fields.
            {"payload twice", native + std::string("\x12\x03two", 5)},
            {"payload as varint", lua + std::string("\x10\x05", 2)},
            {"unknown field first", std::string("\x78\x01", 2) + native},
            {"long unknown field", native + std::string("\x7a\xb8\x17", 3) + more},  // field 15, 3000 bytes
            {"cut payload", lua.substr(0, lua.size() - payload.size() / 2 - 40)},
            {"cut tag", native + "\x80"},
            {"end group", native + "\x0c"},
            {"bad utf-8 node", lua + std::string("\x22\x01\xff", 3)},
        };
        for (const Case& k : kinds) cases.push_back({k.name + size, k.frame});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = Com::Orvane::Tessily::Protocol::TryParse<OuterResponsePacket>(c.frame);
        // Applies the manager's own rule to the full parse: command 10001 keeps its payload, while
        // 30001 gets the whole frame in its place.
        if (expected && !BHDispatchMessage::IsNativeCommand(expected->command())) expected->set_serialized(c.frame);
        const auto got = BH_NetworkManager::PrepareReceived(c.frame);
        // Both readers must accept or both refuse; a shortcut around the large payload may not let
        // a damaged frame pass.
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (!got) continue;
        // Comparing the serialized form covers the unknown fields too, which protobuf keeps and
        // writes out again.
        EXPECT_EQ(got->SerializeAsString(), expected->SerializeAsString());
        EXPECT_TRUE(Com::Orvane::Tessily::Protocol::ProtoUtil::Equal(*got, *expected));
    }
    // Indices follow the order of the lists: two single cases, then ten small kinds at 2 to 11 and
    // ten large at 12 to 21, which puts "payload twice" at 4 and 14. A kind added or moved shifts
    // them.
    EXPECT_EQ(BH_NetworkManager::PrepareReceived(cases[4].frame)->serialized(), "two");
    EXPECT_EQ(BH_NetworkManager::PrepareReceived(cases[14].frame)->serialized(), "two");
}

}  // namespace bh_network_manager_test
}  // namespace
}  // namespace QuorNetwork::testing
