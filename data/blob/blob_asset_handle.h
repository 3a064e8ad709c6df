#pragma once
// The owner of one versioned native data file: loads it through the archive
// layer, uses stored data of exactly its version, migrates data of the same
// major version (version / 100000) into a fresh layout, ignores other majors,
// grows the blob when required capacities rise, and produces the bytes to save.
// Stored content is untrusted: header, hash and every array and pointer of the
// root are checked first, and damaged content falls back like missing content.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/blob/blob_asset_reference.h"
#include "data/storage/archive_manager.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"

namespace NativeUtility {

template <class T>
class BlobAssetHandle {
    static_assert(VerifiableBlobRoot<T>, "root types of data files implement Verify(const BlobVerifier&)");

public:
    BlobAssetHandle(const BlobAssetHandle&) = delete;
    BlobAssetHandle& operator=(const BlobAssetHandle&) = delete;
    virtual ~BlobAssetHandle() { Release(); }

    bool IsValid() const { return _blobAssetReference.IsCreated(); }
    T& Value() const { return _blobAssetReference.Value(); }
    const BlobAssetReference<T>& Blob() const { return _blobAssetReference; }

    // Valid afterwards: stored data when usable, fresh default data otherwise.
    void Read() {
        if (IsValid()) return;
        std::string path = Path();
        if (Load(path)) return;
        ZBDebug::Log("FurnitureLogs Archive File not exist:  " + path);
        Replace(Construct());
    }

    bool Load(const std::string& path) {
        bool exists;
        if (isTransaction) {
            exists = storage::ArchiveManager::Instance().IsArchiveFileExit(path, false);
        } else {
            std::error_code ec;
            exists = std::filesystem::exists(path, ec);
        }
        if (!exists) return false;
        bool checkResult = true;
        FixedSizeBufBinaryReader reader(Path(), 0, [this, &checkResult](FixedSizeBufBinaryReader& candidate) {
            bool ok = CheckData(candidate);
            if (!ok) ZBDebug::LogError("存档数据验证失败： " + Path());
            checkResult = ok;
            return ok;
        });
        if (!checkResult) storage::ArchiveManager::Instance().CallReadFail();
        return CheckData(reader);
    }

    bool CheckData(FixedSizeBufBinaryReader& reader) {
        if (!reader.haveBytes()) return false;
        try {
            int32_t v = BinaryReaderExtensions::ReadInt(reader);
            if (v / 100000 != Version() / 100000) return false;
            if (v == Version()) {
                Replace(BlobAssetSerializeExtensions::ReadVerified<T>(reader));
                Reconstruct();
            } else {
                BlobAssetReference<T> source = BlobAssetSerializeExtensions::ReadVerified<T>(reader);
                try {
                    Replace(Construct());
                    CopyTo(source, _blobAssetReference);
                } catch (...) {
                    source.Dispose();
                    throw;
                }
                source.Dispose();
            }
            return true;
        } catch (const std::exception& e) {
            ZBDebug::LogException(std::string("BlobAssetHandle - CheckData: ") + e.what());
        } catch (...) {
            ZBDebug::LogException("BlobAssetHandle - CheckData: unknown error");
        }
        return false;
    }

    void Reconstruct() {
        if (!IsValid() || CheckAllocSize(_blobAssetReference)) return;
        BlobAssetReference<T> fresh = Construct();
        try {
            CopyTo(_blobAssetReference, fresh);
        } catch (...) {
            fresh.Dispose();
            throw;
        }
        Replace(fresh);
    }

    void Write() { Write(Path()); }
    // In either mode the file is written beside the old one and then moved
    // over it, so a failed save never destroys the only copy.
    void Write(const std::string& path) {
        if (!IsValid()) return;
        int32_t v = Version();
        if (v < 0) {
            RefuseSave();
            return;
        }
        _blobAssetReference.Write(path, v);
    }

    std::optional<std::vector<uint8_t>> GetBytes() {
        if (!IsValid()) return std::nullopt;
        int32_t v = Version();
        if (v < 0) {
            RefuseSave();
            return std::nullopt;
        }
        return _blobAssetReference.GetBytes(v);
    }

    virtual void Dispose() { Release(); }

    virtual int32_t Version() = 0;
    virtual std::string Path() = 0;
    virtual BlobAssetReference<T> Construct() = 0;
    virtual void CopyTo(BlobAssetReference<T>& source, BlobAssetReference<T>& target) = 0;
    virtual bool CheckAllocSize(BlobAssetReference<T>& blob) = 0;
    // The name in the refusal to save.
    virtual std::string HandleTypeName() const { return typeid(*this).name(); }

protected:
    explicit BlobAssetHandle(bool transaction) : isTransaction(transaction) {}

    BlobAssetReference<T> _blobAssetReference;
    bool isTransaction;

private:
    // Every replaced blob is released when it is replaced.
    void Replace(BlobAssetReference<T> fresh) {
        Release();
        _blobAssetReference = fresh;
    }
    void Release() {
        if (_blobAssetReference.IsCreated()) _blobAssetReference.Dispose();
    }
    void RefuseSave() {
        engine::LogConsole::Write(engine::LogType::Error, "The version of " + HandleTypeName() +
                                                              "is illegal. For the sake of data security, the data cannot be saved!!!!!");
    }
};

}  // namespace NativeUtility
