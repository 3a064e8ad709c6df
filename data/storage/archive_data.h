#pragma once
// Rows of the save database "archiveData.ga": one LegacyData row per archive
// file (its bytes), one TableModifyData row per archive (its change counter
// and whether the server still has to receive it) and at most one
// IdentifierData row (key 1) for the installation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/storage/db_data_handle.h"
#include "data/storage/sqlite_row.h"

namespace ArchiveSQL {

// Selects a table in the manager's row operations (not the archiveType column).
enum class ArchiveEnum : int32_t { Legacy = 0, Identifier = 1, TableModify = 2 };
// The enum's name, or the number's decimal text when it has none.
std::string ArchiveEnumName(int32_t value);

struct ArchiveDataBase {
    virtual ~ArchiveDataBase() = default;
};
using ArchiveRow = std::shared_ptr<ArchiveDataBase>;

struct LegacyData final : ArchiveDataBase, storage::IDBBaseData<uint32_t> {
    uint32_t archiveType = 0;
    storage::Blob archiveData;
    static const storage::RowDescriptor& Descriptor();
};

struct IdentifierData final : ArchiveDataBase, storage::IDBBaseData<uint32_t> {
    uint32_t Id = 0;
    int64_t GUID = 0;
    uint32_t DeviceFinger = 0;
    uint32_t DeviceIdHash = 0;
    std::string DeviceID;
    bool HaveData = false;
    uint32_t RuntimeEnvId = 0;
    static const storage::RowDescriptor& Descriptor();
};

struct TableModifyData final : ArchiveDataBase, storage::IDBBaseData<uint32_t> {
    uint32_t archiveType = 0;
    int64_t modifyCumulative = 0;
    int64_t modifyTime = 0;
    bool needSync = false;
    static const storage::RowDescriptor& Descriptor();
};

// Static helpers offered to the scripts.
class ArchiveUtility {
public:
    // A new random number: the first 8 bytes of a random UUID, little-endian.
    static int64_t GetGUID();
    // A stable 32-bit fingerprint of the device; 0 when it has no identity.
    static uint32_t GetDeviceFingerprint();
    // 32 upper-case hexadecimal digits; the base string is a build setting.
    static std::string GetDBPassword();
    // Local time in 100-nanosecond ticks since 0001-01-01, as decimal text.
    static std::string GetServerTime();
    // Scrambles the first min(length, size) bytes in place, keyed by the size.
    static std::vector<uint8_t>& XOREncryption(std::vector<uint8_t>& bytes, int32_t length);
};

// Milliseconds of local wall-clock time since 0001-01-01 00:00.
int64_t LocalMillisecondsSinceYearOne();

}  // namespace ArchiveSQL
