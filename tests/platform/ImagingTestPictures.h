// Pictures for the imaging tests, encoded in memory with the host's own libraries.
#pragma once

#include <cstdio> // before jpeglib.h, which needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace imagingtest {

// width x height RGBA pixels where each pixel is colour(x, y).
template <typename F> std::vector<uint8_t> MakeRgba(int width, int height, F colour) {
    // Widening the first factor makes the whole product size_t, so it is not computed in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y); // 0xRRGGBBAA
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(c >> 24);
            p[1] = static_cast<uint8_t>(c >> 16);
            p[2] = static_cast<uint8_t>(c >> 8);
            p[3] = static_cast<uint8_t>(c);
        }
    }
    return rgba;
}

// Encodes through libpng's simplified API, writing twice: once to learn the size and once to fill
// the buffer. With alpha false the picture is stored as RGB and the fourth byte of each pixel is
// dropped.
inline std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba, bool alpha) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> source = rgba;
    if (!alpha) {
        image.format = PNG_FORMAT_RGB;
        source.clear();
        // Steps through whole pixels, so rgba must hold a multiple of 4 bytes.
        for (size_t i = 0; i < rgba.size(); i += 4)
            source.insert(source.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The row stride of 0 means tightly
    // packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr);
    // The second call sets size to the bytes really written, so the vector is trimmed to that.
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // Must be set before jpeg_create_compress, which already reports its errors through it. The
    // standard handler ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the output itself and stores its address and length in these two
    // variables; they are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality has to
    // follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 98, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. Three of each
    // four bytes are copied, so alpha is left out.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[x * 3], &rgba[(static_cast<size_t>(cinfo.next_scanline) * width + x) * 4], 3);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    // The buffer came from malloc inside the library and is the caller's to free, once its bytes
    // are copied.
    std::free(buffer);
    return out;
}

// Where the frame lies on the GIF's screen, in pixels; it may reach past the screen, as one test
// needs.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlace = false;
};

// The write callback for giflib, which hands back the vector through UserData. It must return
// count, as a smaller number means a failed write.
inline int AppendToVector(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// A GIF of a screen with one frame of palette indices (row by row); transparent < 0 for none.
inline std::vector<uint8_t> EncodeGif(int screenWidth, int screenHeight, const GifFrame& frame,
                                      const std::vector<uint8_t>& indices,
                                      const std::vector<uint32_t>& paletteRgb, int transparent = -1) {
    std::vector<uint8_t> out;
    int error = 0;
    // The encoder keeps the address of out, so out has to live until EGifCloseFile.
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    int colours = 2;
    // A GIF colour table has a power of two entries: 3 colours become 4 and 11 become 16, with the
    // spare ones black.
    while (colours < static_cast<int>(paletteRgb.size()))
        colours *= 2;
    std::vector<GifColorType> colors(colours, GifColorType{0, 0, 0});
    for (size_t i = 0; i < paletteRgb.size(); ++i)
        colors[i] = {static_cast<GifByteType>(paletteRgb[i] >> 16),
                     static_cast<GifByteType>(paletteRgb[i] >> 8), static_cast<GifByteType>(paletteRgb[i])};
    ColorMapObject* map = GifMakeMapObject(colours, colors.data());
    // Selects GIF89a, the version that knows the graphics control block used for transparency.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map);
    // The control block applies to the image that follows it, so it has to be written before the
    // image descriptor.
    if (transparent >= 0) {
        GraphicsControlBlock gcb = {};
        gcb.TransparentColor = transparent;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType block[4];
        size_t n = EGifGCBToExtension(&gcb, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block);
    }
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace, nullptr);
    std::vector<GifByteType> row(frame.width);
    // Copies the row first, because EGifPutLine takes a writable line and indices is const.
    auto putRow = [&](int y) {
        std::memcpy(row.data(), &indices[static_cast<size_t>(y) * frame.width], frame.width);
        EGifPutLine(gif, row.data(), frame.width);
    };
    if (frame.interlace) {
        // The interlace flag only marks the file; giflib expects the rows in pass order from the
        // caller. Eleven rows go out as 0 8, 4, 2 6 10, 1 3 5 7 9.
        const int start[] = {0, 4, 2, 1};
        const int step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < frame.height; y += step[pass])
                putRow(y);
    } else {
        for (int y = 0; y < frame.height; ++y)
            putRow(y);
    }
    // Writes the end of the file and frees gif, so out is complete only from here on. The colour
    // map is separate and is freed next.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace imagingtest
