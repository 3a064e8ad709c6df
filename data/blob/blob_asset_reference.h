#pragma once
// The owning reference to a blob whose root record is a T at data offset 0.
// Copies share the blob; exactly one holder disposes it. Also the reading and
// writing of a blob behind an int32 data version (the versioned data file).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/blob/blob_asset_header.h"
#include "data/blob/blob_asset_serialize_extensions.h"
#include "data/blob/blob_builder.h"
#include "data/blob/blob_verifier.h"
#include "data/storage/archive_manager.h"
#include "runtime/logging/zb_debug.h"

namespace NativeUtility {

template <class T>
struct BlobAssetReference {
    BlobAssetReferenceData Data;

    bool IsCreated() const { return Data.m_Ptr != nullptr; }
    void* GetUnsafePtr() const { return Data.m_Ptr; }
    // No check: callers keep the reference valid.
    T& Value() const { return *reinterpret_cast<T*>(Data.m_Ptr); }
    void Dispose() { Data.Dispose(); }

    static BlobAssetReference Null() { return BlobAssetReference{}; }
    bool operator==(const BlobAssetReference& o) const { return Data.m_Ptr == o.Data.m_Ptr; }
    bool operator!=(const BlobAssetReference& o) const { return !(*this == o); }
    bool Equals(const BlobAssetReference& o) const { return *this == o; }
    bool Equals(const BlobAssetReference* o) const { return o != nullptr && *this == *o; }
    int32_t GetHashCode() const {
        uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Data.m_Ptr));
        return static_cast<int32_t>(static_cast<uint32_t>(a) ^ static_cast<uint32_t>(a >> 32));
    }

    // A new persistent blob holding a copy of the bytes.
    static BlobAssetReference Create(const void* ptr, int32_t length) {
        return BlobAssetReference{CreateBlobData(ptr, length, engine::Allocator::Persistent)};
    }
    static BlobAssetReference Create(std::span<const uint8_t> bytes) {
        return Create(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    static BlobAssetReference Create(const T& value) { return Create(static_cast<const void*>(&value), static_cast<int32_t>(sizeof(T))); }
    // Wraps the given data without copying.
    static BlobAssetReference Create(BlobAssetReferenceData data) { return BlobAssetReference{data}; }

    // Reads the versioned file at path through the archive content provider.
    // False with a null reference when there is no content, the version
    // differs, or the content is damaged (which is logged).
    static bool TryRead(const std::string& path, int32_t version, BlobAssetReference& result)
        requires VerifiableBlobRoot<T>
    {
        result = Null();
        FixedSizeBufBinaryReader reader(path, 0, nullptr);
        return TryReadFrom(reader, path, version, result);
    }
    static bool TryRead(std::span<const uint8_t> data, int32_t version, BlobAssetReference& result)
        requires VerifiableBlobRoot<T>
    {
        result = Null();
        if (data.empty()) return false;
        MemoryBinaryReader reader(data.data(), static_cast<int64_t>(data.size()));
        return TryReadFrom(reader, "<bytes>", version, result);
    }

    void Write(const std::string& path, int32_t version) const {
        BlobAssetSerializeExtensions::WriteVersionedFile(path, version, Data);
    }
    // Creates the blob with the job-temporary label, writes it and disposes it.
    static void Write(BlobBuilder& builder, const std::string& path, int32_t version) {
        BlobAssetReferenceData data = builder.CreateBlobAssetReferenceData(engine::Allocator::TempJob);
        try {
            BlobAssetSerializeExtensions::WriteVersionedFile(path, version, data);
        } catch (...) {
            data.Dispose();
            throw;
        }
        data.Dispose();
    }
    // The complete file content: exactly 36 + Length bytes.
    std::vector<uint8_t> GetBytes(int32_t version) const { return BlobAssetSerializeExtensions::VersionedFileBytes(version, Data); }

private:
    static bool TryReadFrom(IBinaryReader& reader, const std::string& what, int32_t version, BlobAssetReference& result) {
        if (auto* fixed = dynamic_cast<FixedSizeBufBinaryReader*>(&reader); fixed != nullptr && !fixed->haveBytes()) return false;
        try {
            if (BinaryReaderExtensions::ReadInt(reader) != version) return false;
            result = BlobAssetSerializeExtensions::ReadVerified<T>(reader);
            return true;
        } catch (const std::exception& e) {
            ZBDebug::LogError("BlobAssetReference TryRead: damaged data " + what + ": " + e.what());
            result = Null();
            return false;
        }
    }
};

template <class T>
BlobAssetReference<T> BlobBuilder::CreateBlobAssetReference(engine::Allocator label) const {
    return BlobAssetReference<T>{CreateBlobAssetReferenceData(label)};
}

template <class T>
void BlobAssetSerializeExtensions::Write(IBinaryWriter& writer, const BlobAssetReference<T>& blob) {
    WriteData(writer, blob.Data);
}

template <class T>
BlobAssetReference<T> BlobAssetSerializeExtensions::Read(IBinaryReader& reader) {
    return BlobAssetReference<T>{ReadData(reader)};
}

template <class T>
BlobAssetReference<T> BlobAssetSerializeExtensions::ReadVerified(IBinaryReader& reader) {
    static_assert(VerifiableBlobRoot<T>, "a root read from outside needs Verify(const BlobVerifier&)");
    BlobAssetReferenceData data = ReadDataChecked(reader);
    BlobVerifier v(data.m_Ptr, data.Header()->Length);
    if (!v.Root<T>() || !reinterpret_cast<const T*>(data.m_Ptr)->Verify(v)) {
        data.Dispose();
        throw BlobDataError("serialized blob with arrays or pointers outside its data");
    }
    return BlobAssetReference<T>{data};
}

}  // namespace NativeUtility
