// Every home file reader over arbitrary bytes: the first byte picks the
// reader, the rest are the file. Whatever the bytes, a reader refuses them or
// reads them without reading past them, a block read back and written again
// reads the same, and no native memory is left behind.
// Seeds reach: ReaderAccepted

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/log_console.h"
#include "engine/native_memory.h"
#include "home/format/area_file.h"
#include "home/format/home_file_check.h"
#include "home/format/object_package.h"
#include "home/format/persistent_data.h"
#include "home/format/terrain_extend_payload.h"
#include "home/format/wall_extend_payload.h"
#include "home/format/world_setting_file.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/tables/room_camera_restriction_manager.h"

namespace {

// Writes to a volatile must really happen, so the compiler cannot drop the accessor calls whose
// results end up here, and out-of-range reads inside them still take place.
volatile int64_t g_sink;

// Reached only when a reader took the bytes.
[[gnu::noinline]] void ReaderAccepted() { g_sink = g_sink + 1; }

void Accept(bool ok) {
    if (ok) ReaderAccepted();
}

// The first read may fail freely, but once bytes are accepted the record has to survive a write
// and a second read. The block id 1 passed to Convert appears in messages and does not affect the
// result.
void Block(const std::vector<uint8_t>& bytes) {
    home::PersistentData d;
    if (!d.Convert(bytes, engine::Allocator::Temp, 1)) return;
    ReaderAccepted();
    for (int32_t i = 0; i < d.ObjectLength(); ++i) g_sink = static_cast<int64_t>(d.GetObjectData(i)->data.objectId);
    auto again = d.ToBytes();
    if (!again) return;  // no objects, or a footprint the byte sizes cannot hold
    home::PersistentData back;
    // Bytes that ToBytes has just produced must be readable, so a refusal here is a contradiction
    // between writer and reader and stops the run.
    if (!back.Convert(*again, engine::Allocator::Temp, 1)) __builtin_trap();
    // The byte comparison covers what the two getters leave out: function ids, footprints, version
    // and payload.
    if (back.ObjectLength() != d.ObjectLength() || back.BlockId() != d.BlockId() || back.ToBytes() != again)
        __builtin_trap();
}

void Run(int which, const std::vector<uint8_t>& bytes) {
    switch (which) {
        case 0: Block(bytes); break;
        case 1: {
            auto t = home::TerrainExtendPayload::Read(bytes);
            Accept(t.has_value());
            // Both sides are optionals, so this traps when the second read differs and also when
            // the reader refuses what its own writer made.
            if (t && home::TerrainExtendPayload::Read(t->ToBytes()) != t) __builtin_trap();
            break;
        }
        case 2: {
            auto w = home::WallExtendPayload::Read(bytes);
            Accept(w.has_value());
            if (w && home::WallExtendPayload::Read(w->ToBytes()) != w) __builtin_trap();
            break;
        }
        case 3: {
            auto area = home::AreaFile::Open(bytes, 7);
            Accept(area.has_value());
            if (!area) break;
            // Indexes 0 to 7 are asked for whatever the file holds, so lookups of blocks it does
            // not have are exercised too.
            for (uint32_t i = 0; i < 8; ++i) {
                g_sink = area->ConfiguredObjectCount(i);
                if (auto b = area->BuildBlock(i)) g_sink = static_cast<int64_t>(home::AreaFile::ReadObjects((*b)->Objects()).size());
                if (auto t = area->TerrainBlock(i)) g_sink = static_cast<int64_t>(home::AreaFile::ReadObjects((*t)->Objects()).size());
                if (auto w = area->WallBlock(i)) g_sink = static_cast<int64_t>(home::AreaFile::ReadObjects((*w)->Objects()).size());
            }
            break;
        }
        case 4: Accept(home::WorldSettingFile::Read(bytes).has_value()); break;
        case 5: {
            home::RoomCameraRestrictionManager rooms;
            Accept(rooms.Load(bytes, "room"));
            // Runs even after a refused Load, so the lookups are also tried on whatever state a
            // failed load leaves. The row is tested for null before use.
            g_sink = int64_t{rooms.GetRoomID(0, 0, 16, 16)} + rooms.GetRoomCount() + rooms.GetRoomIDByIndex(0);
            if (const auto* row = rooms.Get(rooms.GetRoomIDByIndex(0))) g_sink = row->SupportIsoEdit();
            break;
        }
        case 6: {
            home::BuildingSummaryInitialManager summary;
            summary.Load(bytes);
            // Load's own result is not looked at here; having at least one row counts as accepted.
            Accept(summary.DataCount() > 0);
            for (int32_t i = 0; i < summary.DataCount(); ++i) g_sink = summary.GetData(i)->Id();
            break;
        }
        case 7: Accept(home::ObjectPackage::Read(bytes).has_value()); break;
        // With a selector of 0 to 8 this is case 8. The same bytes are checked against each root
        // in turn, and an empty result means no complaint.
        default: {
            // The check's schema walk over every root.
            for (const tables::TableRoot& root : home::HomeFileCheck::Roots())
                Accept(home::HomeFileCheck::Check(root, bytes).empty());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initializer of a function-local static runs once, on the first input, so the console
    // echo is off before a reader can log.
    static bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    // The baseline is taken before the inner scope, and the comparison comes after it, when the
    // records made by Run have been destroyed and must have freed their arrays.
    const int64_t live = engine::NativeMemory::GetStats().liveBlocks;
    {
        // An input of one byte gives an empty file, which the readers must cope with as well.
        const std::vector<uint8_t> bytes(data + 1, data + size);
        // A first byte of 12 gives 12 % 9 = 3, the area file. A new reader needs both a new case
        // and a larger modulus.
        Run(data[0] % 9, bytes);
    }
    if (engine::NativeMemory::GetStats().liveBlocks != live) __builtin_trap();
    return 0;
}
