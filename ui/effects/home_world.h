#pragma once
// What the home world's display side offers the building outline and the
// foundation renderer: the streamed objects of placed buildings, their
// group, and the build and icon tables they read. The home world implements
// these; tests use fixtures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace Core::Utility {
// The configuration object id of a packed object id.
inline uint32_t UnpackObjectIdToConfigObjectId(uint64_t objectId) { return static_cast<uint32_t>(objectId / 100000000ull); }
}  // namespace Core::Utility

// The streamed scene object of one placed home object.
struct InstanceObject {
    engine::ObjectRef<engine::GameObject> _isoObject;  // none before its asset loaded
    uint64_t objectId = 0;
    int32_t box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y in cells
    bool _isDisplay = true;
    bool _foundation = true;
    engine::Vector3 _prePos{};
};

class InstanceObjectGroup {
public:
    virtual ~InstanceObjectGroup() = default;
    // The group's activated objects, in their order.
    virtual const std::vector<InstanceObject*>& GetInstanceObjFoundation() const = 0;
};

// The build and foundation icon tables of the home world.
class IFoundationTables {
public:
    virtual ~IFoundationTables() = default;
    // FMBuild.FoundationIcon of the id's row (the default row for an id the
    // table does not hold); none when the table is not loaded.
    virtual std::optional<int32_t> FoundationIconOf(uint32_t configObjectId) const = 0;
    // The texture path of an icon; none for no row or an empty path.
    virtual std::optional<std::string> IconPath(int32_t iconId) const = 0;
    // A synchronous texture load: none when there is no request; a null
    // texture when the asset is not a texture.
    virtual std::optional<std::shared_ptr<engine::Texture>> LoadTexture(const std::string& path) = 0;
};
