#pragma once
// Every FlatBuffers buffer read from outside (tables, home files, level
// files, archives, content files) is verified here before a root is taken:
// the generated verifier (bounds, alignment, nesting and table limits), then
// the root's place. The verifier checks only that the root offset leads to a
// table that fits, so a root offset damaged to lead to another table inside
// the buffer verifies too. A builder finishes a buffer with its root table,
// so the root lies at its front: after the root offset (and the file
// identifier) come at most the builder's alignment padding (zeros), the
// root's vtable when no earlier table shares it, and the root table.

#include <cstddef>
#include <cstdint>
#include <span>

#include <flatbuffers/flatbuffers.h>

namespace config {

class FlatBufferVerifier {
public:
    // The limits every reader verifies under: nesting, and a table count large
    // enough for tables of millions of rows.
    static flatbuffers::Verifier::Options Options();

    // Whether the root of a buffer the generated verifier accepted lies where
    // a builder puts it (identifier: the file identifier the buffer carries,
    // null for none).
    static bool RootAtFront(const uint8_t* data, size_t size, const char* identifier = nullptr);

    // Whether the bytes are a whole buffer with root type Root.
    template <class Root>
    static bool Verify(const uint8_t* data, size_t size, const char* identifier = nullptr,
                       const flatbuffers::Verifier::Options& options = Options()) {
        if (data == nullptr) return false;
        flatbuffers::Verifier verifier(data, size, options);
        return verifier.VerifyBuffer<Root>(identifier) && RootAtFront(data, size, identifier);
    }
    template <class Root>
    static bool Verify(std::span<const uint8_t> bytes, const char* identifier = nullptr,
                       const flatbuffers::Verifier::Options& options = Options()) {
        return Verify<Root>(bytes.data(), bytes.size(), identifier, options);
    }

    // The root of verified bytes; null when they do not verify.
    template <class Root>
    static const Root* VerifiedRoot(std::span<const uint8_t> bytes, const char* identifier = nullptr,
                                    const flatbuffers::Verifier::Options& options = Options()) {
        return Verify<Root>(bytes, identifier, options) ? flatbuffers::GetRoot<Root>(bytes.data()) : nullptr;
    }
};

}  // namespace config
