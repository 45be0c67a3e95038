/*
 * Moves pictures between PNG files and tightly packed RGBA bytes through libpng's simplified API.
 */
#include "PngImage.h"

#include <png.h>

#include <cstring>

bool PngImage::Read(const std::string& path, PngImage* image, std::string* why) {
    png_image png;
    // The API expects a zeroed structure with its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *why = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format, so the format is set first; a 2x2 picture needs 16
    // bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        *why = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The caller's image is filled only after a complete read, so a failure leaves it unchanged.
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgba = std::move(pixels);
    return true;
}

bool PngImage::Write(const std::string& path, std::string* why) const {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // rgba must hold width * height * 4 bytes; the stride of 0 means rows without gaps.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        *why = path + ": " + png.message;
        return false;
    }
    return true;
}

bool PngImage::IsOpaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255)
            return false;
    }
    return true;
}
