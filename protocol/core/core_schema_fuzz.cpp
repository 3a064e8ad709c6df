// Feeds arbitrary bytes to every message type of core.proto, top-level and
// nested, picked by the first two bytes as an index into the schema's types
// in declaration order. An accepted message must write and parse back equal.
// Seeds reach: SchemaMessageAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include "protocol/core/core_reflection.h"
#include "protocol/core/proto_util.h"

namespace {
namespace P = Com::Orvane::Tessily::Protocol;
namespace pb = google::protobuf;

volatile size_t g_accepted;

// Reached only by a payload that parsed.
[[gnu::noinline]] void SchemaMessageAccepted(size_t bytes) { g_accepted = bytes; }

void Collect(const pb::Descriptor* d, std::vector<const pb::Message*>& out) {
    if (d->options().map_entry()) return;
    out.push_back(pb::MessageFactory::generated_factory()->GetPrototype(d));
    for (int i = 0; i < d->nested_type_count(); ++i) Collect(d->nested_type(i), out);
}

const std::vector<const pb::Message*>& Types() {
    static const std::vector<const pb::Message*> types = [] {
        std::vector<const pb::Message*> out;
        const pb::FileDescriptor* file = P::CoreReflection::Descriptor();
        for (int i = 0; i < file->message_type_count(); ++i) Collect(file->message_type(i), out);
        return out;
    }();
    return types;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    (void)Types();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto& types = Types();
    const pb::Message* type = types[(size_t{data[0]} << 8 | data[1]) % types.size()];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::unique_ptr<pb::Message> m(type->New());
    if (!P::ProtoUtil::ParseInto(*m, bytes, P::ProtoUtil::DefaultLimits(), nullptr)) return 0;
    SchemaMessageAccepted(size);
    std::unique_ptr<pb::Message> back(type->New());
    if (!P::ProtoUtil::ParseInto(*back, m->SerializeAsString(), P::ParseLimits{.maxBytes = 4u << 20}, nullptr) ||
        !P::ProtoUtil::Equal(*m, *back)) {
        std::abort();
    }
    return 0;
}
