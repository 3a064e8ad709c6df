#pragma once
// Test support: configuration tables written from JSON by the schema compiler's
// parser (as the tool chain writes them) and stored as a table folder's assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld::testing {

// rows: the JSON rows of the root's row vector (named vectorName).
inline void PutTable(tables::testing::TableFolder& folder, const std::string& root, const std::string& tableName, const std::string& rows,
                     const std::string& vectorName = "Data") {
    std::vector<uint8_t> bytes;
    std::string error;
    const tables::TableRoot* r = tables::TableRegistry::Find(root);
    ASSERT_NE(r, nullptr) << root;
    ASSERT_TRUE(tables::TableCheck::FromJson(*r, "{ \"" + vectorName + "\": [" + rows + "] }", bytes, error)) << error;
    folder.Put(tableName, bytes);
}

}  // namespace storyworld::testing
