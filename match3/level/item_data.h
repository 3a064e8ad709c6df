#pragma once
// Base record of path-shaped item data: an anchor cell, the path read from a
// level file entry, and the cells gathered from the layer grids at load time.

#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <variant>
#include <vector>

#include "match3/level/level_data_generated.h"
#include "match3/level/record_arena.h"
#include "match3/core/row_col.h"

// One optional reference to an entry table of any path item kind. A kind reads
// only its own table type and yields none for every other.
using ItemDataTable = std::variant<std::monostate,
                                   const LevelDataConfig::LevelDataBasePathItemTable*,
                                   const LevelDataConfig::LevelDataGlassCoverTable*,
                                   const LevelDataConfig::LevelDataColorBottleMakerTable*,
                                   const LevelDataConfig::BombBoxTable*,
                                   const LevelDataConfig::LevelDataCropperTable*,
                                   const LevelDataConfig::LevelDataCurtainTable*,
                                   const LevelDataConfig::LevelDataDirPathTable*,
                                   const LevelDataConfig::LevelDataMatTable*,
                                   const LevelDataConfig::LevelDataPotStandTable*,
                                   const LevelDataConfig::LevelDataReelTable*,
                                   const LevelDataConfig::LevelDataRoseConveyorItemDataTable*,
                                   const LevelDataConfig::LevelDataConveyorTable*,
                                   const LevelDataConfig::LevelDataLampTable*,
                                   const LevelDataConfig::LevelDataRainbowTubeTable*>;

class itemData {
public:
    itemData() = default;
    virtual ~itemData() = default;
    itemData(const itemData&) = default;
    itemData& operator=(const itemData&) = default;
    itemData(itemData&&) = default;
    itemData& operator=(itemData&&) = default;

    // A record made during a load lives in the load's arena, the rest on the
    // heap; each remembers which, so it is released where it came from.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    int32_t id = 0;
    int32_t row = 0;
    int32_t col = 0;
    // Path cells in file order; none for kinds whose table has no path.
    std::optional<ArenaVector<RowCol>> path;
    // Cells of a grid-placed kind in scan order; none in records read from an entry.
    std::optional<ArenaVector<RowCol>> dynamicPath;

    // A new record of this object's kind read from `table`, or none when the
    // reference is empty or of another kind's table type. `this` only selects
    // the kind. The base kind reads nothing.
    virtual std::unique_ptr<itemData> Deserialize(const ItemDataTable& table) const;

    // Deserialize with the record type the caller expects back: none when the
    // kind yields nothing or a record of another type.
    template <class Record, class Table>
    static std::unique_ptr<Record> DeserializeAs(const itemData& kind, const Table* table) {
        std::unique_ptr<itemData> read = kind.Deserialize(ItemDataTable{table});
        if (read == nullptr) return nullptr;
        // The exact type is the usual answer and needs no search of the hierarchy.
        itemData& made = *read;
        auto* typed = typeid(made) == typeid(Record) ? static_cast<Record*>(&made) : dynamic_cast<Record*>(&made);
        if (typed != nullptr) {
            read.release();
            return std::unique_ptr<Record>(typed);
        }
        return nullptr;
    }
};
