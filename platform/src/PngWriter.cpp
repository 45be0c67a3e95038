/*
 * Hands a whole picture to libpng's simplified API in one call and turns a failure into a message
 * that names the path.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace velmora {

bool PngWriter::Write(const std::string& path, int width, int height, const uint8_t* rgba,
                      std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        *error = "empty picture";
        return false;
    }
    png_image image;
    // libpng expects the unused fields, its opaque pointer among them, to be zero before the
    // write.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A positive row stride means the first row in memory is the top one.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, width * 4, nullptr)) {
        *error = "cannot write " + path + ": " + image.message;
        // Comes after the message is copied, since the text lives inside image.
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace velmora
