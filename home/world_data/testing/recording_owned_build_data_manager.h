/*
 * Keeps owned-building records in an ordered map and answers the store's interface from it, so
 * tests can seed records, run code against them and read back both state and log. The calls that
 * read or change records log themselves first and then ask whether they should fail, so a refused
 * call is still in the log while the records stay as they were.
 */
#pragma once
// An owned-building store for tests: details per data instance id, a
// warehouse count per config id, prosperity per config id, every call
// written to a log, and a call that can be made to fail.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"

namespace home::world_testing {

class RecordingOwnedBuildDataManager final : public IOwnedBuildDataManager {
public:
    std::map<uint32_t, BuildObjectDetailStruct> details;
    std::map<uint32_t, int32_t> warehouse;  // config id -> count held
    std::map<uint32_t, int32_t> prosperity;
    std::vector<std::string> calls;
    // The name of the next call that refuses (the room read throws); once.
    std::string failing;
    int32_t count = 0;    // what GetBuildObjectCount answers
    int32_t collecting = 0;
    // Ids start at 1 because 0 is what a refused add or warehouse update returns.
    uint32_t nextId = 1;

    // Clears the name on a match, so one setting spoils one call and the next call of that name
    // goes through.
    bool Fails(const char* name) {
        if (failing != name) return false;
        failing.clear();
        return true;
    }
    // Stores without logging, which suits seeding; AddBuildObject uses it too, so both draw ids
    // from one sequence.
    uint32_t Put(const BuildObjectDetailStruct& d) {
        details[nextId] = d;
        return nextId++;
    }
    BuildDetailList GetBuildAllDataByRoomId(int32_t roomId) override {
        calls.push_back("GetBuildAllDataByRoomId " + std::to_string(roomId));
        if (Fails("GetBuildAllDataByRoomId")) throw std::runtime_error("room data unreadable");
        BuildDetailList out;
        for (const auto& [id, d] : details)
            if (!d.warehouse && d.roomId == roomId) out.emplace_back(id, d);
        return out;
    }
    BuildDetailList GetBuildAllDataByWarehouse(bool warehouse) override {
        calls.push_back(std::string("GetBuildAllDataByWarehouse ") + (warehouse ? "true" : "false"));
        if (Fails("GetBuildAllDataByWarehouse")) throw std::runtime_error("owned data unreadable");
        BuildDetailList out;
        for (const auto& [id, d] : details)
            if (d.warehouse == warehouse) out.emplace_back(id, d);
        return out;
    }
    uint32_t AddBuildObject(const BuildObjectDetailStruct& d) override {
        calls.push_back("AddBuildObject " + d.ToString());
        // A refused add uses up no id: the next successful one gets the number this one would have
        // had.
        return Fails("AddBuildObject") ? 0 : Put(d);
    }
    int32_t GetBuildObjectCount(uint32_t) override { return count; }
    bool RemoveBuildObject(uint32_t id) override {
        calls.push_back("RemoveBuildObject " + std::to_string(id));
        // A refusal short-circuits before the erase; an unknown id answers false as well.
        return !Fails("RemoveBuildObject") && details.erase(id) != 0;
    }
    bool SetBuildObjectByDataInsId(uint32_t id, const BuildObjectDetailStruct& d) override {
        calls.push_back("SetBuildObjectByDataInsId " + std::to_string(id) + " " + d.ToString());
        // An unknown id has to be turned away here, since the indexing below would insert it.
        if (Fails("SetBuildObjectByDataInsId") || details.count(id) == 0) return false;
        details[id] = d;
        return true;
    }
    uint32_t SetBuildObjectByWarehouse(const BuildObjectDetailStruct& d) override {
        calls.push_back("SetBuildObjectByWarehouse " + d.ToString());
        if (Fails("SetBuildObjectByWarehouse")) return 0;
        // The map runs in id order, so the lowest id wins among several matching warehouse
        // records.
        for (auto& [id, held] : details)
            if (held.warehouse && held.objectConfigId == d.objectConfigId) {
                // Replaces the whole record, warehouse flag included, so a record passed with the
                // flag off leaves the warehouse under its old id.
                held = d;
                return id;
            }
        return 0;
    }
    // Counts nesting depth: balanced begin and end calls bring it back to 0, whatever flag they
    // pass.
    void BeginCollectModifyData(bool) override { ++collecting; }
    void EndCollectModifyData(bool) override { --collecting; }
    // A config id not met before starts from 0, so the value is adds minus subs and may be
    // negative.
    void AddProsperity(uint32_t c) override { ++prosperity[c]; }
    void SubProsperity(uint32_t c) override { --prosperity[c]; }
    bool HasFurnitureInHouse(uint32_t c) override { return furnished.count(c) > 0; }
    std::map<uint32_t, bool> furnished;
};

}  // namespace home::world_testing
