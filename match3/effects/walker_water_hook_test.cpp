// A cropper's drive carries water: from its own wet cell, or from the first
// wet cell it crosses, every later cell it hits takes the forced water hit.

#include <gtest/gtest.h>

#include <tuple>

#include "match3/board/data_id_maps.h"
#include "match3/effects/water_logic_ext_handlers.h"
#include "match3/items/cropper_item.h"
#include "match3/items/map_items.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace walker_water_hook_test {

using namespace testing;

TEST(WalkerWaterHook, ACropperWatersEveryCellAfterTheFirstWetOneItMeets) {
    // (wet cell, cells expected to take the forced water hit 3006)
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases = {
        {0, {0, 1, 2, 3, 4}},  // it starts on water
        {2, {3, 4}},           // it picks water up on the way
        {-1, {}},              // a dry drive carries none
    };
    for (const auto& [wet, watered] : cases) {
        HitTables tables;
        for (int32_t id : {3001, 3002, 3004, 3006}) tables.hit(id);
        tables.apply();
        InstallWalkerWaterHook();
        ItemLevel level({"#####"}, [](LevelData& d) {
            d.CropperItemDatas.emplace();
            LevelData::CropperItemData record;
            record.Num = 1;
            record.corlor = 1;
            d.CropperItemDatas->push_back(record);
        });
        if (wet >= 0) level.cell(0, wet)->getItemByType<WaterMapItem>(ItemType::WaterMap)->hasCreateView = true;
        auto* cropper = level.place(std::static_pointer_cast<CropperItem>(DataIdMaps::newByDataId(
                                        ItemType::Cropper, 111, DataIdSource::Init, 0, 0)),
                                    0, 0);
        ASSERT_NE(cropper->_waterHalfLineLogicExtHandler, nullptr);
        HitRecorder recorder(&level.time);
        level.inFrame([&] { cropper->StartMove(); });
        for (int i = 0; i < 200 && level.cell(0, 0)->getItemByType(ItemType::Cropper) != nullptr; ++i) level.frame();
        std::vector<int32_t> cols;
        for (auto [r, c, t] : recorder.cells(3006)) cols.push_back(c);
        EXPECT_EQ(cols, watered) << "wet cell " << wet;
    }
}

}  // namespace walker_water_hook_test
}  // namespace
}  // namespace Core
