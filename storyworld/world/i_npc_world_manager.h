#pragma once
// The story world's character manager as the world drives it: the world
// creates it through the factory the story library installs (nothing is
// made while none is installed), updates it every frame while the world is
// enabled and disposes it with the world. Main thread only.

#include <functional>
#include <memory>

namespace engine {
class Transform;
}

namespace storyworld {

class TableBatchNpcData;
class TaskTableManager;

// What a world hands its character manager.
struct NpcWorldSetup {
    // The world's character tables; the slots are sized by its rows.
    TableBatchNpcData* npcTable = nullptr;
    TaskTableManager* taskTable = nullptr;
    // Where characters are created (the parent of the world root's transform); null while the root is gone.
    std::function<engine::Transform*()> root;
    bool isBranchRoom = false;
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
