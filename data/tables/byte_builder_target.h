#pragma once
// How the table reader reaches the process-wide text builder: its byte store
// and write cursor. The runtime's ByteBuilder serves unless another target is
// installed (tests).

#include <cstdint>

namespace config {

class IByteBuilderTarget {
public:
    virtual ~IByteBuilderTarget() = default;
    virtual uint8_t* Cache() = 0;
    virtual int32_t CacheLength() = 0;
    virtual void SetOffset(int32_t offset) = 0;
    virtual void Reset() = 0;
};

class SharedByteBuilder {
public:
    // Not owned; null goes back to the runtime builder. Main thread only, like the builder itself.
    static void Install(IByteBuilderTarget* target);
    static IByteBuilderTarget* Get();
};

}  // namespace config
