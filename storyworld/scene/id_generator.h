#pragma once
// Which fid an area or node holds when a world is set up: the player's task
// progress first (through the task fid generator), else the table's default,
// each checked against the area table. 0: the slot shows nothing; negative:
// the slot keeps its value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storyworld/scene/fn_property_type.h"
#include "storyworld/scene/isometric_area_table.h"

namespace storyworld {

class TaskFidGenerator;

inline constexpr int64_t FStyleTypeValue = 100000000;
inline constexpr int64_t FStateTypeValue = 200000000;
inline constexpr int64_t AStateTypeValue = 300000000;
inline constexpr int64_t FClickTypeValue = 400000000;

// State (1) copies the units digit into y, AreaState (6) the tens digit into x.
inline void RefreshControlPost(int64_t fid, FnPropertyType type, ControlPost& controlPost) {
    if (type == FnPropertyType::AreaState)
        controlPost.x = static_cast<int32_t>(fid % 100 / 10);
    else if (type == FnPropertyType::State)
        controlPost.y = static_cast<int32_t>(fid % 10);
}

class IDGenerator {
public:
    virtual ~IDGenerator() = default;
    virtual int64_t GenerateDefaultId(int64_t fidBase, int32_t fn) const = 0;
    virtual int64_t GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& areaTable, ControlPost& controlPost) const = 0;
    virtual void Dispose() { _taskFidGenerator = nullptr; }

protected:
    explicit IDGenerator(const TaskFidGenerator* taskFidGenerator) : _taskFidGenerator(taskFidGenerator) {}
    // The task value of a property, negative when progress fixes none.
    int64_t TaskValue(int64_t fidBase, int32_t fn, FnPropertyType type) const;

    const TaskFidGenerator* _taskFidGenerator;
};

class AStateIdGenerator final : public IDGenerator {
public:
    explicit AStateIdGenerator(const TaskFidGenerator* g) : IDGenerator(g) {}
    int64_t GenerateDefaultId(int64_t fidBase, int32_t) const override { return fidBase + AStateTypeValue + 100; }
    int64_t GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& areaTable, ControlPost& controlPost) const override;
};

class FStateIdGenerator final : public IDGenerator {
public:
    explicit FStateIdGenerator(const TaskFidGenerator* g) : IDGenerator(g) {}
    int64_t GenerateDefaultId(int64_t fidBase, int32_t fn) const override {
        return fidBase + int64_t{fn} * 100000 + FStateTypeValue + 100;
    }
    int64_t GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& areaTable, ControlPost& controlPost) const override;
};

class FStyleIdGenerator final : public IDGenerator {
public:
    explicit FStyleIdGenerator(const TaskFidGenerator* g) : IDGenerator(g) {}
    int64_t GenerateDefaultId(int64_t fidBase, int32_t fn) const override {
        return fidBase + int64_t{fn} * 100000 + FStyleTypeValue + 100;
    }
    int64_t GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& areaTable, ControlPost& controlPost) const override;
};

class AbilityIdGenerator {
public:
    explicit AbilityIdGenerator(const TaskFidGenerator* g) : _taskFidGenerator(g) {}
    int64_t GenerateDefaultId(int64_t fidBase, int32_t) const { return fidBase + 100; }
    int64_t GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& areaTable, ControlPost& controlPost) const;
    // The task ability of the area for node fn; 0 without progress.
    int64_t GetAbilityFid(int32_t areaId, int32_t fn) const;
    void Dispose() { _taskFidGenerator = nullptr; }

private:
    const TaskFidGenerator* _taskFidGenerator;
};

struct FClickIdGenerator {
    static int64_t GenerateDefaultId(int64_t fidBase, int32_t) { return fidBase + FClickTypeValue; }
};

// Asset locations of fids: the fid row's path base text followed by a suffix;
// none when there is no area table, it does not know the id, or the row has no path.
struct IdGenerateHelper {
    static constexpr const char* Suffix = "_section.bytes";
    static std::optional<std::string> GenerateAssetLocation(const IsometricAreaTable* areaTable, int64_t id, std::string_view suffix) {
        return areaTable ? areaTable->GetAssetLocation(id, suffix) : std::nullopt;
    }
    static std::optional<std::string> GenerateSectionLocation(const IsometricAreaTable* areaTable, int64_t id) {
        return GenerateAssetLocation(areaTable, id, Suffix);
    }
};

}  // namespace storyworld
