#pragma once
// A raw home file by asset path through the content loader's synchronous
// load; the request is given back at once. Nothing when the load fails.
// Template components whose content names assets (meshes, materials, click
// files) read them through a HomeContentReader when their object is placed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Material;
struct Mesh;
}  // namespace engine

namespace home {

std::optional<std::vector<uint8_t>> LoadHomeAssetBytes(const std::string& assetPath);

// An asset's bytes by name; none when it cannot be read.
using HomeAssetBytesOf = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

// Reads named assets and keeps, for each that cannot be read or decoded,
// its name and why ("a: why; b: why").
class HomeContentReader {
public:
    explicit HomeContentReader(HomeAssetBytesOf bytesOf) : _bytesOf(std::move(bytesOf)) {}
    std::optional<std::vector<uint8_t>> Bytes(const std::string& name);
    std::shared_ptr<engine::Mesh> Mesh(const std::string& name);
    std::shared_ptr<engine::Material> Material(const std::string& name);
    void Fault(const std::string& name, const std::string& why);
    const std::string& Faults() const { return _faults; }

private:
    HomeAssetBytesOf _bytesOf;
    std::string _faults;
};

// A component of an object template that names assets in its fields.
class IHomeContentAssets {
public:
    virtual ~IHomeContentAssets() = default;
    // Reads what is named and not yet read; leaves out what cannot be read.
    virtual void LoadContentAssets(HomeContentReader& reader) = 0;
};

}  // namespace home
