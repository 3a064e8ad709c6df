/*
 * Implements IWebSocket without any network: connects, closes and aborts are counted, binary sends
 * are kept in order, and the Raise methods set what the peer would have caused. A state change is
 * stored first and then raised as an event on the caller's thread. Events pass through one gate,
 * Notice, which ResetCallBack shuts for good. SentCommands turns the kept frames back into command
 * numbers.
 */
#pragma once
// Test support: a WebSocket the test drives by hand; its notices are raised
// on the calling thread, as the socket thread would.
#include <atomic>
#include <memory>
#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/i_web_socket.h"
#include "protocol/core/proto_data.h"

namespace QuorNetwork::testing {

using namespace AOT::Network::BHWebSocket;

class FakeSocket final : public IWebSocket {
public:
    explicit FakeSocket(std::string url) : url_(std::move(url)) {}
    std::string TAG() const override { return "BH_NetworkManager"; }
    bool IsConnected() const override { return state == WebSocketState::Open; }
    std::string IPAddress() const override { return url_; }
    void ConnectAsync() override { ++connects; }
    void CloseAsync() override {
        ++closes;
        WebSocketState s = state;
        // Goes only as far as Closing; Closed comes when the test calls RaiseClose, RaiseError or
        // Abort. A socket already Closed stays so.
        if (s == WebSocketState::Open || s == WebSocketState::Connecting) state = WebSocketState::Closing;
    }
    void SendAsync(std::vector<uint8_t> d) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.push_back(std::move(d));
    }
    std::vector<std::vector<uint8_t>> Sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    void ClearSent() {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.clear();
    }
    // Text sends are dropped, so Sent() holds binary frames only.
    void SendAsync(const std::string&) override {}
    // As the transport's: no notice after it, and one being raised on another thread is waited for
    // (one this thread is inside cannot end first, so it is not waited for).
    void ResetCallBack() override {
        // The flag is set before raising_ is read, while Notice counts itself before it reads the
        // flag. So either the notice sees the flag and stays quiet, or this loop sees the notice
        // and waits.
        detached_ = true;
        // Called from inside one OnClose handler, raising_ is 1 and mine is 1, so there is no
        // wait; a second thread's notice makes it 2 and this waits for that one.
        const int mine = static_cast<int>(std::count(RaisingHere().begin(), RaisingHere().end(), this));
        while (raising_.load() > mine) std::this_thread::yield();
    }
    std::string Address() const override { return url_; }
    WebSocketState ReadyState() const override { return state; }
    void Abort() override {
        ++aborts;
        RaiseClose(1006);
    }

    void RaiseOpen() {
        state = WebSocketState::Open;
        Notice([&] { OnOpen.Raise(this, OpenEventArgs{}); });
    }
    void RaiseClose(uint16_t code = 1000) {
        state = WebSocketState::Closed;
        Notice([&] { OnClose.Raise(this, CloseEventArgs(code, "closed")); });
    }
    void RaiseError() {
        state = WebSocketState::Closed;
        Notice([&] { OnError.Raise(this, ErrorEventArgs("broken")); });
    }
    void RaiseFrame(int32_t command, uint32_t seq, const std::string& payload, int32_t status = 0) {
        auto p = QuorNetwork::Sockets::ProtoData::EncodeOuterResponsePacket(command, payload, seq);
        p.set_statuscode(status);
        std::string b = p.SerializeAsString();
        Notice([&] {
            OnMessage.Raise(this, MessageEventArgs(Opcode::Binary, std::vector<uint8_t>(b.begin(), b.end())));
        });
    }

    std::atomic<WebSocketState> state{WebSocketState::Connecting};
    std::atomic<int> connects{0}, closes{0}, aborts{0};

private:
    template <class Raise>
    void Notice(Raise&& raise) {
        ++raising_;
        RaisingHere().push_back(this);
        if (!detached_) raise();
        RaisingHere().pop_back();
        --raising_;
    }
    // One list per thread, shared by all fakes and holding an entry per nested notice, hence the
    // count by pointer.
    static std::vector<const FakeSocket*>& RaisingHere() {
        thread_local std::vector<const FakeSocket*> here;
        return here;
    }

    std::atomic<bool> detached_{false};
    std::atomic<int> raising_{0};
    std::string url_;
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> sent_;
};


// The commands of the frames a fake socket sent, in order.
inline std::vector<int32_t> SentCommands(const FakeSocket& s) {
    std::vector<int32_t> out;
    for (const auto& f : s.Sent()) {
        auto p = QuorNetwork::Sockets::ProtoData::DecodeOuterRequestPacket(
            std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
        // An undecodable frame gives -1, so positions still match Sent().
        out.push_back(p ? p->command() : -1);
    }
    return out;
}

}  // namespace QuorNetwork::testing
