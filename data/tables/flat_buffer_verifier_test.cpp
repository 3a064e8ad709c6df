// Buffers as a builder makes them pass (padding, file identifiers, shared
// vtables); a root offset moved to any other table the generated verifier
// accepts is refused.

#include "data/tables/flat_buffer_verifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/storage/archive_generated.h"

namespace config {
namespace {
namespace flat_buffer_verifier_test {

namespace fb = PlayerArchiveData;

// An archive of objects of several layouts, some sharing a vtable, one empty
// (it reads as an empty archive), with 8-byte values so the builder pads.
std::vector<uint8_t> Archive(const char* identifier, int objects) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<fb::ArchiveObject>> list;
    for (int i = 0; i < objects; ++i) {
        const std::vector<int64_t> longs(static_cast<size_t>(i % 3), i);
        const std::vector<int32_t> ints(static_cast<size_t>(i % 2 + 1), i);
        list.push_back(i % 4 == 3 ? fb::CreateArchiveObject(b)
                                  : fb::CreateArchiveObject(b, 0, 0, b.CreateVector(ints),
                                                            longs.empty() ? 0 : b.CreateVector(longs)));
    }
    const auto root = fb::CreateArchiveTable(b, b.CreateVector(list));
    b.Finish(root, identifier);
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

TEST(FlatBufferVerifier, BuiltBuffersPassAndARootMovedToAnotherTableIsRefused) {
    size_t movedAndVerified = 0;
    for (const char* identifier : {static_cast<const char*>(nullptr), "ARCH"}) {
        for (int objects : {0, 1, 5, 12}) {
            SCOPED_TRACE(std::to_string(objects) + (identifier ? " objects, with an identifier" : " objects"));
            const std::vector<uint8_t> whole = Archive(identifier, objects);
            ASSERT_TRUE(FlatBufferVerifier::Verify<fb::ArchiveTable>(whole, identifier));
            const uint32_t root = flatbuffers::ReadScalar<uint32_t>(whole.data());
            for (uint32_t at = 4; at + 4 <= whole.size(); at += 4) {
                if (at == root) continue;
                std::vector<uint8_t> moved = whole;
                flatbuffers::WriteScalar<uint32_t>(moved.data(), at);
                flatbuffers::Verifier plain(moved.data(), moved.size());
                if (!plain.VerifyBuffer<fb::ArchiveTable>(identifier)) continue;
                ++movedAndVerified;
                EXPECT_FALSE(FlatBufferVerifier::Verify<fb::ArchiveTable>(moved, identifier)) << "root moved to " << at;
            }
        }
    }
    // The damage the root check is for: the generated verifier alone takes it.
    EXPECT_GT(movedAndVerified, 0u);
    EXPECT_FALSE(FlatBufferVerifier::Verify<fb::ArchiveTable>(std::vector<uint8_t>{}));
    EXPECT_FALSE(FlatBufferVerifier::Verify<fb::ArchiveTable>(std::vector<uint8_t>(3, 0)));
}

}  // namespace flat_buffer_verifier_test
}  // namespace
}  // namespace config
