/*
 * Reaches each schema file through the descriptor of a type declared in it, so no lookup by file
 * name is needed.
 */
#include "protocol/core/core_reflection.h"

#include "protocol/core/core.pb.h"
#include "protocol/core/error.pb.h"

namespace Com::Orvane::Tessily::Protocol {

const google::protobuf::FileDescriptor* CoreReflection::Descriptor() { return OuterRequestPacket::descriptor()->file(); }

const google::protobuf::Descriptor* CoreReflection::MessageAt(int position) {
    const google::protobuf::FileDescriptor* file = Descriptor();
    // Checked first because message_type expects an index within range.
    if (position < 0 || position >= file->message_type_count()) return nullptr;
    return file->message_type(position);
}

const google::protobuf::FileDescriptor* ErrorReflection::Descriptor() { return ErrorCode_descriptor()->file(); }

}  // namespace Com::Orvane::Tessily::Protocol
