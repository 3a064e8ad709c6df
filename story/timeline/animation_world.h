#pragma once
// What the cut-scene's world-building clips reach of the running story world:
// its node properties and patch queue, the scene's furniture objects, the
// transitions, sections, covers, replaced furniture and the pick-one-of-three
// data. The story world installs one (AnimationWorld::Set); with none, every
// step that needs the world is skipped. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "storyworld/scene/isometric_scene_utility.h"

namespace engine {
class GameObject;
}
namespace storyworld {
namespace sections {
class ISectionAssetGetter;
}
class Attachment;
class IFurnitureWorld;
class OldFurnitureData;
class SliceTranslator;
class ThreeInOneData;
class UnsafeNewCoverManager;
}  // namespace storyworld

namespace story {

class IAnimationWorld {
public:
    virtual ~IAnimationWorld() = default;
    // The scene's node data; null when the world has no scene.
    virtual storyworld::IFurnitureWorld* SceneData() = 0;
    // The furniture object shown on an area's node (its first node index plus node).
    virtual storyworld::Attachment* GetFssAttachment(int32_t area, int32_t node) = 0;
    virtual storyworld::Attachment* GetFssAttachmentById(int64_t fid) = 0;
    virtual storyworld::SliceTranslator* Translator() = 0;
    // Section infos: loads one by key (false on failure) and marks it temporary.
    virtual bool HasSections() = 0;
    virtual bool GetAndLoadSectionInfo(const std::string& key) = 0;
    virtual void AddTempSectionInfo(const std::string& key) = 0;
    // Whether a loaded section info exists for the key, and its object made through the getter.
    virtual bool HasSectionInfoData(const std::string& key) = 0;
    virtual engine::GameObject* InstantiateSectionPrefab(const std::string& key, storyworld::sections::ISectionAssetGetter* getter) = 0;
    virtual storyworld::UnsafeNewCoverManager* Covers() = 0;
    virtual storyworld::OldFurnitureData* OldFurniture() = 0;
    virtual storyworld::ThreeInOneData* ThreeInOne() = 0;
    virtual bool IsBranchRoom() = 0;
};

struct AnimationWorld {
    static IAnimationWorld* Get() { return _world; }
    static void Set(IAnimationWorld* world) { _world = world; }

private:
    static inline IAnimationWorld* _world = nullptr;
};

}  // namespace story
