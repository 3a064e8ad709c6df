#pragma once
// The serialized form of a blob: the 32-byte header {0, Length, 1, Hash, 0}
// followed by Length bytes of blob data; and the versioned data file: an int32
// data version followed by a serialized blob.

#include <cstdint>
#include <string>
#include <vector>

#include "data/blob/binary_reader.h"
#include "data/blob/binary_writer.h"
#include "data/blob/blob_asset_header.h"
#include "data/blob/blob_verifier.h"

namespace NativeUtility {

template <class T>
struct BlobAssetReference;

struct BlobAssetSerializeExtensions {
    // The header carries the hash of the data as it is now, so a reader can
    // tell a damaged file from a changed one.
    static void WriteData(IBinaryWriter& writer, const BlobAssetReferenceData& blob);
    // Reads one serialized blob into a persistent block. A negative length, or
    // one beyond the bytes the reader still has, is a BlobDataError raised
    // before any allocation; a short read frees the block and lets the
    // reader's error through. The stored hash is kept, not checked.
    static BlobAssetReferenceData ReadData(IBinaryReader& reader);
    // As ReadData, then the stored hash must match the data (BlobDataError).
    static BlobAssetReferenceData ReadDataChecked(IBinaryReader& reader);

    template <class T>
    static void Write(IBinaryWriter& writer, const BlobAssetReference<T>& blob);
    template <class T>
    static BlobAssetReference<T> Read(IBinaryReader& reader);
    // Header, hash and every array and pointer of the root checked before use.
    template <class T>
    static BlobAssetReference<T> ReadVerified(IBinaryReader& reader);

    // Versioned files. Writing goes to path + ".bak" first, flushed, and then
    // replaces path in one move, so the only copy is never overwritten in
    // place; a failure throws BinaryIOError and leaves no ".bak" behind.
    static void WriteVersionedFile(const std::string& path, int32_t version, const BlobAssetReferenceData& blob);
    // Exactly 36 + Length bytes.
    static std::vector<uint8_t> VersionedFileBytes(int32_t version, const BlobAssetReferenceData& blob);
};

}  // namespace NativeUtility
