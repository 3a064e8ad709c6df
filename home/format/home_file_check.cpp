/*
 * Names the first fault in a home file, or returns an empty string when the file is good. Check
 * runs the shared table check first and reads the buffer only once that has passed. It then
 * applies the rules added here: required structs, object index ranges and nested buffers. A nested
 * buffer goes back through Find and Check under its own root name, and its fault is prefixed with
 * the path that leads to it. The list of roots is built once and is constant afterwards.
 */
#include "home/format/home_file_check.h"

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "tables/table_check.h"

namespace home {

namespace IE = IsometricEngine;

namespace {

std::span<const uint8_t> Schema() {
    // Static, because the returned span only points at these bytes.
    static const uint8_t bytes[] = {
#include "home/format/home_formats.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}

// Literal concatenation forms the qualified name, so AreaData also answers to
// "IsometricEngine.AreaData". The short name is the one Check branches on.
#define HOME_ROOT(T, file) \
    tables::TableRoot { #T, "IsometricEngine." #T, file, &tables::VerifyTableRoot<IE::T>, &Schema, &typeid(IE::T) }

// rootName must be listed in Roots(), since the result of Find is dereferenced. A fault reads like
// "BuildDatas[1].Bytes (ObjectBlockData): ...".
std::string CheckNested(std::string_view rootName, std::span<const uint8_t> bytes, const std::string& path) {
    const tables::TableRoot* root = HomeFileCheck::Find(rootName);
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());  // aligned storage of its own
    std::string fault = HomeFileCheck::Check(*root, copy);
    return fault.empty() ? fault : path + " (" + std::string(rootName) + "): " + fault;
}

std::string CheckAreaVector(const flatbuffers::Vector<flatbuffers::Offset<IE::BlockBytes>>* v, const char* field,
                            std::string_view rootName) {
    if (v == nullptr) return {};
    for (uint32_t i = 0; i < v->size(); ++i) {
        const auto bytes = FieldBytes(v->Get(i)->Bytes());
        // An entry may have a Count and no Bytes. Checked as a buffer, empty bytes would be
        // reported as a fault.
        if (bytes.empty()) continue;
        std::string fault = CheckNested(rootName, bytes, std::string(field) + "[" + std::to_string(i) + "].Bytes");
        if (!fault.empty()) return fault;
    }
    return {};
}

}  // namespace

const std::vector<tables::TableRoot>& HomeFileCheck::Roots() {
    static const std::vector<tables::TableRoot> roots = {
        HOME_ROOT(PersistentBlockData, ""),
        HOME_ROOT(PersistentTerrainExtendData, ""),
        HOME_ROOT(PersistentWallExtendData, ""),
        HOME_ROOT(AreaData, "Assets/CodeGenData/IsometricEngine/Runtime/World/{world}/{tag}/{1000000000 + area}.bytes"),
        HOME_ROOT(ObjectBlockData, ""),
        HOME_ROOT(TerrainBlockData, ""),
        HOME_ROOT(WallBlockData, ""),
        HOME_ROOT(WorldSettingData, "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/{world}.bytes"),
        HOME_ROOT(WorldRoomCamRestrictionSet, "Assets/CodeGenData/IsometricEngine/Runtime/World/{world}/Room/room.bytes"),
        HOME_ROOT(BuildingSummaryData,
                  "Assets/CodeGenData/IsometricEngine/Runtime/BuildingSummary/BuildingSummaryForFBS.bytes"),
        HOME_ROOT(ObjectPackageData, ""),
    };
    return roots;
}

// The pointer goes into the static vector of Roots(), so it stays valid and the same root gives
// the same address under either name.
const tables::TableRoot* HomeFileCheck::Find(std::string_view name) {
    for (const tables::TableRoot& r : Roots())
        if (r.name == name || r.qualified == name) return &r;
    return nullptr;
}

std::string HomeFileCheck::Check(const tables::TableRoot& root, std::span<const uint8_t> bytes) {
    std::string fault = tables::TableCheck::Check(root, bytes);
    // The accessors below follow stored offsets without bounds checks, so a buffer that failed
    // must not get past this line.
    if (!fault.empty()) return fault;
    if (root.name == "PersistentBlockData") {
        const auto* b = flatbuffers::GetRoot<IE::PersistentBlockData>(bytes.data());
        if (const auto* objects = b->ObjectDatas())
            for (uint32_t i = 0; i < objects->size(); ++i)
                if (objects->Get(i)->GridPos() == nullptr)
                    return "ObjectDatas[" + std::to_string(i) + "].GridPos: required, absent";
        // With 3 objects, indices 0 to 2 pass while 3 and -1 are reported. When the block lists no
        // objects, n is 0 and the index is not tested.
        if (const auto* funcs = b->FuncInsDatas()) {
            const uint32_t n = b->ObjectDatas() != nullptr ? b->ObjectDatas()->size() : 0;
            for (uint32_t i = 0; i < funcs->size(); ++i) {
                const int32_t index = funcs->Get(i)->ObjectIndex();
                if (n > 0 && (index < 0 || static_cast<uint32_t>(index) >= n))
                    return "FuncInsDatas[" + std::to_string(i) + "].ObjectIndex: " + std::to_string(index) +
                           " is outside the " + std::to_string(n) + " objects";
            }
        }
        // The extend type picks the root the payload is checked as; a payload of another type is
        // not looked into. Both branches return directly, so a further rule for this root has to
        // come before them.
        const auto payload = FieldBytes(b->ExtendDatas());
        if (!payload.empty() && b->ExtendType() == 0)
            return CheckNested("PersistentTerrainExtendData", payload, "ExtendDatas");
        if (!payload.empty() && b->ExtendType() == 1)
            return CheckNested("PersistentWallExtendData", payload, "ExtendDatas");
    } else if (root.name == "AreaData") {
        const auto* a = flatbuffers::GetRoot<IE::AreaData>(bytes.data());
        // Each vector is checked only while no fault is known, so the one reported is the first in
        // the order build, terrain, wall.
        fault = CheckAreaVector(a->BuildDatas(), "BuildDatas", "ObjectBlockData");
        if (fault.empty()) fault = CheckAreaVector(a->TerrainDatas(), "TerrainDatas", "TerrainBlockData");
        if (fault.empty()) fault = CheckAreaVector(a->WallDatas(), "WallDatas", "WallBlockData");
    } else if (root.name == "ObjectPackageData") {
        if (flatbuffers::GetRoot<IE::ObjectPackageData>(bytes.data())->Aabb() == nullptr)
            return "Aabb: required, absent";
    }
    return fault;
}

}  // namespace home
