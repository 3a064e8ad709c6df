#pragma once
// A zip archive that minizip reads through an engine stream, so whatever the
// stream does to the bytes (unscrambling, for one) applies to every read.

#include "engine/stream.h"

namespace engine {

class StreamUnzip {
public:
    // Opens the archive; handle() is null when the stream holds none. The
    // stream must outlive this object.
    explicit StreamUnzip(Stream* stream);
    ~StreamUnzip();
    StreamUnzip(const StreamUnzip&) = delete;
    StreamUnzip& operator=(const StreamUnzip&) = delete;

    void* handle() const { return zip_; }  // unzFile
    // A read or seek of the stream failed.
    bool streamFailed() const { return failed_; }

private:
    friend struct ZipStreamCallbacks;
    Stream* stream_;
    bool failed_ = false;
    void* zip_ = nullptr;
};

}  // namespace engine
