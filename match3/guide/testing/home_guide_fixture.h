/*
 * Turns plain rows into finished FlatBuffers tables and puts them behind the global table manager,
 * table check and A/B resolver for as long as a HomeGuideTables lives. A test creates that object,
 * stores the built bytes in its tables under the plain table name and sets the answers in ab. Both
 * are read at call time, so they can still be changed after the installation.
 */
#pragma once
// Test support for the home guide: guide data and control-group tables built
// with the FlatBuffers builder and served to the table manager from memory,
// and an A/B answer the test sets.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "match3/guide/home/guide_control_group_table_generated.h"
#include "match3/guide/home/guide_data_table_generated.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/game_utility.h"

namespace Core::guide_testing {

struct GuideRow {
    int32_t id = 0;
    int32_t stage = 0;
    int32_t trigger = 0;
    // Left unset, these are missing from the built table, which differs from a text that is
    // present but empty.
    std::optional<std::string> level, star, levelDataType;
    std::vector<int32_t> tasks;
    int32_t priority = 0;
    int32_t groupId = 0;
    int32_t preId = 0;
};

inline std::vector<uint8_t> GuideDataFile(const std::vector<GuideRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<GuideDataSchema::GuideData>> out;
    for (const GuideRow& r : rows) {
        auto str = [&b](const std::optional<std::string>& s) {
            // A null offset leaves the field out of the table, so a reader gets a null pointer
            // instead of an empty string.
            return s ? b.CreateString(*s) : flatbuffers::Offset<flatbuffers::String>();
        };
        // FlatBuffers cannot build a string or vector while a table is open, so they are all made
        // before CreateGuideData starts its table.
        auto level = str(r.level), star = str(r.star), type = str(r.levelDataType);
        // An empty task list is left out altogether, not stored as a vector of length zero.
        auto tasks = r.tasks.empty() ? flatbuffers::Offset<flatbuffers::Vector<int32_t>>() : b.CreateVector(r.tasks);
        out.push_back(GuideDataSchema::CreateGuideData(b, r.id, r.stage, r.trigger, level, tasks, star, type,
                                                        r.priority, 0.5f, r.groupId, r.preId));
    }
    b.Finish(GuideDataSchema::CreateGuideDataTable(b, b.CreateVector(out)));
    // The builder owns the buffer and frees it on return, so the bytes are copied out.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

struct GroupRow {
    int32_t type = 0;
    int32_t force = 0;
    int32_t style = 0;
    std::string highlights;
};

// Lets a test name only what matters to it: Group(3, 1) is type 3 with force 1, style 0 and empty
// highlights.
inline GroupRow Group(int32_t type, int32_t force = 0, int32_t style = 0, std::string highlights = {}) {
    GroupRow g;
    g.type = type;
    g.force = force;
    g.style = style;
    g.highlights = std::move(highlights);
    return g;
}

// Unlike the texts of GuideRow, highlights are written for every row, so an empty one reads back
// as an empty string and not as null.
inline std::vector<uint8_t> ControlGroupFile(const std::vector<GroupRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<GuideDataSchema::GuideControlGroup>> out;
    for (const GroupRow& r : rows)
        out.push_back(GuideDataSchema::CreateGuideControlGroup(b, r.type, b.CreateString(r.highlights), 0, 0, 0, 0,
                                                                r.force, r.style));
    b.Finish(GuideDataSchema::CreateGuideControlGroupTable(b, b.CreateVector(out)));
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Tables by table name, served under the table manager's asset keys.
class MemoryTables final : public config::ITableAssetLoader {
public:
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        // The map holds plain names while the manager asks with its own key, so each name is
        // converted and compared. The bytes go out as a copy, which leaves the stored table
        // untouched.
        for (const auto& [name, bytes] : tables)
            if (config::FlatbufferObjManager::transKey(name) == key) return bytes;
        return std::nullopt;
    }
    bool IsDownloaded(const std::string& key) override { return LoadTextAssetsSync(key).has_value(); }
    std::map<std::string, std::vector<uint8_t>> tables;
};

// The A/B answers of the test.
class TestAb final : public IAbTestLogic {
public:
    OptText GetTestDataTypeByTestName(const std::string&) override { return std::nullopt; }
    OptText GetTestContentGroupPrefix(int) override { return std::nullopt; }
    OptText GetTestContentDataType(int) override { return std::nullopt; }
    OptText GetLevelDataType() override { return levelDataType; }
    OptText GetLevelDataGroupPrefix() override { return std::nullopt; }
    OptText GetGuideDataType(bool& useLevelGuide) override {
        // The parameter hides the member of the same name, so this-> is needed to read the test's
        // setting. The flag is written even when guideDataType is unset.
        useLevelGuide = this->useLevelGuide;
        return guideDataType;
    }
    OptText GetGuideConfigName() override { return guideConfigName; }
    OptText GetElementDataType() override { return std::nullopt; }
    OptText GetBranchRoomUnlockDataType() override { return std::nullopt; }
    OptText GetBranchRoomDataType() override { return std::nullopt; }
    OptText GetBranchRoomDataV31Type() override { return std::nullopt; }
    OptText GetHiddenBoardFunctionDataType() override { return std::nullopt; }
    OptText GetShopDataType() override { return std::nullopt; }
    OptText GetShareDataType() override { return std::nullopt; }
    OptText levelDataType, guideDataType, guideConfigName;
    bool useLevelGuide = false;
};

// Installs the tables and the A/B answers; undoes both when it goes.
class HomeGuideTables {
public:
    HomeGuideTables() : tables(std::make_shared<MemoryTables>()), ab(std::make_shared<TestAb>()) {
        config::FlatbufferObjManager::Instance().SetAssetLoader(tables);
        // The callback holds its own share of the tables, so they stay alive while it is
        // installed. It looks up the plain name, not the manager's asset key.
        GameUtility::SetTableExists([t = tables](const std::string& name) { return t->tables.count(name) != 0; });
        AbTestLogic::SetLuaResolver([a = ab] { return std::static_pointer_cast<IAbTestLogic>(a); });
    }
    // Clears the global hooks instead of restoring earlier ones, so two of these objects must not
    // overlap: the first to go would disconnect the other.
    ~HomeGuideTables() {
        config::FlatbufferObjManager::Instance().SetAssetLoader(nullptr);
        GameUtility::SetTableExists(nullptr);
        AbTestLogic::SetLuaResolver(nullptr);
    }
    std::shared_ptr<MemoryTables> tables;
    std::shared_ptr<TestAb> ab;
};

}  // namespace Core::guide_testing
