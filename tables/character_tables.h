#pragma once
// The story characters' tables: the props a character can hold
// ("HandObject/HandObjectConfig.bin") and the furniture type list
// ("Furniture/FurnitureType.bytes").

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/furniture_recovery_table_generated.h"
#include "tables/furniture_table_generated.h"
#include "tables/hand_object_table_generated.h"
#include "tables/table_open.h"

namespace tables {

enum class HandType : int32_t { LeftHand = 0, RightHand = 1, Root = 2, TmpHand = 3 };

// Prop rows by id; keeps its holder while it lives (the rows are read in place).
class HandObjectIndex {
public:
    static constexpr const char* kTableName = "HandObject/HandObjectConfig.bin";

    explicit HandObjectIndex(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Opens the table and builds the id map, the first row of an id winning.
    bool InitHandObjectIdMap();
    // The row of a prop id; null for an id of 0 or less, an unknown id, or
    // while the map is not built.
    const HandObject::HandObjectConfig* GetHandObject(int32_t id) const;
    // The prop's asset address: nothing for a row without a name or with a
    // name the asset catalogue must not be asked for (logged).
    std::optional<std::string> PropAsset(int32_t id) const;
    // The bone that carries the prop; nothing for a value outside HandType.
    static std::optional<HandType> Bone(const HandObject::HandObjectConfig& row);

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<HandObject::HandObjectConfigTable> holder_;
    std::unordered_map<int32_t, uint32_t> map_;
};

}  // namespace tables

namespace AppModules::Furniture {

struct FurnitureType {
    int32_t TypeID = 0;
    std::string TypeName;
    int32_t Bubble = 0;
};

struct FurnitureTypeList {
    std::vector<FurnitureType> data;
};

}  // namespace AppModules::Furniture

namespace tables {

class FurnitureTypeData {
public:
    static constexpr const char* kTableName = "Furniture/FurnitureType.bytes";

    explicit FurnitureTypeData(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Copies the type rows once, in row order; nothing while the list holds a
    // type. inEditor reads the table from the editor's data folder.
    void GetFurTypeBin(bool inEditor = false);
    const std::vector<AppModules::Furniture::FurnitureType>& Types() const { return _furTypeListData.data; }

    // The one the scripts read, over the shared table cache.
    static FurnitureTypeData& Instance();
    AppModules::Furniture::FurnitureTypeList _furTypeListData;

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<Furniture::FurnitureTypeTable> holder_;
};

}  // namespace tables
