// Every reader over damaged files: the file counts as missing, one log line
// names the table, the root type and the fault, and nothing is read from it.

#include <gtest/gtest.h>

#include <functional>

#include "engine/log_console.h"
#include "tables/character_tables.h"
#include "tables/locked_zone_links.h"
#include "tables/fly_path_names.h"
#include "tables/function_unlock.h"
#include "tables/sound_tables.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"
#include "runtime/motion/fly_path_manager.h"
#include "tables/world_tables.h"

namespace tables {
namespace {
namespace malformed_tables_test {

using samples::Fault;
using Manager = config::FlatbufferObjManager;

// One reader with a file it accepts. The table name serves both as the path the file is put under
// and as the name expected in the log line, and rootType is the text that line must also contain.
struct Family {
    const char* table;
    const char* rootType;
    samples::Bytes valid;
    std::string marker;  // a string inside the valid bytes; empty: the rows hold none
    std::function<bool(Manager&)> read;  // whether the reader got a table
};

// Each sample holds a single row, enough for the reader to report success when the file is whole.
// The lambdas build a fresh reader on every call, so no index from an earlier read can make a
// damaged file look accepted.
std::vector<Family> Families() {
    using samples::BuildRow;
    return {
        {SoundEffectMap::kTableName, "SoundEffectTables::SoundEffectTable", samples::SoundEffects({{1, 2}}), "",
         [](Manager& m) { return SoundEffectMap(m).ParseAudioConfig(); }},
        {AudioConfigMap::kTableName, "AudioConfigTables::AudioConfigTable",
         samples::AudioConfigs({{1, std::vector<std::string>{"MARK"}}}), "MARK",
         [](Manager& m) { return AudioConfigMap(m).InitAudioConfig(); }},
        {HandObjectIndex::kTableName, "HandObject::HandObjectConfigTable", samples::HandObjects({{1, "Props/MARK", 0, 0.f}}),
         "Props/MARK", [](Manager& m) { return HandObjectIndex(m).InitHandObjectIdMap(); }},
        {FurnitureTypeData::kTableName, "Furniture::FurnitureTypeTable", samples::FurnitureTypes({{1, "MARK"}}), "MARK",
         [](Manager& m) {
             // Success is judged by the types that were loaded, so the one row in the sample is
             // what makes the whole file count as read.
             FurnitureTypeData d(m);
             d.GetFurTypeBin();
             return !d.Types().empty();
         }},
        {FunctionUnlockData::kTableName, "FunctionUnlockTables::FunctionUnlockTable",
         samples::FunctionUnlocks({{"MARK", 1, std::vector<int32_t>{1}, 0}}), "MARK",
         [](Manager& m) { return FunctionUnlockData(m).LoadConfig(FunctionUnlockData::kTableName); }},
        {FlyPathNames::kTableName, "FlyPathNameDataTables::FlyPathNameDataTable", samples::FlyPathNames({"MARK"}), "MARK",
         [](Manager& m) { return !FlyPathNames::Keys(m).empty(); }},
        {LockedZoneLinks::kZoneTable, "Farm::LFZInfoTable", samples::Zones({{1, 0, 0}}), "",
         [](Manager& m) { return LockedZoneLinks(m).Init(); }},
        {CameraMapTable::kTableName, "CameraData::camera_map_structTable",
         samples::CameraMaps({{1, std::vector<float>{1.f}, 2.f}}), "", [](Manager& m) { return CameraMapTable(m).Load(false); }},
        {"Area/World1.bin", "AreaConfigTables::AreaConfigTable",
         samples::AreaConfigs({{10101, "Fur/MARK", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt}}),
         "Fur/MARK", [](Manager& m) { return AreaConfigIndex(m).Load("Area/World1", 1); }},
    };
}

// Each family is first read whole and then once per fault. The whole read is the control: without
// it, a reader that rejects everything would pass the damaged cases.
TEST(MalformedTables, EveryReaderCountsADamagedFileAsMissingWithOneLineNamingIt) {
    InstallTableHooks(Manager::Instance());  // the fault explainer
    const Fault faults[] = {Fault::Empty, Fault::ThreeBytes, Fault::Root, Fault::VTable, Fault::Vector, Fault::String};
    for (const Family& f : Families()) {
        testing::TableFolder folder;
        // LockedZoneLinks::Init needs three tables. The other two are supplied whole and empty, so
        // that a failure can come from the zone table alone.
        if (std::string(f.table) == LockedZoneLinks::kZoneTable) {
            folder.Put(LockedZoneLinks::kConnectionTable, samples::Connections({}));
            folder.Put(LockedZoneLinks::kVersionLimitTable, samples::VersionLimits({}));
        }
        {
            // A manager of its own does the control read, so folder.manager has not yet loaded the
            // good file when the damaged ones arrive.
            Manager whole;
            whole.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(folder.root()));
            folder.Put(f.table, f.valid);
            ASSERT_TRUE(f.read(whole)) << f.table << " should read when whole";
        }
        for (Fault fault : faults) {
            // Damaging a string needs a marker to find it by. Families with an empty marker, such
            // as the sound effects, go through five faults instead of six.
            if (fault == Fault::String && f.marker.empty()) continue;
            folder.Put(f.table, samples::Damage(f.valid, fault, f.marker));
            // Made anew for each fault, so the count below covers this one read.
            engine::ScopedLogCapture log;
            EXPECT_FALSE(f.read(folder.manager)) << f.table << " fault " << static_cast<int>(fault);
            const std::string prefix = std::string("Load NativeBinaryAsset: ") + f.table + " failed, ";
            size_t lines = 0;
            for (const auto& line : log.Lines()) {
                if (line.text.find(prefix) == std::string::npos) continue;
                ++lines;
                // An empty file counts as missing rather than malformed, so its line is not
                // required to name the root type.
                if (fault != Fault::Empty) {
                    EXPECT_NE(line.text.find(f.rootType), std::string::npos) << line.text;
                }
                if (fault == Fault::Vector) {
                    EXPECT_NE(line.text.find("Data: vector runs past the end"), std::string::npos) << line.text;
                }
                if (fault == Fault::String) {
                    EXPECT_NE(line.text.find("string runs past the end"), std::string::npos) << line.text;
                }
            }
            // The area table is opened try-only: a missing (empty) file is no error.
            const bool quiet = fault == Fault::Empty && std::string(f.table) == "Area/World1.bin";
            // Exactly one line is expected per damaged file: zero would hide the fault and two
            // would report it twice. Area/World1.bin with Fault::Empty is the one pair that
            // expects none.
            EXPECT_EQ(lines, quiet ? 0u : 1u) << f.table << " fault " << static_cast<int>(fault);
            // The next fault reuses this manager under the same table name, so a rejected file
            // left in the cache could stand in for the new bytes.
            EXPECT_FALSE(folder.manager.IsCached(f.table));
        }
    }
    // Both setters are static, so what they hold outlasts this test; clearing them keeps the hooks
    // from reaching tests that run later in the same process.
    config::BlobTableBase::SetFaultExplainer(nullptr);
    Core::FlyPathManager::SetFlyPathNameSource(nullptr);
}

}  // namespace malformed_tables_test
}  // namespace
}  // namespace tables
