#pragma once
// JPEG encoding and decoding of 8-bit RGB pixels, top row first, on
// libjpeg-turbo.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False, with the encoder's message in error, when it fails.
bool EncodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::vector<uint8_t>& out,
                std::string* error = nullptr);
// False for bytes that are not a whole JPEG.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgb,
                std::string* error = nullptr);

}  // namespace engine
