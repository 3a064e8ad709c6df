#pragma once
// The platform's ping of a numeric address. Headless: the round trip comes
// from an installed responder (tests); without one a ping never finishes.
#include <functional>
#include <string>

namespace engine {

class Ping {
public:
    // Round-trip time in milliseconds for an address, or -1 for no answer.
    using Responder = std::function<int(const std::string& address)>;
    static void SetResponder(Responder responder);

    explicit Ping(std::string address);
    const std::string& ip() const { return address_; }
    bool isDone() const { return time_ >= 0; }
    int time() const { return time_; }  // -1 while not done

private:
    std::string address_;
    int time_ = -1;
};

}  // namespace engine
