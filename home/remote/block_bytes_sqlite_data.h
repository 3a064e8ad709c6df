#pragma once
// Rows of the block cache database: one per sub-block (its persistent block
// bytes with their version), and the owner row keyed "base" that binds the
// file to one user.

#include <cstdint>
#include <string>

#include "data/storage/db_data_handle.h"
#include "data/storage/sqlite_row.h"

namespace home {

struct BlockBytesSQLiteData : storage::IDBBaseData<std::string> {
    std::string key;  // the persistent block id in decimal
    uint32_t version = 0;
    storage::Blob bytes;
    static const storage::RowDescriptor& Descriptor();
};

struct PlayerDataSQLiteData : storage::IDBBaseData<std::string> {
    static constexpr const char* kBaseKey = "base";
    std::string key;
    int64_t userId = 0;
    static const storage::RowDescriptor& Descriptor();
};

}  // namespace home
