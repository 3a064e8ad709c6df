/*
 * Checks the terrain proxy and the surface builder on two stands: a sample home streamed through
 * the asset package, and four blocks held directly in memory. The streamed stand shows that writes
 * reach the block, the change marks and the journal, while cells outside the loaded blocks drop
 * them. The in-memory stand compares bulk reads with single reads, then replays a fixed run of
 * paint strokes and folds everything they leave behind into one hash. The journal is shared static
 * state, so tests that read it switch it on, clear it first and switch it off again.
 */
#include "home/terrain/terrain_runtime_data_proxy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <bit>
#include <random>

#include "content/requests/testing/requests_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/terrain/terrain_surface_builder.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "home/world_data/testing/sample_world_setting.h"

namespace home {
namespace {
namespace terrain_runtime_data_proxy_test {

namespace fs = std::filesystem;

// The sample home's world 1 streamed in around (24, 24): its 3 x 3 blocks
// of the lower left are active and ready.
class ProxyOverWorld : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // Without the variable the assets are looked for under the current directory, so the test
        // then has to run from the source root.
        const char* dir = std::getenv("TESSILY_SOURCE_DIR");
        const fs::path root = fs::path(dir != nullptr ? dir : ".") / "assets/home";
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            // Names are relative to the root and use forward slashes on every platform, so bundle
            // paths do not depend on the host.
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ASSERT_FALSE(files.empty());
        package.AddBundle("home", files);
        Open();
        world.SetStreamHalfSize(24, 40);
        world.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), float2{24, 24});
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        world.Update();
        for (int i = 0; i < 4; ++i) Frame();
        // The journal is switched on and cleared only after streaming has settled, so a test sees
        // its own lines and can count them from index 0.
        IsoWorldRecorder::SetEnabled(true);
        IsoWorldRecorder::Clear();
    }
    void TearDown() override {
        IsoWorldRecorder::SetEnabled(false);
        IsoWorldRecorder::Clear();
        world.Dispose();
        RequestsTest::TearDown();
    }
    WorldData world;
};

TEST_F(ProxyOverWorld, WritesMarkTheBlockAndJournalTheirLines) {
    TerrainRuntimeDataProxy proxy(world);
    const uint64_t id = proxy.LogicGridToBlockId({18, 2});
    // The block has to be active before the writes, because writes to a cell outside the loaded
    // blocks are dropped without a mark or a line.
    ASSERT_NE(world.GetActivatedBlockData(id), nullptr);
    proxy.SetRoadID({18, 2}, 0x3321);
    proxy.SetRoadUV({18, 2}, {1, 2});
    proxy.SetSurfaceType({18, 2}, 3);
    EXPECT_EQ(proxy.GetRoadID({18, 2}), 0x3321);
    EXPECT_EQ(proxy.GetRoadID({19, 3}, 0), 0x3321);  // the road cell of (19, 3)
    const auto& lines = IsoWorldRecorder::Lines();
    // Three writes give three lines in call order; the read calls further up add none.
    ASSERT_EQ(lines.size(), 3u);
    const std::string b = std::to_string(id);
    // The road id is journalled in decimal: 0x3321 is 13089. The search starts at the closing
    // bracket, so whatever precedes it in the line does not matter.
    EXPECT_NE(lines[0].find("] SetRoadID logicGrid:(18, 2) roadID:13089  _changeBlockId:" + b), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("] SetRoadUV logicGrid:(18, 2) _changeBlockId:" + b), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("] SetSurfaceType logicGrid:(18, 2) surfaceType:Grass _changeBlockId:" + b),
              std::string::npos)
        << lines[2];
    EXPECT_EQ(world.ChangeBlockIds().count(id), 1u);
}

TEST(ProxyBlockIds, EveryCellGetsTheWorldSettingsBlockId) {
    WorldSetting setting;
    setting.Init(home::world_testing::SampleWorld1Setting());
    // Working out block ids needs neither callback, so both are left empty; calling an empty
    // std::function would throw.
    TerrainRuntimeDataProxy proxy(setting, nullptr, nullptr);
    // The inner loop runs y, so neighbouring cells often repeat a block while the column as a
    // whole passes through many. That exercises both the proxy's small store of recent block ids
    // and the replacement of its entries, for negative cells too.
    for (int x = -40; x < 140; x += 3)
        for (int y = -40; y < 140; y += 7) {
            const int2 g{x, y};
            ASSERT_EQ(proxy.LogicGridToBlockId(g), setting.LogicBlockPosToBlockId(proxy.LogicGridToLogicBlockPos(g)))
                << x << "," << y;
        }
}

TEST_F(ProxyOverWorld, UnloadedCellsGiveDefaultsAndMarkNothing) {
    TerrainRuntimeDataProxy proxy(world);
    const int2 far{500, 500};
    // The default 7 names no surface type, so getting it back shows that the caller's value is
    // handed through unchanged and was not read from a block.
    EXPECT_EQ(proxy.GetSurfaceType(far.x, far.y, 7), 7);
    EXPECT_EQ(proxy.GetRoadID(far), 0);
    EXPECT_TRUE(proxy.GetRoadUV(far).empty());
    EXPECT_EQ(proxy.GetRoadMainType(far), 0);
    EXPECT_FALSE(proxy.GetBlockUVData(proxy.LogicGridToBlockId(far)));
    // Emptied just before the writes, so a mark found afterwards can only come from them.
    world.ClearChangeBlockIds();
    proxy.SetRoadID(far, 0x0121);
    proxy.SetSurfaceType(far, 1);
    proxy.SetRoadObjectTypeID(far, 3);
    EXPECT_TRUE(world.ChangeBlockIds().empty());
    EXPECT_TRUE(IsoWorldRecorder::Lines().empty());
}

// Four blocks of world 1 kept outside a streamed world: (0, 0) and (1, 0)
// with every array, (0, 1) with types and UV words but no colour words,
// (1, 1) a block without terrain data. Blocks past them are not loaded.
struct FourBlocks {
    // The member initialisers have already built the proxy when this body runs. The proxy refers
    // to the setting and its callbacks capture this object's address, so a FourBlocks must not be
    // copied or moved.
    FourBlocks() {
        setting.Init(home::world_testing::SampleWorld1Setting());
        for (int32_t b = 0; b < 4; ++b) {
            // b counts row by row: 0 is block (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1, 1).
            ids[b] = setting.LogicBlockPosToBlockId({b % 2, b / 2});
            // Block 3 gets its id but no surface data, so the lookup finds a block that has
            // nothing to read.
            if (b == 3) continue;
            std::optional<std::vector<uint8_t>> types;
            std::optional<std::vector<uint64_t>> color;
            TerrainSurfaceBuilder::InitSurfaceData(types);
            // The bytes run from 0 to 5. The 5 names no surface type and brings the unknown-byte
            // path into play: cell 4 of block 1 gives (28 + 1) % 6 = 5.
            for (size_t i = 0; i < types->size(); ++i) (*types)[i] = static_cast<uint8_t>((i * 7 + b) % 6);
            if (b != 2) TerrainSurfaceBuilder::InitSurfaceColor(color);
            blocks[b].SetupSurfaceData(9, 0, std::move(types),
                                       std::vector<uint64_t>(TerrainSurfaceBuilder::UVArrayLength,
                                                             TerrainSurfaceBuilder::UVArrayDefaultItem),
                                       std::move(color));
        }
    }
    TerrainBlock* Find(uint64_t id) {
        for (int32_t b = 0; b < 4; ++b)
            if (ids[b] == id) return &blocks[b];
        return nullptr;
    }
    WorldSetting setting;
    uint64_t ids[4] = {};
    TerrainBlock blocks[4];
    std::vector<uint64_t> marks;
    TerrainRuntimeDataProxy proxy{setting, [this](uint64_t id) { return Find(id); },
                                  [this](uint64_t id) { marks.push_back(id); }};
};

TEST(ProxySurfaceReads, SquaresReadEveryCellAsSingleReadsDo) {
    FourBlocks w;
    // The origins cover squares inside one block, squares across one or both block borders,
    // squares starting at negative cells and one at the last loaded corner. A side of 40 always
    // reaches past the 32 loaded cells.
    const int2 origins[] = {{0, 0}, {-3, -2}, {13, 14}, {14, 30}, {30, 13}, {-20, 5}, {31, 31}};
    for (const int2 o : origins)
        for (const int32_t n : {1, 3, 5, 17, 40}) {
            // The buffer starts as 0xEE, which is neither a stored type nor the default 200, so a
            // cell that the bulk read skips shows up as a mismatch.
            std::vector<uint8_t> square(static_cast<size_t>(n * n), 0xEE);
            w.proxy.GetSurfaceTypes(o, n, 200, square.data());
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x)
                    ASSERT_EQ(square[static_cast<size_t>(y * n + x)], w.proxy.GetSurfaceType(o.x + x, o.y + y, 200))
                        << "square at (" << o.x << ", " << o.y << ") of " << n << ", cell " << x << ", " << y;
        }
}

TEST(ProxyRoadReads, BoxesReadEveryCellAsSingleReadsDo) {
    FourBlocks w;
    // The ids land on cells from -4 to 35 in each axis, so some writes fall outside the loaded
    // blocks and must leave no trace in either kind of read.
    for (int32_t i = 0; i < 60; ++i) w.proxy.SetRoadID({(i * 13) % 40 - 4, (i * 7) % 40 - 4}, static_cast<uint16_t>(0x100 + i));
    // Boxes are low corner inclusive, high corner exclusive: {0, 0, 3, 2} covers 3 x 2 cells. The
    // last one has width 0 and must be accepted without writing.
    const int4 boxes[] = {{0, 0, 3, 2}, {14, 13, 18, 17}, {-3, -2, 2, 1}, {29, 30, 34, 33}, {5, 5, 5, 9}};
    for (const int4 b : boxes)
        for (const int32_t mainType : {static_cast<int32_t>(TerrainRoadMainType::Road), static_cast<int32_t>(TerrainRoadMainType::Floor)}) {
            const int32_t width = b.z - b.x;
            // At least one element is kept so that the empty box still passes a usable pointer.
            std::vector<uint16_t> ids(static_cast<size_t>(std::max(1, width * (b.w - b.y))), 0xEEEE);
            w.proxy.GetRoadIDs(b, mainType, ids.data());
            for (int32_t y = b.y; y < b.w; ++y)
                for (int32_t x = b.x; x < b.z; ++x)
                    ASSERT_EQ(ids[static_cast<size_t>((y - b.y) * width + (x - b.x))], w.proxy.GetRoadID({x, y}, mainType))
                        << "box at (" << b.x << ", " << b.y << "), cell " << x << ", " << y << ", type " << mainType;
        }
}

// Painting and UV updates over the four blocks, from a fixed sequence of
// cells, keep giving the words, versions, change marks and journal lines
// they gave when each update worked on copies of the blocks' arrays.
TEST(ProxySurfacePainting, WordsVersionsMarksAndJournalStayAsTheyWere) {
    IsoWorldRecorder::SetEnabled(true);
    IsoWorldRecorder::Clear();
    FourBlocks w;
    TerrainSurfaceBuilder builder;
    builder.Init(&w.proxy);
    // The standard fixes the output of mt19937 for a given seed, and the cells are cut from it by
    // plain arithmetic, so every platform paints the same sequence.
    std::mt19937 random(20261230);
    for (int i = 0; i < 600; ++i) {
        const uint32_t r = random();
        // Coordinates run from -2 to 33, past the loaded blocks on all sides. Dividing by 36 and
        // then by 1296 takes separate digits of r for x, y and type.
        const int2 g{static_cast<int32_t>(r % 36) - 2, static_cast<int32_t>(r / 36 % 36) - 2};
        const uint8_t type = static_cast<uint8_t>(r / 1296 % 7);  // 5 and 6 name no surface type
        builder.SetSurfaceType(g, type == 6 ? 255 : type);
        // Only every third stroke refreshes the UV ids, so these also get computed over types that
        // several strokes changed in between.
        if (i % 3 == 0) builder.SetSurfaceUVData(g, type, nullptr, nullptr);
    }
    uint64_t h = 14695981039346656037ull;
    // Folds a value in byte by byte, low byte first, by xor and then multiply. The result depends
    // on order, so a change in the order of commits alters it as much as a changed word.
    auto mix = [&h](uint64_t v) {
        for (int k = 0; k < 8; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 1099511628211ull;
    };
    for (int32_t b = 0; b < 4; ++b) {
        const PersistentTerrainExtendData* e = w.blocks[b].TerrainExtendData();
        // Whether the block has data is mixed in before it is skipped, so gaining or losing extend
        // data also changes the hash.
        mix(e != nullptr);
        mix(w.blocks[b].Version());
        if (e == nullptr) continue;
        const TerrainSurfaceData& s = e->SurfaceData();
        mix(static_cast<uint64_t>(s.SurfaceDataVersion()));
        if (s.GetData())
            for (uint8_t t : *s.GetData()) mix(t);
        if (s.GetUVData())
            for (uint64_t v : *s.GetUVData()) mix(v);
        if (s.GetColorData())
            for (uint64_t v : *s.GetColorData()) mix(v);
    }
    for (int32_t x = 0; x < 32; x += 3)
        for (int32_t y = 0; y < 32; y += 5)
            for (int32_t p = 0; p < 9; ++p) {
                const int2 g{x, y};
                // Even parts, the corners and the centre, are read normalised and the four edges
                // raw, so both results are covered. Floats go in by their exact bits, with no
                // tolerance.
                for (float v : builder.GetSurfaceColorWeight(w.proxy.LogicGridToBlockId(g), g,
                                                             static_cast<TerrainSurfaceGridPos>(p), p % 2 == 0))
                    mix(std::bit_cast<uint32_t>(v));
            }
    for (uint64_t id : w.marks) mix(id);
    // Only the text after the first bracket is hashed, which keeps the prefix of each line out of
    // the expected value.
    for (const std::string& line : IsoWorldRecorder::Lines())
        for (char c : line.substr(line.find("] ") + 2)) mix(static_cast<uint8_t>(c));
    // The counts are checked apart from the hash to show whether a failure is about the number of
    // commits or their content. EXPECT lets a failing test go on to the recorder cleanup.
    EXPECT_EQ(w.marks.size(), 946u);
    EXPECT_EQ(IsoWorldRecorder::Lines().size(), 946u);
    EXPECT_EQ(h, 5944059687097740408ull);
    IsoWorldRecorder::SetEnabled(false);
    IsoWorldRecorder::Clear();
}

}  // namespace terrain_runtime_data_proxy_test
}  // namespace
}  // namespace home
