/*
 * Writes the tables of a two-area world into a scratch folder, loads them through LoadBatch and
 * builds the scene data on the loaded table. Build reads withGrid and areaTwoNodes as it writes,
 * so a test must set them before Build runs.
 */
#pragma once
// Test support: a small world 2 over real tables: area 1 with two nodes
// (style 1, states 0 and 1 listed), area 2 with one node (style 1).
// With withGrid, the render grid streams area 1: node 0's style on cell
// (0, 0), node 1's on cell (10, 10), step 2. areaTwoNodes gives area 2 more
// nodes, only node 0's style listed.

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld::testing {

// Style fids carry type 1 and state 0; StateFid below carries type 2 and always style 1.
inline int64_t StyleFid(int32_t area, int32_t fn, int32_t style) {
    return IsometricSceneUtility::CreateFid(2, area, 1, fn, style, 0);
}
inline int64_t StateFid(int32_t area, int32_t fn, int32_t state) {
    return IsometricSceneUtility::CreateFid(2, area, 2, fn, 1, state);
}

struct SmallWorld2Tables {
    void Build() {
        PutTable(folder, "AreaConfigTable", "Area/World2.bin",
                 std::string(R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01")") +
                     (withGrid ? R"(, "FurnitureRG": "RG/W02A01"})" : "}") +
                     R"(, {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A02"})");
        if (withGrid) {
            std::string infos, coords;
            const int32_t cells[2] = {0, 10};
            // For n = 1 the cell is 10, the MinMax values are 10 * 2 = 20 to agree with the grid
            // step, and GridCoords holds 1, the position of this node's entry in Coords.
            for (int32_t n = 0; n < 2; ++n) {
                const std::string c = std::to_string(cells[n]), w = std::to_string(cells[n] * 2);
                infos += std::string(n ? "," : "") + R"({"Fid":)" + std::to_string(StyleFid(1, n, 1)) + R"(,"MinMax":{"X":)" + w +
                         R"(,"Y":)" + w + R"(,"Z":)" + w + R"(,"W":)" + w + R"(},"GridCoords":[)" + std::to_string(n) + "]}";
                coords += std::string(n ? "," : "") + R"({"X":)" + c + R"(,"Y":)" + c + "}";
            }
            PutJson(folder, "AreaRenderGrid", "RG/W02A01.bin",
                    R"({"GridStep":2.0,"GridInfos":[)" + infos + R"(],"Coords":[)" + coords + "]}");
        }
        std::vector<int64_t> a1, a2;
        // Gives six fids, node 0's three before node 1's. PutArea numbers them by position, so
        // StateFid(1, 1, 1) gets FidIndex 5.
        for (int32_t n = 0; n < 2; ++n)
            for (int64_t f : {StyleFid(1, n, 1), StateFid(1, n, 0), StateFid(1, n, 1)}) a1.push_back(f);
        a2.push_back(StyleFid(2, 0, 1));
        PutArea(folder, "FIDConfig/W02A01", 2, 1, 2, a1);
        PutArea(folder, "FIDConfig/W02A02", 2, 2, areaTwoNodes, a2);
        table = std::make_unique<IsometricSceneTable>(2, 0, false, nullptr, folder.manager, "Area/World2");
        // The table must be loaded before the scene data is built on it.
        ASSERT_TRUE(LoadBatch({table.get()}));
        data = std::make_unique<IsometricSceneData>(*table, nullptr, nullptr);
    }
    bool withGrid = false;
    int32_t areaTwoNodes = 1;
    // Declaration order matters: data is destroyed before the table it was built on, and the table
    // before the folder.
    tables::testing::TableFolder folder;
    std::unique_ptr<IsometricSceneTable> table;
    std::unique_ptr<IsometricSceneData> data;
};

class SmallWorld2 : public ::testing::Test, public SmallWorld2Tables {
protected:
    void SetUp() override { Build(); }
};

}  // namespace storyworld::testing
