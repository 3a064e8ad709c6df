/*
 * Checks the road mesh of one block from road map to draw record: vertex counts, cell positions,
 * atlas half, layer, and when the material choice is settled. A stub proxy supplies simple grid
 * arithmetic, so an expected corner is just origin + block grid + cell. The first test gives the
 * template nine four-vertex quads and reads the mesh by vertex index. The second keeps the plain
 * pieces and rebuilds twice, because the state of the material choice carries over from one call
 * to the next.
 */
#include "home/render/terrain_road_renderer.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/render/terrain_road_uv_table.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {
namespace {
namespace terrain_road_renderer_test {

// Cells one to one on the screen, shifted by an origin.
class ShiftedProxy final : public ITerrainDataProxy {
public:
    float2 origin{100, 50};
    int32_t BlockSize() const override { return 16; }
    // Shift and mask split a cell into block and local parts that add up again: x = 37 is block 2,
    // local 5, and 2 * 16 + 5 = 37. BlockSize, the shift by 4 and the mask 15 express the same 16
    // and must change together.
    int2 LogicGridToLogicBlockPos(int2 g) const override { return {g.x >> 4, g.y >> 4}; }
    int2 LogicBlockPosToLogicGrid(int2 b) const override { return {b.x * 16, b.y * 16}; }
    int2 LogicGridToBlockLogicGrid(int2 g) const override { return LogicBlockPosToLogicGrid(LogicGridToLogicBlockPos(g)); }
    // Block (1, 2), which holds cell (16, 32), gets id 102; ids stay distinct while block y is
    // within 0..99.
    uint64_t LogicGridToBlockId(int2 g) const override { return static_cast<uint64_t>((g.x >> 4) * 100 + (g.y >> 4)); }
    int2 LogicGridToBlockLocationGrid(int2 g) const override { return {g.x & 15, g.y & 15}; }
    // Row-major within the block: (2, 3) packs to 3 * 16 + 2 = 50 and (5, 0) to 5, which decides
    // their order in the road map.
    int32_t PackBlockLocationGrid(int2 l) const override { return l.y * 16 + l.x; }
    void UnpackBlockLocationGrid(int32_t i, int2& l) const override { l = {i % 16, i / 16}; }
    int2 LogicGridToLogicPos(int2 g) const override { return g; }
    int2 LogicPosToLogicGrid(float2 p) const override { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
    float2 LogicPosToWorldPos(float2 p) const override { return {p.x + origin.x, p.y + origin.y}; }
    float2 LogicGridToWorldPos(int2 g) const override { return LogicPosToWorldPos({float(g.x), float(g.y)}); }
    float2 WorldPosToLogicPos(float2 p) const override { return {p.x - origin.x, p.y - origin.y}; }
    float2 WorldPosToLogicGrid(float2 p) const override { return WorldPosToLogicPos(p); }
    float2 ScreenPosToLogicPos(float3 s) const override { return WorldPosToLogicPos({s.x, s.y}); }
    float3 LogicPosToScreenPos(float2 p) const override {
        const float2 w = LogicPosToWorldPos(p);
        return {w.x, w.y, 0};
    }
    uint8_t GetSurfaceType(int32_t, int32_t, uint8_t d) const override { return d; }
    void SetSurfaceType(int2, uint8_t) override {}
    std::optional<std::vector<uint64_t>> GetBlockUVData(uint64_t) const override { return std::nullopt; }
    void UpdateBlockUVData(uint64_t, std::vector<uint64_t>) override {}
    std::optional<std::vector<uint64_t>> GetSurfaceColorData(uint64_t) const override { return std::nullopt; }
    void SetSurfaceColorData(uint64_t, std::vector<uint64_t>) override {}
    const std::vector<uint64_t>* PeekBlockUVData(uint64_t) const override { return nullptr; }
    const std::vector<uint64_t>* PeekSurfaceColorData(uint64_t) const override { return nullptr; }
    std::vector<uint64_t>* EditBlockUVData(uint64_t) override { return nullptr; }
    void CommitBlockUVData(uint64_t) override {}
    std::vector<uint64_t>* EditSurfaceColorData(uint64_t) override { return nullptr; }
    void CommitSurfaceColorData(uint64_t) override {}
    uint16_t GetRoadID(int2) const override { return 0; }
    uint16_t GetRoadID(int2, int32_t) const override { return 0; }
    void SetRoadID(int2, uint16_t) override {}
    void SetRoadID(int2, uint16_t, int32_t) override {}
    // Zero stands for no object type, which leaves SelectTexture with the first road's id.
    int16_t GetRoadObjectTypeID(int2) const override { return 0; }
    void SetRoadObjectTypeID(int2, int16_t) override {}
    std::vector<uint64_t> GetRoadUV(int2) const override { return {}; }
    void SetRoadUV(int2, std::vector<uint64_t>) override {}
    int32_t GetRoadMainType(int2) const override { return -1; }
    int32_t GetRoadSubType(int2) const override { return 0; }
};

// Four vertices per piece make 9 * 4 = 36 per cell, the stride behind the vertex indices in the
// tests. Vertex 0 is the corner with UV (0, 0), so it shows a unit's corner position and a
// rectangle's lo.
std::shared_ptr<engine::Mesh> Quad() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

class RoadRendering : public engine::testing::EngineTest {};

TEST_F(RoadRendering, OneUnitPerRoadCellOnItsCellsWithTheAtlasHalfOfTheOffset) {
    ShiftedProxy proxy;
    auto* road = engine::GameObject::Create("Road")->AddComponent<TerrainRoadRenderer>();
    for (auto* m : {&road->_meshInfo->leftBottom, &road->_meshInfo->bottom, &road->_meshInfo->rightBottom,
                    &road->_meshInfo->left, &road->_meshInfo->center, &road->_meshInfo->right,
                    &road->_meshInfo->leftTop, &road->_meshInfo->top, &road->_meshInfo->rightTop})
        *m = Quad();
    road->_meshInfo->material = std::make_shared<engine::Material>("road");
    road->Init(3);
    road->InitDataProxy(&proxy);
    road->InitLogicGrid({16, 32}, -0.02f, nullptr);
    std::vector<uint64_t> words(2, 0);
    // Names atlas row 1 for the centre ninth, drawn with the centre part; an offset of 1 turns
    // that into row 33, whose piece starts at y = 4 / 8 = 0.5.
    TerrainRoadBuilder::SetRoadUV(words, TerrainRoadPalacePos::Center, 1, 1, static_cast<int32_t>(TerrainRoadPalacePos::Center));
    TerrainRoadData::RoadMap roads{{proxy.PackBlockLocationGrid({2, 3}), TerrainRoadBuilder::PackRoadID(0, 0, 1)},
                                   {proxy.PackBlockLocationGrid({5, 0}), TerrainRoadBuilder::PackRoadID(0, 0, 1)}};
    TerrainRoadData::RoadUVMap uvs{{proxy.PackBlockLocationGrid({2, 3}), std::make_shared<const std::vector<uint64_t>>(words)}};
    // Set before Rebuild, which writes the rectangles into the mesh's UVs.
    road->_uvIndexOffset = 1;
    ASSERT_TRUE(road->Rebuild(roads, uvs));
    const engine::Mesh& m = *road->Mesh();
    ASSERT_EQ(m.vertexCount(), 72);  // the cell without words still has its unit
    // Map order: cell index 5 (5, 0) first, then 50 (2, 3); each on its own cell, the origin once.
    const engine::Vector3 firstCorner = road->Pos() + m.vertices[0];
    EXPECT_FLOAT_EQ(firstCorner.x, 100 + 16 + 5);
    EXPECT_FLOAT_EQ(firstCorner.y, 50 + 32 + 0);
    const engine::Vector3 second = road->Pos() + m.vertices[36];
    EXPECT_FLOAT_EQ(second.x, 100 + 16 + 2);
    EXPECT_FLOAT_EQ(second.y, 50 + 32 + 3);
    // The centre ninth of the cell with words comes from the upper half of the atlas.
    EXPECT_GE(m.uv[36 + 16].y, 0.5f);
    // Index 4 is the centre, matching m.uv[16] below: piece 4 of the first unit, cell (5, 0),
    // starts at vertex 4 * 4.
    const RoadPieceUV clear = TerrainRoadUVTable::predefinedTransparent9PalaceUV()[4];
    EXPECT_EQ(m.uv[16], clear.lo);  // no words: transparent
    // Draw records are shared state, so they are emptied first; a size of 1 then proves that both
    // cells go out in a single draw.
    engine::Graphics::ClearRecords();
    road->UpdateRender();
    ASSERT_EQ(engine::Graphics::meshDraws().size(), 1u);
    EXPECT_EQ(engine::Graphics::meshDraws()[0].layer, 3);
}

TEST_F(RoadRendering, AFirstRoadIdOfZeroWithoutAnObjectTypeLeavesTheMaterialToTheNextRebuild) {
    ShiftedProxy proxy;
    auto* road = engine::GameObject::Create("Road")->AddComponent<TerrainRoadRenderer>();  // plain pieces
    road->InitDataProxy(&proxy);
    road->InitLogicGrid({0, 0}, -0.02f, nullptr);
    const std::string before = road->_meshInfo->material->name;
    // A road id of 0 names no type and the proxy offers none either, so the choice stays open.
    EXPECT_FALSE(road->SelectTexture({{0, 0}}));
    road->Rebuild({{0, 0}}, {});
    EXPECT_FALSE(road->SelectedTexture());
    EXPECT_EQ(road->_meshInfo->material->name, before);
    // Without a configuration item or a texture the choice is made once, keeping the material.
    ASSERT_TRUE(road->Rebuild({{proxy.PackBlockLocationGrid({1, 1}), TerrainRoadBuilder::PackRoadID(17, 0, 1)}}, {}));
    // Settled although the name is unchanged: the flag records that the choice was made, not that
    // a new material was loaded.
    EXPECT_TRUE(road->SelectedTexture());
    EXPECT_EQ(road->_meshInfo->material->name, before);
    // 36 vertices are one cell's worth: the mesh holds only the roads of the last Rebuild.
    EXPECT_EQ(road->Mesh()->vertexCount(), 36);
}

}  // namespace terrain_road_renderer_test
}  // namespace
}  // namespace home
