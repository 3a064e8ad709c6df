/*
 * Converts between 8-bit RGBA pixels and PNG bytes in memory with libpng's simplified API.
 * Failures return false and put a message in error when it is not null.
 */
#include "engine/png.h"

#include <png.h>

#include <cstring>

namespace engine {

// rgba must hold width * height * 4 bytes with no padding between rows, as the row stride passed
// is 0: a 2 by 3 image takes 24 bytes.
bool EncodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        if (error) *error = "empty image";
        return false;
    }
    png_image image;
    // libpng expects a zeroed struct with its version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = image.message;
        return false;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        rgba.clear();
        return false;
    }
    // Written only on success, so a failed decode leaves the caller's width and height as they
    // were.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace engine
