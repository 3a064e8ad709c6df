/*
 * Turns plain C++ rows into finished FlatBuffers bytes, and can then damage such bytes in chosen
 * ways. Most builders hand a per-row function to Rows, which collects the row offsets, wraps them
 * in a root table and copies out the result. Strings and vectors must be written before the table
 * that refers to them is opened, as a FlatBufferBuilder cannot nest them. Columns that a row type
 * does not expose get fixed values or values derived from the row index, so equal input describes
 * equal tables.
 */
#pragma once
// Configuration tables built in code, for tests, fuzz seeds, benchmarks and
// tool tests. An absent optional leaves its field out of the row.

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "tables/area_config_table_generated.h"
#include "tables/audio_config_table_generated.h"
#include "tables/camera_map_table_generated.h"
#include "tables/farm_tables_generated.h"
#include "tables/fly_path_name_table_generated.h"
#include "tables/function_unlock_table_generated.h"
#include "tables/furniture_recovery_table_generated.h"
#include "tables/furniture_table_generated.h"
#include "tables/hand_object_table_generated.h"
#include "tables/sound_effect_table_generated.h"

namespace tables::samples {

using Bytes = std::vector<uint8_t>;
using OptText = std::optional<std::string>;
// Keeps absent and empty apart: no value leaves the field out, while an empty vector is stored
// with length zero.
template <class T>
using OptList = std::optional<std::vector<T>>;

// Copies the bytes, because the builder frees its buffer when it goes. The builder's own Finish
// must have run first.
inline Bytes Finish(flatbuffers::FlatBufferBuilder& fbb) {
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}
// An absent text becomes a null offset, which the builder skips when adding the field. An empty
// but present text is still stored.
inline flatbuffers::Offset<flatbuffers::String> Str(flatbuffers::FlatBufferBuilder& fbb, const OptText& s) {
    return s ? fbb.CreateString(*s) : flatbuffers::Offset<flatbuffers::String>();
}
template <class T>
flatbuffers::Offset<flatbuffers::Vector<T>> Vec(flatbuffers::FlatBufferBuilder& fbb, const OptList<T>& v) {
    // Same convention as Str, with a null offset standing for no field.
    return v ? fbb.CreateVector(*v) : flatbuffers::Offset<flatbuffers::Vector<T>>();
}
// A root whose only field is the vector of rows in slot 0.
template <class Row, class Make>
Bytes Rows(size_t count, Make make) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<Row>> rows;
    // Each row is finished before the next begins and before the root is opened. Rows are stored
    // in index order.
    for (size_t i = 0; i < count; ++i) rows.push_back(make(fbb, i));
    auto data = fbb.CreateVector(rows);
    flatbuffers::uoffset_t start = fbb.StartTable();
    // 4 is the vtable position of slot 0: two 16-bit sizes come first, then two bytes per slot, so
    // slot 1 would be 6. Writing by position lets one template serve many root types.
    fbb.AddOffset(4, data);
    fbb.Finish(flatbuffers::Offset<void>(fbb.EndTable(start)));
    return Finish(fbb);
}

// Rows of (Id, AudioID); an absent Id is written as no field.
inline Bytes SoundEffects(const std::vector<std::pair<std::optional<int32_t>, int32_t>>& rows) {
    return Rows<SoundEffectTables::SoundEffect>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        SoundEffectTables::SoundEffectBuilder b(fbb);
        // AddElement leaves out a value equal to the default it is given. With -1 passed here an
        // Id of 0 is stored, while an Id of -1 would be left out like an absent one.
        if (rows[i].first) fbb.AddElement<int32_t>(SoundEffectTables::SoundEffect::VT_ID, *rows[i].first, -1);
        b.add_AudioID(rows[i].second);
        return b.Finish();
    });
}

struct HandObjectRow {
    int32_t id = 0;
    OptText name;
    int32_t handType = 0;
    std::optional<float> fadeIn;  // absent: an older file without the fades
};
inline Bytes HandObjects(const std::vector<HandObjectRow>& rows) {
    return Rows<HandObject::HandObjectConfig>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        // Written before the row builder exists, since its constructor opens the table.
        auto name = Str(fbb, rows[i].name);
        HandObject::HandObjectConfigBuilder b(fbb);
        b.add_HandObjectID(rows[i].id);
        if (!name.IsNull()) b.add_HandObjectName(name);
        b.add_HandType(rows[i].handType);
        if (rows[i].fadeIn) b.add_FadeInTime(*rows[i].fadeIn);
        return b.Finish();
    });
}

inline Bytes FurnitureTypes(const std::vector<std::pair<int32_t, OptText>>& rows) {
    return Rows<Furniture::FurnitureType>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        // Str runs while the arguments are evaluated, before the call opens its table, so nesting
        // is no problem. The last value is the row index.
        return Furniture::CreateFurnitureType(fbb, rows[i].first, Str(fbb, rows[i].second), static_cast<int32_t>(i));
    });
}

inline Bytes FnDataRecoveries(const std::vector<std::pair<OptText, OptList<int64_t>>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<Furniture::Recovery::FnDataRecovery>> out;
    // Does not use Rows; the generated root call below writes the vector. Str and Vec may run in
    // either order, so the byte layout can differ between compilers while the content stays the
    // same.
    for (auto& [name, ids] : rows) out.push_back(Furniture::Recovery::CreateFnDataRecovery(fbb, Str(fbb, name), Vec(fbb, ids)));
    fbb.Finish(Furniture::Recovery::CreateFnDataRecoveryTable(fbb, fbb.CreateVector(out)));
    return Finish(fbb);
}

struct UnlockRow {
    OptText name;
    int32_t type = 1;
    OptList<int32_t> levels;
    int32_t taskId = 0;
};
// modules: each row's ModuleName; rows past its end get "M<row>".
inline Bytes FunctionUnlocks(const std::vector<UnlockRow>& rows, const std::vector<std::string>& modules = {}) {
    return Rows<FunctionUnlockTables::FunctionUnlock>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        const UnlockRow& r = rows[i];
        // With one module name and three rows, the names are the given one, then "M1" and "M2".
        // Every row gets the same two-number list.
        return FunctionUnlockTables::CreateFunctionUnlock(fbb, Str(fbb, r.name), r.type, Vec(fbb, r.levels), r.taskId,
                                                          fbb.CreateVector(std::vector<int32_t>{30, 60}),
                                                          fbb.CreateString(i < modules.size() ? modules[i] : "M" + std::to_string(i)));
    });
}

inline Bytes FlyPathNames(const std::vector<OptText>& names) {
    return Rows<FlyPathNameDataTables::FlyPathNameData>(names.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        return FlyPathNameDataTables::CreateFlyPathNameData(fbb, Str(fbb, names[i]));
    });
}

struct BuildRow {
    int32_t id = 0;
    OptText type;
    OptText icon;
    int32_t maxCount = 0;
    int32_t grade = 0;
};
inline Bytes FMBuilds(const std::vector<BuildRow>& rows) {
    return Rows<Farm::FMBuild>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        const BuildRow& r = rows[i];
        // The second value is derived from the id: id 7 gives 107.
        return Farm::CreateFMBuild(fbb, r.id, 100 + r.id, fbb.CreateString("Res"), Str(fbb, r.icon), Str(fbb, r.type), 5,
                                   r.grade, 0, 1, r.maxCount);
    });
}
// n rows of ids 1..n with an icon path each (the benchmark's table).
inline Bytes ManyFMBuilds(int32_t n) {
    std::vector<BuildRow> rows;
    // n must not be negative, as the cast would turn it into a huge size. Zero gives a table
    // without rows.
    rows.reserve(static_cast<size_t>(n));
    // The last two values are maxCount and grade: row 12 gets 5 and 2, and row 35 gets 0 for both.
    for (int32_t i = 1; i <= n; ++i) rows.push_back({i, "5,17", "Icons/Build_" + std::to_string(i), i % 7, i % 5});
    return FMBuilds(rows);
}

inline Bytes Restrictions(const std::vector<std::tuple<uint32_t, int32_t, bool>>& rows) {
    return Rows<Farm::FMBuildRestrictionAttributes>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        auto [id, ground, sidewalk] = rows[i];
        // Only the id, ground and sidewalk values come from the caller; the other flags are the
        // same in every row.
        return Farm::CreateFMBuildRestrictionAttributes(fbb, id, true, false, true, false, ground, sidewalk, false, true, false);
    });
}

inline Bytes FoundationIcons(const std::vector<std::pair<int32_t, OptText>>& rows) {
    return Rows<Farm::FoundationIcon>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        return Farm::CreateFoundationIcon(fbb, rows[i].first, Str(fbb, rows[i].second));
    });
}

struct SizeRow {
    int64_t id = 0;
    bool useAnchor = false;
    OptList<int32_t> anchor;
    std::optional<int32_t> flip;
};
inline Bytes SizeInfos(const std::vector<SizeRow>& rows) {
    return Rows<Farm::IsoObjectSizeInfo>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        auto anchor = Vec(fbb, rows[i].anchor);
        Farm::IsoObjectSizeInfoBuilder b(fbb);
        b.add_ObjectID(rows[i].id);
        b.add_UseAnchor(rows[i].useAnchor);
        if (!anchor.IsNull()) b.add_Anchor(anchor);
        // As with the sound effect Id, -1 is the default passed, so a flip of 0 is stored and -1
        // is left out.
        if (rows[i].flip) fbb.AddElement<int32_t>(Farm::IsoObjectSizeInfo::VT_FLIPTYPE, *rows[i].flip, -1);
        return b.Finish();
    });
}

inline Bytes Wallpapers(const std::vector<std::pair<int32_t, OptText>>& rows) {
    return Rows<Farm::WallpaperStyle>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        return Farm::CreateWallpaperStyle(fbb, rows[i].first, 1, 2, Str(fbb, rows[i].second), fbb.CreateString("icon"));
    });
}

inline Bytes Zones(const std::vector<std::tuple<int32_t, int32_t, int32_t>>& rows) {
    return Rows<Farm::LFZInfo>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        auto [id, x, y] = rows[i];
        return Farm::CreateLFZInfo(fbb, id, x, y);
    });
}
inline Bytes Connections(const std::vector<std::pair<int32_t, int32_t>>& rows) {
    return Rows<Farm::ConnectionInfo>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        // The first value is the row index, so callers supply just the two others.
        return Farm::CreateConnectionInfo(fbb, static_cast<int32_t>(i), rows[i].first, rows[i].second);
    });
}
inline Bytes VersionLimits(const std::vector<int32_t>& ids) {
    return Rows<Farm::FZVersionLimitInfo>(ids.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) { return Farm::CreateFZVersionLimitInfo(fbb, ids[i]); });
}

inline Bytes TerrainFloors(const std::vector<std::pair<uint32_t, OptText>>& rows) {
    return Rows<Farm::TerrainFloor>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        return Farm::CreateTerrainFloor(fbb, rows[i].first, 7, Str(fbb, rows[i].second), i % 2 == 1, fbb.CreateString("Floor/A"));
    });
}

struct CameraRow {
    int32_t mapId = 0;
    OptList<float> pos;
    float defaultSize = 0;
};
inline Bytes CameraMaps(const std::vector<CameraRow>& rows) {
    return Rows<CameraData::camera_map_struct>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        const CameraRow& r = rows[i];
        // The trailing numbers all differ, so a reader that mixes up two of these columns gets a
        // visibly wrong value.
        return CameraData::Createcamera_map_struct(fbb, r.mapId, Vec(fbb, r.pos), r.defaultSize, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    });
}

inline Bytes AudioConfigs(const std::vector<std::pair<int32_t, OptList<std::string>>>& rows) {
    return Rows<AudioConfigTables::AudioConfig>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>> modules;
        if (rows[i].second) modules = fbb.CreateVectorOfStrings(*rows[i].second);
        // Values follow the index: row 4 gets "a4", true and 1.
        return AudioConfigTables::CreateAudioConfig(fbb, rows[i].first, fbb.CreateString("a" + std::to_string(i)), modules, i % 2 == 0,
                                                    static_cast<int32_t>(i % 3), true, 0);
    });
}

struct AreaRow {
    int32_t id = 0;
    OptText furnitureLocation;
    OptText click;
    OptText navigation;
    bool navDefault = false;
    OptList<int32_t> bgm;
    OptList<int32_t> bgmWeight;
    OptList<int32_t> mainMaps;
};
inline Bytes AreaConfigs(const std::vector<AreaRow>& rows) {
    return Rows<AreaConfigTables::AreaConfig>(rows.size(), [&](flatbuffers::FlatBufferBuilder& fbb, size_t i) {
        const AreaRow& r = rows[i];
        // The bgm and bgmWeight lists are written independently, so they may differ in length or
        // one may be absent.
        return AreaConfigTables::CreateAreaConfig(fbb, r.id, fbb.CreateString("Area"), Str(fbb, r.furnitureLocation), 0,
                                                  r.navDefault, 1, 0, 0, Str(fbb, r.navigation), Vec(fbb, r.mainMaps), false,
                                                  Str(fbb, r.click), 0, Vec(fbb, r.bgm), Vec(fbb, r.bgmWeight), 0);
    });
}

}  // namespace tables::samples

namespace tables::samples {

// Ways a table file can be damaged.
enum class Fault { Empty, ThreeBytes, Root, VTable, Vector, String };

// Reads little-endian from the top byte down, whatever the host's order: 10 00 00 00 in hex gives
// 16. The caller keeps p + 4 within the bytes.
inline uint32_t ReadU32(const Bytes& b, size_t p) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | b[p + static_cast<size_t>(k)];
    return v;
}
inline void WriteU32(Bytes& b, size_t p, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[p + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

// The valid table damaged one way. String damage lengthens the string that
// holds `marker` (which must occur in the bytes).
inline Bytes Damage(Bytes b, Fault fault, const std::string& marker = {}) {
    switch (fault) {
        case Fault::Empty: return {};
        case Fault::ThreeBytes: b.resize(3); return b;
        // Points the root 64 bytes past the end: a 200-byte table gets root offset 264.
        case Fault::Root: WriteU32(b, 0, static_cast<uint32_t>(b.size() + 64)); return b;
        case Fault::VTable: {
            uint32_t t = ReadU32(b, 0);
            // A table finds its vtable by subtracting this signed value from its own position.
            // With t = 16 and 200 bytes the value is -284, which puts the vtable at 300, past the
            // end.
            WriteU32(b, t, static_cast<uint32_t>(static_cast<int32_t>(t) - static_cast<int32_t>(b.size() + 100)));
            return b;
        }
        case Fault::Vector: {
            uint32_t t = ReadU32(b, 0);
            // Unsigned wraparound gives the right position even when the stored distance is
            // negative.
            uint32_t vt = t - ReadU32(b, t);
            // Reads slot 0 of the root, so this damage needs a table whose first field is a
            // vector, as Rows builds.
            uint16_t entry = static_cast<uint16_t>(b[vt + 4] | (b[vt + 5] << 8));
            uint32_t p = t + entry;
            // The field holds the distance to the vector, whose first four bytes are its length.
            // That length becomes 268,435,455.
            WriteU32(b, p + ReadU32(b, p), 0x0fffffffu);
            return b;
        }
        case Fault::String: {
            auto it = std::search(b.begin(), b.end(), marker.begin(), marker.end());
            // A marker that is not found, or that has no room for a length before it, yields empty
            // bytes, the same as Fault::Empty. An empty marker ends here too.
            if (it == b.end() || it - b.begin() < 4) return {};
            // The length sits in the four bytes just before the text, so the marker has to match
            // from the string's first character.
            WriteU32(b, static_cast<size_t>(it - b.begin()) - 4, 0x0fffffffu);
            return b;
        }
    }
    return b;
}

}  // namespace tables::samples
