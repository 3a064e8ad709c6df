#pragma once
// What the cover manager reads of a world's tables: its areas by index, each
// with its cover list and fid-to-covers rows.

#include <cstdint>

namespace storyworld {

class IsometricAreaTable;

class ICoverSceneTable {
public:
    virtual ~ICoverSceneTable() = default;
    virtual int32_t Length() const = 0;
    // Null for an index outside the areas or an area without tables.
    virtual const IsometricAreaTable* Item(int32_t areaId) const = 0;
};

}  // namespace storyworld
