/*
 * Gives minizip a set of file callbacks that work on a MemoryZip's byte vector and position in
 * place of a file.
 */
#include "engine/memory_zip.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
MemoryZip* Self(voidpf s) { return static_cast<MemoryZip*>(s); }
// The stream is the opaque pointer itself, so the other callbacks get the MemoryZip back through
// Self.
voidpf Open(voidpf opaque, const void*, int) { return opaque; }
uLong Read(voidpf, voidpf s, void* buf, uLong size) {
    MemoryZip* m = Self(s);
    const uint64_t n = m->pos >= m->data.size() ? 0 : std::min<uint64_t>(size, m->data.size() - m->pos);
    if (n > 0) std::memcpy(buf, m->data.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return static_cast<uLong>(n);
}
uLong Write(voidpf, voidpf s, const void* buf, uLong size) {
    MemoryZip* m = Self(s);
    // Grows only past the end: minizip seeks back to fill in entry headers, and those writes must
    // overwrite bytes in place.
    if (m->pos + size > m->data.size()) m->data.resize(static_cast<size_t>(m->pos + size));
    std::memcpy(m->data.data() + m->pos, buf, size);
    m->pos += size;
    return size;
}
ZPOS64_T Tell(voidpf, voidpf s) { return Self(s)->pos; }
long Seek(voidpf, voidpf s, ZPOS64_T offset, int origin) {
    MemoryZip* m = Self(s);
    const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : m->data.size();
    // May land past the end; Read then gives 0 bytes.
    m->pos = base + offset;
    return 0;
}
int Close(voidpf, voidpf) { return 0; }
int Error(voidpf, voidpf) { return 0; }
}  // namespace

void* OpenMemoryZip(MemoryZip& memory) {
    zlib_filefunc64_def io{};
    io.zopen64_file = Open;
    io.zread_file = Read;
    io.zwrite_file = Write;
    io.ztell64_file = Tell;
    io.zseek64_file = Seek;
    io.zclose_file = Close;
    io.zerror_file = Error;
    // Only the address is kept, so memory must stay in place until the zip is closed.
    io.opaque = &memory;
    return zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &io);
}

}  // namespace engine
