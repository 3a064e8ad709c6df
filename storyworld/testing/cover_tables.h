#pragma once
// Cover tables built in memory for tests, the fuzz target and the benchmark:
// an area's cover records and its fid-to-covers rows as table bytes, and a
// world of in-memory areas that opens them through the table loader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/blob/home_data_blob_generated.h"
#include "engine/vector.h"
#include "storyworld/scene/i_cover_scene_table.h"
#include "storyworld/scene/isometric_area_table.h"
#include "tables/cover_config_table_generated.h"
#include "tables/table_test_support.h"

namespace storyworld::testing {

struct CoverSpec {
    int32_t id = 0;
    float cx = 0, cy = 0, w = 0, h = 0;  // the bounding rectangle
    std::vector<std::vector<engine::Vector2>> polys;
    int32_t order = 0;
    int32_t layer = 0;
};

// A cover whose one polygon is its bounding rectangle.
inline CoverSpec BoxCover(int32_t id, float cx, float cy, float w, float h, int32_t order, int32_t layer) {
    CoverSpec c{id, cx, cy, w, h, {}, order, layer};
    c.polys.push_back({{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}, {cx - w / 2, cy + h / 2}});
    return c;
}

inline std::vector<uint8_t> CoverListBytes(const std::vector<CoverSpec>& covers) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<HomeDataBlob::HomeDataCoverBlob>> list;
    for (const CoverSpec& c : covers) {
        std::vector<flatbuffers::Offset<HomeDataBlob::PolyBlob>> polys;
        for (const auto& poly : c.polys) {
            std::vector<HomeDataBlob::Float2> uv;
            for (engine::Vector2 p : poly) uv.emplace_back(p.x, p.y);
            polys.push_back(HomeDataBlob::CreatePolyBlobDirect(fbb, &uv));
        }
        auto array = HomeDataBlob::CreatePolyArrayBlobDirect(fbb, &polys);
        const HomeDataBlob::Float3 pos(c.cx, c.cy, 0);
        const HomeDataBlob::Float2 size(c.w, c.h);
        list.push_back(HomeDataBlob::CreateHomeDataCoverBlob(fbb, c.id, &pos, array, &size, c.order, c.layer));
    }
    fbb.Finish(HomeDataBlob::CreateHomeDataCoverListBlobDirect(fbb, &list));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

struct FidCovers {
    int64_t fid = 0;
    std::vector<int64_t> covers;
};

inline std::vector<uint8_t> FidToCoverBytes(const std::vector<FidCovers>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<CoverConfig::FIDToCoversBlob>> list;
    for (const FidCovers& r : rows) list.push_back(CoverConfig::CreateFIDToCoversBlobDirect(fbb, r.fid, &r.covers));
    fbb.Finish(CoverConfig::CreateFIDToCoversListBlobDirect(fbb, &list));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// Areas by index, each an in-memory area whose cover tables are opened from
// bytes served by a memory loader (each load under a name of its own).
class CoverScene final : public ICoverSceneTable {
public:
    CoverScene() { manager.SetAssetLoader(loader_); }
    int32_t Length() const override { return static_cast<int32_t>(areas_.size()); }
    const IsometricAreaTable* Item(int32_t areaId) const override {
        if (areaId < 0 || areaId >= Length() || !areas_[static_cast<size_t>(areaId)]) return nullptr;
        return &*areas_[static_cast<size_t>(areaId)];
    }
    // Grows the world to hold the index; a new area has no tables.
    IsometricAreaTable& SetArea(int32_t areaId) {
        if (areaId >= Length()) areas_.resize(static_cast<size_t>(areaId) + 1);
        auto& slot = areas_[static_cast<size_t>(areaId)];
        if (!slot) slot.emplace(areaId).LoadRows(0, 0);
        return *slot;
    }
    // False (the area keeps no such table) for bytes the loader refuses.
    bool LoadCoverBytes(int32_t areaId, std::vector<uint8_t> bytes) {
        return SetArea(areaId).LoadCover(manager, Serve(std::move(bytes)));
    }
    bool LoadFidToCoverBytes(int32_t areaId, std::vector<uint8_t> bytes) {
        return SetArea(areaId).LoadFidToCover(manager, Serve(std::move(bytes)));
    }

private:
    std::string Serve(std::vector<uint8_t> bytes) {
        std::string name = "CoverScene/" + std::to_string(++served_) + ".bin";
        loader_->Put(config::FlatbufferObjManager::transKey(name), std::move(bytes));
        return name;
    }
    std::shared_ptr<tables::testing::KeyedTableLoader> loader_ = std::make_shared<tables::testing::KeyedTableLoader>();
    int served_ = 0;

public:
    config::FlatbufferObjManager manager;

private:
    // After the manager: the areas give their tables back to it first.
    std::vector<std::optional<IsometricAreaTable>> areas_;
};

}  // namespace storyworld::testing
