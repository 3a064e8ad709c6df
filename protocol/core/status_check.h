#pragma once
// How native code tests the status codes of answers (CommonStatusCode). Codes
// are plain int32: any number arrives, named or not.
#include <cstdint>

namespace Com::Orvane::Tessily::Protocol {

struct StatusCheck {
    // Every native handler but the login's: only Success passes.
    static constexpr bool Passes(int32_t statusCode) { return statusCode == 0; }
    // The login answers, on the envelope and on the payload alike: Success
    // and ClientNeedUpdate pass, that is no bit but the one of 4 is set.
    static constexpr bool LoginPasses(int32_t statusCode) {
        return (static_cast<uint32_t>(statusCode) & ~uint32_t{4}) == 0;
    }
};

}  // namespace Com::Orvane::Tessily::Protocol
