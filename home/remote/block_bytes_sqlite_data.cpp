/*
 * Describes the two cache tables to the storage layer by tying column names to row members, with
 * key as the primary key so that a table holds one row per key. Each descriptor is built on first
 * use, and later calls return the same object.
 */
#include "home/remote/block_bytes_sqlite_data.h"

namespace home {

// Never destroyed: pool work may still read rows while the process exits.
const storage::RowDescriptor& BlockBytesSQLiteData::Descriptor() {
    static const auto* d = new storage::RowDescriptor(
        "BlockBytesSQLiteData", {storage::Column("key", &BlockBytesSQLiteData::key, storage::kPrimaryKey),
                                 storage::Column("version", &BlockBytesSQLiteData::version),
                                 storage::Column("bytes", &BlockBytesSQLiteData::bytes)});
    return *d;
}

const storage::RowDescriptor& PlayerDataSQLiteData::Descriptor() {
    // Held by a plain pointer, so no destructor runs for it at exit.
    static const auto* d = new storage::RowDescriptor(
        "PlayerDataSQLiteData", {storage::Column("key", &PlayerDataSQLiteData::key, storage::kPrimaryKey),
                                 storage::Column("userId", &PlayerDataSQLiteData::userId)});
    return *d;
}

}  // namespace home
