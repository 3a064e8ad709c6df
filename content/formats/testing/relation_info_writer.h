#pragma once
// Test support: a RelationInfo serialized as MS-NRBF the way the content
// tools write it, with the file class renamed on purpose when asked.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AssetBundleMgr::testing {

struct RelationRow {
    std::string keyedAssetName, relationFile, relationPath;
};

inline std::vector<uint8_t> RelationInfoBytes(const std::vector<RelationRow>& rows,
                                              const std::string& fileClass = "RelationFile") {
    std::vector<uint8_t> h;
    auto U8 = [&](uint8_t v) { h.push_back(v); };
    auto I32 = [&](int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        h.insert(h.end(), b, b + 4);
    };
    auto Str = [&](const std::string& s) {
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            h.push_back(n ? b | 0x80 : b);
        } while (n);
        h.insert(h.end(), s.begin(), s.end());
    };
    const std::string list = "System.Collections.Generic.List`1[[" + fileClass +
                             ", Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
    U8(0), I32(1), I32(-1), I32(1), I32(0);
    U8(12), I32(2), Str("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    U8(5), I32(1), Str("RelationInfo"), I32(1), Str("RelationFiles");
    U8(3), Str(list), I32(2);
    U8(9), I32(3);
    U8(4), I32(3), Str(list), I32(3), Str("_items"), Str("_size"), Str("_version");
    U8(4), U8(0), U8(0), Str(fileClass + "[]"), I32(2), U8(8), U8(8);
    U8(9), I32(4), I32(static_cast<int32_t>(rows.size())), I32(1);
    U8(7), I32(4), U8(0), I32(1), I32(static_cast<int32_t>(rows.size())), U8(4), Str(fileClass), I32(2);
    const int32_t id = 100;
    for (size_t i = 0; i < rows.size(); ++i) U8(9), I32(id + 4 * static_cast<int32_t>(i));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t objectId = id + 4 * static_cast<int32_t>(i);
        if (i == 0) {
            U8(5), I32(objectId), Str(fileClass), I32(3);
            Str("keyedAssetName"), Str("relationFile"), Str("relationPath");
            U8(1), U8(1), U8(1), I32(2);
        } else {
            U8(1), I32(objectId), I32(id);
        }
        U8(6), I32(objectId + 1), Str(rows[i].keyedAssetName);
        U8(6), I32(objectId + 2), Str(rows[i].relationFile);
        U8(6), I32(objectId + 3), Str(rows[i].relationPath);
    }
    U8(11);
    return h;
}

}  // namespace AssetBundleMgr::testing
