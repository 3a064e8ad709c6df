/*
 * Lets minizip read a zip archive through an engine stream by giving it a table of callbacks. The
 * constructor passes the StreamUnzip itself as the opaque pointer, Open hands it back as the open
 * file, and each later callback finds the stream through it. Exceptions from the stream stop
 * inside the callbacks and set failed_, which Error reports to minizip and streamFailed() to the
 * caller. Nothing clears the flag, so one failure marks the object for good.
 */
#include "engine/zip_stream.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <exception>
#include <span>

namespace engine {

struct ZipStreamCallbacks {
    static StreamUnzip* Self(voidpf s) { return static_cast<StreamUnzip*>(s); }
    static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong Read(voidpf, voidpf s, void* buf, uLong size) {
        uLong done = 0;
        try {
            std::span<uint8_t> out(static_cast<uint8_t*>(buf), size);
            // A stream may return fewer bytes than asked, while minizip takes a short count for a
            // failure or the end, so the loop reads on until the request is filled or nothing more
            // comes.
            while (done < size) {
                int32_t chunk = static_cast<int32_t>(std::min<uLong>(size - done, 1u << 30));
                int32_t n = Self(s)->stream_->Read(out, static_cast<int32_t>(done), chunk);
                if (n <= 0) break;
                done += static_cast<uLong>(n);
            }
        } catch (const std::exception&) {
            Self(s)->failed_ = true;
        }
        return done;
    }
    static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T Tell(voidpf, voidpf s) {
        try {
            return static_cast<ZPOS64_T>(Self(s)->stream_->Position());
        } catch (const std::exception&) {
            Self(s)->failed_ = true;
            return static_cast<ZPOS64_T>(-1);
        }
    }
    static long Seek(voidpf, voidpf s, ZPOS64_T offset, int origin) {
        SeekOrigin o = origin == ZLIB_FILEFUNC_SEEK_SET   ? SeekOrigin::Begin
                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? SeekOrigin::Current
                                                          : SeekOrigin::End;
        try {
            Self(s)->stream_->Seek(static_cast<int64_t>(offset), o);
            return 0;
        } catch (const std::exception&) {
            Self(s)->failed_ = true;
            return -1;
        }
    }
    // The stream belongs to the caller, so closing the archive leaves it alone.
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf s) { return Self(s)->failed_ ? 1 : 0; }
};

StreamUnzip::StreamUnzip(Stream* stream) : stream_(stream) {
    // zip_ stays null here, and the destructor then skips unzClose.
    if (!stream_) return;
    zlib_filefunc64_def io{};
    io.zopen64_file = ZipStreamCallbacks::Open;
    io.zread_file = ZipStreamCallbacks::Read;
    io.zwrite_file = ZipStreamCallbacks::Write;
    io.ztell64_file = ZipStreamCallbacks::Tell;
    io.zseek64_file = ZipStreamCallbacks::Seek;
    io.zclose_file = ZipStreamCallbacks::Close;
    io.zerror_file = ZipStreamCallbacks::Error;
    io.opaque = this;
    // Callbacks already run during this call, so stream_ must be set by now. The name goes to
    // Open, which ignores it.
    zip_ = unzOpen2_64("stream", &io);
}

StreamUnzip::~StreamUnzip() {
    if (zip_) unzClose(zip_);
}

}  // namespace engine
