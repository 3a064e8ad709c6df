#pragma once
// PNG encoding and decoding of 8-bit RGBA pixels, top row first, on libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False, with the encoder's message in error, when it fails.
bool EncodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string* error = nullptr);
// False for bytes that are not a whole PNG.
bool DecodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string* error = nullptr);

}  // namespace engine
