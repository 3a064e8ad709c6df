#pragma once
// The body of the login decoders' fuzz targets: arbitrary bytes through one
// decoder; an accepted answer must write back bytes that decode equal, and
// one with a user and switches is reported to `accepted`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/core/proto_util.h"

namespace QuorNetwork::testing {

template <class Decode, class Mark>
int FuzzLoginDecoder(const uint8_t* data, size_t size, Decode decode, Mark accepted) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto first = decode(bytes);
    if (!first) return 0;
    auto again = decode(first->SerializeAsString());
    if (!again || !Com::Orvane::Tessily::Protocol::ProtoUtil::Equal(*first, *again)) std::abort();
    if (first->userid() != 0 && first->functionswitch_size() > 0) accepted(size);
    return 0;
}

}  // namespace QuorNetwork::testing
