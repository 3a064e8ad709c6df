/*
 * Finds a world's setting file by id and reads it into a plain record. Read goes through two
 * gates, first the buffer check and then the grid size, and copies fields only after both. A
 * refused file returns nothing, and the reason is written only if the caller passed a string for
 * it.
 */
#include "home/format/world_setting_file.h"

#include <string>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"

namespace home {

std::string WorldSettingFile::Path(int32_t worldId) {
    return "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/" + std::to_string(worldId) + ".bytes";
}

std::optional<WorldSettingData> WorldSettingFile::Read(std::span<const uint8_t> bytes, std::string* error) {
    NestedBuffer<IsometricEngine::WorldSettingData> buf;
    if (!buf.Assign(bytes)) {
        if (error != nullptr) *error = "not a verified WorldSettingData buffer";
        return std::nullopt;
    }
    // A view into buf, so it is good only while buf lives; the record returned holds copies.
    const IsometricEngine::WorldSettingData& f = *buf.root;
    // Packed surface UV words and road ids address 16 cells a block row.
    if (f.GridCountSize() != 16) {
        // The value found goes into the message, so a file with 8 reports "GridCountSize 8".
        if (error != nullptr)
            *error = "GridCountSize " + std::to_string(f.GridCountSize()) + ": home blocks must be 16 cells a side";
        return std::nullopt;
    }
    WorldSettingData d;
    d.gridSize = f.GridSize();
    d.gridCountSize = f.GridCountSize();
    d.blockCountSize = f.BlockCountSize();
    // A struct accessor returns null when the field is absent, so each one is tested before use.
    // Scalar accessors fall back to the schema's default and need no test.
    if (const auto* p = f.AreaCountSize()) d.areaCountSize = {p->X(), p->Y()};
    if (const auto* p = f.InitialPosition()) d.initialPosition = {p->X(), p->Y()};
    d.streamLoadHalfSize = f.StreamLoadHalfSize();
    d.streamUnloadHalfSize = f.StreamUnloadHalfSize();
    if (const auto* p = f.DefaultBeginPoint()) d.defaultBeginPoint = {p->X(), p->Y()};
    d.defaultZoom = f.DefaultZoom();
    if (const auto* p = f.MinmaxZoom()) d.minmaxZoom = {p->X(), p->Y(), p->Z(), p->W()};
    d.ForbiddenZoneSize = f.ForbiddenZoneSize();
    d.ForbiddenZoneObjectAssetId = f.ForbiddenZoneObjectAssetId();
    d.ExtendBuildObjectAssetId = f.ExtendBuildObjectAssetId();
    d.ExtendBuildFuncMainType = f.ExtendBuildFuncMainType();
    d.ExtendBuildSubFuncType = f.ExtendBuildSubFuncType();
    d.ExtendBuildFunctionId = f.ExtendBuildFunctionId();
    d.DefaultBackgroundMusic = f.DefaultBackgroundMusic();
    d.DefaultAmbientSound = f.DefaultAmbientSound();
    if (const auto* p = f.VisitAabb()) d.visitAabb = {p->X(), p->Y(), p->Z(), p->W()};
    return d;
}

}  // namespace home
