/*
 * Picks a decoder by the leading bytes of the data and runs it in two passes. The first pass reads
 * only kind and size, so that the size limit can be applied before the second pass allocates
 * pixels. Results are built in local pictures and moved to the caller at the end, so a failed call
 * leaves *out as it was.
 */
#include "ImageDecoder.h"

#include <cstring>

#include "ImageDecoderBmp.h"
#include "ImageDecoderGif.h"
#include "ImageDecoderJpeg.h"
#include "ImageDecoderPng.h"

namespace velmora {
namespace {

using DecodeFunction = bool (*)(const uint8_t*, size_t, bool, DecodedPicture*, std::string*);

// The length test comes first so that memcmp stays within short input.
bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

DecodeFunction DecoderFor(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        return ImageDecoderPng::Decode;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
        return ImageDecoderJpeg::Decode;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return ImageDecoderGif::Decode;
    if (StartsWith(data, size, "BM", 2))
        return ImageDecoderBmp::Decode;
    return nullptr;
}

} // namespace

bool ImageDecoder::CheckSize(UINT width, UINT height, std::string* error) {
    if (width == 0 || height == 0) {
        *error = "empty picture";
        return false;
    }
    // A side of exactly IMAGING_MAX_SIDE is still accepted.
    if (width > IMAGING_MAX_SIDE || height > IMAGING_MAX_SIDE) {
        *error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " is above " +
                 std::to_string(IMAGING_MAX_SIDE) + " pixels";
        return false;
    }
    return true;
}

bool ImageDecoder::Decode(const uint8_t* data, size_t size, bool wantPixels, DecodedPicture* out,
                          std::string* error) {
    // Null data is caught here, before any signature is compared.
    DecodeFunction decode = data ? DecoderFor(data, size) : nullptr;
    if (!decode) {
        *error = "not a PNG, JPEG, GIF or BMP picture";
        return false;
    }
    DecodedPicture info;
    if (!decode(data, size, false, &info, error))
        return false;
    if (info.width == 0 || info.height == 0) {
        *error = "empty picture";
        return false;
    }
    // The side limit is not applied on this path, so the size of a larger picture can still be
    // queried.
    if (!wantPixels) {
        *out = std::move(info);
        return true;
    }
    // The size is checked before anything of that size is allocated.
    if (!CheckSize(info.width, info.height, error))
        return false;
    DecodedPicture picture;
    if (!decode(data, size, true, &picture, error))
        return false;
    // Callers index rgba by width and height, so its length must match exactly: 3 x 2 pixels need
    // 24 bytes.
    if (picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        *error = "decoder gave a wrong pixel count";
        return false;
    }
    *out = std::move(picture);
    return true;
}

} // namespace velmora
