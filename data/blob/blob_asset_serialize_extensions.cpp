/*
 * Turns blobs into bytes and back. On the way out, VersionedFileBytes puts the int32 version in
 * front of what WriteData emits, and WriteVersionedFile passes the whole buffer to the atomic
 * writer in one call. On the way in, ReadData builds a new in-memory header around the bytes, and
 * ReadDataChecked adds the hash test. The caller owns the block that is returned.
 */
#include "data/blob/blob_asset_serialize_extensions.h"

#include <string_view>

#include "engine/atomic_file_writer.h"

namespace NativeUtility {

void BlobAssetSerializeExtensions::WriteData(IBinaryWriter& writer, const BlobAssetReferenceData& blob) {
    const BlobAssetHeader* h = blob.Header();
    // Hashed afresh, because the data may have been changed in place since its header was filled.
    BlobAssetHeader out = BlobAssetHeader::CreateForSerialize(h->Length, ComputeBlobHash(blob.m_Ptr, h->Length));
    writer.WriteBytes(&out, sizeof(out));
    writer.WriteBytes(blob.m_Ptr, h->Length);
}

BlobAssetReferenceData BlobAssetSerializeExtensions::ReadData(IBinaryReader& reader) {
    BlobAssetHeader stored{};
    reader.ReadBytes(&stored, sizeof(stored));
    if (stored.Length < 0) throw BlobDataError("serialized blob with a negative length");
    // A negative count skips the bound below; too few bytes then surface as an error from the read
    // itself.
    int64_t remaining = reader.RemainingBytes();
    if (remaining >= 0 && stored.Length > remaining) throw BlobDataError("serialized blob longer than its bytes");
    auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(static_cast<int64_t>(stored.Length) + 32, 16, engine::Allocator::Persistent));
    try {
        reader.ReadBytes(block + 32, stored.Length);
    } catch (...) {
        engine::NativeMemory::Free(block, engine::Allocator::Persistent);
        throw;
    }
    auto* h = reinterpret_cast<BlobAssetHeader*>(block);
    *h = BlobAssetHeader{};
    h->ValidationPtr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block + 32));
    h->Length = stored.Length;
    // The label in the stored header is ignored: Dispose must free with the label this block was
    // allocated with.
    h->Allocator = static_cast<int32_t>(engine::Allocator::Persistent);
    h->Hash = stored.Hash;
    return BlobAssetReferenceData{block + 32};
}

BlobAssetReferenceData BlobAssetSerializeExtensions::ReadDataChecked(IBinaryReader& reader) {
    BlobAssetReferenceData data = ReadData(reader);
    if (data.Header()->Hash != ComputeBlobHash(data.m_Ptr, data.Header()->Length)) {
        // The reference has no destructor, so the block must be freed before throwing.
        data.Dispose();
        throw BlobDataError("serialized blob does not match its hash");
    }
    return data;
}

void BlobAssetSerializeExtensions::WriteVersionedFile(const std::string& path, int32_t version, const BlobAssetReferenceData& blob) {
    const std::vector<uint8_t> bytes = VersionedFileBytes(version, blob);
    engine::AtomicWriteOptions options;
    options.tempPath = path + ".bak";
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error, options)) {
        throw BinaryIOError("cannot save " + path + ": " + error);
    }
}

std::vector<uint8_t> BlobAssetSerializeExtensions::VersionedFileBytes(int32_t version, const BlobAssetReferenceData& blob) {
    // 4 version bytes, 32 header bytes and the data: a 10-byte blob takes 46.
    FixedSizeBufBinaryWriter writer(36 + blob.Header()->Length);
    BinaryWriterExtensions::Write(writer, version);
    WriteData(writer, blob);
    return std::move(writer.GetBuffer());
}

}  // namespace NativeUtility
