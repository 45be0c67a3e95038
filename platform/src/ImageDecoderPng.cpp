/*
 * Decodes PNG through libpng's simplified API: the begin call reads the header, and the finish
 * call converts whatever the file holds to 8-bit RGBA.
 */
#include "ImageDecoderPng.h"

#include <png.h>

namespace velmora {

bool ImageDecoderPng::Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                             std::string* error) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        *error = std::string("PNG: ") + image.message;
        return false;
    }
    out->rawFormat = ImageFormatPNG;
    out->width = image.width;
    out->height = image.height;
    // Alpha is tested first, so a palette picture with transparency is reported as 32-bit ARGB,
    // not as indexed.
    if (image.format & PNG_FORMAT_FLAG_ALPHA)
        out->sourceFormat = PixelFormat32bppARGB;
    else if (image.format & PNG_FORMAT_FLAG_COLORMAP)
        out->sourceFormat = PixelFormat8bppIndexed;
    else
        out->sourceFormat = PixelFormat24bppRGB;
    if (!wantPixels) {
        png_image_free(&image);
        return true;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on image.format, so RGBA must be set before it is used.
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        *error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace velmora
