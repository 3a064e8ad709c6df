#include "data/storage/archive_data.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "engine/system_info.h"
#include "runtime/core/xor_encryption.h"
#include "runtime/logging/date_time.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/guid.h"
#include "runtime/platform/md5.h"

#ifndef TESSILY_DB_PASSWORD_BASE
#error "TESSILY_DB_PASSWORD_BASE is a build setting (data/CMakeLists.txt)"
#endif

namespace ArchiveSQL {

using storage::Column;
using storage::kPrimaryKey;

std::string ArchiveEnumName(int32_t value) {
    switch (value) {
        case 0: return "Legacy";
        case 1: return "Identifier";
        case 2: return "TableModify";
        default: return std::to_string(value);
    }
}

const storage::RowDescriptor& LegacyData::Descriptor() {
    // Never destroyed: pool work may still write rows while the process exits.
    static const auto* d = new storage::RowDescriptor(
        "LegacyData", {Column("archiveType", &LegacyData::archiveType, kPrimaryKey),
                       Column("archiveData", &LegacyData::archiveData)});
    return *d;
}

const storage::RowDescriptor& IdentifierData::Descriptor() {
    static const auto* d = new storage::RowDescriptor(
        "IdentifierData", {Column("Id", &IdentifierData::Id, kPrimaryKey),
                          Column("GUID", &IdentifierData::GUID),
                          Column("DeviceFinger", &IdentifierData::DeviceFinger),
                          Column("DeviceIdHash", &IdentifierData::DeviceIdHash),
                          Column("DeviceID", &IdentifierData::DeviceID),
                          Column("HaveData", &IdentifierData::HaveData),
                          Column("RuntimeEnvId", &IdentifierData::RuntimeEnvId)});
    return *d;
}

const storage::RowDescriptor& TableModifyData::Descriptor() {
    static const auto* d = new storage::RowDescriptor(
        "TableModifyData", {Column("archiveType", &TableModifyData::archiveType, kPrimaryKey),
                           Column("modifyCumulative", &TableModifyData::modifyCumulative),
                           Column("modifyTime", &TableModifyData::modifyTime),
                           Column("needSync", &TableModifyData::needSync)});
    return *d;
}

int64_t ArchiveUtility::GetGUID() {
    const auto bytes = Core::NewGuidBytes();
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    const auto guid = static_cast<int64_t>(v);
    Debug::Log("DataBase GUID = " + std::to_string(guid));
    return guid;
}

uint32_t ArchiveUtility::GetDeviceFingerprint() {
    const std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    if (id.empty()) return 0;
    return XXH32(id.data(), id.size(), 0);
}

std::string ArchiveUtility::GetDBPassword() { return Core::MD5::FromString(TESSILY_DB_PASSWORD_BASE); }

int64_t LocalMillisecondsSinceYearOne() {
    constexpr int64_t kUnixEpochFromYearOneMs = 62135596800000;
    return Global::DateTime::Now().FaceMs() + kUnixEpochFromYearOneMs;
}

std::string ArchiveUtility::GetServerTime() { return std::to_string(LocalMillisecondsSinceYearOne() * 10000); }

std::vector<uint8_t>& ArchiveUtility::XOREncryption(std::vector<uint8_t>& bytes, int32_t length) {
    const int64_t n = std::min<int64_t>(length, static_cast<int64_t>(bytes.size()));
    if (n > 0)
        Core::XOREncryption::Shift(bytes, 0, static_cast<int32_t>(n), static_cast<int64_t>(bytes.size()));
    return bytes;
}

}  // namespace ArchiveSQL
