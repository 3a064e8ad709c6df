// Feeds arbitrary bytes to the decoders of the core messages; the first byte
// picks the message. An accepted message must write and parse back equal,
// hash alike, copy and merge, and print.
// Seeds reach: MessageAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"

namespace {
namespace P = Com::Orvane::Tessily::Protocol;

volatile size_t g_accepted;

// Reached only by a payload that parsed.
[[gnu::noinline]] void MessageAccepted(size_t bytes) { g_accepted = bytes; }

const google::protobuf::Message* const kTypes[] = {
    &P::KickNotify::default_instance(),
    &P::NotifyWrapRequest::default_instance(),
    &P::NotifyWrapResponse::default_instance(),
    &P::ActorLocateRequest::default_instance(),
    &P::ActorLocateResponse::default_instance(),
    &P::ActorStartLoadRequest::default_instance(),
    &P::ActorUpdateFriendInfoRequest::default_instance(),
    &P::TestRequest::default_instance(),
    &P::TestResponse::default_instance(),
    &P::InnerRequestPacket::default_instance(),
    &P::InternalKickRequest::default_instance(),
    &P::InternalUpdatePlayerCacheRequest::default_instance(),
    &P::TempFrontendData::default_instance(),
    &P::OuterRequestPacket2::default_instance(),
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto* type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::unique_ptr<google::protobuf::Message> m(type->New());
    if (!P::ProtoUtil::ParseInto(*m, bytes, P::ProtoUtil::DefaultLimits(), nullptr)) return 0;
    MessageAccepted(size);
    std::unique_ptr<google::protobuf::Message> back(type->New());
    if (!P::ProtoUtil::ParseInto(*back, m->SerializeAsString(), P::ParseLimits{.maxBytes = 4u << 20}, nullptr) ||
        !P::ProtoUtil::Equal(*m, *back) || P::ProtoUtil::Hash(*m) != P::ProtoUtil::Hash(*back)) {
        std::abort();
    }
    std::unique_ptr<google::protobuf::Message> merged(m->New());
    merged->CopyFrom(*m);
    merged->MergeFrom(*back);
    (void)P::ProtoUtil::ToString(*merged);
    return 0;
}
