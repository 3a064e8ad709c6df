#pragma once
// The file descriptors of the protocol schemas, built once by the runtime on
// first use. Message types are found by their position in core.proto.
#include <google/protobuf/descriptor.h>

namespace Com::Orvane::Tessily::Protocol {

struct CoreReflection {
    // core.proto: 17 top-level enums and 342 top-level messages.
    static const google::protobuf::FileDescriptor* Descriptor();
    // The top-level message at a position counted from 0, or null.
    static const google::protobuf::Descriptor* MessageAt(int position);

    static constexpr int kEnumCount = 17;
    static constexpr int kMessageCount = 342;
};

struct ErrorReflection {
    // error.proto: the one enum ErrorCode and no messages.
    static const google::protobuf::FileDescriptor* Descriptor();
};

}  // namespace Com::Orvane::Tessily::Protocol
