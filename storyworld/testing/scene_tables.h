#pragma once
// Test support: a story world's tables written from JSON into a scratch
// folder: the area configuration and, per area, its fid set and pairs, each
// listed fid taking the next row.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storyworld/scene/isometric_scene_utility.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld::testing {

inline void PutJson(tables::testing::TableFolder& folder, const std::string& root, const std::string& tableName,
                    const std::string& json) {
    std::vector<uint8_t> bytes;
    std::string error;
    const tables::TableRoot* r = tables::TableRegistry::Find(root);
    ASSERT_NE(r, nullptr) << root;
    ASSERT_TRUE(tables::TableCheck::FromJson(*r, json, bytes, error)) << error;
    folder.Put(tableName, bytes);
}

// name + "_c.bin" and name + "_p.bin": an area of fnCount nodes listing fids.
inline void PutArea(tables::testing::TableFolder& folder, const std::string& name, int32_t world, int32_t area,
                    int32_t fnCount, const std::vector<int64_t>& fids) {
    std::string set, bytes, clicks, cameras, pairs;
    for (size_t i = 0; i < fids.size(); ++i) {
        const FidStruct s = IsometricSceneUtility::ParseFidToStruct(fids[i]);
        const std::string sep = i ? "," : "";
        const std::string f = std::to_string(fids[i]);
        set += sep + "{\"WorldId\":" + std::to_string(s.WorldId) + ",\"AreaId\":" + std::to_string(s.AreaId) +
               ",\"FNodeId\":" + std::to_string(s.FNodeId) + ",\"FValueId\":" + std::to_string(s.FValueId) +
               ",\"Type\":" + std::to_string(s.Type) + "}";
        bytes += sep + "{\"PathBase\":\"W" + f + "\"}";
        clicks += sep + "{\"Fid\":" + f + ",\"ClickType\":1}";
        cameras += sep + "{\"Fid\":" + f + ",\"CameraPos\":[1,2,3]}";
        pairs += sep + "{\"Fid\":" + f + ",\"FidIndex\":" + std::to_string(i) + "}";
    }
    const int64_t base = IsometricSceneUtility::CreateFid(world, area, 0, 0, 0, 0);
    PutJson(folder, "RunTimeFIDSet", name + "_c.bin",
            "{\"FidBase\":" + std::to_string(base) + ",\"FnCount\":" + std::to_string(fnCount) + ",\"FidSet\":[" + set +
                "],\"FidBytes\":[" + bytes + "],\"FidClickTypes\":[" + clicks + "],\"FidCameraPoses\":[" + cameras + "]}");
    PutJson(folder, "RuntimeFidPair", name + "_p.bin", "{\"FIdPairs\":[" + pairs + "]}");
}

}  // namespace storyworld::testing
