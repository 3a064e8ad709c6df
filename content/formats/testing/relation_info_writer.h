#pragma once
// Test support: a RelationInfo serialized as MS-NRBF the way the content
// tools write it, with the file class renamed on purpose when asked.

#include <cstdint>
#include <string>
#include <vector>

#include "content/formats/serialize_util.h"

namespace AssetBundleMgr::testing {

struct RelationRow {
    std::string keyedAssetName, relationFile, relationPath;
};

inline std::vector<uint8_t> RelationInfoBytes(const std::vector<RelationRow>& rows,
                                              const std::string& fileClass = "RelationFile") {
    NrbfListObject o{"RelationInfo", "RelationFiles", fileClass, {"keyedAssetName", "relationFile", "relationPath"}, {}};
    for (const auto& r : rows) o.rows.push_back({r.keyedAssetName, r.relationFile, r.relationPath});
    return EncodeNrbfListObject(o);
}

}  // namespace AssetBundleMgr::testing
