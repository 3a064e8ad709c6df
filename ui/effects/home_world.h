#pragma once
// What the building outline and the foundation renderer read of the home
// world besides its display types (home/render/): the build and icon tables
// of the foundation plates. The home world implements it over its tables;
// tests use fixtures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Texture;
}  // namespace engine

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
