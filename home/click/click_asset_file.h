#pragma once
// The "_cca.asset" click file beside an object's picture: its outlines as
// JSON, {"clickData": [{"points": [[x, y], ...], "minXValue": [a, b]}]}.
// Bytes from content are checked whole before any outline is kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "home/click/collision_click_asset.h"

namespace engine {
class Transform;
}

namespace home {

class HomeContentReader;

class ClickAssetFile {
public:
    static constexpr size_t kMaxOutlines = 1024;
    static constexpr size_t kMaxPoints = 65536;  // over all outlines

    // None, with the reason, for bytes that are not such a file: not JSON,
    // a missing or mistyped field, a value that is not a finite number, an
    // outline of fewer than 2 points, a minXValue that does not match its
    // points, more than the limits above.
    static std::optional<CollisionClickAsset> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static std::string Write(const CollisionClickAsset& asset);
    // Reads each named file through the content reader into `out`, each
    // outline following `owner`; a missing file is skipped, a bad one reported.
    static void ReadFiles(HomeContentReader& reader, const std::vector<std::string>& files, engine::Transform* owner,
                          std::vector<std::shared_ptr<CollisionClickAsset>>& out);
};

}  // namespace home
