#pragma once
// A raw home file by asset path through the content loader's synchronous
// load; the request is given back at once. Nothing when the load fails.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace home {

std::optional<std::vector<uint8_t>> LoadHomeAssetBytes(const std::string& assetPath);

}  // namespace home
