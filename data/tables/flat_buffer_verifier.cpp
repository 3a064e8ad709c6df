#include "data/tables/flat_buffer_verifier.h"

namespace config {

flatbuffers::Verifier::Options FlatBufferVerifier::Options() {
    flatbuffers::Verifier::Options opts;
    opts.max_depth = 64;
    opts.max_tables = 50000000;  // large tables hold millions of rows
    return opts;
}

bool FlatBufferVerifier::RootAtFront(const uint8_t* data, size_t size, const char* identifier) {
    using flatbuffers::ReadScalar;
    const size_t header = sizeof(flatbuffers::uoffset_t) + (identifier != nullptr ? flatbuffers::kFileIdentifierLength : 0);
    if (data == nullptr || size < header) return false;
    // In bounds once verified; checked again so that the call is safe alone.
    const size_t root = ReadScalar<flatbuffers::uoffset_t>(data);
    if (root < header || root > size - sizeof(flatbuffers::soffset_t)) return false;
    const auto toVtable = ReadScalar<flatbuffers::soffset_t>(data + root);
    const int64_t vtable = static_cast<int64_t>(root) - toVtable;
    // A builder's vtable lies apart from its table and holds at least its own
    // size and the table's, the table at least its vtable offset: zeros read
    // as a table of their own (a vtable of size 0 at the table) are none.
    constexpr size_t kLeast = 2 * sizeof(flatbuffers::voffset_t);
    if (toVtable == 0 || vtable < 0 || static_cast<uint64_t>(vtable) > size - kLeast) return false;
    const size_t vtableSize = ReadScalar<flatbuffers::voffset_t>(data + vtable);
    const size_t tableSize = ReadScalar<flatbuffers::voffset_t>(data + vtable + sizeof(flatbuffers::voffset_t));
    if (vtableSize < kLeast || tableSize < sizeof(flatbuffers::soffset_t) || tableSize > size - root) return false;
    // The root's own vtable was written just before it (a writer that aligns
    // its tables may leave a few zeros between); a shared one lies further on.
    size_t front = root;
    if (static_cast<size_t>(vtable) < root && static_cast<size_t>(vtable) + vtableSize <= root &&
        root - (static_cast<size_t>(vtable) + vtableSize) < sizeof(flatbuffers::soffset_t)) {
        front = static_cast<size_t>(vtable);
        for (size_t i = front + vtableSize; i < root; ++i)
            if (data[i] != 0) front = root;
    }
    if (front < header || front - header >= FLATBUFFERS_MAX_ALIGNMENT) return false;
    for (size_t i = header; i < front; ++i)
        if (data[i] != 0) return false;
    return true;
}

}  // namespace config
