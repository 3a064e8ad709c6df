#pragma once
// The story world's character manager as the world drives it: the world
// creates it through the factory the story library installs (nothing is
// made while none is installed), updates it every frame while the world is
// enabled and disposes it with the world. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/vector.h"

namespace config {
class FlatbufferObjManager;
}
namespace engine {
class Transform;
}

namespace storyworld {

class AreaTaskRecordManager;
class TableBatchNpcData;
class TaskTableManager;

// What a task placement reads of the world beyond the character tables.
struct NpcPlacementHooks {
    std::function<int32_t()> worldId;
    // The area's content is not downloaded, or its chosen solo furniture still needs a download.
    std::function<bool(int32_t areaId)> areaNeedsWait;
    std::function<bool(int32_t taskId)> isTaskCompleted;
    // The player's current level as the scripts report it.
    std::function<int32_t()> userLevel;
    std::function<bool()> inForcedBlackMaskGuide;
    // The records of a world's tasks; by default the task table's.
    std::function<const AreaTaskRecordManager*(int32_t worldId)> records;
    // The open task archive's last completed task (-1 for none), the task area
    // and the world's target task area.
    std::function<int32_t()> lastCompletedTask;
    std::function<int32_t()> taskWorldAreaId;
    std::function<int32_t()> targetTaskWorldAreaId;
};

// What a world hands its character manager.
struct NpcWorldSetup {
    // The world's character tables; the slots are sized by its rows.
    TableBatchNpcData* npcTable = nullptr;
    TaskTableManager* taskTable = nullptr;
    // Where characters are created (the parent of the world root's transform); null while the root is gone.
    std::function<engine::Transform*()> root;
    bool isBranchRoom = false;
    // The manager's placement reads these.
    NpcPlacementHooks placement;
    // The world's tables (the characters' speeds and props are read from
    // them) and a walking path over the world's navigation maps, nothing when
    // there is no way; null when the world has no maps.
    config::FlatbufferObjManager* tables = nullptr;
    std::function<std::optional<std::vector<engine::Vector2>>(engine::Vector2, engine::Vector2, int32_t npcId)> findPath;
};

class INpcWorldManager {
public:
    virtual ~INpcWorldManager() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    // Drops every character; the manager does nothing afterwards.
    virtual void Dispose() = 0;
};

class NpcWorldManagerFactory {
public:
    using Create = std::function<std::unique_ptr<INpcWorldManager>(const NpcWorldSetup&)>;
    static void Install(Create create) { create_ = std::move(create); }
    static bool Installed() { return static_cast<bool>(create_); }
    // Null while no factory is installed.
    static std::unique_ptr<INpcWorldManager> CreateManager(const NpcWorldSetup& setup) {
        return create_ ? create_(setup) : nullptr;
    }

private:
    static inline Create create_;
};

}  // namespace storyworld
