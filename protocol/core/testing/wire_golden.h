#pragma once
// Golden-bytes tables for the protocol messages: each row gives the bytes as
// received, the message they stand for and the bytes that message writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include "protocol/core/proto_util.h"

namespace Com::Orvane::Tessily::Protocol::testing {

namespace pb = google::protobuf;

inline std::string Bytes(std::initializer_list<int> b) {
    std::string out;
    for (int v : b) out.push_back(static_cast<char>(v));
    return out;
}

inline std::string Repeat(int byte, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(byte)); }

inline std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

using Maker = std::function<std::unique_ptr<pb::Message>()>;

template <class T>
Maker Make(std::function<void(T&)> fill = {}) {
    return [fill] {
        auto m = std::make_unique<T>();
        if (fill) fill(*m);
        return std::unique_ptr<pb::Message>(std::move(m));
    };
}

inline pb::UnknownFieldSet* Unknown(pb::Message& m) { return m.GetReflection()->MutableUnknownFields(&m); }

// A row whose received bytes are already what the message writes leaves
// `written` empty.
struct GoldenCase {
    const char* name;
    Maker expected;
    std::string wire;
    std::optional<std::string> written;
};

// Each row's message writes its bytes, and its received bytes parse to an
// equal message that writes the same.
inline void ExpectGolden(const std::vector<GoldenCase>& cases) {
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<pb::Message> expected = c.expected();
        const std::string written = c.written.value_or(c.wire);
        EXPECT_EQ(Hex(ProtoUtil::WireBytes(*expected)), Hex(written));
        std::unique_ptr<pb::Message> parsed(expected->New());
        std::string error;
        ASSERT_TRUE(ProtoUtil::ParseInto(*parsed, c.wire, ParseLimits{}, &error)) << error;
        EXPECT_TRUE(ProtoUtil::Equal(*parsed, *expected)) << parsed->DebugString();
        EXPECT_EQ(Hex(ProtoUtil::WireBytes(*parsed)), Hex(written));
    }
}

}  // namespace Com::Orvane::Tessily::Protocol::testing
